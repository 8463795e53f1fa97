/*
 * Tests how the station data link handles catalogue and file-transfer replies. Catalogue blocks
 * are sent to an offline rack while a catalogue request is waiting for its reply. The rack stores
 * each block with its header. JoinCatalogueBlocks then joins them by index into one catalogue, and
 * CatalogueSlots decodes that catalogue in either of two entry layouts. The file-slot helpers turn
 * a slot into days and text. File chunks are written to the rack's FileStream and move a progress
 * bar, and a missing stream raises one notice per connection. The last test checks the lines
 * StationErrorLines builds from a station's error bits.
 */
#include "ByteOrder.h"
#include "CatalogueData.h"
#include "CatalogueRecords.h"
#include "Convert.h"
#include "LinkFixture.h"
#include "StationDataLink.h"
#include "StationErrorList.h"

#include <QBuffer>
#include <QProgressBar>

namespace {

// Builds a reply payload: a BlockHeaderSize-byte header encoding station, count and index,
// followed by the data bytes.
QByteArray Block(int32_t station, int32_t count, int32_t index, const QByteArray& data)
{
    QByteArray p(static_cast<qsizetype>(BlockHeaderSize), '\0');
    EncodeBlockHeader({station, count, index}, reinterpret_cast<uint8_t*>(p.data()));
    return p + data;
}

// Each block's data names its index, so a join shows which blocks it took.
QByteArray Data(int32_t index, qsizetype size = 4)
{
    // For example, Data(0) is "AAAA", Data(1) is "BBBB" and Data(3, 2) is "DD".
    return QByteArray(size, char('A' + index));
}

const uint8_t* Bytes(const QByteArray& a) { return reinterpret_cast<const uint8_t*>(a.constData()); }

// In layout A the marker is written as the signed Valid field. In layout B it is written as the
// presence word. The field offsets come from the ca* and cb* constants.
QByteArray Entry(bool layoutA, int64_t first, int64_t last, uint32_t rate, uint32_t start,
                 uint32_t marker)
{
    // Zero-filled, so every field the chosen layout does not write reads as zero.
    QByteArray e(static_cast<qsizetype>(CatalogueEntrySize), '\0');
    auto* p = reinterpret_cast<uint8_t*>(e.data());
    if (layoutA) {
        le::Put<int64_t>(p + caFirstSample, first);
        le::Put<int64_t>(p + caLastSample, last);
        le::PutU32(p + caRate, rate);
        le::PutU32(p + caStartTime, start);
        le::PutI32(p + caValid, static_cast<int32_t>(marker));
    } else {
        le::PutU32(p + cbPresence, marker);
        le::Put<int64_t>(p + cbFirstSample, first);
        le::Put<int64_t>(p + cbLastSample, last);
        le::PutU32(p + cbRate, rate);
        le::PutU32(p + cbStartTime, start);
    }
    return e;
}

constexpr uint32_t March2024 = 1709251200; // 01.03.2024 00:00:00

} // namespace

// A block completes only once every index from 0 to count-1 has arrived. Out of order, the third
// distinct index completes. A repeated index 0 still leaves index 1 missing. Index 3 of a count of
// 1 adds nothing. A count of 0 is read as 1. A negative count leaves every block at rsDone.
TEST_F(LinkTest, CatalogueBlocksReportDoneUntilEveryIndexOfTheCountIsIn)
{
    struct Case {
        const char* Name;
        std::vector<QByteArray> Blocks;
        std::vector<int32_t> Statuses;
    } cases[] = {
        {"one block of the demo's size", {Block(256, 1, 0, QByteArray(4096, '\0'))}, {rsComplete}},
        {"three blocks",
         {Block(5, 3, 0, Data(0)), Block(5, 3, 1, Data(1)), Block(5, 3, 2, Data(2))},
         {rsDone, rsDone, rsComplete}},
        {"three blocks out of order",
         {Block(5, 3, 2, Data(2)), Block(5, 3, 0, Data(0)), Block(5, 3, 1, Data(1))},
         {rsDone, rsDone, rsComplete}},
        {"a repeated index does not stand in for another",
         {Block(5, 2, 0, Data(0)), Block(5, 2, 0, Data(0)), Block(5, 2, 1, Data(1))},
         {rsDone, rsDone, rsComplete}},
        {"an index beyond the count", {Block(5, 1, 3, Data(3)), Block(5, 1, 0, Data(0))},
         {rsDone, rsComplete}},
        {"count zero means one", {Block(5, 0, 0, Data(0))}, {rsComplete}},
        {"negative count never completes", {Block(5, -1, 0, Data(0)), Block(5, -1, 1, Data(1))},
         {rsDone, rsDone}},
        {"a header without data", {Block(5, 1, 0, QByteArray())}, {rsComplete}},
        {"shorter than the header is dropped", {QByteArray(5, '\x01')}, {rsWaiting}},
        {"the refusal", {QByteArray(1, '\xFF')}, {rsRefused}},
    };
    // One rack serves every case. ResetCatalogueBlocks clears what the previous case stored.
    const int i = AddOfflineRack();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ResetCatalogueBlocks(i);
        std::vector<int32_t> statuses;
        for (const auto& b : c.Blocks) {
            // The request is awaited again before each block, because blocks that arrive while no
            // catalogue request waits are not kept (see the next-but-one test).
            AwaitReply(i, cmdGetCatalogue);
            Dispatch(i, rplCatalogueBlock, b);
            statuses.push_back(Rack(i).ReplyStatus);
        }
        EXPECT_EQ(statuses, c.Statuses);
    }
    // Ends the pending request so the rack is not left waiting.
    EndAwaitReply(i);
}

