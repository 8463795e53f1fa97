/*
 * Draws each station tile as its background colour with one frame of a picture bank over it, and
 * turns mouse input on the tile into the Click, ContextPopup, MouseEnter and MouseLeave signals.
 * CachedStationFrame draws a frame through DrawStationFrame on its first request and serves it
 * from a shared, byte-bounded QCache afterwards. SetResName, SetStartFrame and SetColor store the
 * new value and schedule a repaint; the last two also raise the needs-paint flag, which PaintFrame
 * clears when paintEvent runs it.
 */
#include "StationPicture.h"

#include "CommonTexts.h"
#include "StationFrame.h"

#include <QCache>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Drawn frames of both banks, shared by every picture. Few distinct frames are
// on screen at once, so a small cache serves thousands of tiles.
constexpr int FrameCacheBytes = 8 * 1024 * 1024;

QCache<quint32, QImage>& FrameCache()
{
    static QCache<quint32, QImage> cache(FrameCacheBytes);
    return cache;
}

} // namespace

const QImage& CachedStationFrame(const QString& bank, int n)
{
    // The bank goes in bit 16 and the frame in the low 16 bits, so frame 5 is key 0x10005 in the
    // mnemo bank and 0x5 in the work bank; frames up to FramesPerBank (3360) fit in the low bits.
    const quint32 key = (bank == MnemoPictureBank ? 0x10000u : 0u) | (static_cast<quint32>(n) & 0xFFFFu);
    QCache<quint32, QImage>& cache = FrameCache();
    if (QImage* hit = cache.object(key))
        return *hit;
    auto* image = new QImage(DrawStationFrame(bank, n));
    // The cost is the image's byte size, so the 8 MiB limit counts pixel bytes: a 66 x 123 frame
    // at 4 bytes a pixel costs 32472 bytes, and about 258 such frames fit.
    const auto cost = static_cast<qsizetype>(image->sizeInBytes());
    cache.insert(key, image, cost);
    // After insert the cache owns the image, so it is read back through the cache; the reference
    // stays good only until a later insert evicts that entry, which is why PaintFrame draws it at
    // once.
    return *cache.object(key);
}

namespace Clicked_Animate {

TAnimate::TAnimate(QWidget* parent) : QWidget(parent)
{
    // The widget may skip clearing its background because PaintFrame fills the whole rectangle
    // before drawing.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(TileWidth, TileHeight);
}

void TAnimate::SetResName(const QString& name)
{
    resName_ = name;
    if (name == MnemoPictureBank)
        setFixedSize(MnemoTileWidth, MnemoTileHeight);
    else
        setFixedSize(TileWidth, TileHeight);
    update();
}

void TAnimate::SetStartFrame(int frame)
{
    if (frame == startFrame_)
        return;
    startFrame_ = frame;
    needsPaint_ = true;
    update();
}

void TAnimate::SetColor(uint32_t color)
{
    if (color == color_)
        return;
    color_ = color;
    needsPaint_ = true;
    update();
}

void TAnimate::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    PaintFrame(p);
}

void TAnimate::PaintFrame(QPainter& painter)
{
    // Cleared first, so NeedsPaint reports only the changes made after this repaint.
    needsPaint_ = false;
    // The background colour shows through wherever the frame is transparent.
    painter.fillRect(QRect(QPoint(0, 0), size()), ColorFromTColor(color_));
    painter.drawImage(0, 0, CachedStationFrame(resName_, startFrame_));
}

void TAnimate::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
    QWidget::mousePressEvent(event);
}

void TAnimate::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs the left press to have started on this tile and the release to land inside it;
    // a press dragged off the tile is passed on as an ordinary release.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->pos());
    pressed_ = false;
    if (click)
        emit Click();
    else
        QWidget::mouseReleaseEvent(event);
}

void TAnimate::contextMenuEvent(QContextMenuEvent* event)
{
    emit ContextPopup(event->pos());
}

void TAnimate::enterEvent(QEnterEvent* event)
{
    emit MouseEnter();
    QWidget::enterEvent(event);
}

void TAnimate::leaveEvent(QEvent* event)
{
    emit MouseLeave();
    QWidget::leaveEvent(event);
}

} // namespace Clicked_Animate
