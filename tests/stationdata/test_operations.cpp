/*
 * Tests the station-data operations of the window against fake Clusters. Each test adds a cluster
 * with its stations to the fixture, scripts the fake's replies for a command, and queues the boxes
 * the operator should see with their answers and the closing notices. It then runs an operation
 * and compares the frames the fake received, the archive entries, the statuses and the window's
 * state afterwards. Looped cases call ResetCase after each case so fixture state does not carry
 * over. Some tests call StartRecordFromWindow, WaitForConfirmation and DownloadRangeFromWindow
 * directly to check encoded records and wait timing.
 */
#include "OperationFixture.h"

#include "StationDataEntryPoints.h"

#include <QElapsedTimer>
#include <QProgressBar>

#include <functional>

namespace {

// Texts of the boxes, notices and status cells the tests expect. They are compared as exact
// strings, so any change to the window's wording must be repeated here.
const QString Done = QStringLiteral("Операция завершена");
const QString NotAll = QStringLiteral("Операция выполнена не всеми Станциями (см. лог)");
const QString Finished = QStringLiteral("Завершено");
const QString NoAnswer = QStringLiteral("Кластер не отвечает");
const QString Waiting = QStringLiteral("Ожидание подтверждения");

// Captions of the questions asked during or after an operation; each Boxes entry pairs one of them
// with the answer the operator gives.
const QString StartNotConfirmed = QStringLiteral("Выполнили не все Модули");
const QString NotAllStarted = QStringLiteral("Не все Модули успешно запущены");
const QString NotAllStopped = QStringLiteral("Не все Модули успешно остановлены");
const QString NotDone = QStringLiteral("Операция не выполнена");
const QString NotAllStations = QStringLiteral("Выполнили не все Станции");
const QString Confirm = QStringLiteral("Подтверждение операции");
const QString NotAllErased = QStringLiteral("Не все Станции удалили файлы");
const QString DateError = QStringLiteral("Ошибка ввода даты и времени");
const QString NoTimeServer = QStringLiteral("Нет связи с синхросервером");
const QString NoClusterTime = QStringLiteral("Ошибка времени Синхросервера");
const QString TuningForbids = QStringLiteral("Запрет запуска/остановки");

// Maps an operation to the command its frames carry, so cases can be written per operation; any
// operation not listed is handed to StartCommandOf.
int CommandOf(int op)
{
    switch (op) {
    case opStopRecording: return cmdStopRecording;
    case opStartDownload: return cmdStartDownload;
    case opSearchStations: return cmdSearchStations;
    case opEraseOldestFile: return cmdEraseOldestFile;
    case opEraseAllFiles: return cmdEraseAllFiles;
    case opStartGeneratorTuning: return cmdStartGeneratorTuning;
    case opPowerOff: return cmdPowerOff;
    default: return StartCommandOf(op);
    }
}

// The station numbers of every frame of op's command, each as "3,7".
QStringList ListsSent(const FakeCluster& fake, int op)
{
    QStringList out;
    for (const FakeCluster::Frame& f : fake.Received()) {
        // A frame's code is CommandCodeBase plus the command, so frames of any other command are
        // skipped and only the operation's own frames are listed.
        if (f.Header.Code != CommandCodeBase + static_cast<uint32_t>(CommandOf(op)))
            continue;
        const auto* p = reinterpret_cast<const uint8_t*>(f.Payload.constData());
        const auto size = static_cast<size_t>(f.Payload.size());
        std::vector<int32_t> numbers;
        // Start and download payloads hold the stations inside a larger record. A payload that
        // fails to decode falls back to the Stations of a default-constructed record.
        if (IsStartOperation(op))
            numbers = DecodeStartPayload(p, size).value_or(TStartRecord{}).Stations;
        else if (op == opStartDownload)
            numbers = DecodeDownloadPayload(p, size).value_or(TDownloadRange{}).Stations;
        else
            numbers = DecodeStationNumbers(p, size);
        QStringList n;
        for (int32_t v : numbers)
            n << QString::number(v);
        // Numbers are joined with commas and no trailing comma, so stations 3 and 7 give "3,7",
        // matching the sent column of the cases.
        out << n.join(QLatin1Char(','));
    }
    return out;
}

using Boxes = std::vector<std::pair<QString, int>>;
using S = TStationState;

} // namespace

