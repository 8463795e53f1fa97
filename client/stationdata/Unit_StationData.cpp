#include "Unit_StationData.h"

#include "CommonTexts.h"
#include "Prompts.h"

#include <QApplication>
#include <QSystemTrayIcon>

TForm_StationData* Form_StationData = nullptr;

TForm_StationData::TForm_StationData(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form_StationData"));
    setWindowTitle(QApplication::applicationName() + UiTexts::CaptionStationData);
    zTrayIcon1 = new QSystemTrayIcon(this);
    zTrayIcon1->setObjectName(QStringLiteral("zTrayIcon1"));
    zTrayIcon1->setIcon(QApplication::windowIcon());
    SetBalloonTrayIcon(zTrayIcon1);
}

TForm_StationData::~TForm_StationData()
{
    SetBalloonTrayIcon(nullptr);
    if (Form_StationData == this)
        Form_StationData = nullptr;
}
