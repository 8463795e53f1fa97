/*
 * Tests the wire frames: a 12-byte little-endian header of magic, a field left at zero, a length
 * and a code, followed by the payload. Commands and replies use different magic and count their
 * lengths differently. It also tests the name tables of codes, refusal detection, and
 * FrameAssembler, which takes bytes in any chunking through Append and hands out frames through
 * Next until it reports NeedMore. The helpers feed a stream in fixed-size chunks and drain after
 * each one, so every test also checks that frames split across appends come out whole and in
 * order.
 */
#include "ByteOrder.h"
#include "FrameAssembler.h"
#include "Protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Taken {
    uint32_t Code;
    QByteArray Payload;
    bool operator==(const Taken& o) const { return Code == o.Code && Payload == o.Payload; }
};

std::vector<Taken> Drain(FrameAssembler& a)
{
    std::vector<Taken> out;
    FrameView f;
    FrameAssembler::Result r;
    // Any result other than Frame or NeedMore, such as Oversize, is skipped and draining goes on,
    // because the assembler continues past what it drops. Each payload is copied into a QByteArray
    // as soon as its frame comes out.
    while ((r = a.Next(f)) != FrameAssembler::Result::NeedMore) {
        if (r == FrameAssembler::Result::Frame)
            out.push_back({f.Header.Code,
                           QByteArray(reinterpret_cast<const char*>(f.Payload),
                                      static_cast<qsizetype>(f.Size))});
    }
    return out;
}

std::vector<Taken> Feed(FrameDirection dir, const QByteArray& stream, size_t chunk)
{
    FrameAssembler a(dir);
    std::vector<Taken> out;
    // A chunk of stream.size() feeds the whole stream at once, and a chunk of 1 feeds it byte by
    // byte. The last chunk is shortened to the bytes left.
    for (qsizetype i = 0; i < stream.size(); i += static_cast<qsizetype>(chunk)) {
        const auto n = std::min<qsizetype>(static_cast<qsizetype>(chunk), stream.size() - i);
        a.Append(stream.constData() + i, static_cast<size_t>(n));
        auto got = Drain(a);
        out.insert(out.end(), got.begin(), got.end());
    }
    return out;
}

QByteArray RawHeader(uint16_t magic, uint32_t length, uint32_t code)
{
    // The encoders are bypassed here so a test can write any magic and any length, including
    // lengths the encoders never produce.
    QByteArray h(12, '\0');
    EncodeFrameHeader(TFrameHeader{magic, 0, length, code}, reinterpret_cast<uint8_t*>(h.data()));
    return h;
}

QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

} // namespace

TEST(FrameEncoding, RequestAccessAtLevelOneHasExactBytes)
{
    // The payload is the level 1 as a little-endian int32. In the header, a command's length is 4,
    // the payload size, and the code is 0x65, which is 101.
    QByteArray payload(4, '\0');
    le::PutI32(reinterpret_cast<uint8_t*>(payload.data()), 1);
    EXPECT_EQ(EncodeCommandFrame(cmdRequestAccess, payload),
              Hex("55 AA 00 00 04 00 00 00 65 00 00 00 01 00 00 00"));
}

TEST(FrameEncoding, CommandsAndRepliesCountTheirLengthsDifferently)
{
    // A command's length counts only its payload, while a reply's counts its payload plus 3. So an
    // empty reply has length 3, and a reply with a four-byte payload has length 7. The two magic
    // bytes come in opposite orders for the two directions.
    EXPECT_EQ(EncodeCommandFrame(cmdGetStationStates), Hex("55 AA 00 00 00 00 00 00 66 00 00 00"));
    EXPECT_EQ(EncodeReplyFrame(rplStationStates), Hex("AA 55 00 00 03 00 00 00 66 00 00 00"));
    EXPECT_EQ(EncodeReplyFrame(rplAccessReply, Hex("02 00 00 00")),
              Hex("AA 55 00 00 07 00 00 00 65 00 00 00 02 00 00 00"));
}

TEST(FrameEncoding, CommandNumbersSkipFourteenAndTwentyThree)
{
    // Only 1 to 24, without 14 and 23, are server commands, and only those have a name; every
    // other number gives an empty name. Reply names stop short of 99 and 125, while 114 and 123
    // are named.
    for (int n = -1; n <= 26; ++n) {
        const bool expected = n >= 1 && n <= 24 && n != 14 && n != 23;
        EXPECT_EQ(IsServerCommand(n), expected) << n;
        EXPECT_EQ(std::string(CommandName(n)).empty(), !expected) << n;
    }
    EXPECT_STREQ(CommandName(cmdPowerOff), "cmdPowerOff");
    EXPECT_STREQ(ReplyCodeName(114), "rplClusterNotice");
    EXPECT_STREQ(ReplyCodeName(123), "rplReserved");
    EXPECT_STREQ(ReplyCodeName(99), "");
    EXPECT_STREQ(ReplyCodeName(125), "");
}