// Each case walks one operation through its confirmation, judgement and repeat loop. The script
// gives one reply set per attempt, and the boxes list the questions in the order they must appear.
// For example, in the second case the first reply leaves station 7 failed and the box is answered
// Yes. The second frame then carries "7" alone, the second reply settles both stations, and the
// status ends as Finished.
TEST_F(OperationTest, EachRowIsConfirmedJudgedAndRepeatedAsTheOperatorAnswers)
{
    struct Case {
        const char* name;
        int op;
        std::vector<S> initial;
        // One entry per attempt, in order; a std::nullopt entry or an empty script is an attempt
        // the cases name as unanswered.
        TReplyScript script;
        Boxes boxes;
        // Station list of each frame of the command, in sending order. "3,7" then "7" means the
        // repeat went to station 7 only.
        QStringList sent;
        // Archive entries expected, in order, compared whole as they stand.
        std::vector<QString> archive;
        QString status; // at the closing notice
        QString notice; // empty: none
        // Checked only when not empty, against the last message box, skipping notices.
        QString lastBoxText = {};
    } cases[] = {
        {"start armed on every station", opStartRecording, {Station(3), Station(7)},
         {{{Station(3, 2), Station(7, 2)}}}, {}, {"3,7"}, {}, Finished, Done},
        {"start: a failed station is repeated alone", opStartRecording, {Station(3), Station(7)},
         {{{Station(3, 1), Station(7, 4)}}, {{Station(3, 1), Station(7, 1)}}},
         {{NotAllStarted, IDYES}}, {"3,7", "7"}, {"w009|1|7|1", "e030|1|7,"}, Finished, Done,
         QStringLiteral(" Не были запущены:\n7\nПовторить запуск данных Станций?")},
        {"start: Yes after no answer resends that attempt's list", opStartRecording,
         {Station(3), Station(7)},
         {{{Station(3, 1), Station(7, 4)}}, std::nullopt, {{Station(3, 1), Station(7, 1)}}},
         {{NotAllStarted, IDYES}, {StartNotConfirmed, IDYES}}, {"3,7", "7", "7"},
         {"w009|1|7|1", "e030|1|7,", "e029|1"}, Finished, Done},
        {"start: two unanswered attempts, then confirmed", opStartRecording,
         {Station(3), Station(7)},
         {std::nullopt, std::nullopt, {{Station(3, 2), Station(7, 2)}}},
         {{StartNotConfirmed, IDYES}, {StartNotConfirmed, IDYES}}, {"3,7", "3,7", "3,7"},
         {"e029|1", "e029|1"}, Finished, Done},
        {"start unanswered and not repeated", opStartRecording, {Station(3), Station(7)}, {},
         {{StartNotConfirmed, IDNO}}, {"3,7"}, {"e029|1"}, NoAnswer, NotAll},
        {"start: a station the confirmation leaves out did not start", opStartRecording,
         {Station(3), Station(7)}, {{{Station(3, 1)}}}, {{NotAllStarted, IDNO}}, {"3,7"},
         {"e030|1|7,"}, QStringLiteral("Не все запущены"), NotAll},
        {"stop: an armed station has not stopped", opStopRecording,
         {Station(3, 1), Station(7, 2)}, {{{Station(3, 0), Station(7, 2)}}},
         {{NotAllStopped, IDNO}}, {"3,7"}, {"w009|1|7|1", "e032|1|7,"},
         QStringLiteral("Не все остановлены"), NotAll},
        {"stop: each evaluation names only its own failures", opStopRecording,
         {Station(3, 1), Station(7, 1)},
         {{{Station(3, 2), Station(7, 2)}}, {{Station(3, 0), Station(7, 2)}}},
         {{NotAllStopped, IDYES}, {NotAllStopped, IDNO}}, {"3,7", "3,7"},
         {"w009|1|3|1", "w009|1|7|1", "e032|1|3,7,", "e032|1|7,"},
         QStringLiteral("Не все остановлены"), NotAll,
         QStringLiteral(" Не были остановлены:\n7\nПовторить остановку данных Модулей?")},
        {"stop unanswered, then confirmed on the repeat", opStopRecording,
         {Station(3, 1), Station(7, 1)}, {std::nullopt, {{Station(3, 0), Station(7, 0)}}},
         {{StartNotConfirmed, IDYES}}, {"3,7", "3,7"}, {"e031|1"}, Finished, Done},
        {"search unanswered is not reported done", opSearchStations, {Station(3), Station(7)},
         {}, {{NotDone, IDNO}}, {"3,7"}, {"e043|1"}, NoAnswer, NotAll},
        {"power-off asks nothing first", opPowerOff, {Station(3), Station(7)},
         {{{Station(3), Station(7)}}}, {}, {"3,7"}, {}, Finished, Done},
        {"generator tuning unanswered shows both parts of its text", opStartGeneratorTuning,
         {Station(3), Station(7)}, {}, {{NotAllStations, IDNO}}, {"3,7"}, {"e070|1"}, NoAnswer,
         NotAll,
         QStringLiteral("Некоторые Станции не запустили настройку генератора.\n\nПовторить "
                        "команду запуска настройки генератора для всех выбранных Станций?")},
        {"erase all: a station with files left gets the erasure again", opEraseAllFiles,
         {Station(3), Station(7)},
         {{{Station(3, 0, 100), Station(7, 0, 80)}}, {{Station(3, 0, 100), Station(7, 0, 100)}}},
         {{Confirm, IDYES}, {NotAllErased, IDYES}}, {"3,7", "3,7"}, {"e047|1|7,"}, Finished, Done,
         QStringLiteral(" Не выполнили Станции:\n7\nПовторить команду?")},
        {"erase all: moving on with files left is not all done", opEraseAllFiles,
         {Station(3), Station(7)}, {{{Station(3, 0, 100), Station(7, 0, 80)}}},
         {{Confirm, IDYES}, {NotAllErased, IDNO}}, {"3,7"}, {"e047|1|7,"},
         QStringLiteral("Не все очистили память"), NotAll},
        {"erase all unanswered: the memory is not judged", opEraseAllFiles,
         {Station(3, 0, 80), Station(7, 0, 80)}, {}, {{Confirm, IDYES}, {NotDone, IDNO}},
         {"3,7"}, {"e045|1"}, NoAnswer, NotAll},
        {"erasure declined sends nothing", opEraseOldestFile, {Station(3), Station(7)}, {},
         {{Confirm, IDNO}}, {}, {}, {}, {}},
        {"transfer confirmed keeps the waiting status", opStartDownload,
         {Station(3), Station(7)}, {{{Station(3), Station(7)}}}, {}, {"3,7"}, {}, Waiting, Done},
        {"transfer unanswered", opStartDownload, {Station(3), Station(7)}, {}, {{NotDone, IDNO}},
         {"3,7"}, {"e042|1"}, NoAnswer, NotAll},
    };
    // Each case sets up its own cluster and prompts inside the inner block, so they are destroyed
    // before ResetCase clears the fixture.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            GridWatchingPrompts prompts;
            prompts.AllowBalloons();
            FakeCluster fake;
            // The row text lists the stations with a trailing comma, the form every AddCluster
            // call here uses.
            AddCluster(fake, c.initial, QStringLiteral("3,7,"));
            // With both boxes checked the begin is the Cluster's time and the end is by command.
            // The date checks of the later test are therefore not reached here; that test unchecks
            // these boxes to trigger them.
            Form_StationData->cb_Now->setChecked(true);
            Form_StationData->cb_ByCommand->setChecked(true);
            // Channel 0 gets a settings box, so the start record has a channel to send.
            BoxWith(0, {1, 0, 0, 0, 0});
            Script(fake, CommandOf(c.op), c.script);
            for (const auto& [caption, answer] : c.boxes)
                prompts.ExpectBox(caption, answer);
            // A notice is queued only when the case has one. The declined erasure expects neither
            // frames nor notice.
            if (!c.notice.isEmpty())
                prompts.ExpectNotice();
            // The run must leave the begin picker and the "now" box as it found them: the
            // operation reads the window and does not write back to it.
            const double beginDate = Form_StationData->dtp_BeginRegDate->DateTime();
            Run(c.op);
            EXPECT_EQ(Form_StationData->dtp_BeginRegDate->DateTime(), beginDate);
            EXPECT_TRUE(Form_StationData->cb_Now->isChecked());

            EXPECT_TRUE(prompts.AllExpectedShown());
            EXPECT_EQ(ListsSent(fake, c.op), c.sent);
            EXPECT_EQ(Archive, c.archive);
            // Statuses.back() holds the status cells at the closing notice. With one cluster it is
            // a one-element list.
            if (!c.notice.isEmpty()) {
                EXPECT_EQ(prompts.Records().back().Text, c.notice);
                EXPECT_EQ(prompts.Statuses.back(), QStringList{c.status});
            } else {
                EXPECT_EQ(prompts.Count(PromptKind::Notice), 0u);
            }
            if (!c.lastBoxText.isEmpty()) {
                QString last;
                // Later message boxes overwrite earlier ones, so last ends as the text of the
                // final box.
                for (const PromptRecord& r : prompts.Records())
                    if (r.Kind == PromptKind::MessageBox)
                        last = r.Text;
                EXPECT_EQ(last, c.lastBoxText);
            }
            // Every path, including declines and unanswered runs, must give the window back
            // enabled, clear OperationRunning and hide the timeout form.
            EXPECT_TRUE(Form_StationData->isEnabled());
            EXPECT_FALSE(Form_StationData->OperationRunning);
            EXPECT_FALSE(Form_Timeout->isVisible());
        }
        ResetCase();
    }
}

