/*
 * Gives each panel test a work window with one Cluster that has no connection, whose panel is
 * filled by calling the station-state handler directly. SetUp sets the access level and mnemonic
 * mode, creates both forms, routes link log lines and archive records into Log and Archive,
 * creates the Cluster, checks its connect box and builds its panel in the window's scroll area.
 * Tests then call Reply with station lists and reach stations through R, St and Number. TearDown
 * undoes this and resets the globals for the next test.
 */
#pragma once
// A work window with one Cluster (no connection) whose panel holds stations
// made as the station-state reply makes them.
#include "AppState.h"
#include "CategoryButtons.h"
#include "FakeCluster.h"
#include "LinkOutput.h"
#include "LogLine.h"
#include "RackPanel.h"
#include "ReplyHandlers.h"
#include "StationPicture.h"
#include "Unit_Connection.h"
#include "Unit_Work.h"
#include "Unit_container.h"
#include "WorkEntryPoints.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CurrentAccessLevel = lvlOperator;
        MnemoMode = 0;
        Form_Work = new TForm_Work;
        Form_Connection = new TForm_Connection;
        // The observers capture this, so TearDown clears them before the fixture goes away.
        SetLinkLogObserver([this](const QString& text, bool bold, uint32_t colour) {
            Log.push_back({text, bold, colour});
        });
        SetLinkArchiveObserver([this](const QString& record) { Archive.push_back(record); });
        Rack = TOslRack::Create(QStringLiteral("127.0.0.1"), 1, 1, Form_Work);
        // Index 0 is read here, so this setup relies on the new Cluster being the first in
        // RackList.
        RackList[0]->ConnectBox->setChecked(true);
        BuildRackPanel(Rack, Form_Work->scrlB);
    }

    void TearDown() override
    {
        // Each Cluster is released by its own index, the last one first, then popped, so the index
        // handed to ReleaseRack always names the element still at the back.
        while (!RackList.empty()) {
            ReleaseRack(static_cast<int>(RackList.size()) - 1);
            RackList.pop_back();
        }
        SetLinkLogObserver({});
        SetLinkArchiveObserver({});
        delete Form_Connection;
        delete Form_Work;
        // Runs the deleteLater requests queued while the test ran, so those widgets are gone
        // before the globals are reset and the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CurrentAccessLevel = lvlNone;
        MnemoMode = 0;
    }

    void ShowWindow()
    {
        Form_Work->resize(1284, 671);
        Form_Work->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form_Work));
    }

    // Sets only number, charge and charging; a plain State(5) is station 5 at charge 100, not
    // charging.
    static TStationState State(int32_t number, int32_t charge = 100, uint8_t charging = 0)
    {
        TStationState s;
        s.SetStationNumber(number);
        s.SetChargeLevel(charge);
        s.SetCharging(charging);
        return s;
    }

    // One station-state reply listing these stations.
    void Reply(const std::vector<TStationState>& states)
    {
        // The payload is encoded by FakeCluster as a reply body and handed to the same handler a
        // connection would call, with its byte length.
        const QByteArray payload = FakeCluster::StatesPayload(states);
        OnStationStates(Rack, static_cast<int32_t>(payload.size()),
                        reinterpret_cast<const uint8_t*>(payload.constData()));
    }
    void Reply(const std::vector<int32_t>& numbers)
    {
        std::vector<TStationState> states;
        for (int32_t n : numbers)
            states.push_back(State(n));
        Reply(states);
    }

    // at() throws rather than reading past the end when Rack or j is out of range.
    TOslRack& R() { return *RackList.at(static_cast<size_t>(Rack)); }
    TOslStation& St(int j) { return R().Stations.at(static_cast<size_t>(j)); }
    int IndexOf(int32_t number) { return R().StationIndex(number); }
    TOslStation& Number(int32_t number) { return St(IndexOf(number)); }

    QString SelectedCaption() const { return Form_Work->miSelected->text(); }
    QString PropertiesCaption() const { return Form_Work->pm_StationNoSettings->text(); }
    TCategoryButtons* Bar() const { return Form_Work->cat_Buttons; }
    QToolButton* Command(int k) const { return Bar()->Button(cbCommands, k); }
    int CommandImage(int k) const { return TCategoryButtons::ImageIndex(Command(k)); }

    int Rack = -1;
    std::vector<LogLine> Log;
    std::vector<QString> Archive;
};