// The stored block holds the station (256), then the data length (4096, not the count of 1), then
// the index (0), then the data. That makes 12 + 4096 = 4108 bytes.
TEST_F(LinkTest, AStoredCatalogueBlockCarriesItsDataLength)
{
    const int i = AddOfflineRack();
    AwaitReply(i, cmdGetCatalogue);
    Dispatch(i, rplCatalogueBlock, Block(256, 1, 0, QByteArray(4096, '\x07')));
    ASSERT_EQ(Rack(i).CatalogueBlocks.size(), 1u);
    const QByteArray& stored = Rack(i).CatalogueBlocks[0];
    EXPECT_EQ(stored.size(), 4108);
    EXPECT_EQ(le::GetI32(Bytes(stored)), 256);
    EXPECT_EQ(le::GetI32(Bytes(stored) + 4), 4096);
    EXPECT_EQ(le::GetI32(Bytes(stored) + 8), 0);
    EndAwaitReply(i);
}

// Rack a's blocks are dropped in three states: while nothing waits, while only rack b awaits a
// catalogue, and while rack a awaits a different command. Neither rack's status leaves rsWaiting.
TEST_F(LinkTest, CatalogueBlocksAreKeptOnlyWhileThatClustersRequestWaits)
{
    const int a = AddOfflineRack();
    const int b = AddOfflineRack();
    Dispatch(a, rplCatalogueBlock, Block(5, 1, 0, Data(0)));
    AwaitReply(b, cmdGetCatalogue);
    Dispatch(a, rplCatalogueBlock, Block(5, 1, 0, Data(0)));
    AwaitReply(a, cmdReadParams);
    Dispatch(a, rplCatalogueBlock, Block(5, 1, 0, Data(0)));
    EXPECT_TRUE(Rack(a).CatalogueBlocks.empty());
    EXPECT_EQ(Rack(a).ReplyStatus, rsWaiting);
    EXPECT_EQ(Rack(b).ReplyStatus, rsWaiting);
    EndAwaitReply(a);
    EndAwaitReply(b);
}

TEST(CatalogueLimits, OneRequestKeepsAtMostItsBlockAndByteLimit)
{
    std::vector<QByteArray> blocks;
    uint32_t count = 0;
    // A count of -1 never completes, so only the block limit stops the 300 stores.
    const QByteArray small = Block(5, -1, 0, Data(0));
    for (int k = 0; k < 300; ++k)
        StoreCatalogueBlock(blocks, count, Bytes(small), static_cast<size_t>(small.size()));
    EXPECT_EQ(blocks.size(), CatalogueBlockLimit);

    blocks.clear();
    const QByteArray big = Block(5, 3, 0, QByteArray(3 * 1024 * 1024, '\0'));
    // The first 3 MiB block is stored and reported rsDone. The second returns no status and is not
    // stored, so a single block remains.
    EXPECT_EQ(StoreCatalogueBlock(blocks, count, Bytes(big), static_cast<size_t>(big.size())),
              std::optional<int32_t>(rsDone));
    EXPECT_EQ(StoreCatalogueBlock(blocks, count, Bytes(big), static_cast<size_t>(big.size())),
              std::nullopt);
    EXPECT_EQ(blocks.size(), 1u);
}

