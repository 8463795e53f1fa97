#pragma once
// The station-data window's operations against fake Clusters: each Cluster
// connected on both ports, with its panel, its time known and a row of the
// status grid; every prompt scripted, every frame and archive record kept.
#include "StationDataFixture.h"

#include "ClusterSocket.h"
#include "Convert.h"
#include "DateTimePicker.h"
#include "FakeCluster.h"
#include "GridWatchingPrompts.h"
#include "OperationDispatch.h"
#include "RadioGroup.h"
#include "ReplyWait.h"
#include "TimeService.h"
#include "Unit_Connection.h"
#include "Unit_Timeout.h"
#include "Unit_container.h"
#include "Unit_protocol.h"
#include "WorkEntryPoints.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <map>
#include <memory>
#include <optional>

inline TStationState Station(int32_t number, int8_t recordingState = 0, int32_t freeMemory = 100,
                             uint8_t generatorState = 0)
{
    TStationState s;
    s.SetStationNumber(number);
    s.SetChargeLevel(100);
    s.SetCharging(1);
    s.SetRecordingState(recordingState);
    s.SetFreeMemory(freeMemory);
    s.SetGeneratorState(generatorState);
    return s;
}

// One Cluster's scripted confirmations of one command: each attempt gets the
// next entry, nothing (silent) once they run out or for an empty entry.
using TReplyScript = std::vector<std::optional<std::vector<TStationState>>>;

class OperationTest : public ::testing::Test {
protected:
    // 09.03.2027 12:00:00 and the begin and end of the start.
    static constexpr int64_t ClusterUnix = 1804593600;
    static constexpr int64_t BeginUnix = 1804680000;
    static constexpr int64_t EndUnix = 1805567400;

    void SetUp() override
    {
        ASSERT_TRUE(programDir.isValid());
        SetProgramFolder(programDir.path());
        CurrentAccessLevel = lvlOperator;
        MnemoMode = 0;
        Form_Work = new TForm_Work;
        Form_Work->Timer_BufferChecker->stop();
        Form_Connection = new TForm_Connection;
        Form_StationData = new TForm_StationData;
        Form_Timeout = new TForm_Timeout;
        SetLinkLogObserver([this](const QString& text, bool, uint32_t) { Log.push_back(text); });
        SetLinkArchiveObserver([this](const QString& record) { Archive.push_back(record); });
        SetConfirmationTimeoutMs(TimeoutMs);
        Prompted.AllowBalloons();
    }

    void TearDown() override
    {
        SetConfirmationTimeoutMs(0);
        while (!RackList.empty()) {
            ReleaseRack(static_cast<int>(RackList.size()) - 1);
            RackList.pop_back();
        }
        SetLinkLogObserver({});
        SetLinkArchiveObserver({});
        delete Form_Timeout;
        Form_Timeout = nullptr;
        delete Form_StationData;
        delete Form_Connection;
        delete Form_Work;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CurrentAccessLevel = lvlNone;
        SetProgramFolder(QString());
    }

    TOslRack& Rack(int i) { return *RackList.at(static_cast<size_t>(i)); }

    // A fresh window and no Clusters, for the next case of a table.
    void ResetCase()
    {
        while (!RackList.empty()) {
            ReleaseRack(static_cast<int>(RackList.size()) - 1);
            RackList.pop_back();
        }
        delete Form_StationData;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Form_StationData = new TForm_StationData;
        rows_.clear();
        Archive.clear();
        Log.clear();
    }

    // A Cluster connected on both ports with `stations`, its time at
    // ClusterUnix, and row `row` naming `numbers`.
    int AddCluster(FakeCluster& fake, const std::vector<TStationState>& stations,
                   const QString& numbers, bool timeServer = true)
    {
        EXPECT_TRUE(fake.Start());
        const int i = TOslRack::Create(QStringLiteral("127.0.0.1"), fake.ControlPort(),
                                       fake.TimePort(), Form_Work);
        TOslRack& r = *RackList.at(static_cast<size_t>(i));
        r.ControlSocket->Open();
        EXPECT_TRUE(QTest::qWaitFor([&] { return r.ConnectBox && r.ConnectBox->isChecked(); },
                                    3000));
        if (timeServer) {
            r.TimeSocket->Open();
            EXPECT_TRUE(QTest::qWaitFor([&] { return r.TimeSocket->Connected(); }, 3000));
        }
        BuildRackPanel(i, Form_Work->scrlB);
        const QByteArray states = FakeCluster::StatesPayload(stations);
        DispatchReply(i, rplStationStates, reinterpret_cast<const uint8_t*>(states.constData()),
                      static_cast<size_t>(states.size()));
        r.ClusterTime = UnixToDayCount(ClusterUnix);
        r.ClusterTimeTakenMs = MonotonicMs();
        const int row = i + 1;
        Form_StationData->SetStatusCell(scCluster, row, QString::number(i + 1));
        Form_StationData->SetStatusCell(scStations, row, numbers);
        rows_.resize(static_cast<size_t>(row));
        rows_[static_cast<size_t>(row - 1)] = numbers;
        return i;
    }

