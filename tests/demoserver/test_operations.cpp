// The operations on stations: how their payloads are read, which stations they
// change and how, what the start tells about stations it cannot start, and
// what tuning and power-off do to the other stations and the time port.
#include "DemoOperations.h"
#include "DemoTestSupport.h"
#include "Simulation.h"

#include <QTest>

#include <cstring>
#include <limits>

namespace {

// Seconds in one day, used both to space the helper's file start times and to express begin times
// in the start cases.
constexpr int64_t Day = 86400;

// Appends each number with I32Bytes in the order given. An empty list gives an empty array, which
// the station-list cases use as the empty payload.
QByteArray Numbers(std::initializer_list<int32_t> numbers)
{
    QByteArray b;
    for (int32_t n : numbers)
        b += I32Bytes(n);
    return b;
}

// Fields of the start record that the cases vary. Every other byte of the record is fixed by
// StartPayload.
struct StartFields {
    int32_t count = -2; // -2: the number of stations listed
    int32_t rate = 1000;
    // Without an explicit begin the record carries NoBeginTime, the case the start treats as
    // running at once.
    int32_t begin = NoBeginTime;
    int32_t end = -1;
    // Value-initialised, so every channel mode is 0 unless a case sets it.
    std::array<uint8_t, 16> modes{};
};

// The start record as the client lays it out, followed by the numbers.
QByteArray StartPayload(const StartFields& f, std::initializer_list<int32_t> numbers)
{
    // The record is zero-filled first, so any byte not written below stays 0 in every payload.
    QByteArray b(static_cast<qsizetype>(StartRecordSize), '\0');
    auto* p = reinterpret_cast<uint8_t*>(b.data());
    // The value -2 stands for the length of the list that follows: StartPayload({}, {256, 301})
    // writes a count of 2. Any other value is written as given, which lets cases send negative or
    // oversized counts.
    le::PutI32(p, f.count == -2 ? static_cast<int32_t>(numbers.size()) : f.count);
    le::PutI32(p + 4, f.rate);
    // There are sixteen channel blocks of five bytes each, starting at byte 8. Channel c spans
    // bytes 8+5c to 12+5c, so channel 15 ends at byte 87, just before the field at 88.
    for (int c = 0; c < 16; ++c) {
        uint8_t* channel = p + 8 + 5 * c;
        channel[0] = 1;    // used
        channel[1] = 64;   // gains, which the demo ignores
        channel[2] = 1;
        // The only per-channel byte a case can vary; the start's reply is checked to echo it
        // through ChannelMode.
        channel[3] = f.modes[static_cast<size_t>(c)];
        channel[4] = 1;
    }
    le::PutI32(p + 88, 600);
    // Begin and end are written exactly as the fields hold them, with no clamping, so the extreme
    // int32 begin values reach the reader unchanged.
    le::PutI32(p + 92, f.begin);
    le::PutI32(p + 96, f.end);
    le::PutI32(p + 100, 0);
    p[104] = 1;
    // The station numbers start right at StartRecordSize, where ReadStartRequest looks for them.
    return b + Numbers(numbers);
}

// A station with files in slots 0..files-1, a day apart, the newest last.
TDemoStation StationWithFiles(int32_t number, int files, int64_t newest = 1699000000)
{
    // Every helper station is in use, so the operations match it by its number.
    TDemoStation s;
    s.InUse = 1;
    s.StateRecord.SetStationNumber(number);
    s.StateRecord.SetFileCount(files);
    // A sample count and station time of -1 are the values an armed start is later checked to
    // leave unchanged in its reply.
    s.StateRecord.SetSampleCount(-1);
    s.StateRecord.SetStationTime(-1);
    // The record's free memory of 40 is the integer part of the 40.5 level, matching the
    // truncation the erasure cases expect.
    s.MemoryLevel = 40.5;
    s.StateRecord.SetFreeMemory(40);
    // Slot i starts (files-1-i) days before newest. With files = 4, slot 0 is three days older
    // than newest and slot 3 equals newest. Slots from files upward keep their default, invalid
    // entries.
    for (int i = 0; i < files; ++i) {
        TCatalogueEntry& e = s.Catalogue[static_cast<size_t>(i)];
        e.SetWord0(8192);
        e.SetLastSample(5000000);
        e.SetRate(1000);
        e.SetStartTime(static_cast<uint32_t>(newest - (files - 1 - i) * Day));
        // Only valid entries count for NextFileSlot, OldestFile and the erasures.
        e.SetValid(1);
    }
    return s;
}

} // namespace

