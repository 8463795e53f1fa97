/*
 * Tests SendAndAwaitReply against a FakeCluster. The cases cover a reply that comes at once, late,
 * after the deadline or never, a reply with another code, an abort through the Aborted callback or
 * the EndAllWaits signal, the Progress callback, a wait begun inside the handling of an incoming
 * frame, and a request that cannot be sent. The ReplyWaitTest fixture starts the fake, connects
 * one rack and builds its panel, and sets the fake to answer every search with a station-states
 * reply. Each test then picks a fault mode before calling Search.
 */
#include "LinkFixture.h"

#include "ReplyWait.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

// The frame code the fake receives for the search command, and also the code of the reply it sends
// back.
constexpr uint32_t SearchCode = CommandCodeBase + cmdSearchStations;

class ReplyWaitTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        // The fake must be listening before AddRack and Connect point the rack at it.
        ASSERT_TRUE(fake.Start());
        i = AddRack(fake);
        ASSERT_TRUE(Connect(i, fake));
        // Without a panel the rack keeps no stations from a states reply, so
        // AnotherRepliesCodeDoesNotEndTheWait could not see stations 5 and 6.
        BuildRackPanel(i, Form_Work->scrlB);
        // The search is confirmed with the Cluster's stations.
        fake.SetAnswer(SearchCode, [](const FakeCluster::Frame&) {
            return std::vector<QByteArray>{
                EncodeReplyFrame(SearchCode, FakeCluster::StatesPayload({MakeState(5)}))};
        });
    }

    TWaitResult Search(TWaitOptions options)
    {
        // Every search sends the same four bytes, and the answer set in SetUp ignores the received
        // frame.
        const uint8_t payload[4] = {5, 0, 0, 0};
        return SendAndAwaitReply(i, cmdSearchStations, payload, sizeof payload, options);
    }

    FakeCluster fake;
    int i = -1;
};

// Default options with only the deadline changed.
TWaitOptions WithTimeout(int ms)
{
    TWaitOptions o;
    o.TimeoutMs = ms;
    return o;
}

} // namespace

