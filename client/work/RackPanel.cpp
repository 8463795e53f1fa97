#include "RackPanel.h"

#include "StationPicture.h"

#include <QToolBar>

TRackPanel::TRackPanel(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
}

void TRackPanel::SetToolBar(QToolBar* toolBar)
{
    toolBar_ = toolBar;
    PlaceToolBar();
}

void TRackPanel::SetOpenWidth(int width)
{
    openWidth_ = width;
    if (opened_)
        setFixedWidth(width);
}

void TRackPanel::SetOpened(bool opened)
{
    opened_ = opened;
    setFixedWidth(opened ? openWidth_ : TileWidth);
}

void TRackPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceToolBar();
}

void TRackPanel::PlaceToolBar()
{
    // The tiles are placed by hand below the tool bar, so the panel has no
    // layout of its own.
    if (toolBar_)
        toolBar_->setGeometry(0, 0, width(), toolBar_->sizeHint().height());
}
