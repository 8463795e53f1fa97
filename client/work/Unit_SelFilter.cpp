#include "Unit_SelFilter.h"

TForm_SelFilter* Form_SelFilter = nullptr;

TForm_SelFilter::TForm_SelFilter(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_SelFilter"));
    setWindowTitle(QStringLiteral("Ввод фильтра"));
}
