/*
 * Drives one Cluster's time-service link through a FakeCluster. The fixture connects and waits for
 * the first 24-byte request. Each test then feeds replies through fake.SendTime, fires the synchro
 * timer tick by hand, or breaks the link, and checks Rack(0)'s TimeValid, ClusterTime,
 * ClusterTimeTakenMs, time label and the Log. TickSent brackets a tick with a marker, so it can
 * tell whether the tick wrote a request without waiting out a timeout. The last test uses the
 * plain ConnectionTest with an offline rack and feeds socket error codes straight into
 * TimeSocketError.
 */
#include "ConnectionFixture.h"

#include "Convert.h"
#include "TimePacket.h"

#include <QLabel>

namespace {

// Every request the client sends must equal these 24 bytes; comparing hex text makes a mismatch
// print readably.
const QByteArray RequestHex = "aa551600fd000001" "00ff0c000d000000" "0200000000000000";

// Sums the sizes of every chunk the fake has received on the time connection, so callers can see
// that something new arrived.
qsizetype TimeBytesTotal(const FakeCluster& fake)
{
    qsizetype n = 0;
    for (const QByteArray& b : fake.TimeBytes())
        n += b.size();
    return n;
}

// Joins the chunks in arrival order, so a request split across reads still compares as one.
QByteArray AllTimeBytes(const FakeCluster& fake)
{
    QByteArray all;
    for (const QByteArray& b : fake.TimeBytes())
        all += b;
    return all;
}

// Expected log text for losing the time link to Cluster 1; error paths append a cause to it.
const QString LinkLine = QStringLiteral("Разорвано соединение с Синхросервером Кластера №1");

class TimeServiceTest : public ConnectionTest {
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();
        ConnectOne(fake);
        // The connection sends the first request at once, so each test starts with exactly those
        // 24 bytes received.
        ASSERT_TRUE(QTest::qWaitFor([&] { return TimeBytesTotal(fake) >= 24; }, 3000));
    }

    void BuildPanel() { BuildRackPanel(0, Form_Work->RackArea); }
    // Empty when no panel has been built, which lets cases before BuildPanel compare against
    // QString().
    QString Label() { return Rack(0).TimeLabel ? Rack(0).TimeLabel->text() : QString(); }

    // Whether the tick sent a request: a marker follows it on the same
    // connection, so once the marker is in, so is whatever the tick sent.
    bool TickSent()
    {
        const QByteArray marker("MARK");
        const qsizetype before = TimeBytesTotal(fake);
        Form_Connection->Timer_SynchroQuantTimer();
        EXPECT_TRUE(Rack(0).TimeSocket->Send(marker));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return TimeBytesTotal(fake) > before && AllTimeBytes(fake).endsWith(marker); },
            3000));
        // Example: the tick writes 24 bytes and the marker 4, so the total grows by 28 and sent =
        // 24; a skipped tick grows it by 4 and sent = 0; any other count fails.
        const qsizetype sent = TimeBytesTotal(fake) - before - marker.size();
        EXPECT_TRUE(sent == 0 || sent == 24) << sent;
        if (sent == 24) {
            // The last 28 bytes are the request followed by the marker, so left(24) is the request
            // just sent.
            EXPECT_EQ(AllTimeBytes(fake).right(28).left(24).toHex(), RequestHex);
        }
        return sent == 24;
    }

    FakeCluster fake;
};

} // namespace

TEST_F(TimeServiceTest, ConnectLogsAndSendsTheFixedRequest)
{
    EXPECT_EQ(AllTimeBytes(fake).toHex(), RequestHex);
    EXPECT_EQ(AllTimeBytes(fake).size(), 24);
    EXPECT_TRUE(HasLine({QStringLiteral("Установлено соединение с Синхросервером Кластера №1"), false,
                         0xFF0000}));
    EXPECT_FALSE(Rack(0).TimeValid);
    EXPECT_EQ(Form_Connection->Timer_SynchroQuant->interval(), 5000);
}

