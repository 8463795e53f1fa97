// The simulation step: what a station-state reply advances, station by station,
// and how the reply carries the stations.
#include "DemoTestSupport.h"
#include "Simulation.h"

#include <QTest>

#include <functional>
#include <limits>

namespace {

// A fixed clock value below 2^31, so the cases can cast it to the uint32_t start and stop times of
// a catalogue entry without loss.
constexpr int64_t Now = 1700000000;

// Baseline for every case: in use, number 256, station time -1, memory at 50 both as the double
// level and the whole percent, and every catalogue slot without a start or stop time, so no time
// rule fires unless a case sets one.
TDemoStation Station()
{
    TDemoStation s;
    s.InUse = 1;
    s.StateRecord.SetStationNumber(256);
    s.StateRecord.SetStationTime(-1);
    s.MemoryLevel = 50.0;
    s.StateRecord.SetFreeMemory(50);
    for (TCatalogueEntry& e : s.Catalogue) {
        e.SetStartTime(TCatalogueEntry::NoTime);
        e.SetStopTime(TCatalogueEntry::NoTime);
    }
    return s;
}

// Sets only the double memory level; the free-memory percent stays at the baseline 50 until a step
// recomputes it from the level.
TDemoStation Recording(int32_t rate, int64_t samples, double memory)
{
    TDemoStation s = Station();
    s.StateRecord.SetRecordingState(RecRunning);
    s.RecordingRate = rate;
    s.StateRecord.SetSampleCount(samples);
    s.MemoryLevel = memory;
    return s;
}

// One row of the table: make builds a fresh station, AdvanceStation runs once with now and
// elapsedMs, and check inspects the result.
struct StepCase {
    const char* what;
    std::function<TDemoStation()> make;
    int64_t now;
    uint32_t elapsedMs;
    std::function<void(const TDemoStation&)> check;
};

} // namespace

