// The program as the client meets it: found by its window title, answering on
// the fixed ports, sending the station file of its working folder, refusing
// to run twice, and closing on SIGTERM.
#include "DemoProcess.h"
#include "Protocol.h"
#include "WindowPresence.h"

#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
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

// The program started for one test, with the machine's turn for its ports.
class TDemoRun {
public:
    // Empty when the program runs and serves; else why the test cannot run.
    QString Begin(const QString& workingFolder = {})
    {
        if (!QFileInfo::exists(Program))
            return QStringLiteral("program not built");
        // Runs of these tests on one machine take turns for the fixed ports.
        if (!turn_.tryLock(StartBoundMs))
            return QStringLiteral("another run holds the demo server's ports");
        if (!PortFree(ControlPort) || !PortFree(TimePort) || WindowPresence::Exists(Title()))
            return QStringLiteral("another demo server runs, or its ports are in use");
        if (!Demo.Start(workingFolder))
            return QStringLiteral("cannot start the program");
        if (!QTest::qWaitFor(
                [&] { return !Demo.Running() || WindowPresence::Exists(Title(), 50); },
                StartBoundMs))
            return {}; // the test's own checks fail on it
        if (!Demo.Running() && Demo.ExitCode() != 0)
            return QStringLiteral("the ports were taken between the check and the start");
        return {};
    }

    static QString Title() { return QStringLiteral("Демонстрационный Кластер"); }

private:
    // Let go of only after the program has ended.
    TDemoPortsTurn turn_;

public:
    TDemoProcess Demo{Program};
};

} // namespace

TEST(DemoProgram, ServesBothPortsAndClosesOnSigterm)
{
    TDemoRun run;
    if (const QString why = run.Begin(); !why.isEmpty())
        GTEST_SKIP() << qPrintable(why);
    TDemoProcess& demo = run.Demo;
    const QString title = TDemoRun::Title();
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

TEST(DemoProgram, SendsTheStationFileOfItsWorkingFolderOverTcp)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QByteArray file(2000, '\0');
    for (qsizetype i = 0; i < file.size(); ++i)
        file[i] = static_cast<char>('a' + i % 26);
    {
        QFile f(folder.filePath(QStringLiteral("map1.log")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(file), file.size());
    }
    TDemoRun run;
    if (const QString why = run.Begin(folder.path()); !why.isEmpty())
        GTEST_SKIP() << qPrintable(why);
    ASSERT_TRUE(run.Demo.Running());

    QByteArray station(4, '\0');
    station[0] = 0x2A; // any number: the file is the same for all
    const QByteArray blocks =
        Exchange(ControlPort, EncodeCommandFrame(cmdGetFileData, station), 24 + 1488 + 24 + 512);
    ASSERT_EQ(blocks.size(), 24 + 1488 + 24 + 512);
    EXPECT_EQ(blocks.left(24).toHex(), QByteArray("aa550000df0500006a0000002a0000000200000000000000"));
    EXPECT_EQ(blocks.mid(1512, 24).toHex(),
              QByteArray("aa5500000f0200006a0000002a0000000200000001000000"));
    EXPECT_EQ(blocks.mid(24, 1488) + blocks.mid(1536), file);

    run.Demo.Terminate();
    ASSERT_TRUE(run.Demo.WaitFinished(StartBoundMs));
    EXPECT_EQ(run.Demo.ExitCode(), 0);
}