    // Each attempt of `command` on `fake` answered from the script.
    void Script(FakeCluster& fake, int command, TReplyScript script)
    {
        const uint32_t code = CommandCodeBase + static_cast<uint32_t>(command);
        auto shared = std::make_shared<TReplyScript>(std::move(script));
        auto attempt = std::make_shared<size_t>(0);
        fake.SetAnswer(code, [shared, attempt, code](const FakeCluster::Frame&) {
            const size_t n = (*attempt)++;
            if (n >= shared->size() || !(*shared)[n])
                return std::vector<QByteArray>{};
            return std::vector<QByteArray>{
                EncodeReplyFrame(code, FakeCluster::StatesPayload(*(*shared)[n]))};
        });
    }

    // The frames of `command` the Cluster received, header and payload in hex.
    static QStringList FramesOf(const FakeCluster& fake, int command)
    {
        QStringList out;
        for (const FakeCluster::Frame& f : fake.Received()) {
            if (f.Header.Code != CommandCodeBase + static_cast<uint32_t>(command))
                continue;
            uint8_t header[FrameHeaderSize];
            EncodeFrameHeader(f.Header, header);
            out << QString::fromLatin1(
                (QByteArray(reinterpret_cast<const char*>(header), FrameHeaderSize) + f.Payload)
                    .toHex());
        }
        return out;
    }
    static QStringList PayloadsOf(const FakeCluster& fake, int command)
    {
        QStringList out;
        for (const FakeCluster::Frame& f : fake.Received())
            if (f.Header.Code == CommandCodeBase + static_cast<uint32_t>(command))
                out << QString::fromLatin1(f.Payload.toHex());
        return out;
    }
    // Commands on stations the Cluster received (codes above the polling's).
    static int OperationFrames(const FakeCluster& fake)
    {
        int n = 0;
        for (const FakeCluster::Frame& f : fake.Received())
            n += f.Header.Code > CommandCodeBase + cmdGetStationStates;
        return n;
    }

    // The start settings of the example: rate 500, two boxes, period
    // 600, begin 10.03.2027 12:00:00 with the date picker at 0.27, end
    // 20.03.2027 18:30:00, inclinometer used and started at once.
    void ExampleStartSettings()
    {
        TForm_StationData* w = Form_StationData;
        w->cb_Freq->setCurrentText(QStringLiteral("500"));
        BoxWith(0, {1, 3, 2, 0, 1});
        BoxWith(1, {1, 6, 0, 0, 0});
        w->cb_InclinOnce->setChecked(false);
        w->se_InclinStep->setValue(600);
        w->cb_Now->setChecked(false);
        const double begin = UnixToDayCount(BeginUnix);
        w->dtp_BeginRegDate->SetDateTime(TDateTimePicker::DatePart(begin) + 0.27);
        w->dtp_BeginRegTime->SetDateTime(TDateTimePicker::TimePart(begin));
        w->cb_ByCommand->setChecked(false);
        const double end = UnixToDayCount(EndUnix);
        w->dtp_EndRegDate->SetDateTime(TDateTimePicker::DatePart(end));
        w->dtp_EndRegTime->SetDateTime(TDateTimePicker::TimePart(end));
        w->cb_UseInclin->setEnabled(true);
        w->cb_UseInclin->setChecked(true);
        w->cb_IncNow->setChecked(true);
    }

    TChannelSettings* BoxWith(int c, const TChannelRecord& record)
    {
        TForm_StationData* w = Form_StationData;
        auto* box = new TChannelSettings(w->gb_StartSettings, 1, AllGains(), 7, 7,
                                         w->SavedChannels[static_cast<size_t>(c)], 4, c);
        w->ChannelBoxes[static_cast<size_t>(c)] = box;
        box->SetChannelRecord(record, true);
        return box;
    }

    // "Выполнить" for operation op on the rows the Clusters were added with.
    // The window collects its rows again from the selection after every run;
    // these tests name the stations of each row themselves.
    void Run(int op)
    {
        Form_StationData->rg_OpMode->SetItemIndex(op);
        for (size_t k = 0; k < rows_.size(); ++k) {
            const int row = static_cast<int>(k) + 1;
            Form_StationData->SetStatusCell(scCluster, row, QString::number(row));
            Form_StationData->SetStatusCell(scStations, row, rows_[k]);
        }
        Form_StationData->b_StartStopClick();
    }
    std::vector<QString> rows_;

    static constexpr int TimeoutMs = 300;
    QTemporaryDir programDir;
    GridWatchingPrompts Prompted;
    std::vector<QString> Log;
    std::vector<QString> Archive;
};