// The stored lambda feeds the payloads through StoreCatalogueBlock as the link would. The join
// then takes each index from 0 to count-1 once, in index order.
TEST(CatalogueJoin, EachIndexOnceInIndexOrderAndAForeignStationNamed)
{
    auto stored = [](std::vector<QByteArray> payloads) {
        std::vector<QByteArray> blocks;
        uint32_t count = 0;
        for (const auto& p : payloads)
            StoreCatalogueBlock(blocks, count, Bytes(p), static_cast<size_t>(p.size()));
        return std::make_pair(blocks, count);
    };
    struct Case {
        const char* Name;
        std::vector<QByteArray> Payloads;
        QByteArray Catalogue;
        std::optional<int32_t> Foreign;
    } cases[] = {
        {"in order", {Block(5, 2, 0, Data(0)), Block(5, 2, 1, Data(1))}, "AAAABBBB", {}},
        {"out of order", {Block(5, 2, 1, Data(1)), Block(5, 2, 0, Data(0))}, "AAAABBBB", {}},
        {"a repeat counts once",
         {Block(5, 2, 0, Data(0)), Block(5, 2, 0, Data(0, 2)), Block(5, 2, 1, Data(1))},
         "AAAABBBB",
         {}},
        {"an index beyond the count adds nothing",
         {Block(5, 1, 1, Data(1)), Block(5, 1, 0, Data(0))},
         "AAAA",
         {}},
        {"another station", {Block(5, 2, 0, Data(0)), Block(6, 2, 1, Data(1))}, "", 6},
    };
    for (const auto& c : cases) {
        const auto [blocks, count] = stored(c.Payloads);
        // Station 5 is the one expected. When a block comes from any other station, the catalogue
        // is empty and ForeignStation names that station (6 here).
        const TCatalogueJoin j = JoinCatalogueBlocks(blocks, count, 5);
        EXPECT_EQ(j.Catalogue, c.Catalogue) << c.Name;
        EXPECT_EQ(j.ForeignStation, c.Foreign) << c.Name;
    }
}

// The arguments are the joined bytes, whether layout A is used, and the file count.
TEST(CatalogueSlots, LayoutsAAndBAndTheFileCount)
{
    // Layout A: Valid as stored, whatever the file count.
    const QByteArray a = Entry(true, 10, 5000010, 1000, March2024, 7) + Entry(true, 0, 0, 0, 0, 0);
    const auto slotsA = CatalogueSlots(a, true, -1);
    ASSERT_EQ(slotsA.size(), 2u);
    EXPECT_EQ(slotsA[0].FirstSample, 10);
    EXPECT_EQ(slotsA[0].LastSample, 5000010);
    EXPECT_EQ(slotsA[0].Rate, 1000u);
    EXPECT_EQ(slotsA[0].StartTime, March2024);
    EXPECT_EQ(slotsA[0].Valid, 7);
    EXPECT_EQ(slotsA[1].Valid, 0);

    // Layout B with FileCount 3: entry 1 is marked empty, entries from 3 on
    // hold no file whatever they carry.
    QByteArray b;
    for (int j = 0; j < 5; ++j)
        b += Entry(false, j, 100 + j, 250, March2024 + j, j == 1 ? CatalogueEmptySlot : 0);
    // In layout B, Valid is 1 unless the presence word is CatalogueEmptySlot. Any entry at or past
    // the file count is returned zeroed.
    const auto slotsB = CatalogueSlots(b, false, 3);
    ASSERT_EQ(slotsB.size(), 5u);
    EXPECT_EQ(slotsB[0].Valid, 1);
    EXPECT_EQ(slotsB[0].Rate, 250u);
    EXPECT_EQ(slotsB[0].StartTime, March2024);
    EXPECT_EQ(slotsB[1].Valid, 0);
    EXPECT_EQ(slotsB[2].Valid, 1);
    EXPECT_EQ(slotsB[2].LastSample, 102);
    for (int j = 3; j < 5; ++j) {
        EXPECT_EQ(slotsB[j].Valid, 0) << j;
        EXPECT_EQ(slotsB[j].FirstSample, 0) << j;
        EXPECT_EQ(slotsB[j].Rate, 0u) << j;
    }
    // A file count of -1 makes every layout-B slot invalid.
    for (const auto& s : CatalogueSlots(b, false, -1))
        EXPECT_EQ(s.Valid, 0);

    // At most sixteen slots; a trailing part-entry is ignored.
    QByteArray many;
    for (int j = 0; j < 20; ++j)
        many += Entry(true, 0, 0, 0, 0, 1);
    EXPECT_EQ(CatalogueSlots(many, true, 0).size(), 16u);
    // 300 bytes hold one whole entry of a and part of the second, and the partial entry yields no
    // slot.
    EXPECT_EQ(CatalogueSlots(a.left(300), true, 0).size(), 1u);
}