TEST_F(TimeServiceTest, RepliesAreDecodedIntoTimeAndLabel)
{
    const int32_t t = 1700000000; // 14.11.2023 22:13:20 as wall clock
    struct Case {
        const char* name;
        bool panel;
        int32_t unixTime;
        uint8_t status;
        QString label;
        bool valid;
        bool timeChanges;
        bool logged;
    } cases[] = {
        {"before the panel exists", false, t, 0, QString(), true, true, false},
        {"good time", true, t, 0, QStringLiteral(" [14.11.2023 22:13:20]"), true, true, false},
        {"time unknown", true, -1, 0, QStringLiteral(" [время не опр./настр. ген.]"), true, true, false},
        {"zero is a time", true, 0, 0, QStringLiteral(" [01.01.1970 0:00:00]"), true, true, false},
        {"fault status", true, t, 1, QStringLiteral(" [ошибка связи]"), false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.panel && !Rack(0).RackPanel)
            BuildPanel();
        if (Rack(0).TimeLabel)
            Rack(0).TimeLabel->setText(QStringLiteral("before"));
        // Preset to the opposite of the expected value, so the wait below ends only once this
        // reply has been handled.
        Rack(0).TimeValid = !c.valid;
        // Sentinel values show whether the reply overwrote the stored time and its timestamp.
        Rack(0).ClusterTime = 12345.0;
        Rack(0).ClusterTimeTakenMs = 7;
        Log.clear();

        fake.SendTime(MakeTimeReply(c.unixTime, c.status));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(0).TimeValid == c.valid; }, 3000));
        EXPECT_EQ(Label(), c.label);
        // Only the fault case keeps the sentinel; the others store the reply's time through
        // UnixToDayCount, including -1 and 0.
        EXPECT_EQ(Rack(0).ClusterTime, c.timeChanges ? UnixToDayCount(c.unixTime) : 12345.0);
        const int64_t taken = Rack(0).ClusterTimeTakenMs;
        if (!c.timeChanges) {
            EXPECT_EQ(taken, 7);
        } else if (c.unixTime == -1) {
            EXPECT_EQ(taken, -1) << "an unknown time is not carried forward";
        } else {
            EXPECT_GE(taken, 0);
        }
        std::vector<LogLine> expected;
        if (c.logged)
            expected.push_back({LinkLine + QStringLiteral(" Причина: ошибка связи."), false, 0xFF0000});
        EXPECT_EQ(Log, expected);
    }
}

TEST_F(TimeServiceTest, OnlyWholePacketsAreTakenAndTheRestWaits)
{
    const QByteArray first = MakeTimeReply(1000);
    const QByteArray second = MakeTimeReply(2000);
    const QByteArray third = MakeTimeReply(3000);

    fake.SendTime(first.left(10));
    // A partial reply is held in TimeRx and nothing is decoded yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(0).TimeRx.size() == 10; }, 3000));
    EXPECT_FALSE(Rack(0).TimeValid);

    // 14 more bytes complete the first reply; the 6 leading bytes of the second must stay
    // buffered, neither dropped nor decoded.
    fake.SendTime(first.mid(10) + second.left(6));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(0).TimeValid; }, 3000));
    EXPECT_EQ(Rack(0).ClusterTime, UnixToDayCount(1000));
    EXPECT_EQ(Rack(0).TimeRx, second.left(6));

    // Cleared so the next wait proves that a new decode happened.
    Rack(0).TimeValid = false;
    fake.SendTime(second.mid(6));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(0).TimeValid; }, 3000));
    EXPECT_EQ(Rack(0).ClusterTime, UnixToDayCount(2000)) << "the stream stayed in step";

    // Two whole replies at one read: the first counts.
    Rack(0).TimeValid = false;
    fake.SendTime(third + first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(0).TimeValid; }, 3000));
    EXPECT_EQ(Rack(0).ClusterTime, UnixToDayCount(3000));
    // Nothing is left buffered: the surplus whole reply is discarded, not queued for later.
    EXPECT_TRUE(Rack(0).TimeRx.isEmpty());
}

TEST_F(TimeServiceTest, ClusterTimeIsCarriedForwardByTheMonotonicClock)
{
    fake.SendTime(MakeTimeReply(1700000000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(0).TimeValid; }, 3000));
    // The tolerance is two seconds expressed in days, because ClusterTime is a day count.
    EXPECT_NEAR(ClusterTimeNow(0), UnixToDayCount(1700000000), 2.0 / SecondsPerDay);

    // Moving the take time 60000 ms into the past makes ClusterTimeNow add 60 s, so it should
    // match 1700000060.
    Rack(0).ClusterTimeTakenMs -= 60000;
    EXPECT_NEAR(ClusterTimeNow(0), UnixToDayCount(1700000060), 2.0 / SecondsPerDay);
}

TEST_F(TimeServiceTest, TickJudgesTheLabelAndSendsTheNextRequest)
{
    BuildPanel();
    const QString timeLabel = QStringLiteral(" [14.11.2023 22:13:20]");

    // No good reply since the last tick.
    Rack(0).TimeValid = false;
    EXPECT_TRUE(TickSent());
    EXPECT_EQ(Label(), QStringLiteral(" [не подключен]"));
    EXPECT_FALSE(Rack(0).TimeValid);

    // A reply that came without its read event is taken by the tick itself.
    {
        // Blocking the socket's signals lets the reply arrive with no read handling, so only the
        // tick can consume it.
        const QSignalBlocker quiet(Rack(0).TimeSocket.data());
        fake.SendTime(MakeTimeReply(1700000000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(0).TimeSocket->ReceiveLength() == 24; }, 3000));
    }
    EXPECT_TRUE(TickSent());
    EXPECT_EQ(Label(), timeLabel);
    EXPECT_FALSE(Rack(0).TimeValid) << "every tick starts the next round";

    // A good reply in between: the label keeps its time.
    fake.SendTime(MakeTimeReply(1700000000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(0).TimeValid; }, 3000));
    EXPECT_TRUE(TickSent());
    EXPECT_EQ(Label(), timeLabel);
    EXPECT_FALSE(Rack(0).TimeValid);
}

