#pragma once
// The windows the connection window works with, made in scratch program and
// working folders, with the network settings pointed at fake Clusters.
#include "AppState.h"
#include "ByteOrder.h"
#include "ClusterSocket.h"
#include "FakeCluster.h"
#include "LinkOutput.h"
#include "LogLine.h"
#include "LinkSettings.h"
#include "ProgramFolder.h"
#include "ScriptedPrompts.h"
#include "StationPicture.h"
#include "TimeService.h"
#include "Unit_Connection.h"
#include "Unit_Mnemo.h"
#include "Unit_Settings.h"
#include "Unit_StationData.h"
#include "Unit_Work.h"
#include "Unit_container.h"
#include "Unit_protocol.h"
#include "WorkEntryPoints.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

inline TStationState MakeState(int32_t number, uint8_t generatorState = 0)
{
    TStationState s;
    s.SetStationNumber(number);
    s.SetChargeLevel(100);
    s.SetCharging(1);
    s.SetGeneratorState(generatorState);
    return s;
}

// The settings window's network table: row 1 the client, row k + 2 Cluster k.
inline void SetNetworkCell(int row, int column, const QString& text)
{
    QTableWidget* grid = Form_Settings->sg_NetworkSettings;
    const QSignalBlocker block(grid);
    if (!grid->item(row, column))
        grid->setItem(row, column, new QTableWidgetItem);
    grid->item(row, column)->setText(text);
}

// Frees a window and leaves its pointer empty, so that a later fixture never
// frees it again.
template <typename T>
void FreeWindow(T*& window)
{
    delete window;
    window = nullptr;
}

class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(programDir.isValid());
        ASSERT_TRUE(workDir.isValid());
        oldWorkingFolder = QDir::currentPath();
        SetProgramFolder(programDir.path());
        ASSERT_TRUE(QDir::setCurrent(workDir.path()));

        CurrentAccessLevel = lvlOperator;
        MnemoMode = 0;
        Form_Settings = new TForm_Settings;
        Form_Work = new TForm_Work;
        // Driven by hand: a read of its own would race the tests' waits.
        BufferCheckerStarted = Form_Work->Timer_BufferChecker->isActive();
        Form_Work->Timer_BufferChecker->stop();
        Form_Mnemo = new TForm_Mnemo;
        Form_StationData = new TForm_StationData;
        SetLinkLogObserver([this](const QString& text, bool bold, uint32_t colour) {
            Log.push_back({text, bold, colour});
        });
        SetLinkArchiveObserver([this](const QString& record) { Archive.push_back(record); });
        StartWindowMnemoClick = [this] { ++MnemoClicks; };
        ShowStartWindow = [this] { ++StartWindowShown; };
    }

    void TearDown() override
    {
        ReleaseAllRacks();
        StartWindowMnemoClick = nullptr;
        ShowStartWindow = nullptr;
        SetLinkLogObserver({});
        SetLinkArchiveObserver({});
        FreeWindow(Form_Connection);
        FreeWindow(Form_StationData);
        FreeWindow(Form_Mnemo);
        FreeWindow(Form_Work);
        FreeWindow(Form_Settings);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MnemoClusterList.clear();
        MnemoCountdown = MnemoCountdownSeconds;
        CurrentAccessLevel = lvlNone;
        MnemoMode = 0;
        QDir::setCurrent(oldWorkingFolder);
        SetProgramFolder(QString());
    }

    // Every Cluster record freed, the last first, as the client's end does.
    static void ReleaseAllRacks()
    {
        while (!RackList.empty()) {
            ReleaseRack(static_cast<int>(RackList.size()) - 1);
            RackList.pop_back();
        }
    }

    void CreateConnection(const QStringList& commandLine = {QStringLiteral("Oslan Client")})
    {
        Form_Connection = new TForm_Connection(commandLine);
    }

    // At the operator's level: the Cluster of the settings grants work, "К работе" is pressed
    // and its stations come in; the polling is then stopped so the test drives the reads.
    bool GoToWorkAsOperator(int boundMs)
    {
        CurrentAccessLevel = lvlOperator;
        CreateConnection();
        Form_Connection->show();
        if (!QTest::qWaitFor(
                [&] { return !RackList.empty() && Rack(0).ConnectBox && Rack(0).ConnectBox->isChecked(); },
                boundMs))
            return false;
        Form_Connection->tb_ToWorkClick();
        const bool stations = QTest::qWaitFor([&] { return !Rack(0).Stations.empty(); }, boundMs);
        Form_Connection->Timer_NotCriticalMsgs->stop();
        return stations;
    }

    static void SetClusterCount(int n) { Form_Settings->se_Servers->setValue(n); }
    static void PointClusterAt(int k, const FakeCluster& fake)
    {
        SetNetworkCell(k + 2, 2, QString::number(fake.ControlPort()));
    }
    static void PointTimeAt(const FakeCluster& fake)
    {
        SetNetworkCell(1, 2, QString::number(fake.TimePort()));
    }

    TOslRack& Rack(int i) { return *RackList.at(static_cast<size_t>(i)); }

    // Cluster 0 at fake, activated and granted.
    void ConnectOne(FakeCluster& fake)
    {
        ASSERT_TRUE(fake.Start());
        PointClusterAt(0, fake);
        PointTimeAt(fake);
        if (!Form_Connection)
            CreateConnection();
        Form_Connection->FormActivate();
        ASSERT_EQ(RackList.size(), 1u);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(0).ConnectBox->isChecked(); }, 3000));
    }

    // A Cluster record that is never connected, chosen for work.
    int AddOfflineRack(bool checked = true)
    {
        const int i = TOslRack::Create(QStringLiteral("127.0.0.1"), 1, 1, Form_Work);
        Rack(i).ConnectBox->setVisible(checked);
        Rack(i).ConnectBox->setChecked(checked);
        return i;
    }

    void Dispatch(int i, uint32_t code, const QByteArray& payload = {})
    {
        DispatchReply(i, code, reinterpret_cast<const uint8_t*>(payload.constData()),
                      static_cast<size_t>(payload.size()));
    }

    int Count(const QString& text) const
    {
        int n = 0;
        for (const auto& l : Log)
            n += l.Text == text;
        return n;
    }
    bool HasLine(const LogLine& line) const
    {
        for (const auto& l : Log)
            if (l == line)
                return true;
        return false;
    }

    static QString Title() { return QCoreApplication::applicationName(); }

    QTemporaryDir programDir;
    QTemporaryDir workDir;
    QString oldWorkingFolder;
    ScriptedPrompts Prompted;
    std::vector<LogLine> Log;
    std::vector<QString> Archive;
    bool BufferCheckerStarted = false;
    int MnemoClicks = 0;
    int StartWindowShown = 0;
};
