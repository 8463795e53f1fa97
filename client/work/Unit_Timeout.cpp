#include "Unit_Timeout.h"

TForm_Timeout* Form_Timeout = nullptr;

TForm_Timeout::TForm_Timeout(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form_Timeout"));
    setWindowTitle(QStringLiteral("Ожидается подтверждение"));
}
