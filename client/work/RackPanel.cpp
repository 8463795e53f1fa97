#include "RackPanel.h"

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