// Builds frames from the example settings and compares them as whole hex strings, so any change of
// field layout, order or header shows up here.
TEST_F(OperationTest, FramesCarryTheWindowsSettingsByteForByte)
{
    FakeCluster fake;
    const int i = AddCluster(fake, {Station(3), Station(7)}, QStringLiteral("3,7,"));
    ExampleStartSettings();
    Script(fake, cmdStartRecording, {{{Station(3, 2), Station(7, 2)}}});
    Script(fake, cmdStopRecording, {{{Station(3), Station(7)}}});
    // One notice per run, for the start and then the stop.
    Prompted.ExpectNotice().ExpectNotice();
    Run(opStartRecording);
    Run(opStopRecording);
    EXPECT_EQ(FramesOf(fake, cmdStartRecording),
              QStringList{QStringLiteral("55aa00007400000067000000"
                                         "02000000f401000001080400010140010000") +
                          QString(140, QLatin1Char('0')) +
                          QStringLiteral("58020000c063336ca8c59e6b00000000010000000300000007000000")});
    EXPECT_EQ(FramesOf(fake, cmdStopRecording),
              QStringList{QStringLiteral("55aa0000080000006800000003000000" "07000000")});
    EXPECT_EQ(Rack(i).ClusterTime, UnixToDayCount(ClusterUnix)) << "nothing asked the time";

    // The transfer range of two other stations.
    TForm_StationData* w = Form_StationData;
    // Row 0's station text is replaced, so the download goes to stations 1201 and 1202 on the same
    // fake.
    rows_[0] = QStringLiteral("1201,1202,");
    const double from = UnixToDayCount(1796083200); // 01.12.2026 00:00:00
    const double to = UnixToDayCount(1797336000);   // 15.12.2026 12:00:00
    // The date pickers get a stray time of day and the end time picker three stray days. The frame
    // is still compared against one fixed string, so only each picker's own part may reach it.
    w->dtp_Dwnl_BegDate->SetDateTime(TDateTimePicker::DatePart(from) + 0.9);
    w->dtp_Dwnl_BegTime->SetDateTime(TDateTimePicker::TimePart(from));
    w->dtp_Dwnl_EndDate->SetDateTime(TDateTimePicker::DatePart(to));
    w->dtp_Dwnl_EndTime->SetDateTime(TDateTimePicker::TimePart(to) + 3.0);
    Script(fake, cmdStartDownload, {{{Station(1201), Station(1202)}}});
    Prompted.ExpectNotice();
    Run(opStartDownload);
    EXPECT_EQ(FramesOf(fake, cmdStartDownload),
              QStringList{QStringLiteral("55aa0000100000006f000000000e0e6bc02b216bb1040000b2040000")});
}

