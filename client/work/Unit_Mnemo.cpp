#include "Unit_Mnemo.h"

#include "CommonTexts.h"
#include "Unit_Work.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QVBoxLayout>

TForm_Mnemo* Form_Mnemo = nullptr;

namespace {
constexpr int MnemoClientWidth = 1914;
constexpr int MnemoClientHeight = 1052;
} // namespace

TForm_Mnemo::TForm_Mnemo(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form_Mnemo"));
    setWindowTitle(QApplication::applicationName() + UiTexts::CaptionMnemo);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    xGP = new QWidget(this);
    xGP->setObjectName(QStringLiteral("xGP"));
    xGPLayout = new QGridLayout(xGP);
    xGPLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(xGP);
    // The diagram is laid out for a full-HD screen: 4 x 2 cells of 476 x 521.
    resize(MnemoClientWidth, MnemoClientHeight);
}

void TForm_Mnemo::closeEvent(QCloseEvent* event)
{
    if (Form_Work)
        Form_Work->FormClose();
    QWidget::closeEvent(event);
}
