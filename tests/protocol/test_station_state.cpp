/*
 * Checks that each TStationState accessor reads its field at a fixed offset and width in the raw
 * buffer, that setters write only their own bytes, and how TypeTag classifies the first eight
 * bytes. Patterned fills the record so that no two neighbouring bytes are equal. LeAt reads a
 * little-endian integer of a given width at an offset, which is the reference for every accessor.
 * A field read one byte off, or read with the wrong width, therefore gives a different number.
 */
#include "StationState.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A record whose every byte differs from its neighbours, so that a field read
// at a wrong offset or with the wrong size shows.
TStationState Patterned()
{
    TStationState s;
    for (size_t i = 0; i < TStationState::Size; ++i)
        s.Data()[i] = static_cast<uint8_t>(i * 7 + 3);
    return s;
}

uint64_t LeAt(const TStationState& s, size_t off, int size)
{
    uint64_t v = 0;
    for (int i = 0; i < size; ++i)
        v |= static_cast<uint64_t>(s.Data()[off + i]) << (8 * i);
    return v;
}

} // namespace

TEST(StationState, EveryFieldIsReadAtItsOffsetWithItsSize)
{
    const TStationState s = Patterned();
    // Signed accessors are cast to an unsigned type of the field's own width. A negative value
    // then compares equal to the zero-extended bytes LeAt returns, and is not lost to sign
    // extension.
    struct Field {
        const char* name;
        size_t off;
        int size;
        uint64_t value;
    } fields[] = {
        {"StationNumber", 16, 4, static_cast<uint32_t>(s.StationNumber())},
        {"ChargeLevel", 20, 4, static_cast<uint32_t>(s.ChargeLevel())},
        {"Pressure", 24, 4, static_cast<uint32_t>(s.Pressure())},
        {"StationTime", 28, 4, static_cast<uint32_t>(s.StationTime())},
        {"ClockError", 32, 4, static_cast<uint32_t>(s.ClockError())},
        {"SampleCount", 40, 8, static_cast<uint64_t>(s.SampleCount())},
        {"FreeMemory", 48, 4, static_cast<uint32_t>(s.FreeMemory())},
        {"FileCount", 52, 4, static_cast<uint32_t>(s.FileCount())},
        {"DownloadProgress", 56, 4, static_cast<uint32_t>(s.DownloadProgress())},
        {"ChargeCurrent", 60, 2, static_cast<uint16_t>(s.ChargeCurrent())},
        {"GeneratorState", 376, 1, s.GeneratorState()},
        {"GeneratorTuneTime", 400, 4, static_cast<uint32_t>(s.GeneratorTuneTime())},
        {"Charging", 408, 1, s.Charging()},
        {"RecordingState", 409, 1, static_cast<uint8_t>(s.RecordingState())},
        {"Downloading", 410, 1, s.Downloading()},
        {"InclinometerPresent", 411, 1, s.InclinometerPresent()},
        {"InclinometerCalibration", 412, 4, static_cast<uint32_t>(s.InclinometerCalibration())},
        {"LastStateTime", 421, 4, s.LastStateTime()},
        {"StateFlags", 425, 4, s.StateFlags()},
        {"StateErrors", 429, 4, s.StateErrors()},
        {"LastStateCode", 433, 2, s.LastStateCode()},
        {"LastStateExtra", 436, 4, s.LastStateExtra()},
        {"InterfaceErrors", 444, 4, s.InterfaceErrors()},
        {"SystemErrors", 448, 4, s.SystemErrors()},
    };
    for (const auto& f : fields)
        EXPECT_EQ(f.value, LeAt(s, f.off, f.size)) << f.name;
    // Doubles are compared through their bit patterns. A value read from the wrong bytes cannot
    // pass as NaN, or as a different encoding of an equal number.
    uint64_t q, fr;
    double dq = s.GeneratorQuality(), df = s.GeneratorFrequency();
    std::memcpy(&q, &dq, 8);
    std::memcpy(&fr, &df, 8);
    EXPECT_EQ(q, LeAt(s, 384, 8));
    EXPECT_EQ(fr, LeAt(s, 392, 8));
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(s.ChannelEnabled(c), s.Data()[318 + c]);
        EXPECT_EQ(s.ChannelMode(c), s.Data()[334 + c]);
        EXPECT_EQ(s.PreampPresent(c), s.Data()[350 + c]);
        // The gain table is 16 × 16 bytes from offset 62, one row of 16 channels per k, so it ends
        // at 318. The three per-channel arrays follow at 318, 334 and 350, 16 bytes each.
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(s.PreampGainTable(k, c), s.Data()[62 + k * 16 + c]);
    }
    EXPECT_EQ(s.TypeTag(), QByteArray(reinterpret_cast<const char*>(s.Data()), 8));
}

