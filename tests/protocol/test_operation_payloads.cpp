/*
 * Checks the operation payloads byte for byte against whole expected frames, and checks the
 * decoders against short, padded and corrupted input. Hex turns spaced hex text into bytes. Unix
 * gives a UTC time in seconds. TwoBoxStart is one start record shared by the frame, round-trip and
 * count tests. Every frame is built with EncodeCommandFrame and compared whole, so a change in a
 * header word, a field's order or a field's width shows up as a byte mismatch.
 */
#include "OperationPayloads.h"
#include "ParamRequest.h"
#include "Protocol.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

QByteArray Hex(const char* hex)
{
    // The spaces are stripped first, so that expected bytes can be grouped by field in the test
    // text.
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

const uint8_t* Bytes(const QByteArray& a) { return reinterpret_cast<const uint8_t*>(a.constData()); }
size_t Size(const QByteArray& a) { return static_cast<size_t>(a.size()); }

int64_t Unix(int y, int mo, int d, int h, int mi)
{
    // The time is fixed to UTC, so the wire values below do not change with the machine's time
    // zone.
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC).toSecsSinceEpoch();
}

// Stations 3 and 7 at 500 Hz: box 0 with Kpga index 3, Kpreamp index 2 and the
// preamplifier on, box 1 with Kpga 6 and Kpreamp 0, inclinometer every 600 s
// starting at once, begin 10.03.2027 12:00, end 20.03.2027 18:30.
TStartRecord TwoBoxStart()
{
    TStartRecord r;
    r.SampleRate = 500;
    // StartChannel turns both gain indexes into gains: index 3 gives 8 and index 2 gives 4. The
    // channel therefore goes out as the bytes 01 08 04 00 01 in the expected frame.
    r.Channels[0] = StartChannel(TChannelRecord{1, 3, 2, 0, 1});
    r.Channels[1] = StartChannel(TChannelRecord{1, 6, 0, 0, 0});
    r.InclinometerPeriod = 600;
    // Only the begin time goes through WireBeginTime, which adds BeginOffsetSeconds. The end time
    // goes through WireTime alone.
    r.BeginTime = WireBeginTime(Unix(2027, 3, 10, 12, 0));
    r.EndTime = WireTime(Unix(2027, 3, 20, 18, 30));
    r.InclinometerStart = 0;
    r.UseInclinometer = 1;
    r.Stations = {3, 7};
    return r;
}

} // namespace

TEST(StartPayload, TwoStationsTwoBoxesGiveTheExactFrame)
{
    // The 12-byte header's second word is 0x74, which is the 116 payload bytes. The payload holds
    // the station count 2, the rate 0x1F4 = 500, and two 5-byte channels padded with 70 zero bytes
    // to 80. Then come the period 0x258 = 600, begin, end, start 0 and use 1, which makes 108
    // fixed bytes, followed by the stations 3 and 7.
    const QByteArray expected =
        Hex("55AA0000 74000000 67000000 02000000 F4010000 0108040001 0140010000") +
        QByteArray(70, '\0') +
        Hex("58020000 C063336C A8C59E6B 00000000 01000000 03000000 07000000");
    const QByteArray payload = EncodeStartPayload(TwoBoxStart());
    EXPECT_EQ(payload.size(), 116);
    EXPECT_EQ(EncodeCommandFrame(cmdStartRecording, payload), expected);
}

