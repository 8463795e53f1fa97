#pragma once
// Clusters with panels and stations beside the station-data window, so that a
// selection can be turned into an operation: stations chosen by their panel
// boxes or, with the table tab shown, by table rows given in view order.
#include "StationDataFixture.h"

#include "OperationChoice.h"
#include "Unit_Connection.h"
#include "Unit_container.h"
#include "WorkEntryPoints.h"

#include <QCheckBox>
#include <QComboBox>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>

#include <initializer_list>
#include <utility>

// A station every operation but the stops takes: idle, charged, no errors,
// channels 0 and 1 with preamplifiers and the inclinometer.
inline TStationState IdleStation(int32_t number, int32_t charge = 80)
{
    TStationState s;
    s.SetStationNumber(number);
    s.SetChargeLevel(charge);
    s.SetInclinometerPresent(1);
    for (int c = 0; c < ChannelCount; ++c) {
        s.SetChannelEnabled(c, c < 2 ? 1 : 0);
        s.SetPreampPresent(c, c < 2 ? 1 : 0);
        for (int k = 0; k < ChannelCount; ++k)
            s.SetPreampGainTable(k, c, c < 2 && k < 7 ? 1 : 0xFF);
    }
    return s;
}

class OperationChoiceTest : public StationDataTest {
protected:
    void SetUp() override
    {
        StationDataTest::SetUp();
        MnemoMode = 0;
        Form_Connection = new TForm_Connection;
        Create();
    }
    void TearDown() override
    {
        SetTableSelectionSource({});
        while (!RackList.empty()) {
            ReleaseRack(static_cast<int>(RackList.size()) - 1);
            RackList.pop_back();
        }
        delete Form_StationData;
        delete Form_Connection;
        StationDataTest::TearDown();
    }

    // A Cluster at work with its panel; no connection is made.
    int AddCluster()
    {
        const int i = TOslRack::Create(QStringLiteral("127.0.0.1"), 1, 1, Form_Work);
        RackList[static_cast<size_t>(i)]->ConnectBox->setChecked(true);
        BuildRackPanel(i, Form_Work->scrlB);
        return i;
    }
    TOslRack& Rack(int i) { return *RackList.at(static_cast<size_t>(i)); }

    void AddStation(int rack, const TStationState& state, bool selected = true)
    {
        TOslStation s = MakeStation(rack, state.Data(), nullptr);
        s.SelectBox->setChecked(selected);
        Rack(rack).AppendStation(std::move(s));
    }
    void AddStations(int rack, std::initializer_list<int32_t> numbers)
    {
        for (int32_t n : numbers)
            AddStation(rack, IdleStation(n));
    }

    // The station table's tab in front, with these rows selected in view order.
    void SelectInTable(std::vector<std::pair<int, int32_t>> rows)
    {
        if (!tabs) {
            tabs = new QTabWidget(Form_Work);
            tabs->setObjectName(QStringLiteral("pc_ShowMode"));
            tabs->addTab(new QWidget, QStringLiteral("Контейнер"));
            tabs->addTab(new QWidget, QStringLiteral("Таблица"));
        }
        tabs->setCurrentIndex(1);
        SetTableSelectionSource([rows] { return rows; });
    }

    QString Cell(int column, int row) const { return Form_StationData->StatusCell(column, row); }
    int Rows() const { return Form_StationData->sg_StartStopStatus->rowCount(); }
    static QStringList Items(const QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out.append(box->itemText(i));
        return out;
    }

    QTabWidget* tabs = nullptr;
};
