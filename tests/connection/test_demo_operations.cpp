// An operator's start and stop of two stations of the real demo server, sent
// from the station-data window and confirmed by the demo's replies; a
// picture of the window after the first start is kept in
// <build>/stationdata/start_confirmed.png.
#include "ConnectionFixture.h"

#include "ChannelSettings.h"
#include "DateTimePicker.h"
#include "GridWatchingPrompts.h"
#include "OperationDispatch.h"
#include "RadioGroup.h"
#include "RealDemo.h"
#include "Unit_Timeout.h"

#include <QCheckBox>
#include <QDir>

#include <algorithm>

namespace {

constexpr int BoundMs = 15000;

} // namespace

TEST_F(ConnectionTest, AStartAndAStopOfTwoDemoStationsAreConfirmedAndFollowed)
{
    TRealDemo demo;
    if (const std::string why = demo.Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_TRUE(demo.Start());

    Form_Timeout = new TForm_Timeout;
    ASSERT_TRUE(GoToWorkAsOperator(BoundMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Rack(0).Stations.size() >= 2 && Rack(0).TimeValid; }, BoundMs));

    // What opening the window does: no polling, no time requests meanwhile.
    Form_Connection->Timer_NotCriticalMsgs->stop();
    Form_Work->setEnabled(false);
    TForm_StationData* w = Form_StationData;
    // The two stations with the most free memory and room for two more
    // files: a demo station starts with a random memory level, and one with
    // none left stops at once.
    std::vector<std::pair<int32_t, int32_t>> roomy; // free memory, number
    for (const TOslStation& s : Rack(0).Stations)
        if (s.State.FileCount() + 2 < FileSlotCount)
            roomy.emplace_back(s.State.FreeMemory(), s.State.StationNumber());
    std::sort(roomy.rbegin(), roomy.rend());
    ASSERT_GE(roomy.size(), 2u);
    std::vector<int32_t> numbers{roomy[0].second, roomy[1].second};
    w->SetStatusCell(scCluster, 1, QStringLiteral("1"));
    w->SetStatusCell(scStations, 1,
                     QStringLiteral("%1,%2,").arg(numbers[0]).arg(numbers[1]));
    TChannelRecord used;
    used.Use = 1;
    TPreampGainTable gains;
    gains.fill(1);
    auto* box = new TChannelSettings(w->gb_StartSettings, 1, gains, 7, 7, used, 4, 0);
    w->ChannelBoxes[0] = box;
    box->SetChannelRecord(used, true);
    w->cb_ByCommand->setChecked(true);
    w->show();

    auto recordingStates = [&] {
        std::vector<int> out;
        for (int32_t n : numbers) {
            const int i = Rack(0).StationIndex(n);
            out.push_back(i < 0 ? -100 : Rack(0).Stations[static_cast<size_t>(i)].State.RecordingState());
        }
        return out;
    };
    struct Step {
        const char* name;
        int op;
        bool now;
        int state; // of both stations after the confirmation
    } steps[] = {
        {"a start 12 h ahead arms them", opStartRecording, false, 2},
        {"stop", opStopRecording, false, 0},
        {"a start at once", opStartRecording, true, 1},
        {"stop again", opStopRecording, false, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        GridWatchingPrompts prompts;
        prompts.AllowBalloons();
        prompts.ExpectNotice();
        w->cb_Now->setChecked(s.now);
        const double begin = ClusterTimeNow(0) + 0.5;
        w->dtp_BeginRegDate->SetDateTime(TDateTimePicker::DatePart(begin));
        w->dtp_BeginRegTime->SetDateTime(TDateTimePicker::TimePart(begin));
        w->rg_OpMode->SetItemIndex(s.op);
        // The window collects its rows again after every run; the row names
        // the two stations each time.
        w->SetStatusCell(scCluster, 1, QStringLiteral("1"));
        w->SetStatusCell(scStations, 1,
                         QStringLiteral("%1,%2,").arg(numbers[0]).arg(numbers[1]));
        w->b_StartStopClick();
        ASSERT_TRUE(prompts.AllExpectedShown());
        EXPECT_EQ(prompts.Records().back().Text, QStringLiteral("Операция завершена"));
        EXPECT_EQ(prompts.Statuses.back(), QStringList{QStringLiteral("Завершено")});
        EXPECT_EQ(recordingStates(), (std::vector<int>{s.state, s.state}));
        if (s.op == opStartRecording && !s.now) {
            const QString shots = QStringLiteral(OSLAN_BUILD_DIR "/stationdata");
            QDir().mkpath(shots);
            EXPECT_TRUE(w->grab().save(shots + QStringLiteral("/start_confirmed.png")));
        }
    }
    EXPECT_TRUE(Archive.empty());

    w->close();
    Form_Work->close();
    delete Form_Timeout;
    Form_Timeout = nullptr;
    while (!RackList.empty()) {
        ReleaseRack(static_cast<int>(RackList.size()) - 1);
        RackList.pop_back();
    }
    demo.Process.Terminate();
    ASSERT_TRUE(demo.Process.WaitFinished(BoundMs));
}
