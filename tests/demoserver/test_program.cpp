// The program as the client meets it: found by its window title, answering on
// the fixed ports, refusing to run twice, and closing on SIGTERM.
#include "DemoProcess.h"
#include "Protocol.h"
#include "WindowPresence.h"

#include <QFileInfo>
#include <QLockFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr quint16 ControlPort = 20428;
constexpr quint16 TimePort = 13001;
constexpr int StartBoundMs = 10000;

const QString Program = QStringLiteral(OSLAN_BUILD_DIR "/DemoServer/Oslan DemoServer");

bool PortFree(quint16 port)
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, port);
}

QByteArray Exchange(quint16 port, const QByteArray& request, qsizetype replySize)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    if (!s.waitForConnected(StartBoundMs))
        return {};
    s.write(request);
    QByteArray reply;
    (void)QTest::qWaitFor(
        [&] {
            reply += s.readAll();
            return reply.size() >= replySize;
        },
        StartBoundMs);
    return reply;
}

} // namespace

TEST(DemoProgram, ServesBothPortsAndClosesOnSigterm)
{
    if (!QFileInfo::exists(Program))
        GTEST_SKIP() << "program not built";
    // Runs of this test on one machine take turns for the fixed ports.
    QLockFile turn(DemoPortsLockFile());
    if (!turn.tryLock(StartBoundMs))
        GTEST_SKIP() << "another run holds the demo server's ports";
    const QString title = QStringLiteral("Демонстрационный Кластер");
    if (!PortFree(ControlPort) || !PortFree(TimePort) || WindowPresence::Exists(title))
        GTEST_SKIP() << "another demo server runs, or its ports are in use";

    TDemoProcess demo(Program);
    ASSERT_TRUE(demo.Start());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !demo.Running() || WindowPresence::Exists(title, 50); }, StartBoundMs));
    if (!demo.Running() && demo.ExitCode() != 0)
        GTEST_SKIP() << "the ports were taken between the check and the start";
    ASSERT_TRUE(demo.Running());

    QByteArray access(4, '\0');
    access[0] = 1;
    const QByteArray granted = Exchange(ControlPort, EncodeCommandFrame(cmdRequestAccess, access), 16);
    EXPECT_EQ(granted.toHex(), QByteArray("aa550000070000006500000001000000"));

    const QByteArray timeRequest =
        QByteArray::fromHex("AA551600FD00000100FF0C000D00000002000000" "00000000");
    const QByteArray time = Exchange(TimePort, timeRequest, 24);
    ASSERT_EQ(time.size(), 24);
    EXPECT_EQ(time.left(4).toHex(), QByteArray("aa551600"));
    EXPECT_EQ(time.mid(8, 8).toHex(), QByteArray("00ff0c008d000000"));

    // A second copy finds its ports taken and says so in its exit code.
    TDemoProcess second(Program);
    ASSERT_TRUE(second.Start());
    ASSERT_TRUE(second.WaitFinished(StartBoundMs));
    EXPECT_TRUE(second.ExitedNormally());
    EXPECT_NE(second.ExitCode(), 0);

    demo.Terminate();
    ASSERT_TRUE(demo.WaitFinished(StartBoundMs));
    EXPECT_TRUE(demo.ExitedNormally()) << "killed by the signal instead of closing";
    EXPECT_EQ(demo.ExitCode(), 0);
    EXPECT_FALSE(WindowPresence::Exists(title));
}
