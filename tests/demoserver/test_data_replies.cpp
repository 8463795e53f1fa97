// The requests answered with data instead of states: a station's catalogue,
// the station file in timed blocks, and the system configuration parameters.
#include "DemoReplies.h"
#include "DemoTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>
#include <sys/stat.h>

namespace {

// Packs each UTF-16 code unit low byte first, with no terminator and no byte-order mark; for
// example 'A' (0x0041) becomes 41 00, and a character outside the BMP comes out as its two
// surrogate units.
QByteArray Utf16(const QString& text)
{
    QByteArray b;
    for (QChar c : text) {
        b += static_cast<char>(c.unicode() & 0xFF);
        b += static_cast<char>(c.unicode() >> 8);
    }
    return b;
}

// The parameter read as the client lays it out.
QByteArray ParamRequest(int32_t station, const QString& name, int32_t charSize = 2,
                        std::optional<int32_t> nameLength = std::nullopt)
{
    // The fields, each a little-endian 32-bit word, are the station, the character size and the
    // name length in characters, followed by the name itself. nameLength defaults to the true
    // count, and overriding it lets a case claim a length the bytes do not back.
    return I32Bytes(station) + I32Bytes(charSize) +
           I32Bytes(nameLength.value_or(static_cast<int32_t>(name.size()))) + Utf16(name);
}

QByteArray FileBytes(int size)
{
    // Byte i holds i % 251, so the pattern repeats every 251 bytes. A block sent out of order or
    // shifted therefore changes the bytes that are compared.
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = static_cast<char>(i % 251);
    return b;
}

class DemoDataRepliesTest : public DemoServerTest {
protected:
    // Assigned in the constructor body, where dir_ already exists, so the path is in place before
    // DemoServerTest::SetUp runs.
    DemoDataRepliesTest() { stationFile_ = StationFilePath().toStdString(); }

    void SetUp() override
    {
        // Checked before the base SetUp, so no server is started when the temporary folder could
        // not be made.
        ASSERT_TRUE(dir_.isValid());
        DemoServerTest::SetUp();
        // Station numbers 256, 280 and 301. The 256 (0x100) shows up as 00010000 in the reply
        // prefixes checked below.
        SetCount(3);
        WithTable([](TStationTable& t) {
            t[0].StateRecord.SetStationNumber(256);
            t[1].StateRecord.SetStationNumber(280);
            t[2].StateRecord.SetStationNumber(301);
            // Distinct byte values, so any reordering of the stop time on its way to the wire
            // would change the bytes compared.
            t[0].Catalogue[3].SetStopTime(0x01020304u); // held bytes go out as held
        });
        client_ = Connect();
    }

    QString StationFilePath() const { return dir_.filePath(QStringLiteral("map1.log")); }