// ReadStationNumbers skips offset bytes and returns only the whole numbers after them. Trailing
// bytes too short for a number are dropped: four bytes of 256 plus three stray bytes give {256}. A
// payload no longer than the offset gives an empty list.
TEST(StationLists, OnlyWholeNumbersInsideThePayloadCount)
{
    struct Case {
        const char* what;
        QByteArray payload;
        size_t offset;
        std::vector<int32_t> numbers;
    };
    const Case cases[] = {
        {"empty", {}, 0, {}},
        {"two numbers", Numbers({256, 301}), 0, {256, 301}},
        {"a torn number at the end", Numbers({256}) + QByteArray(3, '\x01'), 0, {256}},
        {"after the transfer range", Numbers({1, 2, 300}), DownloadRangeSize, {300}},
        {"range alone", Numbers({1}), DownloadRangeSize, {}},
    };
    // SCOPED_TRACE adds the case's text to any failure inside this iteration.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadStationNumbers(reinterpret_cast<const uint8_t*>(c.payload.constData()),
                                     static_cast<size_t>(c.payload.size()), c.offset),
                  c.numbers);
    }
}

// The count in the record is clipped to the numbers actually present after it. A count of 5 with
// two numbers yields both, a count of 1 yields only the first, and a negative count yields none.
// Only a payload shorter than the record is refused.
TEST(StationLists, StartRecordNamesNoMoreStationsThanFollowIt)
{
    struct Case {
        const char* what;
        int32_t count;
        std::initializer_list<int32_t> following;
        std::vector<int32_t> listed;
    };
    const Case cases[] = {
        {"as announced", 2, {256, 301}, {256, 301}},
        {"fewer follow than announced", 5, {256, 301}, {256, 301}},
        {"more follow than announced", 1, {256, 301}, {256}},
        {"negative count", -1, {256}, {}},
        {"huge count", std::numeric_limits<int32_t>::max(), {256}, {256}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartFields f;
        // Setting the count explicitly stops StartPayload from replacing it with the list length.
        f.count = c.count;
        const QByteArray payload = StartPayload(f, c.following);
        const auto rq = ReadStartRequest(reinterpret_cast<const uint8_t*>(payload.constData()),
                                         static_cast<size_t>(payload.size()));
        // Every full-length record parses, however its count disagrees with the list.
        ASSERT_TRUE(rq);
        EXPECT_EQ(rq->Stations, c.listed);
    }
    // One byte short of the record; this size is enough to make the read fail.
    const QByteArray shortPayload(static_cast<qsizetype>(StartRecordSize) - 1, '\0');
    EXPECT_FALSE(ReadStartRequest(reinterpret_cast<const uint8_t*>(shortPayload.constData()),
                                  static_cast<size_t>(shortPayload.size())));
}

// NextFileSlot is the slot after the newest valid entry, and 15 wraps to 0. OldestFile is the
// earliest valid entry, or -1 when there is none. Among equal start times the lowest slot counts
// both as newest and as oldest: slots 2, 4 and 7 at time 1000 give next 3 and oldest 2.
TEST(FileSlots, NextSlotFollowsTheNewestFileAndOldestIsTheEarliest)
{
    struct Case {
        const char* what;
        // Each case builds a fresh station when it runs.
        std::function<TDemoStation()> make;
        int next;
        int oldest;
    };
    const Case cases[] = {
        {"no file", [] { return StationWithFiles(256, 0); }, 0, -1},
        {"newest in slot 3", [] { return StationWithFiles(256, 4); }, 4, 0},
        {"newest in slot 15", [] { return StationWithFiles(256, 16); }, 0, 0},
        {"newest in slot 15 of one file",
         [] {
             TDemoStation s = StationWithFiles(256, 0);
             s.Catalogue[15].SetValid(1);
             s.Catalogue[15].SetStartTime(5);
             return s;
         },
         0, 15},
        {"an invalid entry with a later time does not count",
         [] {
             TDemoStation s = StationWithFiles(256, 3);
             // Slot 9 is beyond the three files and so stays invalid; a late start time alone does
             // not make it the newest.
             s.Catalogue[9].SetStartTime(0xFFFFFFF0u);
             return s;
         },
         3, 0},
        {"equal times: the lowest slot",
         [] {
             TDemoStation s = StationWithFiles(256, 0);
             // The slots are set out of order, so the result depends on slot number and not on the
             // order of setting.
             for (size_t i : {4u, 7u, 2u}) {
                 s.Catalogue[i].SetValid(1);
                 s.Catalogue[i].SetStartTime(1000);
             }
             return s;
         },
         3, 2},
        {"a time after 2038 is the newest, not the oldest",
         [] {
             TDemoStation s = StationWithFiles(256, 3);
             // The expectations treat start times as unsigned. Slot 0 at 0x80000000 becomes the
             // newest, giving next slot 1, and slot 1 becomes the oldest of the remaining files.
             s.Catalogue[0].SetStartTime(0x80000000u);
             return s;
         },
         1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TDemoStation s = c.make();
        EXPECT_EQ(NextFileSlot(s), c.next);
        EXPECT_EQ(OldestFile(s), c.oldest);
    }
}

// Erasing the oldest entry only clears its valid flag and lowers the file count. It raises the
// level by an equal share of the used memory, (100 - level) / files, and keeps only the whole
// part. With two files at 99.9 the sum is 99.95, which becomes 99.0.
TEST(Erasures, OldestFileGivesBackAnEqualShareOfTheUsedMemory)
{
    struct Case {
        const char* what;
        int files;
        double level;
        int fileCountAfter;
        double levelAfter;
    };
    const Case cases[] = {
        {"the only file", 1, 40.5, 0, 100.0},
        {"one of four", 4, 40.5, 3, 55.0},  // 40.5 + 59.5 / 4 = 55.375
        {"one of two, memory full", 2, 0.0, 1, 50.0},
        {"one of two, nearly empty", 2, 99.9, 1, 99.0}, // 99.95, truncated
        {"one of two, all free", 2, 100.0, 1, 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDemoStation s = StationWithFiles(256, c.files);
        s.MemoryLevel = c.level;
        EraseOldestFile(s);
        EXPECT_EQ(s.Catalogue[0].Valid(), 0);
        EXPECT_EQ(s.Catalogue[0].LastSample(), 5000000) << "other bytes stay";
        for (int i = 1; i < c.files; ++i)
            EXPECT_NE(s.Catalogue[static_cast<size_t>(i)].Valid(), 0) << i;
        EXPECT_EQ(s.StateRecord.FileCount(), c.fileCountAfter);
        EXPECT_EQ(s.MemoryLevel, c.levelAfter);
        EXPECT_EQ(s.StateRecord.FreeMemory(), static_cast<int32_t>(c.levelAfter));
    }

    // There is no valid entry here, so nothing is erased and both the inconsistent count and the
    // level stay as they were.
    TDemoStation none = StationWithFiles(256, 0);
    none.StateRecord.SetFileCount(3); // an editor's count without files
    EraseOldestFile(none);
    EXPECT_EQ(none.StateRecord.FileCount(), 3);
    EXPECT_EQ(none.MemoryLevel, 40.5);

    // Erasing all files clears every valid flag, sets the count to 0 and frees all memory, while
    // the other bytes of each entry are kept.
    TDemoStation all = StationWithFiles(256, 5);
    EraseAllFiles(all);
    EXPECT_EQ(all.StateRecord.FileCount(), 0);
    EXPECT_EQ(all.StateRecord.FreeMemory(), 100);
    EXPECT_EQ(all.MemoryLevel, 100.0);
    for (const TCatalogueEntry& e : all.Catalogue)
        EXPECT_EQ(e.Valid(), 0);
    EXPECT_EQ(all.Catalogue[4].Rate(), 1000u) << "other bytes stay";
}

// A start needs at least one file and resumes from the progress it finds. A cancel resets progress
// only during a transfer. A pause clears the transfer flag and keeps progress. On an idle station
// a cancel or a pause changes nothing.
TEST(Transfers, StartCancelAndPauseActOnlyWhereTheyCan)
{
    struct Case {
        const char* what;
        // Each operation takes the station by reference and changes it in place.
        void (*op)(TDemoStation&);
        int files;
        uint8_t downloading;
        int32_t progress;
        uint8_t downloadingAfter;
        int32_t progressAfter;
    };
    const Case cases[] = {
        {"start without files", StartDownload, 0, 0, 0, 0, 0},
        {"start goes on from a pause", StartDownload, 1, 0, 40, 1, 40},
        {"cancel while idle", CancelDownload, 1, 0, 40, 0, 40},
        {"cancel a transfer", CancelDownload, 1, 1, 40, 0, 0},
        {"pause while idle", PauseDownload, 1, 0, 40, 0, 40},
        {"pause a transfer", PauseDownload, 1, 1, 40, 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDemoStation s = StationWithFiles(256, c.files);
        s.StateRecord.SetDownloading(c.downloading);
        s.StateRecord.SetDownloadProgress(c.progress);
        c.op(s);
        EXPECT_EQ(s.StateRecord.Downloading(), c.downloadingAfter);
        EXPECT_EQ(s.StateRecord.DownloadProgress(), c.progressAfter);
    }
}

namespace {

// The fixture's table holds three stations: 256 with four files, 280 with fifteen and 301 with
// none, all with the generator state GenNoPps. A client is connected once the table is set.
class DemoOperationsTest : public DemoServerTest {
protected:
    void SetUp() override
    {
        // The base setup runs first, since the table, clock and form used below come from it.
        DemoServerTest::SetUp();
        SetCount(3);
        WithTable([](TStationTable& t) {
            t[0] = StationWithFiles(256, 4);
            t[1] = StationWithFiles(280, 15);
            t[2] = StationWithFiles(301, 0);
            for (TDemoStation& s : t)
                s.StateRecord.SetGeneratorState(GenNoPps);
        });
        client_ = Connect();
    }

    // Sends one command, lets its delay pass and returns its replies.
    std::vector<TReply> Carry(int command, const QByteArray& payload, uint32_t delayMs,
                              size_t replies = 1)
    {
        // After sending, a nonzero delay must find the server asleep on the test clock with
        // exactly that delay left; advancing by it releases the reply. A delay of 0 skips the
        // wait, for commands that answer at once.
        client_->SendCommand(command, payload);
        if (delayMs) {
            EXPECT_TRUE(clock_->WaitForSleeper()) << CommandName(command);
            EXPECT_EQ(clock_->RemainingMs(), delayMs) << CommandName(command);
            clock_->Advance(delayMs);
        }
        std::vector<TReply> out;
        // Reading stops at the first missing reply. The shortfall is flagged below but the partial
        // list is still returned, so the caller's own size assertion stops the case.
        for (size_t i = 0; i < replies; ++i) {
            auto r = client_->NextReply();
            if (!r)
                break;
            out.push_back(*r);
        }
        EXPECT_EQ(out.size(), replies) << CommandName(command);
        return out;
    }

    // The states reply of a command, by station number.
    static TStationState Sent(const TReply& reply, int32_t number)
    {
        // Returns the first record whose station number matches.
        for (const TStationState& r : Records(reply.Payload)) {
            if (r.StationNumber() == number)
                return r;
        }
        // A missing station is a non-fatal failure, and a default record is returned so the
        // caller's checks still run.
        ADD_FAILURE() << "station " << number << " not in the reply";
        return {};
    }

    int64_t NowUtc() const { return clock_->NowUtc(); }

    std::unique_ptr<TControlClient> client_;
};

} // namespace

// A begin time up to BeginOffsetSeconds after the moment the start takes effect starts recording
// at once. A later begin arms the station, with the entry's start time set to begin minus the
// offset. With an offset of 123 days, a begin 124 days on gives a start one day on.
TEST_F(DemoOperationsTest, StartArmsOnlyWhatBeginsMoreThan123DaysAfterTheBeginOffset)
{
    struct Case {
        const char* what;
        int64_t begin; // relative to NowUtc, or the literal time when absolute
        bool absolute;
        int8_t state;
        int64_t startTime; // relative to NowUtc, or literal
    };
    constexpr int64_t Offset = BeginOffsetSeconds;
    const Case cases[] = {
        {"no begin", NoBeginTime, true, RecRunning, 0},
        {"begin 124 days on arms a day ahead", 124 * Day, false, RecArmed, Day},
        {"begin 100 days on starts at once", 100 * Day, false, RecRunning, 0},
        {"begin exactly the offset starts at once", Offset, false, RecRunning, 0},
        {"begin one second later arms", Offset + 1, false, RecArmed, 1},
        // In 32 bits the offset would wrap this to a begin far in the future.
        {"begin far in the past", std::numeric_limits<int32_t>::min() + 5, true, RecRunning, 0},
        {"latest begin", std::numeric_limits<int32_t>::max(), true, RecArmed,
         std::numeric_limits<int32_t>::max() - Offset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Station 256 is reset for every case, so each start opens slot 4 afresh.
        WithTable([](TStationTable& t) { t[0] = StationWithFiles(256, 4); });
        // The demo's time when the start takes effect, after its delay.
        const int64_t at = NowUtc() + StartDelayMs / 1000;
        StartFields f;
        f.rate = 2000;
        f.end = static_cast<int32_t>(at + 7 * Day);
        // A relative begin is added to at; an absolute one is written as it stands.
        f.begin = static_cast<int32_t>(c.absolute ? c.begin : at + c.begin);
        const auto replies = Carry(cmdStartRecording, StartPayload(f, {256}), StartDelayMs);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].Header.Code, 103u);
        ASSERT_EQ(NowUtc(), at);

        const TDemoStation s = TableCopy()[0];
        // Only an armed start with an absolute begin stores a literal start time. Every other case
        // is at plus an offset: for Offset + 1 the begin is at + Offset + 1, and the start is that
        // minus Offset, so at + 1.
        const int64_t expectStart = c.startTime + (c.absolute && c.state == RecArmed ? 0 : at);
        // The start opens slot 4 and raises the file count from 4 to 5, but the entry only becomes
        // valid when a stop closes it.
        EXPECT_EQ(s.CurrentFile, 4);
        EXPECT_TRUE(s.CurrentFileOpen);
        const TCatalogueEntry& e = s.Catalogue[4];
        EXPECT_EQ(e.StartTime(), static_cast<uint32_t>(expectStart));
        EXPECT_EQ(e.StopTime(), static_cast<uint32_t>(f.end));
        EXPECT_EQ(e.Rate(), 2000u);
        EXPECT_EQ(e.FirstSample(), 0);
        EXPECT_EQ(e.Valid(), 0) << "a file only once stopped";
        EXPECT_EQ(s.RecordingRate, 2000);
        EXPECT_EQ(s.StateRecord.FileCount(), 5);

        const TStationState sent = Sent(replies[0], 256);
        EXPECT_EQ(sent.RecordingState(), c.state);
        // A running start reports its own time and one sample. An armed one keeps the helper's
        // time of -1 and reports no samples.
        if (c.state == RecRunning) {
            EXPECT_EQ(sent.StationTime(), at);
            EXPECT_EQ(sent.SampleCount(), 1) << "no time passed since the start";
        } else {
            EXPECT_EQ(sent.StationTime(), -1);
            EXPECT_EQ(sent.SampleCount(), 0);
        }
    }
}

TEST_F(DemoOperationsTest, StartRecordsIntoTheSlotAfterTheNewestFile)
{
    struct Case {
        int files;
        int slot;
    };
    // Fifteen files fill slots 0 to 14, so the newest is slot 14 and the start takes slot 15.
    for (const Case& c : {Case{4, 4}, Case{0, 0}, Case{15, 15}}) {
        SCOPED_TRACE(c.files);
        WithTable([&](TStationTable& t) { t[0] = StationWithFiles(256, c.files); });
        Carry(cmdStartRecording, StartPayload({}, {256}), StartDelayMs);
        EXPECT_EQ(TableCopy()[0].CurrentFile, c.slot);
    }
    // Newest file in slot 15, the others erased: round to slot 0.
    WithTable([](TStationTable& t) {
        t[0] = StationWithFiles(256, 16);
        for (int i = 0; i < 15; ++i)
            t[0].Catalogue[static_cast<size_t>(i)].SetValid(0);
        t[0].StateRecord.SetFileCount(1);
    });
    Carry(cmdStartRecording, StartPayload({}, {256}), StartDelayMs);
    EXPECT_EQ(TableCopy()[0].CurrentFile, 0);
}

// Station 256 is listed three times but opens only slot 4. Station 301, which had no files, gets
// its first file, and station 280, not listed, is left stopped.
TEST_F(DemoOperationsTest, StationListedTwiceIsStartedOnce)
{
    Carry(cmdStartRecording, StartPayload({}, {256, 256, 301, 256}), StartDelayMs);
    const TStationTable t = TableCopy();
    EXPECT_EQ(t[0].StateRecord.FileCount(), 5);
    EXPECT_EQ(t[0].CurrentFile, 4);
    // Slot 5 was never set by the helper, so a rate of 0 shows that no second entry was written.
    EXPECT_EQ(t[0].Catalogue[5].Rate(), 0u) << "no second slot taken";
    EXPECT_EQ(t[2].StateRecord.FileCount(), 1);
    EXPECT_EQ(t[1].StateRecord.RecordingState(), RecStopped) << "not listed";
}

TEST_F(DemoOperationsTest, StartCodeDecidesCalibrationAndChannelsTakeTheirModes)
{
    StartFields f;
    // The modes repeat 0, 1, 2, 0xFF over the sixteen channels.
    for (int c = 0; c < 16; ++c)
        f.modes[static_cast<size_t>(c)] = static_cast<uint8_t>(c % 4 == 3 ? 0xFF : c % 4);
    for (int command : {cmdStartRecording, cmdStartAdcTest, cmdStartSensorTest, cmdStartSnrTest,
                        cmdStartInclinometerCalibration}) {
        SCOPED_TRACE(CommandName(command));
        // The calibration flag is set before every command, so the checks show each start command
        // rewriting it.
        WithTable([](TStationTable& t) {
            t[0] = StationWithFiles(256, 1);
            t[0].StateRecord.SetInclinometerCalibration(1);
        });
        const auto replies = Carry(command, StartPayload(f, {256}), StartDelayMs);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].Header.Code, CommandCodeBase + command);
        const TStationState sent = Sent(replies[0], 256);
        // The flag ends up 1 only for the inclinometer start and is cleared by the other starts.
        EXPECT_EQ(sent.InclinometerCalibration(),
                  command == cmdStartInclinometerCalibration ? 1 : 0);
        for (int c = 0; c < 16; ++c)
            EXPECT_EQ(sent.ChannelMode(c), f.modes[static_cast<size_t>(c)]) << c;
    }
}

// Stations 256 and 301 have all sixteen slots valid and no room for a new file. Station 280 has
// room but is transferring. The start sends a notice first and then the states of all three, and
// changes none of them.
TEST_F(DemoOperationsTest, StationsWithoutRoomAreNamedInANoticeBeforeTheStates)
{
    WithTable([](TStationTable& t) {
        t[0] = StationWithFiles(256, 16);
        t[1] = StationWithFiles(280, 2);
        t[1].StateRecord.SetDownloading(1);
        t[1].StateRecord.SetDownloadProgress(30);
        t[2] = StationWithFiles(301, 16);
    });
    const TStationTable before = TableCopy();
    const auto replies =
        Carry(cmdStartRecording, StartPayload({}, {301, 280, 256}), StartDelayMs, 2);
    ASSERT_EQ(replies.size(), 2u);
    // The notice is compared byte for byte, including its frame and text.
    EXPECT_EQ(WireBytes(replies[0]).toHex().toUpper(),
              "AA55000057000000720000000300000048000000020000001D04350420003304"
              "3E0442043E0432044B0420003A042000370430043F04430441043A0443042000"
              "2104420430043D044604380438043A0020003200350036002C00330030003100");
    EXPECT_EQ(replies[1].Header.Code, 103u);
    ASSERT_EQ(Records(replies[1].Payload).size(), 3u) << "all stations still reported";

    // None of the three was started; the transferring one is not named.
    const TStationTable after = TableCopy();
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(after[i].StateRecord.FileCount(), before[i].StateRecord.FileCount()) << i;
        EXPECT_EQ(after[i].StateRecord.RecordingState(), RecStopped) << i;
        EXPECT_FALSE(after[i].CurrentFileOpen) << i;
    }

    // A start whose only station is transferring sends no notice.
    const auto plain = Carry(cmdStartRecording, StartPayload({}, {280}), StartDelayMs);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].Header.Code, 103u);
}