TEST(FileSlotTimes, StartLengthAndEndOfAFile)
{
    // 5000000 samples at a rate of 1000 per second last 5000 s, which is 01:23:20. The start falls
    // at midnight, so it is printed as a date only.
    TFileSlot demo{0, 5000000, 1000, March2024, 1};
    EXPECT_DOUBLE_EQ(FileStartDay(demo), UnixToDayCount(March2024));
    EXPECT_NEAR((FileEndDay(demo) - FileStartDay(demo)) * 86400.0, 5000.0, 1e-6);
    EXPECT_EQ(FileSlotText(&demo), QStringLiteral("01.03.2024 - 01.03.2024 01:23:20"));

    TFileSlot noRate = demo;
    noRate.Rate = 0;
    // A rate of 0 gives a length of zero instead of a division. The end then equals the start, and
    // both print as dates.
    EXPECT_EQ(FileLengthDays(noRate), 0.0);
    EXPECT_EQ(FileSlotText(&noRate), QStringLiteral("01.03.2024 - 01.03.2024"));

    TFileSlot backwards = demo;
    backwards.LastSample = -1;
    // A LastSample below FirstSample gives a huge length. The end is clamped to LastCatalogueDay
    // and printed as the last second of year 9999.
    EXPECT_GT(FileLengthDays(backwards), 1e11);
    EXPECT_EQ(FileEndDay(backwards), LastCatalogueDay);
    EXPECT_EQ(FileSlotText(&backwards), QStringLiteral("01.03.2024 - 31.12.9999 23:59:59"));

    // 1000 samples at 1000 per second last one second. A start that is not at midnight is printed
    // with its time.
    TFileSlot afternoon{0, 1000, 1000, March2024 + 13 * 3600 + 5, 1};
    EXPECT_EQ(FileSlotText(&afternoon), QStringLiteral("01.03.2024 13:00:05 - 01.03.2024 13:00:06"));

    TFileSlot deleted = demo;
    deleted.Valid = 0;
    // A slot with Valid 0 and a null slot give the same text.
    EXPECT_EQ(FileSlotText(&deleted), QStringLiteral("Файл удален"));
    EXPECT_EQ(FileSlotText(nullptr), QStringLiteral("Файл удален"));
}