TEST(FrameEncoding, ConfirmationCodes)
{
    const std::vector<uint32_t> confirmations = {103, 104, 107, 108, 109, 110, 111, 115,
                                                 116, 117, 118, 119, 120, 121, 122, 124};
    // The loop runs from 95 to 129, so every code outside the list, including neighbours such as
    // 105, 106, 112 and 123, must give false.
    for (uint32_t c = 95; c < 130; ++c) {
        const bool expected =
            std::find(confirmations.begin(), confirmations.end(), c) != confirmations.end();
        EXPECT_EQ(IsConfirmationCode(c), expected) << c;
    }
}

TEST(Refusal, OnlyAOneByteFFOnTheThreeRequestReplies)
{
    const uint8_t ff[] = {0xFF, 0x00};
    const uint8_t zero[] = {0x00};
    struct Case {
        uint32_t code;
        const uint8_t* payload;
        size_t size;
        bool refusal;
    } cases[] = {
        {105, ff, 1, true},   {106, ff, 1, true},    {112, ff, 1, true},
        {105, ff, 2, false},  {105, zero, 1, false}, {112, ff, 0, false},
        {102, ff, 1, false},  {113, ff, 1, false},   {101, ff, 1, false},
    };
    // A refusal is only codes 105, 106 and 112 carrying exactly one byte that is 0xFF. A longer
    // payload starting with FF, a zero byte, an empty payload, or the same byte on another code is
    // not one.
    for (const auto& c : cases)
        EXPECT_EQ(IsRefusal(c.code, c.payload, c.size), c.refusal) << c.code << "/" << c.size;
}

TEST(FrameAssembler, TwoFramesInOneChunkComeOutInOrder)
{
    // Both frames arrive in a single Append, and Drain must hand out both before it reports
    // NeedMore.
    const QByteArray stream = EncodeReplyFrame(101, Hex("01 00 00 00")) + EncodeReplyFrame(102);
    const auto got = Feed(FrameDirection::ToClient, stream, stream.size());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (Taken{101, Hex("01 00 00 00")}));
    EXPECT_EQ(got[1], (Taken{102, {}}));
}

TEST(FrameAssembler, AStreamCutAtEveryBytePositionGivesTheSameFrames)
{
    QByteArray big(456 * 3, '\x5A');
    const QByteArray stream = EncodeReplyFrame(102, big) + EncodeReplyFrame(114, Hex("01 02")) +
                              EncodeReplyFrame(101, Hex("03 00 00 00"));
    const std::vector<Taken> expected = {{102, big}, {114, Hex("01 02")}, {101, Hex("03 00 00 00")}};
    // Each cut splits the stream into two appends, so over the loop the split falls inside
    // headers, inside the 1368-byte payload and on frame boundaries. After the last frame the
    // assembler must be Idle, holding no partial frame.
    for (qsizetype cut = 1; cut < stream.size(); ++cut) {
        FrameAssembler a(FrameDirection::ToClient);
        a.Append(stream.constData(), static_cast<size_t>(cut));
        auto got = Drain(a);
        a.Append(stream.constData() + cut, static_cast<size_t>(stream.size() - cut));
        auto rest = Drain(a);
        got.insert(got.end(), rest.begin(), rest.end());
        ASSERT_EQ(got, expected) << "cut at " << cut;
        EXPECT_TRUE(a.Idle());
    }
    EXPECT_EQ(Feed(FrameDirection::ToClient, stream, 1), expected);
}

TEST(FrameAssembler, DropsWhatMustNotBeDispatched)
{
    const QByteArray good = EncodeReplyFrame(101, Hex("00 00 00 00"));
    struct Case {
        const char* what;
        QByteArray bad;
    } cases[] = {
        // A command's magic on a reply stream still owns Length - 3 payload bytes.
        {"wrong magic", RawHeader(CommandMagic, 3 + 5, 102) + QByteArray(5, '\xAA')},
        {"code 100", EncodeReplyFrame(100, Hex("01 02 03"))},
        {"code 123", EncodeReplyFrame(123, Hex("01"))},
        {"code 99", EncodeReplyFrame(99, Hex("55 AA 00 00"))},
        {"code 125", EncodeReplyFrame(125, {})},
        {"length 0", RawHeader(ReplyMagic, 0, 102)},
        {"length 1", RawHeader(ReplyMagic, 1, 102)},
        {"length 2", RawHeader(ReplyMagic, 2, 101)},
    };
    for (const auto& c : cases) {
        // Each bad frame comes before a good one, and the good one must still come out under every
        // chunking. So the assembler has to skip exactly the bytes the bad frame owns and carry on
        // after them. The code 99 payload starts like a command header and must be skipped as
        // payload. Headers with lengths 0 to 2 are too short for a reply and are dropped.
        const QByteArray stream = c.bad + good;
        for (size_t chunk : {size_t(1), size_t(7), static_cast<size_t>(stream.size())}) {
            auto got = Feed(FrameDirection::ToClient, stream, chunk);
            // Codes 100 and 123 are valid frames that the reader discards itself.
            const bool passesThrough = QByteArray(c.what) == "code 100" ||
                                       QByteArray(c.what) == "code 123";
            ASSERT_EQ(got.size(), passesThrough ? 2u : 1u) << c.what << " chunk " << chunk;
            EXPECT_EQ(got.back(), (Taken{101, Hex("00 00 00 00")})) << c.what;
        }
    }
}