TEST(SimulationStep, AdvancesEachRuleAsOneReplySeesIt)
{
    const StepCase cases[] = {
        {"charging from 20 percent",
         [] {
             TDemoStation s = Station();
             s.StateRecord.SetCharging(1);
             s.StateRecord.SetChargeCurrent(16000);
             return s;
         },
         Now, 0,
         [](const TDemoStation& s) {
             // One step lowers the current by one, from 16000 to 15999, while the reply shows a
             // level of 21 and charging goes on.
             EXPECT_EQ(s.StateRecord.ChargeCurrent(), 15999);
             EXPECT_EQ(s.StateRecord.ChargeLevel(), 21);
             EXPECT_EQ(s.StateRecord.Charging(), 1);
         }},
        {"charging ends in the reply that shows 100",
         [] {
             TDemoStation s = Station();
             s.StateRecord.SetCharging(1);
             s.StateRecord.SetChargeCurrent(200);
             return s;
         },
         Now, 0,
         [](const TDemoStation& s) {
             // With the current at 200, the same reply shows 100, a current of 0 and charging off;
             // compare 201 below, which only drops to 200 and shows 99.
             EXPECT_EQ(s.StateRecord.ChargeLevel(), 100);
             EXPECT_EQ(s.StateRecord.ChargeCurrent(), 0);
             EXPECT_EQ(s.StateRecord.Charging(), 0);
         }},
        {"charging from 201 goes on at 200",
         [] {
             TDemoStation s = Station();
             s.StateRecord.SetCharging(1);
             s.StateRecord.SetChargeCurrent(201);
             return s;
         },
         Now, 0,
         [](const TDemoStation& s) {
             EXPECT_EQ(s.StateRecord.ChargeCurrent(), 200);
             EXPECT_EQ(s.StateRecord.ChargeLevel(), 99);
             EXPECT_EQ(s.StateRecord.Charging(), 1);
         }},
        {"armed station whose start has come records at once",
         [] {
             TDemoStation s = Station();
             s.StateRecord.SetRecordingState(RecArmed);
             s.StateRecord.SetSampleCount(0);
             s.CurrentFile = 3;
             s.Catalogue[3].SetStartTime(static_cast<uint32_t>(Now));
             return s;
         },
         Now, 0,
         [](const TDemoStation& s) {
             // A start equal to now already counts as come: the station time takes now, and even
             // with zero elapsed milliseconds at least one sample is counted.
             EXPECT_EQ(s.StateRecord.RecordingState(), RecRunning);
             EXPECT_EQ(s.StateRecord.StationTime(), Now);
             EXPECT_GE(s.StateRecord.SampleCount(), 1);
         }},
        {"armed station before its start waits",
         [] {
             TDemoStation s = Station();
             s.StateRecord.SetRecordingState(RecArmed);
             s.Catalogue[0].SetStartTime(static_cast<uint32_t>(Now + 1));
             return s;
         },
         Now, 0,
         [](const TDemoStation& s) {
             EXPECT_EQ(s.StateRecord.RecordingState(), RecArmed);
             // Waiting leaves the station time at the baseline -1.
             EXPECT_EQ(s.StateRecord.StationTime(), -1);
         }},
        {"armed station without a start time waits",
         [] {
             TDemoStation s = Station();
             s.StateRecord.SetRecordingState(RecArmed);
             return s;
         },
         Now, 0,
         [](const TDemoStation& s) { EXPECT_EQ(s.StateRecord.RecordingState(), RecArmed); }},
        {"start time after 2038 is compared unsigned",
         [] {
             TDemoStation s = Station();
             s.StateRecord.SetRecordingState(RecArmed);
             // 0x80000000 has the top bit set, so read as a signed 32-bit value it would lie
             // before any positive now; under the unsigned reading the case needs, now at
             // 0x80000010 is sixteen seconds past the start.
             s.Catalogue[0].SetStartTime(0x80000000u);
             return s;
         },
         int64_t{0x80000010}, 0,
         [](const TDemoStation& s) {
             EXPECT_EQ(s.StateRecord.RecordingState(), RecRunning);
             EXPECT_EQ(static_cast<uint32_t>(s.StateRecord.StationTime()), 0x80000010u);
         }},
        {"slot outside the catalogue never arms",
         [] {
             TDemoStation s = Station();
             s.StateRecord.SetRecordingState(RecArmed);
             // 99 lies outside the catalogue, and the expected outcome is that the station stays
             // armed.
             s.CurrentFile = 99;
             return s;
         },
         Now, 0,
         [](const TDemoStation& s) { EXPECT_EQ(s.StateRecord.RecordingState(), RecArmed); }},
        {"recording past its stop time stops",
         [] {
             TDemoStation s = Recording(1000, 10, 50.0);
             s.Catalogue[0].SetStopTime(static_cast<uint32_t>(Now - 1));
             return s;
         },
         Now, 5000,
         [](const TDemoStation& s) {
             // The stop check comes before any samples are added: five seconds passed, yet the
             // count stays 10 and the station time goes back to -1.
             EXPECT_EQ(s.StateRecord.RecordingState(), RecStoppedAtTime);
             EXPECT_EQ(s.StateRecord.StationTime(), -1);
             EXPECT_EQ(s.StateRecord.SampleCount(), 10);
         }},
        {"recording without a stop time goes on",
         [] { return Recording(1000, 10, 50.0); }, Now, 5000,
         [](const TDemoStation& s) {
             EXPECT_EQ(s.StateRecord.RecordingState(), RecRunning);
             // At 1000 samples a second, 5000 ms add 5000 samples plus one, giving 5011.
             EXPECT_EQ(s.StateRecord.SampleCount(), 10 + 5000 + 1);
             EXPECT_EQ(s.StateRecord.StationTime(), Now);
             // 5000 samples take 500000 / 6710886, about 0.0745, off the level, leaving about
             // 49.925; the whole percent below shows 49, so it is cut down, not rounded.
             EXPECT_NEAR(s.MemoryLevel, 50.0 - 5000 * 100.0 / 6710886.0, 1e-12);
             EXPECT_EQ(s.StateRecord.FreeMemory(), 49);
         }},
        {"recording that fills the memory stops",
         [] { return Recording(1000, 0, 0.01); }, Now, 5000,
         [](const TDemoStation& s) {
             // A level of 0.01 cannot cover the same drop of about 0.0745; the level stops at 0
             // rather than going negative, and the state becomes memory-full.
             EXPECT_EQ(s.StateRecord.RecordingState(), RecMemoryFull);
             EXPECT_EQ(s.StateRecord.FreeMemory(), 0);
             EXPECT_EQ(s.MemoryLevel, 0.0);
         }},
        {"huge rate saturates the sample count",
         [] {
             // The count starts five below INT64_MAX, so any real number of added samples would
             // overflow it; the expected count is held at the maximum, and the memory runs out.
             return Recording(std::numeric_limits<int32_t>::max(),
                              std::numeric_limits<int64_t>::max() - 5, 100.0);
         },
         Now, 0xFFFFFFFFu,
         [](const TDemoStation& s) {
             EXPECT_EQ(s.StateRecord.SampleCount(), std::numeric_limits<int64_t>::max());
             EXPECT_EQ(s.StateRecord.FreeMemory(), 0);
         }},
        {"negative rate keeps the memory at most full",
         [] { return Recording(std::numeric_limits<int32_t>::min(), 0, 99.5); }, Now, 5000,
         [](const TDemoStation& s) {
             // INT32_MIN as a rate would make the samples negative and push the level up; from
             // 99.5 it stops at 100.
             EXPECT_EQ(s.MemoryLevel, 100.0);
             EXPECT_EQ(s.StateRecord.FreeMemory(), 100);
         }},
        {"transfer counts up",
         [] {
             TDemoStation s = Station();
             s.StateRecord.SetDownloading(1);
             s.StateRecord.SetDownloadProgress(99);
             return s;
         },
         Now, 0,
         [](const TDemoStation& s) {
             // Progress steps from 99 to 100 while the transfer keeps running.
             EXPECT_EQ(s.StateRecord.DownloadProgress(), 100);
             EXPECT_EQ(s.StateRecord.Downloading(), 1);
         }},
        {"transfer ends in the reply after the one that showed 100",
         [] {
             TDemoStation s = Station();
             s.StateRecord.SetDownloading(1);
             s.StateRecord.SetDownloadProgress(100);
             return s;
         },
         Now, 0,
         [](const TDemoStation& s) {
             // Unlike charging, a transfer ends one reply after 100 is shown: progress returns to
             // 0 and downloading clears.
             EXPECT_EQ(s.StateRecord.DownloadProgress(), 0);
             EXPECT_EQ(s.StateRecord.Downloading(), 0);
         }},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own fresh station, so no case depends on the ones before it.
        TDemoStation s = c.make();
        AdvanceStation(s, c.now, c.elapsedMs);
        c.check(s);
    }
}