// The bar position follows 120 * index / count for each non-final chunk: 0, 30 and 60. The last
// index completes and leaves the bar at 60. The chunk data is appended in arrival order.
TEST_F(LinkTest, FileChunksMoveTheBarAndCompleteOnTheLastIndex)
{
    const int i = AddOfflineRack();
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    Rack(i).FileStream = &file;
    QProgressBar bar;
    bar.setMaximum(120);
    SetTransferProgressBar(&bar);

    std::vector<std::pair<int32_t, int>> seen;
    for (int32_t index = 0; index < 4; ++index) {
        AwaitReply(i, cmdGetFileData);
        Dispatch(i, rplFileChunk, Block(9, 4, index, Data(index, 2)));
        seen.push_back({Rack(i).ReplyStatus, bar.value()});
    }
    const std::vector<std::pair<int32_t, int>> expected = {
        {rsDone, 0}, {rsDone, 30}, {rsDone, 60}, {rsComplete, 60}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(file.data(), QByteArray("AABBCCDD"));

    // A count of 0 or 1 completes on index 0.
    for (int32_t count : {0, 1}) {
        AwaitReply(i, cmdGetFileData);
        Dispatch(i, rplFileChunk, Block(9, count, 0, Data(0)));
        EXPECT_EQ(Rack(i).ReplyStatus, rsComplete) << count;
    }
    AwaitReply(i, cmdGetFileData);
    // A payload shorter than a block header is dropped and the status stays rsWaiting. A single
    // 0xFF byte is the refusal.
    Dispatch(i, rplFileChunk, QByteArray(11, '\0'));
    EXPECT_EQ(Rack(i).ReplyStatus, rsWaiting);
    Dispatch(i, rplFileChunk, QByteArray(1, '\xFF'));
    EXPECT_EQ(Rack(i).ReplyStatus, rsRefused);

    EndAwaitReply(i);
    Rack(i).FileStream = nullptr;
    SetTransferProgressBar(nullptr);
}

// Index 2 of 3 gives 120 * 2 / 3 = 80. A negative ratio such as -5/3 is pinned to 0, and -5/-3 is
// pinned to the maximum of 120. Extreme values land on the bar without overflow. Unlike catalogue
// blocks, a non-positive count completes a file chunk at once. For a count of INT32_MAX, only the
// last index, INT32_MAX-1, completes.
TEST(FileChunkBar, PositionStaysOnTheBarWhateverTheHeaderSays)
{
    struct Case {
        int32_t Index, Count;
        int Position;
    } cases[] = {{1, 4, 30}, {2, 3, 80}, {-5, 3, 0}, {-5, -3, 120}, {-3, 0, 0},
                 {INT32_MIN, INT32_MAX, 0}, {0, INT32_MAX, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FileChunkBarPosition(120, c.Index, c.Count), c.Position) << c.Index << "/" << c.Count;
    EXPECT_FALSE(FileChunkCompletes(INT32_MAX - 2, INT32_MAX));
    EXPECT_TRUE(FileChunkCompletes(INT32_MAX - 1, INT32_MAX));
    EXPECT_TRUE(FileChunkCompletes(0, INT32_MIN));
}

TEST_F(LinkTest, FileDataWithoutAFileStreamIsReportedOncePerConnection)
{
    const int i = AddOfflineRack();
    // Exactly one notice is expected for the three chunks.
    Prompted.ExpectNotice();
    // Without a FileStream, each chunk is reported rsComplete at once, even index 0 of 4.
    for (int32_t index = 0; index < 3; ++index) {
        AwaitReply(i, cmdGetFileData);
        Dispatch(i, rplFileChunk, Block(9, 4, index, Data(index)));
        EXPECT_EQ(Rack(i).ReplyStatus, rsComplete);
    }
    EXPECT_EQ(Prompted.Count(PromptKind::Notice), 1u);
    EXPECT_EQ(Prompted.Records().back().Text,
              QStringLiteral("Файловый поток не был создан!\nОбратитесь к разработчику!"));
    EndAwaitReply(i);
}

TEST_F(LinkTest, AReconnectReportsAMissingFileStreamAgain)
{
    FakeCluster fake;
    fake.SetFault(FakeCluster::Fault::Silent);
    ASSERT_TRUE(fake.Start());
    const int i = AddRack(fake);
    ASSERT_TRUE(Connect(i, fake));
    // One notice is expected for each connection.
    Prompted.ExpectNotice().ExpectNotice();
    fake.SendReply(rplFileChunk, Block(9, 2, 0, Data(0)));
    fake.SendReply(rplFileChunk, Block(9, 2, 1, Data(1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Prompted.Count(PromptKind::Notice) == 1; }, 3000));
    // Closing and reconnecting re-arms the report, so the next chunk raises a second notice.
    Rack(i).ControlSocket->Close();
    ASSERT_TRUE(Connect(i, fake));
    fake.SendReply(rplFileChunk, Block(9, 2, 0, Data(0)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Prompted.Count(PromptKind::Notice) == 2; }, 3000));
}

TEST(StationErrorList, InterfaceThenSystemErrorsByTheStationsKind)
{
    // The 8-byte type tag picks the table of system-error texts, and all eight bytes are compared.
    auto station = [](const char* tag, uint32_t interfaceErrors, uint32_t systemErrors) {
        TStationState s;
        s.SetTypeTag(QByteArray(tag, 8));
        s.SetInterfaceErrors(interfaceErrors);
        s.SetSystemErrors(systemErrors);
        return s;
    };
    const QString head1 = QStringLiteral("Ошибки работы Станции (передает Интерфейс):");
    const QString head2 = QStringLiteral("Системные ошибки (передает Регистратор):");
    const QString none = QStringLiteral(" - отсутствуют");
    struct Case {
        const char* Name;
        TStationState Station;
        QStringList Lines;
    } cases[] = {
        {"interface bits 0 and 2", station("xr5  341", 5, 0),
         {head1, InterfaceErrorText[0], InterfaceErrorText[2], "", head2, none}},
        {"only bit 16 is no interface error", station("xr5  341", 0x10000, 0),
         {head1, none, "", head2, none}},
        {"banks 0 and 1 with failure type 2", station("xr5  341", 0, 0x203),
         {head1, none, "", head2, BankFailText[0], BankFailText[1], FailTypeText[2]}},
        {"a failure type without a bank", station("xr5  341", 0, 0x200),
         {head1, none, "", head2, none}},
        {"failure type 5 has no text", station("other\0\0\0", 0, 0x501),
         {head1, none, "", head2, BankFailText[0]}},
        {"table A kind by all eight bytes", station("xr5  34\0", 0, (1u << 24) | 1u),
         {head1, none, "", head2, SystemErrorText[0], SystemErrorText[24]}},
        {"table A kind with no bit of its table", station("xr5  34\0", 0, 1u << 30),
         {head1, none, "", head2, none}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StationErrorLines(c.Station), c.Lines) << c.Name;
}
