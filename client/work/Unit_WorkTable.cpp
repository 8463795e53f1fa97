// The work window's station table page on the table tab and its "Выбор"
// criteria in the "Станции" menu.
#include "SelectionCriteria.h"
#include "StationTableModel.h"
#include "StationTablePage.h"
#include "Unit_Work.h"

#include "CategoryButtons.h"
#include "OperationChoice.h"
#include "RackPanel.h"

#include <QItemSelectionModel>
#include <QPointer>
#include <QToolButton>

#include <algorithm>

void TForm_Work::CreateTable()
{
    StationTable = new TStationTablePage(ts_Table, PopupMenu_Station);
    Criteria = new TSelectionCriteria(miSelect, this);
    TableTabSelectionCaptions = [this] { StationTable->UpdateTableSelectionCaption(); };
    // The operations take the table's selected rows in the order they are shown.
    const QPointer<TStationTablePage> table = StationTable;
    SetTableSelectionSource([table] {
        std::vector<std::pair<int, int32_t>> rows;
        if (!table || !table->sg_StationData->selectionModel())
            return rows;
        QModelIndexList selected = table->sg_StationData->selectionModel()->selectedRows();
        std::sort(selected.begin(), selected.end(),
                  [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
        for (const QModelIndex& index : selected) {
            const QModelIndex source = table->Proxy()->mapToSource(index);
            if (!source.isValid())
                continue;
            const TStationRow& row = table->Model()->Row(source.row());
            rows.emplace_back(row.RackIdx, row.State.StationNumber());
        }
        return rows;
    });

    // The criteria switch the images of the selection buttons and give them
    // their hints; the buttons trigger the criteria items by name.
    previousSelectionImages_ = SelectionButtonImages;
    const QPointer<TCategoryButtons> bar = cat_Buttons;
    SelectionButtonImages = {
        [bar](int position) {
            QToolButton* b = bar ? bar->Button(cbSelection, position) : nullptr;
            return b ? TCategoryButtons::ImageIndex(b) : -1;
        },
        [bar](int position, int image) {
            if (QToolButton* b = bar ? bar->Button(cbSelection, position) : nullptr)
                bar->SetImageIndex(b, image);
        }};
    for (int k = 0; k < SelectionButtonCount; ++k)
        if (QToolButton* b = cat_Buttons->Button(cbSelection, k))
            b->setToolTip(SelectionButtonHint(k));
}
