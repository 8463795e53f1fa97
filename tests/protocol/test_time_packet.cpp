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