TEST(SimulationStep, TuningDrawsDecideQualityAndCompletion)
{
    struct Case {
        const char* what;
        std::initializer_list<int> draws;
        bool completes;
        double quality;
    };
    const Case cases[] = {
        {"neither draw hits", {0, 0}, false, 1.2e-7},
        {"first draw improves the quality", {15, 0}, false, TunedQuality},
        {"second draw completes", {0, 25}, true, TunedQuality},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDemoStation s = Station();
        s.StateRecord.SetGeneratorState(GenTuning);
        s.StateRecord.SetGeneratorQuality(1.2e-7);
        s.TuningStartTime = 1234567;
        TScriptedRandom rnd;
        rnd.Fallback = -1; // a third draw would show
        rnd.Push(c.draws);
        EXPECT_EQ(DrawTuningProgress(s, rnd), c.completes);
        // Exactly both scripted draws must be taken, whatever the outcome; a third would have
        // returned the -1 fallback.
        EXPECT_EQ(rnd.Left(), 0u);
        // Either hit sets the quality to TunedQuality: completing on the second draw improves it
        // even when the first draw did not.
        EXPECT_EQ(s.StateRecord.GeneratorQuality(), c.quality);
        EXPECT_EQ(s.StateRecord.GeneratorState(), c.completes ? GenFinished : GenTuning);
        if (c.completes) {
            EXPECT_EQ(s.StateRecord.GeneratorFrequency(), TunedFrequencyHz);
            // On completion, the tune time is taken from TuningStartTime, here 1234567, not from
            // any clock.
            EXPECT_EQ(s.StateRecord.GeneratorTuneTime(), 1234567);
        }
    }
    TDemoStation idle = Station();
    idle.StateRecord.SetGeneratorState(GenNoPps);
    TScriptedRandom rnd;
    rnd.Push({5, 5});
    // A station that is not tuning draws nothing: both pushed values stay in the script.
    EXPECT_FALSE(DrawTuningProgress(idle, rnd));
    EXPECT_EQ(rnd.Left(), 2u);
}