TEST(StartPayload, GainIndexesBecomeGainsAndNoSelectionSendsZero)
{
    struct Case {
        uint8_t Index;
        uint8_t Gain;
    } cases[] = {{0, 1}, {1, 2}, {3, 8}, {6, 64}, {7, 128}, {8, 0}, {200, 0}, {NoGainIndex, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(GainOfIndex(c.Index), c.Gain) << int(c.Index);
    const TChannelRecord box{1, NoGainIndex, 6, 3, 1};
    // Both gain fields are mapped: NoGainIndex becomes 0 and 6 becomes 64. The first, fourth and
    // fifth fields pass through unchanged.
    EXPECT_EQ(StartChannel(box), (TChannelRecord{1, 0, 64, 3, 1}));
}

TEST(StartPayload, BeginCarriesExactlyTheClustersOffset)
{
    const int64_t begin = Unix(2027, 3, 10, 12, 0);
    ASSERT_EQ(begin, 1804680000);
    // The wire value is 1804680000 + 123 × 86400 = 1804680000 + 10627200 = 1815307200, and
    // BeginFromWire subtracts the same amount back.
    EXPECT_EQ(WireBeginTime(begin), 1815307200);
    EXPECT_EQ(BeginFromWire(WireBeginTime(begin)), begin);
    EXPECT_EQ(BeginOffsetSeconds, 123 * 86400);
}

TEST(StartPayload, DecodesWhatItEncodes)
{
    const TStartRecord sent = TwoBoxStart();
    const QByteArray payload = EncodeStartPayload(sent);
    const auto got = DecodeStartPayload(Bytes(payload), Size(payload));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->SampleRate, 500);
    EXPECT_EQ(got->Channels, sent.Channels);
    EXPECT_EQ(got->InclinometerPeriod, 600);
    EXPECT_EQ(got->BeginTime, sent.BeginTime);
    EXPECT_EQ(got->EndTime, sent.EndTime);
    EXPECT_EQ(got->InclinometerStart, 0);
    EXPECT_EQ(got->UseInclinometer, 1);
    EXPECT_EQ(got->Stations, (std::vector<int32_t>{3, 7}));
}

TEST(StartPayload, ACountThatThePayloadDoesNotHoldIsNoRecord)
{
    const QByteArray good = EncodeStartPayload(TwoBoxStart());
    // The little-endian station count at payload offset 0 is overwritten, while the station
    // numbers behind it stay as they are.
    auto withCount = [&](int32_t count) {
        QByteArray p = good;
        p[0] = char(count & 0xFF);
        p[1] = char((count >> 8) & 0xFF);
        p[2] = char((count >> 16) & 0xFF);
        p[3] = char((count >> 24) & 0xFF);
        return p;
    };
    // A payload of 107 bytes is one byte short of the 108-byte fixed part. A count larger than the
    // numbers present, or a negative count, is refused. A smaller count decodes only that many
    // numbers, and spare trailing bytes are ignored.
    struct Case {
        const char* Name;
        QByteArray Payload;
        bool Decodes;
        size_t Stations;
    } cases[] = {
        {"empty", QByteArray(), false, 0},
        {"fixed part one byte short", good.left(107), false, 0},
        {"no stations", EncodeStartPayload(TStartRecord{}), true, 0},
        {"one number short", good.left(good.size() - 1), false, 0},
        {"count above the numbers", withCount(3), false, 0},
        {"count far above", withCount(0x7FFFFFFF), false, 0},
        {"negative count", withCount(-1), false, 0},
        {"fewer than follow", withCount(1), true, 1},
        {"bytes after the numbers", good + QByteArray(3, '\x11'), true, 2},
    };
    for (const auto& c : cases) {
        const auto got = DecodeStartPayload(Bytes(c.Payload), Size(c.Payload));
        EXPECT_EQ(got.has_value(), c.Decodes) << c.Name;
        if (got) {
            EXPECT_EQ(got->Stations.size(), c.Stations) << c.Name;
        }
    }
}

TEST(StationNumbersPayload, StopAndOneStationOperationsHaveExactFrames)
{
    // The payload here is only the numbers, and the header's length word 08 shows its 8 bytes.
    EXPECT_EQ(EncodeCommandFrame(cmdStopRecording, EncodeStationNumbers({3, 7})),
              Hex("55AA0000 08000000 68000000 03000000 07000000"));
    // These three frames differ only in the third header word. Station 1201 is 0x4B1, which is
    // sent as B1040000.
    struct Case {
        int Command;
        const char* Frame;
    } cases[] = {
        {cmdCancelDownload, "55AA0000 04000000 73000000 B1040000"},
        {cmdPauseDownload, "55AA0000 04000000 74000000 B1040000"},
        {cmdPowerOff, "55AA0000 04000000 7C000000 B1040000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeCommandFrame(c.Command, EncodeStationNumbers({1201})), Hex(c.Frame))
            << c.Command;
}

TEST(StationNumbersPayload, CountComesFromTheLengthAndAPartNumberIsIgnored)
{
    // These are 14 bytes, so the count is 14 / 4 = 3 and the last two bytes are dropped. FFFFFFFF
    // reads as -1, and a 3-byte length gives no numbers at all.
    const QByteArray p = Hex("03000000 07000000 FFFFFFFF 0102");
    EXPECT_EQ(DecodeStationNumbers(Bytes(p), Size(p)), (std::vector<int32_t>{3, 7, -1}));
    EXPECT_TRUE(DecodeStationNumbers(Bytes(p), 3).empty());
    EXPECT_TRUE(DecodeStationNumbers(nullptr, 0).empty());
}

TEST(DownloadPayload, RangeAndTwoStationsGiveTheExactFrame)
{
    TDownloadRange r;
    r.RangeBegin = WireTime(Unix(2026, 12, 1, 0, 0));
    r.RangeEnd = WireTime(Unix(2026, 12, 15, 12, 0));
    r.Stations = {1201, 1202};
    EXPECT_EQ(EncodeCommandFrame(cmdStartDownload, EncodeDownloadPayload(r)),
              Hex("55AA0000 10000000 6F000000 000E0E6B C02B216B B1040000 B2040000"));
}

TEST(DownloadPayload, DecoderTakesTheCountFromTheLength)
{
    // The 17 bytes are begin, end, two stations and one spare byte. A size of 15 yields 8 + 4
    // bytes with three ignored. A size below 8 has no room for the range and gives no record.
    const QByteArray p = Hex("000E0E6B C02B216B B1040000 B2040000 AA");
    struct Case {
        size_t Size;
        bool Decodes;
        size_t Stations;
    } cases[] = {{0, false, 0}, {7, false, 0}, {8, true, 0}, {15, true, 1}, {17, true, 2}};
    for (const auto& c : cases) {
        const auto got = DecodeDownloadPayload(Bytes(p), c.Size);
        EXPECT_EQ(got.has_value(), c.Decodes) << c.Size;
        if (got) {
            EXPECT_EQ(got->RangeBegin, 0x6B0E0E00) << c.Size;
            EXPECT_EQ(got->RangeEnd, 0x6B212BC0) << c.Size;
            EXPECT_EQ(got->Stations.size(), c.Stations) << c.Size;
        }
    }
}

TEST(WireTimes, TheLowThirtyTwoBitsAreSent)
{
    // WireTime keeps only the low 32 bits, read as signed: 0x80000000 becomes INT32_MIN and
    // 0x100000005 becomes 5.
    EXPECT_EQ(WireTime(-1), -1);
    EXPECT_EQ(WireTime(0x7FFFFFFF), 0x7FFFFFFF);
    EXPECT_EQ(WireTime(0x80000000LL), INT32_MIN);
    EXPECT_EQ(WireTime(0x100000005LL), 5);
}

TEST(ParamRequestPayload, StationAndItemGiveTheExactFrame)
{
    const QString item = QStringLiteral("0034332020357278\\системной конфигурации.sub");
    ASSERT_EQ(item.size(), 43);
    // The payload is 0x62 = 98 bytes: station 256, the word 2, the character count 0x2B = 43, and
    // then 43 UTF-16LE units taking 86 bytes. With the 12-byte header the frame is 110 bytes.
    const QByteArray frame = EncodeCommandFrame(cmdReadParams, EncodeParamRequest({256, 2, item}));
    ASSERT_EQ(frame.size(), 110);
    EXPECT_EQ(frame.left(26), Hex("55 AA 00 00 62 00 00 00 70 00 00 00 00 01 00 00 02 00 00 00 "
                                  "2B 00 00 00 30 00"));
    // The separator stays a backslash, then "сис".
    EXPECT_EQ(frame.mid(24 + 2 * 16, 8), Hex("5C 00 41 04 38 04 41 04"));
    // The last four UTF-16LE units are ".sub", the end of the name.
    EXPECT_EQ(frame.right(8), Hex("2E 00 73 00 75 00 62 00"));
}

TEST(ParamRequestPayload, DecoderReadsNoNamePastThePayload)
{
    const QByteArray good = EncodeParamRequest({7, 2, QStringLiteral("AB\\c.sub")});
    size_t used = 0;
    // used reports how many bytes the request took, which here is the whole payload.
    const auto r = DecodeParamRequest(Bytes(good), Size(good), &used);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->StationNumber, 7);
    EXPECT_EQ(r->SubsystemName, QStringLiteral("AB\\c.sub"));
    EXPECT_EQ(used, Size(good));

    // Byte 8 is the low byte of the character count, and 0x7F there promises more characters than
    // follow. Byte 11 set to 0x80 makes the count negative. Byte 4 turns the word 2 into 4.
    // good.left(11) cuts through the count itself.
    QByteArray longName = good;
    longName[8] = char(0x7F);
    QByteArray negative = good;
    negative[11] = char(0x80);
    QByteArray wideChars = good;
    wideChars[4] = 4;
    for (const QByteArray& bad : {good.left(11), good.left(good.size() - 1), longName, negative,
                                  wideChars})
        EXPECT_FALSE(DecodeParamRequest(Bytes(bad), Size(bad))) << bad.toHex().constData();
}