TEST(FrameAssembler, CommandStreamUsesThePlainLength)
{
    const QByteArray stream = EncodeCommandFrame(cmdRequestAccess, Hex("03 00 00 00")) +
                              RawHeader(ReplyMagic, 2, 102) + Hex("FF FF") +
                              RawHeader(CommandMagic, 0, 114) + RawHeader(CommandMagic, 0, 125) +
                              EncodeCommandFrame(cmdGetStationStates);
    // On a command stream, the length is the payload size alone. The reply-magic header is dropped
    // together with the two FF bytes after it, and so is code 125; code 114 passes through.
    const auto got = Feed(FrameDirection::ToCluster, stream, 3);
    ASSERT_EQ(got.size(), 3u); // 101, 114 (in range for a Cluster's reader), 102
    EXPECT_EQ(got[0], (Taken{101, Hex("03 00 00 00")}));
    EXPECT_EQ(got[1].Code, 114u);
    EXPECT_EQ(got[2], (Taken{102, {}}));
}

TEST(FrameAssembler, AHugeLengthIsCountedAwayWithoutBeingStored)
{
    // The cap is 1024 bytes. A larger length is reported once as Oversize, and after that its
    // payload is counted down as it arrives rather than kept. 256 KiB of a 4 GiB payload still
    // leaves the assembler inside the frame, so it reports NeedMore and is not Idle.
    FrameAssembler a(FrameDirection::ToClient, 1024);
    const QByteArray header = RawHeader(ReplyMagic, 0xFFFFFFFFu, 102);
    a.Append(header.constData(), header.size());
    FrameView f;
    EXPECT_EQ(a.Next(f), FrameAssembler::Result::Oversize);
    // Feed 64 KiB of its payload; nothing is buffered.
    QByteArray filler(65536, '\x11');
    for (int i = 0; i < 4; ++i)
        a.Append(filler.constData(), filler.size());
    EXPECT_EQ(a.Buffered(), 0u);
    EXPECT_EQ(a.Next(f), FrameAssembler::Result::NeedMore);
    EXPECT_FALSE(a.Idle());
}

TEST(FrameAssembler, AFrameJustAboveTheCapIsSkippedAndTheNextOneRead)
{
    // With a cap of 16, the 17-byte payload is over it and is skipped by exactly its size. The
    // 16-byte frame right after it then comes out whole, so a payload equal to the cap is allowed.
    FrameAssembler a(FrameDirection::ToClient, 16);
    const QByteArray stream = EncodeReplyFrame(102, QByteArray(17, 'x')) +
                              EncodeReplyFrame(102, QByteArray(16, 'y'));
    a.Append(stream.constData(), stream.size());
    FrameView f;
    EXPECT_EQ(a.Next(f), FrameAssembler::Result::Oversize);
    ASSERT_EQ(a.Next(f), FrameAssembler::Result::Frame);
    EXPECT_EQ(f.Size, 16u);
    EXPECT_EQ(f.Payload[0], 'y');
}

TEST(ClusterNotice, DecodesAndRejectsMalformedNotices)
{
    const QString text = QStringLiteral("Тест");
    // A flags value of 3 sets both the show and the archive flags. The fixed part is at least 12
    // bytes: 11 bytes are refused. The text byte count is an int32 at offset 4, and the character
    // size is an int32 at offset 8 that must be 2.
    const QByteArray good = EncodeClusterNotice(3, text);
    auto n = DecodeClusterNotice(reinterpret_cast<const uint8_t*>(good.constData()), good.size());
    ASSERT_TRUE(n);
    EXPECT_EQ(n->Text, text);
    EXPECT_TRUE(n->ShowFlag());
    EXPECT_TRUE(n->ArchiveFlag());

    auto decode = [](const QByteArray& b) {
        return DecodeClusterNotice(reinterpret_cast<const uint8_t*>(b.constData()), b.size());
    };
    // Shorter than the fixed part.
    EXPECT_FALSE(decode(good.left(11)));
    // CharSize other than 2.
    QByteArray wide = good;
    le::PutI32(reinterpret_cast<uint8_t*>(wide.data()) + 8, 0);
    EXPECT_FALSE(decode(wide));
    // TextBytes promising more than is there: clamped to what came.
    QByteArray lying = good;
    le::PutI32(reinterpret_cast<uint8_t*>(lying.data()) + 4, 1000);
    ASSERT_TRUE(decode(lying));
    EXPECT_EQ(decode(lying)->Text, text);
    // An odd byte count and a negative one.
    QByteArray odd = good;
    // A byte count is cut down to whole two-byte characters: 3 bytes give one character, and a
    // negative count gives empty text.
    le::PutI32(reinterpret_cast<uint8_t*>(odd.data()) + 4, 3);
    EXPECT_EQ(decode(odd)->Text, text.left(1));
    QByteArray negative = good;
    le::PutI32(reinterpret_cast<uint8_t*>(negative.data()) + 4, -8);
    EXPECT_EQ(decode(negative)->Text, QString());
}
