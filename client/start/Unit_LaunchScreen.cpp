/*
 * Builds a frameless splash-type window holding one label with the application's name; the global
 * pointer starts null.
 */
#include "Unit_LaunchScreen.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

TForm_LaunchScreen* Form_LaunchScreen = nullptr;

TForm_LaunchScreen::TForm_LaunchScreen(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form_LaunchScreen"));
    auto* layout = new QVBoxLayout(this);
    LabelAll = new QLabel(QApplication::applicationName(), this);
    LabelAll->setObjectName(QStringLiteral("LabelAll"));
    layout->addWidget(LabelAll);
}
