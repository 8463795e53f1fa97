/*
 * Checks the fixed 24-byte time request, the check byte of built replies, and their decoding. The
 * check byte sits at offset 4 and is the XOR of bytes 5 through 23.
 */
#include "TimePacket.h"

#include <gtest/gtest.h>

TEST(TimePacket, RequestIsTheFixedTwentyFourBytes)
{
    EXPECT_EQ(MakeTimeRequest(),
              QByteArray::fromHex("AA551600FD000001" "00FF0C000D000000" "0200000000000000"));
}

TEST(TimePacket, ReplyCheckByteAndDecode)
{
    struct Case {
        int32_t unix;
        uint8_t status;
    } cases[] = {{-1, 0}, {0, 0}, {0x01020304, 0}, {1765800000, 1}};
    for (const auto& c : cases) {
        const QByteArray r = MakeTimeReply(c.unix, c.status);
        ASSERT_EQ(r.size(), 24);
        const auto* p = reinterpret_cast<const uint8_t*>(r.constData());
        EXPECT_EQ(p[4], XorOfBytes(p, 5, 23));
        if (c.status == 0) {
            const auto u = static_cast<uint32_t>(c.unix);
            // With status 0 the other covered bytes XOR to 0x7F, so only the four time bytes
            // change the result. For -1 and for 0 the four equal bytes cancel, which leaves 0x7F.
            EXPECT_EQ(p[4], 0x7F ^ (u & 0xFF) ^ ((u >> 8) & 0xFF) ^ ((u >> 16) & 0xFF) ^ (u >> 24));
        }
        const TTimeReply d = DecodeTimeReply(p);
        EXPECT_EQ(d.UnixTime, c.unix);
        EXPECT_EQ(d.TimeStatus, c.status);
        EXPECT_EQ(d.TimeFunction, TimeFunctionReply);
    }
    EXPECT_EQ(static_cast<uint8_t>(MakeTimeReply(-1)[4]), 0x7F);
    EXPECT_EQ(static_cast<uint8_t>(MakeTimeReply(0)[4]), 0x7F);
}

TEST(TimePacket, TheCheckByteCoversEveryByteFromFiveToTheEnd)
{
    for (int k = 0; k < 24; ++k) {
        SCOPED_TRACE(k);
        uint8_t packet[24] = {};
        packet[k] = 0x5A;
        // A single 0x5A placed at each position in turn shows exactly which bytes are covered: 5
        // up to and including 23.
        EXPECT_EQ(XorOfBytes(packet, 5, 23), k >= 5 ? 0x5A : 0x00);
    }
    // Replies too, against a sum made here byte by byte.
    for (const int32_t unix : {0x01020304, -2, 1765800000}) {
        const QByteArray r = MakeTimeReply(unix, 1);
        // The XOR is recomputed here byte by byte, independently of XorOfBytes.
        uint8_t x = 0;
        for (int k = 5; k < 24; ++k)
            x ^= static_cast<uint8_t>(r[k]);
        EXPECT_EQ(static_cast<uint8_t>(r[4]), x) << unix;
    }
}