    void WriteStationFile(const QByteArray& bytes)
    {
        QFile f(StationFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // Nothing came for the request, and the access request behind it is
    // answered at once, without any wait of the worker.
    void ExpectNothingThenAccessAtOnce(const char* what)
    {
        // Counts the sleeps requested so far. If the first reply after the access request is code
        // 101 and no sleep was added, the earlier request produced no reply and started no delay.
        const size_t sleeps = clock_->Requested().size();
        client_->Send(AccessRequest(1));
        const auto r = client_->NextReply();
        ASSERT_TRUE(r) << what;
        EXPECT_EQ(r->Header.Code, 101u) << what;
        EXPECT_EQ(clock_->Requested().size(), sleeps) << what;
    }

    // Holds the station file for the whole test and removes it with the fixture.
    QTemporaryDir dir_;
    std::unique_ptr<TControlClient> client_;
};

} // namespace

TEST_F(DemoDataRepliesTest, CatalogueIsOneBlockOfTheSixteenEntriesAsHeld)
{
    client_->SendCommand(cmdGetCatalogue, I32Bytes(256));
    const auto r = client_->NextReply();
    ASSERT_TRUE(r);
    const QByteArray wire = WireBytes(*r);
    // 4120 bytes are a 12-byte header, a 12-byte prefix (station, block count 1, block index 0)
    // and 4096 bytes of entries. The header Length 0x100F (4111) is the payload plus 3.
    ASSERT_EQ(wire.size(), 4120);
    EXPECT_EQ(wire.left(24).toHex().toUpper(),
              "AA5500000F100000690000000001000001000000" "00000000");
    QByteArray held;
    const TStationTable table = TableCopy();
    for (const TCatalogueEntry& e : table[0].Catalogue)
        held += QByteArray(reinterpret_cast<const char*>(e.Data()), TCatalogueEntry::Size);
    EXPECT_EQ(wire.mid(24), held);
    // The catalogue is answered without any delay.
    EXPECT_TRUE(clock_->Requested().empty()) << "answered without a delay";
}

TEST_F(DemoDataRepliesTest, CatalogueOfAStationThatIsNotThereIsNeverSent)
{
    // Station 280 stays in the table but is marked not in use, which makes up the "powered off"
    // case.
    WithTable([](TStationTable& t) { t[1].InUse = 0; });
    struct Case {
        const char* what;
        int32_t number;
    };
    for (const Case& c : {Case{"unknown number", 999}, Case{"powered off", 280}}) {
        client_->SendCommand(cmdGetCatalogue, I32Bytes(c.number));
        ExpectNothingThenAccessAtOnce(c.what);
    }
    // Two stations with one number (the editor allows it): the last answers.
    WithTable([](TStationTable& t) {
        // Station 256 now appears at indexes 0 and 2, and the reply must come from index 2.
        t[2].StateRecord.SetStationNumber(256);
        t[2].Catalogue[0].SetWord0(0xA1B2C3D4u);
    });
    client_->SendCommand(cmdGetCatalogue, I32Bytes(256));
    const auto r = client_->NextReply();
    ASSERT_TRUE(r);
    // Payload bytes 12..15 are the first word of the first entry, after the 12-byte prefix; the
    // word is held as 0xA1B2C3D4 and goes out little-endian.
    EXPECT_EQ(r->Payload.mid(12, 4).toHex(), "d4c3b2a1");
}

TEST_F(DemoDataRepliesTest, StationFileGoesOutInBlocksOneSecondApart)
{
    struct Case {
        int fileSize;
        std::vector<uint32_t> lengths;
    };
    // Each length is Header.Length: 12 prefix bytes plus the chunk plus 3. For 3000 bytes that is
    // 1488 + 1488 + 24, giving 1503, 1503 and 12 + 24 + 3 = 39. Likewise 1489 splits into 1488 +
    // 1, and 1 byte gives 16.
    const Case cases[] = {
        {3000, {1503, 1503, 39}},
        {1488, {1503}},
        {1489, {1503, 16}},
        {1, {16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileSize);
        const QByteArray file = FileBytes(c.fileSize);
        WriteStationFile(file);
        // A number no station has still gets the blocks, with that number.
        for (int32_t number : {256, 4242}) {
            client_->SendCommand(cmdGetFileData, I32Bytes(number));
            QByteArray joined;
            for (size_t j = 0; j < c.lengths.size(); ++j) {
                // Every block, the first one included, waits a full FileBlockDelayMs. One
                // millisecond short of that, nothing may arrive within 20 ms; the final
                // millisecond releases the block.
                ASSERT_TRUE(clock_->WaitForSleeper());
                EXPECT_EQ(clock_->RemainingMs(), FileBlockDelayMs);
                clock_->Advance(FileBlockDelayMs - 1);
                EXPECT_FALSE(client_->NextReply(20)) << "block " << j << " came early";
                clock_->Advance(1);
                const auto r = client_->NextReply();
                ASSERT_TRUE(r) << "block " << j;
                EXPECT_EQ(r->Header.Code, 106u);
                EXPECT_EQ(r->Header.Length, c.lengths[j]);
                const auto* p = reinterpret_cast<const uint8_t*>(r->Payload.constData());
                EXPECT_EQ(le::GetI32(p), number);
                // Offset 4 holds the total block count and offset 8 the zero-based index of this
                // block.
                EXPECT_EQ(le::GetI32(p + 4), static_cast<int32_t>(c.lengths.size()));
                EXPECT_EQ(le::GetI32(p + 8), static_cast<int32_t>(j));
                joined += r->Payload.mid(12);
            }
            EXPECT_EQ(joined, file);
            // After the last block, no further wait is pending.
            ExpectNothingThenAccessAtOnce("after the last block");
        }
    }
    // The 3000-byte file's last block, byte for byte.
    WriteStationFile(FileBytes(3000));
    client_->SendCommand(cmdGetFileData, I32Bytes(256));
    QByteArray last;
    for (int j = 0; j < 3; ++j) {
        ASSERT_TRUE(clock_->WaitForSleeper());
        clock_->Advance(FileBlockDelayMs);
        const auto r = client_->NextReply();
        ASSERT_TRUE(r);
        last = WireBytes(*r);
    }
    // Length 0x27 (39), code 0x6A (106), station 256, 3 blocks, index 2. The data starts at 2976 =
    // 2 × 1488.
    EXPECT_EQ(last.left(24).toHex().toUpper(), "AA550000270000006A000000000100000300000002000000");
    EXPECT_EQ(last.mid(24), FileBytes(3000).mid(2976));
}

TEST_F(DemoDataRepliesTest, NoStationFileToSendGivesNothingAndTheWorkerGoesOn)
{
    struct Case {
        const char* what;
        std::function<void(const QString& path)> make;
    };
    const Case cases[] = {
        {"missing", [](const QString&) {}},
        {"empty",
         [](const QString& path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         }},
        {"a FIFO", [](const QString& path) { ASSERT_EQ(::mkfifo(qPrintable(path), 0600), 0); }},
        {"a folder", [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); }},
        {"larger than 16 MiB",
         [](const QString& path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // One byte over MaxStationFileBytes; the size alone decides the case.
             ASSERT_TRUE(f.resize(static_cast<qint64>(MaxStationFileBytes) + 1));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = StationFilePath();
        // Removes whatever the previous case left, whether a file, a FIFO or a folder, so each
        // case builds on an empty path.
        QFile::remove(path);
        QDir(path).removeRecursively();
        c.make(path);
        client_->SendCommand(cmdGetFileData, I32Bytes(256));
        ExpectNothingThenAccessAtOnce(c.what);
    }

    // The largest file that is still sent: its first block comes.
    const QString path = StationFilePath();
    QDir(path).removeRecursively();
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(static_cast<qint64>(MaxStationFileBytes)));
    }
    client_->SendCommand(cmdGetFileData, I32Bytes(256));
    ASSERT_TRUE(clock_->WaitForSleeper());
    clock_->Advance(FileBlockDelayMs);
    const auto r = client_->NextReply();
    ASSERT_TRUE(r);
    // Integer division plus one counts a final partial block, so this expects MaxStationFileBytes
    // not to be a multiple of FileBlockBytes. Only the first block is awaited.
    EXPECT_EQ(le::GetI32(reinterpret_cast<const uint8_t*>(r->Payload.constData()) + 4),
              static_cast<int32_t>(MaxStationFileBytes / FileBlockBytes + 1));
}

TEST_F(DemoDataRepliesTest, TransferEndsWhenItsClientIsNoLongerServed)
{
    enum class Gone { ClientCloses, NewerClientTakesOver };
    for (Gone how : {Gone::ClientCloses, Gone::NewerClientTakesOver}) {
        SCOPED_TRACE(how == Gone::ClientCloses ? "client closes" : "newer client takes over");
        // Ten full blocks, so the transfer is still running when its client goes.
        WriteStationFile(FileBytes(10 * 1488));
        auto first = Connect();
        first->SendCommand(cmdGetFileData, I32Bytes(256));
        ASSERT_TRUE(clock_->WaitForSleeper());
        clock_->Advance(FileBlockDelayMs);
        ASSERT_TRUE(first->NextReply());
        ASSERT_TRUE(clock_->WaitForSleeper()); // the wait for the second block

        if (how == Gone::ClientCloses)
            first->Close();
        auto next = Connect();
        next->Send(AccessRequest(1));
        // Waits until the server holds the whole 16-byte access request before the pending delay
        // ends. The reply that comes right after that delay then shows the worker moved on at
        // once.
        ASSERT_TRUE(WaitBuffered(FrameHeaderSize + 4));

        // The block under way is the last thing the gone client costs.
        const size_t sleeps = clock_->Requested().size();
        clock_->Advance(FileBlockDelayMs);
        const auto r = next->NextReply();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Header.Code, 101u);
        // The block that was being waited for is not followed by another wait, and the gone client
        // received only its first block.
        EXPECT_EQ(clock_->Requested().size(), sleeps) << "no further block waited for";
        if (how == Gone::NewerClientTakesOver) {
            EXPECT_TRUE(first->WaitClosedByServer());
        }
        EXPECT_EQ(first->RepliesReceived(), 1u);
    }
}

TEST_F(DemoDataRepliesTest, SystemConfigurationIsTheOneParameterBlockAnswered)
{
    const QString name = QStringLiteral("системной конфигурации.sub");
    QByteArray expected;
    // The whole 1180-byte reply is fixed: a 12-byte header (Length 0x493 = 1168 + 3, code 0x70)
    // and then 1168 payload bytes, including a 140-fold 8-byte group. The same bytes must come
    // whatever station the request names, as the -7 case shows.
    expected = QByteArray::fromHex("AA550000930400007000000000000000" "2C010000"
                                   "050000000500000005000000" "0100A034"
                                   "0000803F0000803F0000803F0000803F");
    for (int i = 0; i < 140; ++i)
        expected += QByteArray::fromHex("3332313000004000");
    expected += QByteArray::fromHex("0500000005000000");
    ASSERT_EQ(expected.size(), 1180);

    struct Case {
        const char* what;
        QByteArray payload;
        bool answered;
    };
    // Answered are the bare name, or the name right after a backslash, with 2-byte characters and
    // a length that fits. Also answered is the odd form of four bytes followed directly by the
    // bare name, where trailing bytes are ignored. Anything else, such as a wrong size, an
    // overlong or negative length, or a folder in the odd form, gets nothing.
    const Case cases[] = {
        {"the client's request",
         ParamRequest(256, QStringLiteral("0034332020357278\\") + name), true},
        {"the client's request for a station no one has",
         ParamRequest(-7, QStringLiteral("0034332020357278\\") + name), true},
        {"the client's request without a folder", ParamRequest(256, name), true},
        {"four bytes and the bare name", I32Bytes(0) + Utf16(name), true},
        {"four bytes, the bare name and a stray byte", I32Bytes(0) + Utf16(name) + "x", true},
        {"another file", ParamRequest(256, QStringLiteral("0034332020357278\\другое.sub")), false},
        {"the name inside another", ParamRequest(256, QStringLiteral("a\\x") + name), false},
        {"the name with more after it", ParamRequest(256, name + QStringLiteral(".bak")), false},
        {"one byte characters",
         ParamRequest(256, QStringLiteral("0034332020357278\\") + name, 1), false},
        {"name longer than the payload",
         ParamRequest(256, QStringLiteral("0034332020357278\\") + name, 2, 44), false},
        {"negative name length", ParamRequest(256, name, 2, -5), false},
        {"folder and name after four bytes",
         I32Bytes(0) + Utf16(QStringLiteral("0034332020357278\\") + name), false},
        {"four bytes only", I32Bytes(0), false},
    };
    // 110 = 12 header + 12 fixed payload bytes + 43 characters × 2 (a 17-character folder plus the
    // 26-character name).
    ASSERT_EQ(cases[0].payload.size() + 12, 110);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        client_->SendCommand(cmdReadParams, c.payload);
        if (!c.answered) {
            ExpectNothingThenAccessAtOnce(c.what);
            continue;
        }
        const auto r = client_->NextReply();
        ASSERT_TRUE(r);
        EXPECT_EQ(WireBytes(*r).toHex().toUpper(), expected.toHex().toUpper());
    }
    // No parameter request, answered or not, waits on the clock.
    EXPECT_TRUE(clock_->Requested().empty());
}
