#pragma once
// A station's picture tile: one still frame of a bank of station pictures on a
// background colour that shows the station's worst alarm. It is never played.
#include "CommonTexts.h"

#include <QString>
#include <QWidget>

#include <cstdint>

constexpr int TileWidth = 66;
constexpr int TileHeight = 123;
constexpr int MnemoTileWidth = 59;
constexpr int MnemoTileHeight = 82;

inline const QString WorkPictureBank = QStringLiteral("ZARN_AVI");
inline const QString MnemoPictureBank = QStringLiteral("ZARNMNEMO_AVI");

constexpr uint32_t PictureWhite = 0xFFFFFF;
// Gray freezes a picture: the lost-link colour.
constexpr uint32_t PictureGray = AlarmColours[etLinkLost];

class QImage;
class QPainter;
// Frame n of a bank, drawn once and kept while the cache has room.
const QImage& CachedStationFrame(const QString& bank, int n);

namespace Clicked_Animate {

class TAnimate : public QWidget {
    Q_OBJECT
public:
    explicit TAnimate(QWidget* parent);

    QString ResName() const { return resName_; }
    void SetResName(const QString& name);
    // Frames are counted from 1.
    int StartFrame() const { return startFrame_; }
    void SetStartFrame(int frame);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent) { transparent_ = transparent; }
    // Background colour as a TColor (0x00BBGGRR).
    uint32_t Color() const { return color_; }
    void SetColor(uint32_t color);

    // The colour, then the frame over it: what a repaint draws.
    void PaintFrame(QPainter& painter);
    // The frame or the colour changed since the last repaint.
    bool NeedsPaint() const { return needsPaint_; }

signals:
    void Click();
    void ContextPopup(const QPoint& pos);
    void MouseEnter();
    void MouseLeave();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString resName_;
    int startFrame_ = 1;
    bool transparent_ = true;
    uint32_t color_ = PictureWhite;
    bool pressed_ = false;
    bool needsPaint_ = true;
};

} // namespace Clicked_Animate