TEST_F(DemoOperationsTest, StopClosesTheEntryTheStartOpened)
{
    // The start's own delay passes inside Carry, and the clock then moves on by another 5000 ms
    // before the poll.
    Carry(cmdStartRecording, StartPayload({}, {256}), StartDelayMs);
    clock_->Advance(5000);
    // A delay of 0: the states query answers without a wait on the clock.
    const auto polled = Carry(cmdGetStationStates, {}, 0);
    ASSERT_EQ(polled.size(), 1u);
    // The stop below writes this same count as the entry's last sample.
    EXPECT_EQ(Sent(polled[0], 256).SampleCount(), 1 + 5001);

    // The queued draw sets the clock error the stop reports: 7 % 40 - 20 = -13.
    workerRandom_->Push({7});
    const auto stopped = Carry(cmdStopRecording, Numbers({256}), StopDelayMs);
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(stopped[0].Header.Code, 104u);
    const TStationState sent = Sent(stopped[0], 256);
    EXPECT_EQ(sent.RecordingState(), RecStopped);
    EXPECT_EQ(sent.ClockError(), 7 % 40 - 20);
    EXPECT_EQ(sent.InclinometerCalibration(), 0);
    EXPECT_EQ(sent.FileCount(), 5) << "a stop does not count files";

    const TDemoStation s = TableCopy()[0];
    EXPECT_FALSE(s.CurrentFileOpen);
    // The entry opened by the start becomes valid only now, and the next slot moves past it to 5.
    EXPECT_NE(s.Catalogue[4].Valid(), 0);
    // The count the last reply showed: the stop itself counts no samples.
    EXPECT_EQ(s.Catalogue[4].LastSample(), 1 + 5001);
    EXPECT_EQ(NextFileSlot(s), 5);
}