// Calls StartRecordFromWindow directly with the Cluster's time as a day count. BeginFromWire
// undoes the offset the wire adds to BeginTime, so the cases compare plain Unix seconds.
TEST_F(OperationTest, TheBeginReachesTheClusterUnshiftedAndSrazuStartsAtTheClustersTime)
{
    FakeCluster fake;
    AddCluster(fake, {Station(3)}, QStringLiteral("3,"));
    ExampleStartSettings();
    TForm_StationData* w = Form_StationData;
    struct Case {
        const char* name;
        double dateTimeOfDay; // the begin date picker's hidden time of day
        bool now;
        int64_t clusterBegin;
    } cases[] = {
        {"date picker early in its day", 0.27, false, BeginUnix},
        {"date picker late in its day", 0.95, false, BeginUnix},
        {"Сразу: the Cluster's time, whatever the pickers hold", 0.27, true, ClusterUnix},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double begin = UnixToDayCount(BeginUnix);
        // Only the date picker's day counts for the begin; cases 0.27 and 0.95 must both give
        // BeginUnix.
        w->dtp_BeginRegDate->SetDateTime(TDateTimePicker::DatePart(begin) + c.dateTimeOfDay);
        w->cb_Now->setChecked(c.now);
        const double dateBefore = w->dtp_BeginRegDate->DateTime();
        const TStartRecord r = StartRecordFromWindow({3}, UnixToDayCount(ClusterUnix));
        EXPECT_EQ(BeginFromWire(r.BeginTime), c.clusterBegin);
        // Building the record must not touch the pickers or the "now" box.
        EXPECT_EQ(w->dtp_BeginRegDate->DateTime(), dateBefore);
        EXPECT_EQ(w->cb_Now->isChecked(), c.now);
    }
    w->cb_Now->setChecked(false);
    // Without Сразу the begin comes from the pickers alone, so a cluster time of 0 changes
    // nothing. This is the value that the next test's payload shows little-endian as "c063336c".
    EXPECT_EQ(StartRecordFromWindow({3}, 0).BeginTime, static_cast<int32_t>(0x6C3363C0));
}

TEST_F(OperationTest, SrazuSendsTheClustersLastTimeWithTheClustersOffset)
{
    struct Case {
        int64_t clusterUnix;
        // The second case is 86399 seconds later, one short of a day. Its bytes differ by exactly
        // that, so the whole cluster time is sent and not only its date.
        const char* beginBytes; // BeginTime little-endian: the time + 10627200
    } cases[] = {
        {ClusterUnix, "4012326c"},        // 1815220800
        {ClusterUnix + 86399, "bf63336c"}, // 1815307199
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clusterUnix);
        {
            FakeCluster fake;
            const int i = AddCluster(fake, {Station(3)}, QStringLiteral("3,"));
            ExampleStartSettings();
            Form_StationData->cb_Now->setChecked(true);
            // The rack's last known time is what Сразу sends, not the pickers' example begin.
            Rack(i).ClusterTime = UnixToDayCount(c.clusterUnix);
            Script(fake, cmdStartRecording, {{{Station(3, 1)}}});
            Prompted.ExpectNotice();
            Run(opStartRecording);
            const QStringList sent = PayloadsOf(fake, cmdStartRecording);
            ASSERT_EQ(sent.size(), 1);
            // The payload is hex, two characters per byte, so the begin field starts at 2 *
            // srBeginTime and its four bytes take 8 characters.
            EXPECT_EQ(sent[0].mid(2 * srBeginTime, 8), QString::fromLatin1(c.beginBytes));
            // The pickers still hold the begin of the example, which is not sent.
            EXPECT_NE(sent[0].mid(2 * srBeginTime, 8), QStringLiteral("c063336c"));
        }
        ResetCase();
    }
}

// Each station command goes out once with its own code. The whole frame, header and payload, is
// compared to a fixed hex string.
TEST_F(OperationTest, StationCommandsGoOutWithTheirOwnCodes)
{
    struct Case {
        int op;
        bool confirm; // the irreversible-operation question first
        uint32_t code;
        const char* frame;
    } cases[] = {
        {opEraseOldestFile, true, 108, "55aa0000080000006c0000000300000007000000"},
        {opEraseInclinometerData, true, 110, "55aa0000080000006e0000000300000007000000"},
        {opStopGeneratorTuning, false, 122, "55aa0000080000007a0000000300000007000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        {
            GridWatchingPrompts prompts;
            prompts.AllowBalloons();
            FakeCluster fake;
            AddCluster(fake, {Station(3), Station(7)}, QStringLiteral("3,7,"));
            const uint32_t code = c.code;
            // The fake answers the command's code with both stations' states, so the operation is
            // confirmed on its first attempt and ends with Done.
            fake.SetAnswer(code, [code](const FakeCluster::Frame&) {
                return std::vector<QByteArray>{
                    EncodeReplyFrame(code, FakeCluster::StatesPayload({Station(3), Station(7)}))};
            });
            // Only the erasures ask the irreversible-operation question first; the generator
            // tuning stop does not.
            if (c.confirm)
                prompts.ExpectBox(Confirm, IDYES);
            prompts.ExpectNotice();
            Run(c.op);
            EXPECT_TRUE(prompts.AllExpectedShown());
            EXPECT_EQ(OperationFrames(fake), 1);
            ASSERT_FALSE(fake.Received().empty());
            // The header is re-encoded and joined to the payload, giving the full frame as it went
            // out.
            uint8_t raw[FrameHeaderSize];
            EncodeFrameHeader(fake.Received().back().Header, raw);
            EXPECT_EQ((QByteArray(reinterpret_cast<const char*>(raw), FrameHeaderSize) +
                       fake.Received().back().Payload)
                          .toHex(),
                      QByteArray(c.frame));
            EXPECT_EQ(prompts.Records().back().Text, Done);
        }
        ResetCase();
    }
}

