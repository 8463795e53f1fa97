#include "StationPicture.h"

#include "CommonTexts.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

namespace Clicked_Animate {

TAnimate::TAnimate(QWidget* parent) : QWidget(parent)
{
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
    update();
}

void TAnimate::SetColor(uint32_t color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
}

void TAnimate::paintEvent(QPaintEvent*)
{
    // Until the picture banks exist the tile shows its background colour and
    // an outline.
    QPainter p(this);
    p.fillRect(rect(), ColorFromTColor(color_));
    p.setPen(Qt::darkGray);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TAnimate::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
    QWidget::mousePressEvent(event);
}

void TAnimate::mouseReleaseEvent(QMouseEvent* event)
{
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