TEST(StationState, SignedFieldsAndSettersKeepReservedBytes)
{
    TStationState s = Patterned();
    const TStationState before = s;
    // The one-byte field holds -1 as 0xFF and reads it back signed.
    s.SetRecordingState(-1);
    EXPECT_EQ(s.Data()[409], 0xFF);
    EXPECT_EQ(s.RecordingState(), -1);
    s.SetSampleCount(-1);
    EXPECT_EQ(s.SampleCount(), -1);
    s.SetChargeCurrent(-25);
    EXPECT_EQ(s.ChargeCurrent(), -25);
    s.SetGeneratorQuality(-1.0);
    EXPECT_EQ(s.GeneratorQuality(), -1.0);
    s.SetStationNumber(0x01020304);
    EXPECT_EQ(s.Data()[16], 0x04);
    EXPECT_EQ(s.Data()[19], 0x01);
    // Reserved ranges stay byte for byte.
    const std::pair<size_t, size_t> reserved[] = {{8, 16},    {36, 40},  {366, 376}, {377, 384},
                                                  {404, 408}, {435, 436}, {440, 444}, {452, 456}};
    // Each range is half-open and lies between fields; for example, 36 to 40 sits between
    // ClockError and SampleCount. None of the setters above may touch these bytes.
    for (auto [from, to] : reserved)
        for (size_t i = from; i < to; ++i)
            EXPECT_EQ(s.Data()[i], before.Data()[i]) << i;
    // Round trip through bytes.
    EXPECT_EQ(TStationState::FromBytes(s.Data()), s);
}

TEST(StationState, LastStateBlockNeedsAllFiveStars)
{
    TStationState s;
    // A zero-filled record has no valid last-state block.
    EXPECT_FALSE(s.LastStateValid());
    s.SetLastStateStars(true);
    EXPECT_TRUE(s.LastStateValid());
    // A single non-star byte at 420, just before LastStateTime, makes the block invalid again.
    s.Data()[420] = '+';
    EXPECT_FALSE(s.LastStateValid());
}

TEST(TypeTag, KindsAndFolderName)
{
    struct Case {
        QByteArray tag;
        bool layoutA, errorTableA, family;
        const char* folder;
    } cases[] = {
        {QByteArray("xr5  341", 8), true, false, true, "0034332020357278"},
        {QByteArray("xr5  34\0", 8), false, true, true, "0034332020357278"},
        {QByteArray("xr5  34X", 8), false, false, true, "0034332020357278"},
        {QByteArray("xr5  35\0", 8), false, false, false, "0035332020357278"},
        {QByteArray("\x01\x00\x00\x00\x00\x00\xAB\xFF", 8), false, false, false,
         "00AB000000000001"},
    };
    // The folder name is the tag's bytes in hex from last to first, with the last byte replaced by
    // 00: \x01…\xAB\xFF gives "00AB000000000001". In these cases the family needs the first seven
    // bytes "xr5  34", layout A also needs an eighth byte '1', and error table A needs an eighth
    // byte of zero.
    for (const auto& c : cases) {
        TStationState s;
        s.SetTypeTag(c.tag);
        EXPECT_EQ(TypeTag::IsCatalogueLayoutA(s), c.layoutA) << c.tag.toHex().constData();
        EXPECT_EQ(TypeTag::IsSystemErrorTableA(s), c.errorTableA) << c.tag.toHex().constData();
        EXPECT_EQ(TypeTag::IsXr534Family(s), c.family) << c.tag.toHex().constData();
        EXPECT_EQ(TypeTag::KindFolderName(s), QString::fromLatin1(c.folder));
    }
}