TEST_F(ReplyWaitTest, EndsWithTheAwaitedReplyOrTheDeadline)
{
    struct Case {
        const char* name;
        FakeCluster::Fault fault;
        // How long the fake holds its answer under Fault::Late.
        int lateMs;
        int timeoutMs;
        TWaitResult result;
    } cases[] = {
        {"answered at once", FakeCluster::Fault::None, 0, 2000, TWaitResult::Answered},
        {"answered late, inside the time-out", FakeCluster::Fault::Late, 300, 2000, TWaitResult::Answered},
        {"answered after the time-out", FakeCluster::Fault::Late, 900, 400, TWaitResult::NotAnswered},
        {"never answered", FakeCluster::Fault::Silent, 0, 500, TWaitResult::NotAnswered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.SetFault(c.fault);
        fake.LateMs = c.lateMs;
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(Search(WithTimeout(c.timeoutMs)), c.result);
        if (c.result == TWaitResult::Answered) {
            // With lateMs 300 and timeoutMs 2000 the bound is 1300 ms, so a wait that ran on to
            // its 2000 ms deadline would fail here.
            EXPECT_LT(clock.elapsed(), c.lateMs + 1000) << "the reply ends the wait, not a round";
            EXPECT_EQ(Rack(i).ReplyStatus, rsDone);
        } else {
            // NotAnswered must not come before the deadline.
            EXPECT_GE(clock.elapsed(), c.timeoutMs);
        }
        // The awaited code is cleared on every outcome, so a reply that arrives after the wait is
        // over confirms nothing.
        EXPECT_EQ(Rack(i).AwaitedCode, 0u) << "a late reply confirms nothing";
        // Let a late reply in before the next case.
        QTest::qWait(c.lateMs > c.timeoutMs ? c.lateMs : 0);
    }
}

TEST_F(ReplyWaitTest, AnotherRepliesCodeDoesNotEndTheWait)
{
    fake.SetFault(FakeCluster::Fault::Silent);
    // Fired from the event loop 50 ms into the wait, with a code other than the search's.
    QTimer::singleShot(50, [&] {
        fake.SendReply(rplStationStates, FakeCluster::StatesPayload({MakeState(5), MakeState(6)}));
    });
    EXPECT_EQ(Search(WithTimeout(600)), TWaitResult::NotAnswered);
    // The reply with the other code still updates the stations even though it leaves the wait
    // running.
    EXPECT_EQ(StationNumbers(i), (std::vector<int32_t>{5, 6})) << "the other reply was applied";
}

TEST_F(ReplyWaitTest, TheOperatorsAbortOrTheProgramsEndStopsTheWait)
{
    fake.SetFault(FakeCluster::Fault::Silent);
    TWaitOptions o = WithTimeout(5000);
    int rounds = 0;
    // The counter makes Aborted return true from its third call on, so the wait stops long before
    // its 5000 ms deadline, and the 2000 ms bound checks this.
    o.Aborted = [&] { return ++rounds > 2; };
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(Search(o), TWaitResult::Aborted);
    EXPECT_LT(clock.elapsed(), 2000);

    // The signal is emitted from the event loop 100 ms into the second wait and ends it with
    // Aborted as well.
    QTimer::singleShot(100, [] { emit Link().EndAllWaits(); });
    clock.restart();
    EXPECT_EQ(Search(WithTimeout(5000)), TWaitResult::Aborted);
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST_F(ReplyWaitTest, ProgressCountsRoundsAndEndsFullUnlessAborted)
{
    fake.SetFault(FakeCluster::Fault::Late);
    // A 600 ms answer inside a 3000 ms deadline ends the wait early.
    fake.LateMs = 600;
    TWaitOptions o = WithTimeout(3000);
    std::vector<std::pair<int, int>> seen;
    o.Progress = [&](int round, int rounds) { seen.emplace_back(round, rounds); };
    EXPECT_EQ(Search(o), TWaitResult::Answered);
    // At least three reports are needed so that front, seen[1] and back are distinct reports.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), std::make_pair(0, 12));
    // The last report is the full count of 12 even though the reply ended the wait before the
    // deadline.
    EXPECT_EQ(seen.back(), std::make_pair(12, 12));
    EXPECT_EQ(seen[1], std::make_pair(1, 12));
}

TEST_F(ReplyWaitTest, ABufferedReplyIsFoundByTheRoundsReadOfTheSocket)
{
    // Begun inside a read event, the wait gets no read event of its own: the
    // round's read brings the confirmation.
    fake.SetFault(FakeCluster::Fault::None);
    std::optional<TWaitResult> result;
    // The guard on result starts only one nested search, even though more log lines, including the
    // search's own, pass through this observer.
    SetLinkLogObserver([&](const QString& text, bool, uint32_t) {
        if (!result && text.startsWith(QStringLiteral("Сообщение Кластера")))
            result = Search(WithTimeout(3000));
    });
    Prompted.AllowBalloons();
    fake.SendReply(rplClusterNotice, EncodeClusterNotice(1, QStringLiteral("x")));
    // The nested search runs inside the observer, so the outer wait polls until it has stored a
    // result.
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
    EXPECT_EQ(*result, TWaitResult::Answered);
}

TEST_F(LinkTest, ARequestThatCouldNotBeSentIsUnansweredAtOnce)
{
    // The rack is never connected, so the send fails.
    const int i = AddOfflineRack();
    Prompted.ExpectNotice(); // the send's fault notice
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(SendAndAwaitReply(i, cmdSearchStations, nullptr, 0, WithTimeout(5000)),
              TWaitResult::NotAnswered);
    // NotAnswered comes back without waiting out the 5000 ms.
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(Rack(i).AwaitedCode, 0u);
    EXPECT_TRUE(Prompted.AllExpectedShown());
}
