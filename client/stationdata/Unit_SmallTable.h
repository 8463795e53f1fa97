#pragma once
// Lists the values of one table parameter.
#include <QWidget>

class TForm_SmallTable : public QWidget {
    Q_OBJECT
public:
    explicit TForm_SmallTable(QWidget* parent = nullptr);
};

extern TForm_SmallTable* Form_SmallTable;
