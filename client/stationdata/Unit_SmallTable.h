#pragma once
// Lists the values of one table parameter: a row per element and the table's
// bytes as one line of text. Shown modally from the parameter page.
#include <QDialog>

class QTextEdit;
class QSplitter;
class QTableWidget;
struct TParamTable;

class TForm_SmallTable : public QDialog {
    Q_OBJECT
public:
    explicit TForm_SmallTable(QWidget* parent = nullptr);

    // Row 0 holds the headers, row i + 1 element i.
    QTableWidget* sg_SmallParams = nullptr;
    QSplitter* Splitter1 = nullptr;
    QTextEdit* xMemo = nullptr;

    void FormCreate();
    // Caption, rows and memo from one table of a read.
    void ShowTable(const TParamTable& table);

protected:
    void showEvent(QShowEvent* event) override;
};

extern TForm_SmallTable* Form_SmallTable;
