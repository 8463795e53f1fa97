// The time port: one 24-byte reply per read, carrying the demo's Unix time,
// or -1 while a station tunes its generator.
#include "DemoTestSupport.h"

#include <QSpinBox>
#include <QTcpSocket>
#include <QTest>

namespace {

const QByteArray TimeRequest = QByteArray::fromHex("AA551600FD00000100FF0C000D00000002000000" "00000000");

QByteArray AskTime(quint16 port)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    // A failed connection gives an empty reply, which then fails the comparison instead of making
    // the test hang.
    if (!s.waitForConnected(WaitBoundMs))
        return {};
    s.write(TimeRequest);
    QByteArray reply;
    (void)QTest::qWaitFor(
        [&] {
            reply += s.readAll();
            return reply.size() >= 24;
        },
        WaitBoundMs);
    return reply;
}

QByteArray ExpectedReply(int32_t t)
{
    // The time goes out little-endian, so -1 becomes four 0xFF bytes.
    const auto u = static_cast<uint32_t>(t);
    const uint8_t b[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8),
                          static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 24)};
    // The check byte XORs 0x7F with the four time bytes; for -1 the four 0xFF bytes cancel and it
    // stays 0x7F, which the tuning test checks directly.
    const uint8_t check = 0x7F ^ b[0] ^ b[1] ^ b[2] ^ b[3];
    QByteArray r = QByteArray::fromHex("AA551600");
    r += static_cast<char>(check);
    r += QByteArray::fromHex("00000100FF0C008D000000");
    r += QByteArray(reinterpret_cast<const char*>(b), 4);
    // The header, check byte, eleven fixed bytes, four time bytes and four zero bytes make up the
    // 24.
    r += QByteArray(4, '\0');
    return r;
}

} // namespace

TEST_F(DemoServerTest, TimePortAnswersTheDemoTimeInTwentyFourBytes)
{
    const QByteArray reply = AskTime(form_->TimePort());
    const int32_t now = static_cast<int32_t>(clock_->LocalUnixSeconds() - 10800);
    EXPECT_EQ(reply.toHex(), ExpectedReply(now).toHex());
}

TEST_F(DemoServerTest, TimePortAnswersMinusOneWhileAStationTunes)
{
    WithTable([this](TStationTable& t) {
        t[0].StateRecord.SetGeneratorState(GenTuning);
        form_->ClientThread->TuningActive = true;
    });
    const QByteArray reply = AskTime(form_->TimePort());
    EXPECT_EQ(reply.toHex(), ExpectedReply(-1).toHex());
    EXPECT_EQ(static_cast<uint8_t>(reply[4]), 0x7F);
}

TEST_F(DemoServerTest, DroppingTheTuningStationEndsTheUnknownTime)
{
    SetCount(4);
    WithTable([this](TStationTable& t) {
        t[0].StateRecord.SetGeneratorState(GenReady);
        t[3].StateRecord.SetGeneratorState(GenTuning);
        form_->ClientThread->TuningActive = true;
    });
    // Dropping station 3, the tuning one, clears TuningActive, relabels the ready station GenNoPps
    // and brings the real time back to the port.
    SetCount(3);
    EXPECT_FALSE(form_->ClientThread->TuningActive);
    EXPECT_EQ(TableCopy()[0].StateRecord.GeneratorState(), GenNoPps);
    const QByteArray reply = AskTime(form_->TimePort());
    const int32_t now = static_cast<int32_t>(clock_->LocalUnixSeconds() - 10800);
    EXPECT_EQ(reply.toHex(), ExpectedReply(now).toHex());
}