TEST_F(DemoServerTest, StatesReplyListsTheStationsInUseInTableOrder)
{
    SetCount(5);
    WithTable([](TStationTable& t) { t[2].InUse = 0; });
    auto client = Connect();
    client->SendCommand(cmdGetStationStates);
    const auto r = client->NextReply();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Header.Reserved, 0);
    // The payload is the four in-use records followed by three more bytes.
    EXPECT_EQ(r->Header.Length, 4 * TStationState::Size + 3);
    // The table is copied after the reply, so the records are compared with the states the step
    // left behind.
    const TStationTable table = TableCopy();
    const std::vector<TStationState> sent = Records(r->Payload);
    ASSERT_EQ(sent.size(), 4u);
    // Station 2 is skipped, and the rest keep their table order.
    const size_t inUse[] = {0, 1, 3, 4};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(sent[i], table[inUse[i]].StateRecord) << i;
}

TEST_F(DemoServerTest, WithoutStationsInUseNothingIsSentAndNoTimeCounts)
{
    SetCount(1);
    WithTable([](TStationTable& t) { t[0].StateRecord.SetCharging(0); });
    auto client = Connect();
    client->SendCommand(cmdGetStationStates);
    ASSERT_TRUE(client->NextReply());

    WithTable([](TStationTable& t) { t[0].InUse = 0; });
    clock_->Advance(5000);
    client->SendCommand(cmdGetStationStates);
    client->Send(AccessRequest(1));
    // The states request found no station in use and got no reply, so the next reply read is the
    // one to the access request, code 101.
    const auto access = client->NextReply();
    ASSERT_TRUE(access);
    EXPECT_EQ(access->Header.Code, 101u);

    // The silent request left the last reply's tick: samples count from there.
    WithTable([](TStationTable& t) {
        t[0].InUse = 1;
        t[0].StateRecord.SetRecordingState(RecRunning);
        t[0].StateRecord.SetSampleCount(0);
        t[0].RecordingRate = 1000;
        t[0].CurrentFile = 0;
        t[0].Catalogue[0].SetStopTime(TCatalogueEntry::NoTime);
    });
    clock_->Advance(5000);
    client->SendCommand(cmdGetStationStates);
    const auto r = client->NextReply();
    ASSERT_TRUE(r);
    const auto sent = Records(r->Payload);
    ASSERT_EQ(sent.size(), 1u);
    // Ten seconds have passed since the last answered request: 10000 samples at 1000 a second,
    // plus one; had the silent request moved the tick, the count would be 5001.
    EXPECT_EQ(sent[0].SampleCount(), 10000 + 1);
}

TEST_F(DemoServerTest, CompletedTuningShowsInTheNextReplyAndRelabelsTheOthers)
{
    SetCount(3);
    WithTable([this](TStationTable& t) {
        t[0].StateRecord.SetGeneratorState(GenReady);
        t[1].StateRecord.SetGeneratorState(GenTuning);
        t[1].TuningStartTime = 1699990000;
        t[2].StateRecord.SetGeneratorState(GenStopped);
        form_->ClientThread->TuningActive = true;
    });
    // The worker thread's generator gets two scripted draws for the tuning station.
    workerRandom_->Push({0, 5});
    auto client = Connect();
    client->SendCommand(cmdGetStationStates);
    const auto first = client->NextReply();
    ASSERT_TRUE(first);
    auto sent = Records(first->Payload);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].GeneratorState(), GenReady);
    // The first reply still shows station 1 tuning; the completion is expected only in the reply
    // after it.
    EXPECT_EQ(sent[1].GeneratorState(), GenTuning);

    client->SendCommand(cmdGetStationStates);
    const auto second = client->NextReply();
    ASSERT_TRUE(second);
    sent = Records(second->Payload);
    ASSERT_EQ(sent.size(), 3u);
    // Once tuning ends, the ready station is relabelled GenNoPps, the stopped one keeps its state,
    // and TuningActive is cleared.
    EXPECT_EQ(sent[0].GeneratorState(), GenNoPps);
    EXPECT_EQ(sent[1].GeneratorState(), GenFinished);
    EXPECT_EQ(sent[1].GeneratorQuality(), TunedQuality);
    EXPECT_EQ(sent[1].GeneratorFrequency(), TunedFrequencyHz);
    // The tune time comes from the TuningStartTime set above, 1699990000.
    EXPECT_EQ(sent[1].GeneratorTuneTime(), 1699990000);
    EXPECT_EQ(sent[2].GeneratorState(), GenStopped);
    EXPECT_FALSE(form_->ClientThread->TuningActive);
}