// Checks which mode byte and inclinometer flag reach the start payload for each test operation. It
// then builds a record directly to check the end, inclinometer fields and a channel with no box.
TEST_F(OperationTest, TheStartRecordFollowsTheTestsModesAndTheSettingsBoxes)
{
    FakeCluster fake;
    // Channel 0 on the station, so that choosing an operation keeps its box.
    TStationState three = Station(3);
    three.SetChannelEnabled(0, 1);
    three.SetPreampPresent(0, 1);
    // Every channel gets a gain table entry, so the station's state does not cost channel 0 its
    // box.
    for (int k = 0; k < ChannelCount; ++k)
        three.SetPreampGainTable(k, 0, 1);
    const int i = AddCluster(fake, {three}, QStringLiteral("3,"));
    Rack(i).Stations[0].SelectBox->setChecked(true);
    ExampleStartSettings();
    TForm_StationData* w = Form_StationData;
    // The start/stop page of the control mode is chosen before any operation.
    w->pc_ControlMode->setCurrentIndex(sdpStartStop);
    struct Case {
        int op;
        int command;
        uint8_t mode;
    } tests[] = {{opStartAdcTest, cmdStartAdcTest, 1},
                 {opStartSensorTest, cmdStartSensorTest, 2},
                 {opStartSnrTest, cmdStartSnrTest, 3},
                 {opStartInclinometerCalibration, cmdStartInclinometerCalibration, 3}};
    for (const Case& c : tests) {
        SCOPED_TRACE(c.op);
        const bool calibration = c.op == opStartInclinometerCalibration;
        // Choosing a test sets its mode in the box; the calibration keeps the box's.
        Rack(i).Stations[0].State = three; // idle again after the test before
        // The box's fourth value is 0 for the tests, so their mode must come from choosing the
        // operation. For the calibration the box already holds 3, and that value must survive the
        // choice.
        TChannelSettings* box = BoxWith(0, {1, 3, 2, static_cast<uint8_t>(calibration ? c.mode : 0), 1});
        ChooseStationDataOperation(c.op);
        // Choosing an operation must keep the same box object, not create a new one.
        ASSERT_EQ(w->ChannelBoxes[0].data(), box);
        w->cb_UseInclin->setChecked(!calibration);
        Script(fake, c.command, {{{Station(3, 1)}}});
        Prompted.ExpectNotice();
        Run(c.op);
        const QStringList sent = PayloadsOf(fake, c.command);
        ASSERT_EQ(sent.size(), 1);
        const QByteArray payload = QByteArray::fromHex(sent[0].toLatin1());
        // Channel 0's record starts at srChannels, and its byte 3 is where the box's fourth value,
        // the mode, lands.
        EXPECT_EQ(static_cast<uint8_t>(payload[srChannels + 3]), c.mode);
        // The expected flag matches the check box set above: 1 for the tests, 0 for the
        // calibration.
        EXPECT_EQ(static_cast<uint8_t>(payload[srUseInclinometer]), calibration ? 0 : 1);
    }

    w->cb_ByCommand->setChecked(true);
    w->cb_InclinOnce->setChecked(true);
    w->cb_IncNow->setChecked(false);
    const double inclin = UnixToDayCount(BeginUnix);
    w->dtp_BegInclinDate->SetDateTime(TDateTimePicker::DatePart(inclin));
    w->dtp_BegInclinTime->SetDateTime(TDateTimePicker::TimePart(inclin));
    const TStartRecord r = StartRecordFromWindow({3}, 0);
    // With the end by command EndTime is -1, and a single inclinometer run gives a period of 0.
    EXPECT_EQ(r.EndTime, -1);
    EXPECT_EQ(r.InclinometerPeriod, 0);
    // InclinometerStart is BeginUnix as it stands, without the offset BeginTime carries on the
    // wire.
    EXPECT_EQ(r.InclinometerStart, static_cast<int32_t>(BeginUnix));
    EXPECT_EQ(r.Channels[2], TChannelRecord{}) << "no box, no channel";
}

