#include "Unit_SmallTable.h"

TForm_SmallTable* Form_SmallTable = nullptr;

TForm_SmallTable::TForm_SmallTable(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form_SmallTable"));
}