// Erasing all files during the recording clears slots 0 to 3. The stop still closes slot 4, the
// entry the start opened, which keeps the start's default rate of 1000.
TEST_F(DemoOperationsTest, StopAfterAnErasureDuringTheRecordingClosesTheStartsSlot)
{
    Carry(cmdStartRecording, StartPayload({}, {256}), StartDelayMs);
    Carry(cmdEraseAllFiles, Numbers({256}), EraseAllDelayMs);
    Carry(cmdStopRecording, Numbers({256}), StopDelayMs);
    const TDemoStation s = TableCopy()[0];
    for (int i = 0; i < CatalogueSlots; ++i)
        EXPECT_EQ(s.Catalogue[static_cast<size_t>(i)].Valid() != 0, i == 4) << i;
    EXPECT_EQ(s.Catalogue[4].Rate(), 1000u);
}

TEST_F(DemoOperationsTest, StopWithoutAnOpenEntryMakesNoFile)
{
    WithTable([](TStationTable& t) {
        // The station is marked running without a start, so no entry is open for the stop to
        // close.
        t[0].StateRecord.SetRecordingState(RecRunning); // set by the editor, not a start
        t[0].StateRecord.SetInclinometerCalibration(1);
        t[0].StateRecord.SetClockError(-1);
    });
    const TStationTable before = TableCopy();
    // The stop uses exactly these two draws: 59 gives 59 % 40 - 20 = -1 for 256, and 0 gives -20
    // for 301. The number 999 matches no station.
    workerRandom_->Push({59, 0}); // one draw per listed station
    const auto replies = Carry(cmdStopRecording, Numbers({256, 301, 999}), StopDelayMs);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(workerRandom_->Left(), 0u);
    const TStationTable after = TableCopy();
    EXPECT_EQ(Sent(replies[0], 256).RecordingState(), RecStopped);
    EXPECT_EQ(Sent(replies[0], 256).ClockError(), 59 % 40 - 20);
    EXPECT_EQ(Sent(replies[0], 256).InclinometerCalibration(), 0);
    EXPECT_EQ(Sent(replies[0], 301).ClockError(), -20);
    // For both listed stations, no slot changes validity and the file count stays, so without an
    // open entry a stop makes no file.
    for (size_t i : {0u, 2u}) {
        for (size_t slot = 0; slot < CatalogueSlots; ++slot)
            EXPECT_EQ(after[i].Catalogue[slot].Valid(), before[i].Catalogue[slot].Valid())
                << i << " slot " << slot;
        EXPECT_EQ(after[i].StateRecord.FileCount(), before[i].StateRecord.FileCount());
    }
    // Station 280 was not listed and keeps its clock error.
    EXPECT_EQ(after[1].StateRecord.ClockError(), before[1].StateRecord.ClockError());
}