TEST_F(TimeServiceTest, NoRequestWhileAStationTunesOrTheStationDataWindowIsOpen)
{
    BuildPanel();
    // The second argument 2 puts station 6 in the state the tick treats as tuning: no request, the
    // tuning label, and TimeValid cleared although it was set.
    Dispatch(0, rplStationStates, FakeCluster::StatesPayload({MakeState(5), MakeState(6, 2)}));
    ASSERT_EQ(Rack(0).Stations.size(), 2u);
    Rack(0).TimeValid = true;
    EXPECT_FALSE(TickSent());
    EXPECT_EQ(Label(), QStringLiteral(" [настр.ген.]"));
    EXPECT_FALSE(Rack(0).TimeValid);

    // With 0x15 the tick no longer sees tuning; now the open station-data window alone stops the
    // request and leaves the label and TimeValid untouched.
    Dispatch(0, rplStationStates, FakeCluster::StatesPayload({MakeState(5), MakeState(6, 0x15)}));
    Rack(0).TimeLabel->setText(QStringLiteral("kept"));
    Rack(0).TimeValid = true;
    Form_StationData->show();
    EXPECT_FALSE(TickSent());
    EXPECT_EQ(Label(), QStringLiteral("kept"));
    EXPECT_TRUE(Rack(0).TimeValid);

    Form_StationData->hide();
    EXPECT_TRUE(TickSent());

    // A Cluster not chosen for work is left alone.
    Rack(0).TimeLabel->setText(QStringLiteral("kept"));
    // An unchecked ConnectBox keeps the tick away from this Cluster entirely.
    Rack(0).ConnectBox->setChecked(false);
    EXPECT_FALSE(TickSent());
    EXPECT_EQ(Label(), QStringLiteral("kept"));
}

TEST_F(TimeServiceTest, DisconnectForgetsTheTime)
{
    BuildPanel();
    fake.SendTime(MakeTimeReply(1700000000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(0).TimeValid; }, 3000));
    Log.clear();

    // Closing from the fake's side runs the disconnect path; -1 marks both the stored and the
    // projected time as unknown.
    fake.CloseTimeClients();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Log.empty(); }, 3000));
    EXPECT_EQ(Log.front(), (LogLine{LinkLine, false, 0xFF0000}));
    EXPECT_EQ(Label(), QStringLiteral(" [не подключен]"));
    EXPECT_EQ(Rack(0).ClusterTime, -1.0);
    EXPECT_EQ(ClusterTimeNow(0), -1.0);
    EXPECT_FALSE(Rack(0).TimeValid);
}

TEST_F(ConnectionTest, TimeSocketErrorsAreLoggedWithTheirCauseUnlessUsual)
{
    CreateConnection();
    const int i = AddOfflineRack();
    BuildRackPanel(i, Form_Work->RackArea);
    struct Case {
        int code;
        QString cause;
    } cases[] = {
        {10061, QString()},
        {10053, QString()},
        {10054, QString()},
        {10060, QStringLiteral(" Причина: ошибка 10060")},
        {11001, QStringLiteral(" Причина: ошибка 11001")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Log.clear();
        Rack(i).TimeValid = true;
        Rack(i).ClusterTime = 45000.0;
        // The handler gets the code by reference and must reset it to 0.
        int code = c.code;
        TimeSocketError(Rack(i).ControlSocket.data(), code);
        EXPECT_EQ(code, 0);
        // The first three codes log the bare line; any other appends its number as the cause.
        EXPECT_EQ(Log, (std::vector<LogLine>{{LinkLine + c.cause, true, 0x0000FF}}));
        EXPECT_EQ(Rack(i).TimeLabel->text(), QStringLiteral(" [не подключен]"));
        EXPECT_EQ(Rack(i).ClusterTime, -1.0);
        EXPECT_FALSE(Rack(i).TimeValid);
    }

    // A time server that refuses the connection, for real.
    Log.clear();
    // Nothing listens for the offline rack, so opening the time socket fails through the same
    // handler and logs the bare line.
    Rack(i).TimeSocket->Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Log.empty(); }, 3000));
    EXPECT_EQ(Log.front(), (LogLine{LinkLine, true, 0x0000FF}));
}
