/*
 * Shared fixture for link tests. SetUp makes the user an operator with MnemoMode 0, creates the
 * work and connection forms, and records every log line and archive record the link emits into Log
 * and Archive. Tests add Cluster records with AddRack, which points at a FakeCluster's ports, or
 * with AddOfflineRack. They then either Connect a record over its socket or hand replies straight
 * to DispatchReply through Dispatch. TearDown undoes SetUp in reverse order.
 */
#pragma once
// The windows the link writes to, the lines and records it gives off, and a
// Cluster record pointed at a FakeCluster.
#include "AppState.h"
#include "ClusterSocket.h"
#include "FakeCluster.h"
#include "LinkOutput.h"
#include "LogLine.h"
#include "ScriptedPrompts.h"
#include "StationPicture.h"
#include "Unit_Connection.h"
#include "Unit_Work.h"
#include "Unit_container.h"
#include "Unit_protocol.h"
#include "WorkEntryPoints.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

inline TStationState MakeState(int32_t number, int32_t charge = 100, uint8_t charging = 1)
{
    TStationState s;
    s.SetStationNumber(number);
    s.SetChargeLevel(charge);
    s.SetCharging(charging);
    return s;
}

inline QByteArray StatesPayload(const std::vector<TStationState>& stations)
{
    return FakeCluster::StatesPayload(stations);
}

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CurrentAccessLevel = lvlOperator;
        MnemoMode = 0;
        Form_Work = new TForm_Work;
        Form_Connection = new TForm_Connection;
        // The observers capture this, so TearDown clears them before the fixture goes and no later
        // output reaches a destroyed test.
        SetLinkLogObserver([this](const QString& text, bool bold, uint32_t colour) {
            Log.push_back({text, bold, colour});
        });
        SetLinkArchiveObserver([this](const QString& record) { Archive.push_back(record); });
    }

    void TearDown() override
    {
        // Records are released from the back, so each index passed to ReleaseRack is still the
        // last entry of RackList.
        while (!RackList.empty()) {
            ReleaseRack(static_cast<int>(RackList.size()) - 1);
            RackList.pop_back();
        }
        SetLinkLogObserver({});
        SetLinkArchiveObserver({});
        delete Form_Connection;
        delete Form_Work;
        // Runs the deferred deletions posted during the test, so none of them survive into the
        // next one.
        FlushDeletes();
        CurrentAccessLevel = lvlNone;
        MnemoMode = 0;
    }

    static void FlushDeletes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    int AddRack(const FakeCluster& fake)
    {
        return TOslRack::Create(QStringLiteral("127.0.0.1"), fake.ControlPort(), fake.TimePort(),
                                Form_Work);
    }

    // A Cluster record with no connection: replies are handed to the reader's
    // dispatch directly.
    int AddOfflineRack() { return TOslRack::Create(QStringLiteral("127.0.0.1"), 1, 1, Form_Work); }

    // at() throws on an index past RackList instead of reading past it.
    TOslRack& Rack(int i) { return *RackList.at(static_cast<size_t>(i)); }

    bool Connect(int i, FakeCluster& fake)
    {
        // Counting first means access requests from earlier connections don't count: with one
        // already received, Connect waits for a second.
        const int before = fake.CountReceived(CommandCodeBase + cmdRequestAccess);
        Rack(i).ControlSocket->Open();
        return fake.WaitForReceived(CommandCodeBase + cmdRequestAccess, before + 1);
    }

    bool WaitForLine(const QString& text, int ms = 3000)
    {
        // qWaitFor keeps processing events while it polls, so lines written by socket handlers can
        // arrive; it returns false after ms milliseconds.
        return QTest::qWaitFor([&] { return HasLine(text); }, ms);
    }

    bool HasLine(const QString& text) const
    {
        for (const auto& l : Log)
            if (l.Text == text)
                return true;
        return false;
    }

    int CountLinesStartingWith(const QString& head) const
    {
        int n = 0;
        for (const auto& l : Log)
            n += l.Text.startsWith(head);
        return n;
    }

    void Dispatch(int i, uint32_t code, const QByteArray& payload = {})
    {
        // Skips the socket entirely: the reply reaches the record's dispatch as if the Cluster had
        // sent it, which is how records from AddOfflineRack get replies.
        DispatchReply(i, code, reinterpret_cast<const uint8_t*>(payload.constData()),
                      static_cast<size_t>(payload.size()));
    }

    std::vector<int32_t> StationNumbers(int i)
    {
        std::vector<int32_t> out;
        for (const auto& s : Rack(i).Stations)
            out.push_back(s.State.StationNumber());
        return out;
    }

    QString Cell(int column, int rackIndex) const
    {
        // Record indices are shifted by ConnectionFirstClusterRow to address the connection form's
        // table rows.
        return Form_Connection->Cell(column, rackIndex + ConnectionFirstClusterRow);
    }

    ScriptedPrompts Prompted;
    std::vector<LogLine> Log;
    std::vector<QString> Archive;
};
