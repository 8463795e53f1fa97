/*
 * Builds the mnemonic diagram window as a fixed cell grid in a zero-margin column. Each
 * programmatic show resets the work window's hovered station and starts the station animation.
 * Closing it runs the work window's close, which ends the work with the Clusters.
 */
#include "Unit_Mnemo.h"

#include "CellGridLayout.h"
#include "CommonTexts.h"
#include "Unit_Work.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShowEvent>
#include <QVBoxLayout>

TForm_Mnemo* Form_Mnemo = nullptr;

TForm_Mnemo::TForm_Mnemo(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form_Mnemo"));
    setWindowTitle(QStringLiteral("Мнемосхема"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    xGP = new QWidget(this);
    xGP->setObjectName(QStringLiteral("xGP"));
    xGPLayout = new TCellGridLayout(xGP, MnemoGridColumns, MnemoGridRows,
                                    QSize(MnemoCellWidthPx, MnemoCellHeightPx));
    // After the grid is added, the window is sized from the grid constants plus 10 pixels: 4 * 476
    // + 10 = 1914 wide and 2 * 521 + 10 = 1052 high.
    layout->addWidget(xGP, 0, Qt::AlignLeft | Qt::AlignTop);
    // The diagram is laid out for a full-HD screen.
    resize(MnemoGridColumns * MnemoCellWidthPx + 10, MnemoGridRows * MnemoCellHeightPx + 10);
}

void TForm_Mnemo::FormActivate()
{
    setWindowTitle(QApplication::applicationName() + UiTexts::CaptionMnemo);
    if (Form_Work)
        Form_Work->HoveredStation = -1;
    SetStationAnimation(true);
}

void TForm_Mnemo::showEvent(QShowEvent* event)
{
    // Not when the window comes back from the task bar.
    if (!event->spontaneous())
        FormActivate();
    QWidget::showEvent(event);
}

void TForm_Mnemo::closeEvent(QCloseEvent* event)
{
    // FormClose runs before the base handler, and the close event is not ignored, so the diagram
    // closes as well.
    if (Form_Work)
        Form_Work->FormClose();
    QWidget::closeEvent(event);
}