TEST_F(DemoOperationsTest, ErasuresAndTransfersReachOnlyTheListedStations)
{
    // 280 with the highest number in its range word: the range is not a list.
    Carry(cmdEraseOldestFile, Numbers({280}), EraseOldestDelayMs);
    // The first two numbers fill the range before the list, so 256 is named only in the range and
    // its transfer does not start. Of the listed stations, 280 starts and 301 has no file to
    // transfer.
    Carry(cmdStartDownload, Numbers({256, 256}) + Numbers({280, 301}), StartDownloadDelayMs);
    const TStationTable t = TableCopy();
    EXPECT_EQ(t[0].StateRecord.FileCount(), 4);
    EXPECT_EQ(t[0].StateRecord.Downloading(), 0) << "named only in the range";
    // Erasing the oldest file of 280 cleared slot 0 and lowered its count from 15 to 14.
    EXPECT_EQ(t[1].StateRecord.FileCount(), 14);
    EXPECT_EQ(t[1].Catalogue[0].Valid(), 0);
    EXPECT_EQ(t[1].StateRecord.Downloading(), 1);
    EXPECT_EQ(t[2].StateRecord.Downloading(), 0) << "no file to transfer";

    const auto paused = Carry(cmdPauseDownload, Numbers({280}), PauseDownloadDelayMs);
    ASSERT_EQ(paused.size(), 1u);
    EXPECT_EQ(Sent(paused[0], 280).Downloading(), 0);
    EXPECT_EQ(Sent(paused[0], 280).DownloadProgress(), 1) << "the start's own reply counted one";

    // Only the listed stations are erased: 256 ends with no files and full free memory, while the
    // unlisted 280 keeps its 14.
    const auto erased = Carry(cmdEraseAllFiles, Numbers({256, 301}), EraseAllDelayMs);
    ASSERT_EQ(erased.size(), 1u);
    EXPECT_EQ(Sent(erased[0], 256).FreeMemory(), 100);
    EXPECT_EQ(Sent(erased[0], 256).FileCount(), 0);
    EXPECT_EQ(Sent(erased[0], 280).FileCount(), 14);
}

