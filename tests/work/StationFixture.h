#pragma once
// A work window over Clusters made by hand: stations with chosen records, and
// in the work mode a panel with its check boxes, without any connection.
#include "AppState.h"
#include "SelectionCriteria.h"
#include "StationCells.h"
#include "StationTableModel.h"
#include "StationTablePage.h"
#include "Unit_SelFilter.h"
#include "Unit_Work.h"
#include "Unit_container.h"
#include "WorkEntryPoints.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>

#include <functional>
#include <memory>
#include <vector>

// A station that matches no band edge: charge 60, pressure 100500, clock
// error 0, free memory 70, not charging, stopped, no transfer.
inline TStationState Station(int32_t number, const std::function<void(TStationState&)>& set = {})
{
    TStationState s;
    s.SetStationNumber(number);
    s.SetChargeLevel(60);
    s.SetPressure(100500);
    s.SetStationTime(1700000000);
    s.SetClockError(0);
    s.SetSampleCount(0);
    s.SetFreeMemory(70);
    s.SetFileCount(0);
    s.SetGeneratorFrequency(-1.0);
    s.SetGeneratorQuality(-1.0);
    if (set)
        set(s);
    return s;
}

class WorkWindowFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        window = std::make_unique<TForm_Work>();
        Form_Work = window.get();
        dialog = std::make_unique<TForm_SelFilter>();
        Form_SelFilter = dialog.get();
        page = window->StationTable;
        criteria = window->Criteria;
        ASSERT_TRUE(page);
        ASSERT_TRUE(criteria);
    }
    void TearDown() override
    {
        RackList.clear();
        CurrentAccessLevel = lvlNone;
        Form_SelFilter = nullptr;
        dialog.reset();
        Form_Work = nullptr;
        window.reset();
    }

    // Appends a Cluster with these stations; with a panel, every station gets
    // its selection box there.
    int AddCluster(const std::vector<TStationState>& states, bool panel = false)
    {
        auto rack = std::make_unique<TOslRack>();
        if (panel) {
            rack->RackPanel = new QWidget(window->RackArea);
            rack->SelectAllBox = new QCheckBox(rack->RackPanel);
        }
        RackList.push_back(std::move(rack));
        const int i = static_cast<int>(RackList.size()) - 1;
        for (const TStationState& s : states) {
            TOslStation station;
            station.State = s;
            if (panel)
                station.SelectBox = new QCheckBox(RackList.back()->RackPanel);
            RackList.back()->AppendStation(std::move(station));
        }
        page->PrepareForWork(static_cast<int>(RackList.size()), 9999);
        return i;
    }
    TOslStation& StationOf(int rack, int index)
    {
        return RackList[static_cast<size_t>(rack)]->Stations[static_cast<size_t>(index)];
    }
    void SetState(int rack, int index, const TStationState& s) { StationOf(rack, index).State = s; }

    std::unique_ptr<TForm_Work> window;
    std::unique_ptr<TForm_SelFilter> dialog;
    TStationTablePage* page = nullptr;
    TSelectionCriteria* criteria = nullptr;
};
