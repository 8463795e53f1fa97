// The station subsystem page: the parameter grid.
#include "Unit_StationData.h"

#include "SortedComboBox.h"

#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
constexpr int ParamColumnCount = 7;
}

void TForm_StationData::CreateStationParamPage()
{
    ts_StationParam = new QWidget;
    ts_StationParam->setObjectName(QStringLiteral("ts_StationParam"));
    auto* page = new QVBoxLayout(ts_StationParam);
    page->setContentsMargins(4, 4, 4, 4);
    sg_StationParams = new QTableWidget(1, ParamColumnCount, ts_StationParam);
    sg_StationParams->setObjectName(QStringLiteral("sg_StationParams"));
    // Row 0 is the grid's fixed header row.
    sg_StationParams->horizontalHeader()->hide();
    sg_StationParams->verticalHeader()->hide();
    sg_StationParams->setColumnWidth(2, 80);
    page->addWidget(sg_StationParams);
}

void TForm_StationData::pc_ControlModeChange()
{
    // The Cluster and station pickers serve the catalogue and parameter pages.
    const int page = pc_ControlMode->currentIndex();
    tb_RackTurt->setVisible(page == sdpRegData || page == sdpStationParam);
    FreeChLines();
    if (page == sdpRegData && cbStation->count() > 0)
        cbStationCloseUp();
}