// TuningActive is set as soon as the command arrives. After the delay it stays set only if a
// listed station in use has begun tuning. In that case the other in-use stations become GenReady,
// while the GenStopped station is never relabelled.
TEST_F(DemoOperationsTest, TuningStaysActiveAfterTheStartOnlyWhileAStationTunes)
{
    struct Case {
        const char* what;
        QByteArray list;
        bool tuningAfter;
    };
    const Case cases[] = {
        {"a station in use", Numbers({280}), true},
        {"no station in use", Numbers({999}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WithTable([](TStationTable& t) {
            for (TDemoStation& s : t)
                s.StateRecord.SetGeneratorState(GenNoPps);
            t[2].StateRecord.SetGeneratorState(GenStopped);
        });
        // The previous case may have left the flag set.
        form_->ClientThread->TuningActive = false;

        client_->SendCommand(cmdStartGeneratorTuning, c.list);
        // The clock is not advanced yet, so the flag can be read while the command is still
        // waiting.
        ASSERT_TRUE(clock_->WaitForSleeper());
        EXPECT_TRUE(form_->ClientThread->TuningActive) << "set before the delay";
        clock_->Advance(StartTuningDelayMs);
        const auto r = client_->NextReply();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Header.Code, 121u);
        EXPECT_EQ(form_->ClientThread->TuningActive, c.tuningAfter);

        const TStationTable t = TableCopy();
        const uint8_t idle = c.tuningAfter ? GenReady : GenNoPps;
        EXPECT_EQ(t[0].StateRecord.GeneratorState(), idle);
        EXPECT_EQ(t[1].StateRecord.GeneratorState(), c.tuningAfter ? GenTuning : GenNoPps);
        EXPECT_EQ(t[2].StateRecord.GeneratorState(), GenStopped);
        if (c.tuningAfter) {
            // The tuned station gets fixed values for quality and frequency and the local time as
            // its tuning start.
            EXPECT_EQ(t[1].StateRecord.GeneratorQuality(), 1.2e-7);
            EXPECT_EQ(t[1].StateRecord.GeneratorFrequency(), 8192000.0);
            EXPECT_EQ(t[1].TuningStartTime, static_cast<uint32_t>(clock_->LocalUnixSeconds()));
        }
        // The reply carried the states as they were after the relabelling.
        EXPECT_EQ(Sent(*r, 256).GeneratorState(), idle);
    }
}

TEST_F(DemoOperationsTest, TuningStopAndPowerOffRelabelTheOthers)
{
    // Stations 256 and 280 both tune, and the flag is set.
    Carry(cmdStartGeneratorTuning, Numbers({256, 280}), StartTuningDelayMs);
    ASSERT_TRUE(form_->ClientThread->TuningActive);

    // One of two tuning stations stops: the other still tunes.
    const auto stopped = Carry(cmdStopGeneratorTuning, Numbers({256, 301}), StopTuningDelayMs);
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(Sent(stopped[0], 256).GeneratorState(), GenStopped);
    EXPECT_EQ(Sent(stopped[0], 301).GeneratorState(), GenStopped) << "stopped while idle too";
    EXPECT_TRUE(form_->ClientThread->TuningActive);
    // Station 301 is set to ready so the power-off can be seen relabelling it.
    WithTable([](TStationTable& t) { t[2].StateRecord.SetGeneratorState(GenReady); });

    // The tuning one is powered off: nothing tunes any more.
    const auto off = Carry(cmdPowerOff, Numbers({280}), PowerOffDelayMs);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0].Header.Code, 124u);
    ASSERT_EQ(Records(off[0].Payload).size(), 2u);
    EXPECT_EQ(Sent(off[0], 301).GeneratorState(), GenNoPps);
    EXPECT_EQ(Sent(off[0], 256).GeneratorState(), GenStopped);
    EXPECT_FALSE(form_->ClientThread->TuningActive);
    EXPECT_EQ(TableCopy()[1].InUse, 0);

    // A powered-off station is no longer matched.
    const auto again = Carry(cmdStartRecording, StartPayload({}, {280}), StartDelayMs);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(TableCopy()[1].StateRecord.FileCount(), 15);

    // With every station off no states are sent at all.
    client_->SendCommand(cmdPowerOff, Numbers({256, 301}));
    ASSERT_TRUE(clock_->WaitForSleeper());
    clock_->Advance(PowerOffDelayMs);
    client_->Send(AccessRequest(1));
    const auto next = client_->NextReply();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Header.Code, 101u);
}
