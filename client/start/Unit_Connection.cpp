#include "Unit_Connection.h"

#include "CommonTexts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

TForm_Connection* Form_Connection = nullptr;

TForm_Connection::TForm_Connection(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form_Connection"));
    auto* layout = new QVBoxLayout(this);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1Layout = new QHBoxLayout(Panel1);
    Panel1Layout->setContentsMargins(4, 2, 4, 2);
    Panel1Layout->addStretch(1);
    tb_ToWork = new QToolButton(Panel1);
    tb_ToWork->setObjectName(QStringLiteral("tb_ToWork"));
    tb_ToWork->setEnabled(false);
    Panel1Layout->addWidget(tb_ToWork);
    layout->addWidget(Panel1);

    sg_Connection = new QTableWidget(ConnectionFirstClusterRow, ConnectionColumnCount, this);
    sg_Connection->setObjectName(QStringLiteral("sg_Connection"));
    // Row 0 is the grid's fixed header row, so the Cluster rows keep their
    // numbers (Cluster i in row i + 2).
    sg_Connection->horizontalHeader()->hide();
    sg_Connection->verticalHeader()->hide();
    sg_Connection->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg_Connection->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int c = 0; c < ConnectionColumnCount; ++c)
        sg_Connection->setColumnWidth(c, ConnectionColumnWidth);
    SetCell(ccCluster, 0, UiTexts::ConnHeaderCluster);
    SetCell(ccAddress, 0, UiTexts::ConnHeaderAddress);
    SetCell(ccLink, 0, UiTexts::ConnHeaderLink);
    SetCell(ccAccess, 0, UiTexts::ConnHeaderAccess);
    SetCell(ccInWork, 0, UiTexts::ConnHeaderInWork);
    layout->addWidget(sg_Connection, 1);
}

TForm_Connection::~TForm_Connection()
{
    if (Form_Connection == this)
        Form_Connection = nullptr;
}

QString TForm_Connection::Cell(int column, int row) const
{
    if (row < 0 || column < 0 || column >= ConnectionColumnCount ||
        row >= sg_Connection->rowCount())
        return {};
    const QTableWidgetItem* item = sg_Connection->item(row, column);
    return item ? item->text() : QString();
}

void TForm_Connection::SetCell(int column, int row, const QString& text)
{
    if (row < 0 || column < 0 || column >= ConnectionColumnCount)
        return;
    if (row >= sg_Connection->rowCount())
        sg_Connection->setRowCount(row + 1);
    QTableWidgetItem* item = sg_Connection->item(row, column);
    if (!item) {
        item = new QTableWidgetItem(text);
        sg_Connection->setItem(row, column, item);
    } else {
        item->setText(text);
    }
}

void TForm_Connection::AddConnectBox(QCheckBox* box)
{
    // The boxes stand left-aligned before the stretch that pushes "К работе"
    // to the right; Clusters are only ever added after the last one.
    int at = Panel1Layout->count();
    for (int k = 0; k < Panel1Layout->count(); ++k) {
        if (Panel1Layout->itemAt(k)->spacerItem()) {
            at = k;
            break;
        }
    }
    box->setParent(Panel1);
    Panel1Layout->insertWidget(at, box);
}