// Stopping a transfer asks up to two questions. Cancel, or Yes then No, sends nothing; No pauses
// the transfer; Yes twice cancels it.
TEST_F(OperationTest, StopOfATransferSendsWhatTheQuestionsChose)
{
    struct Case {
        const char* name;
        Boxes boxes;
        int command; // 0: nothing sent
    } cases[] = {
        {"Cancel", {{Confirm, IDCANCEL}}, 0},
        {"No pauses", {{Confirm, IDNO}}, cmdPauseDownload},
        {"Yes, then No", {{Confirm, IDYES}, {Confirm, IDNO}}, 0},
        {"Yes and Yes cancels", {{Confirm, IDYES}, {Confirm, IDYES}}, cmdCancelDownload},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            GridWatchingPrompts prompts;
            prompts.AllowBalloons();
            FakeCluster fake;
            AddCluster(fake, {Station(1201)}, QStringLiteral("1201,"));
            if (c.command)
                Script(fake, c.command, {{{Station(1201)}}});
            for (const auto& [caption, answer] : c.boxes)
                prompts.ExpectBox(caption, answer);
            if (c.command)
                prompts.ExpectNotice();
            Run(opStopDownload);
            EXPECT_TRUE(prompts.AllExpectedShown());
            EXPECT_EQ(OperationFrames(fake), c.command ? 1 : 0);
            if (c.command) {
                // The frame's code is built from CommandCodeBase plus the command, so the pause
                // and cancel cases check their own codes against one pattern.
                const QString code = QString::number(CommandCodeBase + c.command, 16);
                EXPECT_EQ(FramesOf(fake, c.command),
                          QStringList{QStringLiteral("55aa000004000000") + code +
                                      QStringLiteral("000000b1040000")});
            }
        }
        ResetCase();
    }
    // Power-off of the same station.
    FakeCluster fake;
    // Power-off of the same station asks nothing and sends a frame carrying only that station
    // number.
    AddCluster(fake, {Station(1201)}, QStringLiteral("1201,"));
    Script(fake, cmdPowerOff, {{{Station(1201)}}});
    Prompted.ExpectNotice();
    Run(opPowerOff);
    EXPECT_EQ(FramesOf(fake, cmdPowerOff),
              QStringList{QStringLiteral("55aa0000040000007c000000b1040000")});
}

