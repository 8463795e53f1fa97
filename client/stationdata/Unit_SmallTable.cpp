/*
 * Shows a parameter table in a dialog: a grid of numbers and values beside a text memo, split side
 * by side. The constructor builds the widgets and sizes them, then FormCreate fills the grid's
 * heading row. ShowTable puts the table's values into the rows below the heading, numbered from 0,
 * and replaces the memo text. A show that comes from code, not from the window system, centres the
 * dialog on the primary screen.
 */
#include "Unit_SmallTable.h"

#include "ParamValues.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTextEdit>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QTableWidget>

TForm_SmallTable* Form_SmallTable = nullptr;

namespace {

constexpr int ClientWidth = 722;
constexpr int ClientHeight = 398;
constexpr int ColumnWidth = 200;
// Two columns plus 24 pixels of room. The memo pane gets the rest, 722 - 424 = 298 pixels.
constexpr int GridWidth = 2 * ColumnWidth + 24;

const QString NumberHeader = QStringLiteral("Номер");
const QString ValueHeader = QStringLiteral("Значение");

QTableWidgetItem* FixedItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    // Leaving out ItemIsEditable keeps the cells read-only on top of NoEditTriggers.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

TForm_SmallTable::TForm_SmallTable(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_SmallTable"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    // The single row is the heading row that FormCreate fills.
    sg_SmallParams = new QTableWidget(1, 2, Splitter1);
    sg_SmallParams->setObjectName(QStringLiteral("sg_SmallParams"));
    sg_SmallParams->horizontalHeader()->hide();
    sg_SmallParams->verticalHeader()->hide();
    sg_SmallParams->setEditTriggers(QAbstractItemView::NoEditTriggers);
    xMemo = new QTextEdit(Splitter1);
    xMemo->setObjectName(QStringLiteral("xMemo"));
    xMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Splitter1->addWidget(sg_SmallParams);
    Splitter1->addWidget(xMemo);
    Splitter1->setSizes({GridWidth, ClientWidth - GridWidth});
    layout->addWidget(Splitter1);
    resize(ClientWidth, ClientHeight);
    FormCreate();
}

void TForm_SmallTable::FormCreate()
{
    sg_SmallParams->setColumnWidth(0, ColumnWidth);
    sg_SmallParams->setColumnWidth(1, ColumnWidth);
    sg_SmallParams->setItem(0, 0, FixedItem(NumberHeader));
    sg_SmallParams->setItem(0, 1, FixedItem(ValueHeader));
}

void TForm_SmallTable::ShowTable(const TParamTable& table)
{
    setWindowTitle(table.Caption);
    const int n = static_cast<int>(table.Values.size());
    // Updates are paused so the grid repaints once after all its rows are filled.
    sg_SmallParams->setUpdatesEnabled(false);
    // Row 0 stays the heading, so n values need n + 1 rows. Rows left from a longer earlier table
    // are dropped.
    sg_SmallParams->setRowCount(n + 1);
    for (int i = 0; i < n; ++i) {
        sg_SmallParams->setItem(i + 1, 0, FixedItem(QString::number(i)));
        sg_SmallParams->setItem(i + 1, 1, FixedItem(table.Values[static_cast<size_t>(i)]));
    }
    sg_SmallParams->setUpdatesEnabled(true);
    xMemo->clear();
    xMemo->setPlainText(table.Memo);
}

void TForm_SmallTable::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example a restore, and do not move
    // the dialog.
    if (event->spontaneous())
        return;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}