// Each case hits one check and answers its box with OK. Then no frame and no archive entry may
// exist. Cases with notice false end the run outright; the others leave the row loop and close
// with the NotAll notice.
TEST_F(OperationTest, ChecksStopTheRunOrTheRowLoopBeforeAnythingIsSent)
{
    using Setup = std::function<void(OperationTest&, TOslRack&)>;
    // Thirty seconds after the Cluster's time, inside the one-minute margin the "less than a
    // minute ahead" cases test.
    const double soon = UnixToDayCount(ClusterUnix + 30);
    struct Case {
        const char* name;
        int op;
        Setup setup;
        QString box;
        bool notice; // the row loop was left: "not all"
        bool timeServer = true;
        QString boxTextEnd = {};
    } cases[] = {
        {"generator tuning forbids a start", opStartRecording,
         [](OperationTest&, TOslRack& r) { r.Stations[0].State.SetGeneratorState(2); },
         TuningForbids, false},
        {"generator tuning forbids a stop", opStopRecording,
         [](OperationTest&, TOslRack& r) { r.Stations[0].State.SetGeneratorState(2); },
         TuningForbids, false},
        {"begin after end", opStartRecording,
         [](OperationTest&, TOslRack&) {
             // Both boxes are unchecked so the begin and end pickers are used, and the end is set
             // one day before the begin.
             Form_StationData->cb_Now->setChecked(false);
             Form_StationData->cb_ByCommand->setChecked(false);
             Form_StationData->dtp_EndRegDate->SetDateTime(UnixToDayCount(BeginUnix) - 1);
         },
         DateError, false},
        {"transfer begin after its end", opStartDownload,
         [](OperationTest&, TOslRack&) {
             Form_StationData->dtp_Dwnl_BegDate->SetDateTime(UnixToDayCount(EndUnix));
             Form_StationData->dtp_Dwnl_EndDate->SetDateTime(UnixToDayCount(BeginUnix));
         },
         DateError, false},
        {"begin less than a minute ahead of the Cluster", opStartRecording,
         [soon](OperationTest&, TOslRack&) {
             Form_StationData->cb_Now->setChecked(false);
             // Date and time pickers are both set, since the begin is the date part of one joined
             // to the time part of the other.
             Form_StationData->dtp_BeginRegDate->SetDateTime(soon);
             Form_StationData->dtp_BeginRegTime->SetDateTime(soon);
         },
         DateError, true},
        {"end less than a minute ahead of the Cluster", opStartRecording,
         [soon](OperationTest&, TOslRack&) {
             Form_StationData->cb_ByCommand->setChecked(false);
             Form_StationData->dtp_EndRegDate->SetDateTime(soon);
             Form_StationData->dtp_EndRegTime->SetDateTime(soon);
         },
         DateError, true},
        {"start while no time is known", opStartRecording,
         [](OperationTest&, TOslRack& r) {
             // No known time at all: both the time and the moment it was taken are -1.
             r.ClusterTime = -1.0;
             r.ClusterTimeTakenMs = -1;
         },
         NoClusterTime, true},
        {"start while the time server sends -1", opStartRecording,
         [](OperationTest&, TOslRack& r) {
             // A time the server reported as -1 seconds is refused like no time at all, and so is
             // 0 in the next case.
             r.ClusterTime = UnixToDayCount(-1);
             r.ClusterTimeTakenMs = -1;
         },
         NoClusterTime, true},
        {"stop while the time server sends 0", opStopRecording,
         [](OperationTest&, TOslRack& r) {
             r.ClusterTime = UnixToDayCount(0);
             r.ClusterTimeTakenMs = -1;
         },
         NoClusterTime, true},
        {"start without the time server", opStartRecording, {}, NoTimeServer, true, false,
         QStringLiteral("№1")},
        {"stop without the time server", opStopRecording, {}, NoTimeServer, true, false,
         QStringLiteral("№1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            GridWatchingPrompts prompts;
            prompts.AllowBalloons();
            FakeCluster fake;
            // The last two cases add the cluster without its time server.
            const int i = AddCluster(fake, {Station(3)}, QStringLiteral("3,"), c.timeServer);
            BoxWith(0, {1, 0, 0, 0, 0});
            // The dates are set before setup, so each case changes only what it tests.
            Form_StationData->dtp_BeginRegDate->SetDateTime(UnixToDayCount(BeginUnix));
            Form_StationData->dtp_EndRegDate->SetDateTime(UnixToDayCount(EndUnix));
            if (c.setup)
                c.setup(*this, Rack(i));
            prompts.ExpectBox(c.box, IDOK);
            if (c.notice)
                prompts.ExpectNotice();
            Run(c.op);
            EXPECT_TRUE(prompts.AllExpectedShown());
            EXPECT_EQ(OperationFrames(fake), 0);
            EXPECT_TRUE(Archive.empty());
            if (c.notice) {
                EXPECT_EQ(prompts.Records().back().Text, NotAll);
            }
            if (!c.boxTextEnd.isEmpty()) {
                // The first record is the box itself, checked by its ending only.
                EXPECT_TRUE(prompts.Records().front().Text.endsWith(c.boxTextEnd))
                    << prompts.Records().front().Text.toStdString();
            }
        }
        ResetCase();
    }
}

// The first cluster lacks its time server, so its box is answered OK and it gets no frame. The
// second is still served, and the closing notice says not all finished.
TEST_F(OperationTest, AClusterWithoutItsTimeServerIsSkippedAndTheNextServed)
{
    FakeCluster first;
    FakeCluster second;
    AddCluster(first, {Station(3)}, QStringLiteral("3,"), false);
    AddCluster(second, {Station(7)}, QStringLiteral("7,"));
    BoxWith(0, {1, 0, 0, 0, 0});
    Script(second, cmdStartRecording, {{{Station(7, 1)}}});
    Prompted.ExpectBox(NoTimeServer, IDOK).ExpectNotice();
    Run(opStartRecording);
    EXPECT_TRUE(Prompted.AllExpectedShown());
    EXPECT_EQ(OperationFrames(first), 0);
    EXPECT_EQ(ListsSent(second, opStartRecording), QStringList{"7"});
    // One status per cluster row: empty for the skipped first, Finished for the second.
    EXPECT_EQ(Prompted.Statuses.back(), (QStringList{QString(), Finished}));
    EXPECT_EQ(Prompted.Records().back().Text, NotAll);
}

TEST_F(OperationTest, NoOperationChosenSendsNothingAndGivesTheWindowBack)
{
    FakeCluster fake;
    AddCluster(fake, {Station(3)}, QStringLiteral("3,"));
    // -1 chooses no operation: nothing is sent or asked, and the window is enabled again.
    Run(-1);
    EXPECT_EQ(OperationFrames(fake), 0);
    EXPECT_TRUE(Prompted.Records().empty());
    EXPECT_TRUE(Form_StationData->isEnabled());
}

TEST_F(OperationTest, TheOperatorsAbortIsAskedAboutAtOnceAndTheProgramsEndAsksNothing)
{
    // The ten-second timeout is far above the two-second limit checked below, so finishing in time
    // proves the abort ended the wait.
    SetConfirmationTimeoutMs(10000);
    FakeCluster fake;
    AddCluster(fake, {Station(3)}, QStringLiteral("3,"));
    fake.SetFault(FakeCluster::Fault::Silent);
    bool shownDuringWait = false;
    // After 100 ms the timer checks that the timeout form is showing and sets WaitAborted, as the
    // operator's abort would.
    QTimer::singleShot(100, [&] {
        shownDuringWait = Form_Timeout->isVisible();
        Form_Timeout->WaitAborted = true;
    });
    // An abort still asks the question at once and closes with the notice.
    Prompted.ExpectBox(NotDone, IDNO).ExpectNotice();
    QElapsedTimer clock;
    clock.start();
    Run(opSearchStations);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(shownDuringWait);
    EXPECT_FALSE(Form_Timeout->isVisible());
    EXPECT_EQ(Archive, std::vector<QString>{"e043|1"});
    EXPECT_TRUE(Prompted.AllExpectedShown());
    // The progress bar must stay where the abort left it, below its maximum.
    const int position = Form_StationData->pb_StartStop->value();
    EXPECT_LT(position, Form_StationData->pb_StartStop->maximum()) << "left where it stood";

    Archive.clear();
    // The count of records before the second run, so the run is shown to add none.
    const size_t before = Prompted.Records().size();
    // EndAllWaits, emitted on Link, ends the wait the way the program's end does: no question, no
    // notice, no archive entry.
    QTimer::singleShot(100, [] { emit Link().EndAllWaits(); });
    clock.restart();
    Run(opSearchStations);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(Prompted.Records().size(), before) << "no question, no notice";
    EXPECT_TRUE(Archive.empty());
    EXPECT_TRUE(Form_StationData->isEnabled());
}

// Calls WaitForConfirmation directly against one cluster for three cases: a silent Cluster, a
// prompt reply, and a reply that arrives after the deadline.
TEST_F(OperationTest, TheConfirmationWaitEndsAtItsDeadlineOrWithTheReply)
{
    FakeCluster fake;
    const int i = AddCluster(fake, {Station(3)}, QStringLiteral("3,"));
    const QByteArray payload = EncodeStationNumbers({3});
    QProgressBar* bar = Form_StationData->pb_StartStop;

    // Unanswered: never before the deadline.
    SetConfirmationTimeoutMs(200);
    fake.SetFault(FakeCluster::Fault::Silent);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(WaitForConfirmation(i, cmdSearchStations, payload, 1, true),
              TConfirmation::NotAnswered);
    EXPECT_GE(clock.elapsed(), 200);
    // Only the status cell for Waiting is set by the wait itself.
    EXPECT_EQ(Form_StationData->StatusCell(scState, 1), Waiting) << "the sender writes the rest";

    // A reply ends a long wait at once; the bar ends full at 4 rounds a second.
    SetConfirmationTimeoutMs(10000);
    fake.SetFault(FakeCluster::Fault::None);
    Script(fake, cmdSearchStations, {{{Station(3)}}});
    clock.restart();
    EXPECT_EQ(WaitForConfirmation(i, cmdSearchStations, payload, 1, true),
              TConfirmation::Answered);
    EXPECT_LT(clock.elapsed(), 1000);
    // The bar counts four rounds a second over the timeout: 10 s × 4 = 40. A reply fills it at
    // once.
    EXPECT_EQ(bar->maximum(), 40);
    EXPECT_EQ(bar->value(), 40);

    // A reply that comes after its wait ended confirms nothing.
    SetConfirmationTimeoutMs(200);
    // The reply comes 500 ms late, past the 200 ms deadline, so the wait ends NotAnswered.
    fake.SetFault(FakeCluster::Fault::Late);
    fake.LateMs = 500;
    Script(fake, cmdSearchStations, {{{Station(3), Station(4)}}});
    EXPECT_EQ(WaitForConfirmation(i, cmdSearchStations, payload, 1, true),
              TConfirmation::NotAnswered);
    // The late reply is still handled, adding station 4 to the rack, yet ReplyStatus stays
    // rsWaiting: it confirms nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(i).Stations.size() == 2; }, 3000));
    EXPECT_EQ(Rack(i).ReplyStatus, rsWaiting);
}

TEST_F(OperationTest, AReplyHandledBeforeTheWaitEndsCountsEvenWhenLookedAtLate)
{
    // A handler that runs events past the deadline while the confirmation is
    // already in: the Cluster answered in time.
    FakeCluster fake;
    const int i = AddCluster(fake, {Station(3)}, QStringLiteral("3,"));
    SetConfirmationTimeoutMs(200);
    Script(fake, cmdSearchStations, {{{Station(3)}}});
    bool once = false;
    // The first ReplyStatusChanged handler blocks 400 ms, past the 200 ms deadline, after the
    // confirmation has already come in. The result must still be Answered.
    const auto slow = QObject::connect(&Link(), &LinkEvents::ReplyStatusChanged, [&](int) {
        if (!once) {
            once = true;
            QTest::qWait(400);
        }
    });
    EXPECT_EQ(WaitForConfirmation(i, cmdSearchStations, EncodeStationNumbers({3}), 1, true),
              TConfirmation::Answered);
    // Disconnected because the handler captures once by reference, which must not outlive this
    // test.
    QObject::disconnect(slow);
}

// Checks the latest dates the pickers accept and that they still encode: one day more is refused,
// and the last accepted values pass through the start and download records.
TEST_F(OperationTest, TheLatestDatesThePickersTakeStillFitTheWire)
{
    TForm_StationData* w = Form_StationData;
    const double lastBegin =
        DateTimeToDayCount(QDateTime(QDate(2037, 9, 17), QTime(23, 59, 59), Qt::UTC));
    const double lastOther =
        DateTimeToDayCount(QDateTime(QDate(2038, 1, 18), QTime(23, 59, 59), Qt::UTC));
    // SetDateTime returns false and refuses a value one day past each picker's limit.
    EXPECT_FALSE(w->dtp_BeginRegDate->SetDateTime(lastBegin + 1));
    EXPECT_FALSE(w->dtp_EndRegDate->SetDateTime(lastOther + 1));
    ASSERT_TRUE(w->dtp_BeginRegDate->SetDateTime(lastBegin));
    ASSERT_TRUE(w->dtp_BeginRegTime->SetDateTime(lastBegin));
    ASSERT_TRUE(w->dtp_EndRegDate->SetDateTime(lastOther));
    ASSERT_TRUE(w->dtp_EndRegTime->SetDateTime(lastOther));
    w->cb_Now->setChecked(false);
    w->cb_ByCommand->setChecked(false);
    const TStartRecord r = StartRecordFromWindow({3}, 0);
    EXPECT_EQ(BeginFromWire(r.BeginTime), DayCountToUnix(lastBegin));
    // BeginTime must stay positive with the offset the wire adds, and EndTime equals the picker's
    // value unchanged.
    EXPECT_GT(r.BeginTime, 0);
    EXPECT_EQ(r.EndTime, DayCountToUnix(lastOther));

    // The operator's edit stops at the last day too.
    w->dtp_Dwnl_EndDate->setDate(QDate(2099, 1, 1));
    EXPECT_LE(w->dtp_Dwnl_EndDate->DateTime(), lastOther);
    EXPECT_GT(DownloadRangeFromWindow({3}).RangeEnd, 0);
}
