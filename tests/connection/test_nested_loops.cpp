// A modal box, a menu or a wait for a reply runs a nested event loop. While it
// runs, every Cluster's replies must go on being applied: otherwise the polling
// tick takes a Cluster that answered for one that fell silent, and a wait would
// never see its confirmation.
#include "ConnectionFixture.h"

#include <QEventLoop>

#include <algorithm>

namespace {

int LinkLostCount(const TOslRack& r)
{
    int n = 0;
    for (const TOslStation& s : r.Stations)
        n += static_cast<int>(std::count(s.Alarms.begin(), s.Alarms.end(), etLinkLost));
    return n;
}

// Runs a local event loop, as a modal box does, until `done` or a bound.
bool RunNestedLoopUntil(const std::function<bool()>& done, int ms = 3000)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

class NestedLoopTest : public ConnectionTest {
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();
        fake.Stations = {MakeState(5), MakeState(6)};
        ConnectOne(fake);
        BuildRackPanel(0, Form_Work->RackArea);
        // A socket raises no second read event while its first is handled:
        // inside a handler the buffer checker brings what arrives.
        Form_Work->Timer_BufferChecker->start();
        // As "К работе" leaves it: the state request stays queued for every tick.
        SendServerMessage(0, false, cmdGetStationStates, false, 0, nullptr);
    }

    // Inside the nested loop: two polling ticks, the Cluster answering each.
    void TwoAnsweredTicks()
    {
        for (int tick = 0; tick < 2; ++tick) {
            SCOPED_TRACE(tick);
            const int asked = fake.CountReceived(CommandCodeBase + cmdGetStationStates);
            Form_Connection->Timer_NotCriticalMsgsTimer();
            EXPECT_EQ(LinkLostCount(Rack(0)), 0);
            ASSERT_TRUE(fake.WaitForReceived(CommandCodeBase + cmdGetStationStates, asked + 1));
            EXPECT_TRUE(RunNestedLoopUntil([&] { return Rack(0).Answered; }))
                << "the answer is applied while the loop runs";
        }
        Form_Connection->Timer_NotCriticalMsgsTimer();
        EXPECT_EQ(LinkLostCount(Rack(0)), 0);
    }

    FakeCluster fake;
};

} // namespace

TEST_F(NestedLoopTest, ALoopOpenedBetweenTwoRepliesSeesTheSecondAppliedAndTicksFindTheClusterAnswering)
{
    bool opened = false;
    bool secondAppliedInside = false;
    // Two replies in one segment; the first arms a prompt that opens as soon
    // as events run, which may be between the two frames.
    SetLinkLogObserver([&](const QString& text, bool bold, uint32_t colour) {
        Log.push_back({text, bold, colour});
        if (text == QStringLiteral("Обнаружена Станция 7, Кластер 1") && !opened) {
            opened = true;
            QTimer::singleShot(0, [&] {
                fake.SendReply(rplStationStates,
                               FakeCluster::StatesPayload({MakeState(5), MakeState(6), MakeState(7),
                                                           MakeState(9)}));
                secondAppliedInside =
                    RunNestedLoopUntil([&] { return Rack(0).StationIndex(9) >= 0; });
                TwoAnsweredTicks();
            });
        }
    });
    fake.SendRaw(EncodeReplyFrame(rplStationStates,
                                  FakeCluster::StatesPayload({MakeState(5), MakeState(7)})) +
                 EncodeReplyFrame(rplStationStates,
                                  FakeCluster::StatesPayload({MakeState(5), MakeState(7), MakeState(8)})));
    ASSERT_TRUE(QTest::qWaitFor([&] { return secondAppliedInside; }, 10000));
    EXPECT_EQ(Rack(0).ReadDepth, 0);
}

TEST_F(NestedLoopTest, AWaitBegunInsideAReplyHandlerSeesTheNextReplyAndTicksFindTheClusterAnswering)
{
    Prompted.AllowBalloons();
    bool opened = false;
    bool nextAppliedInside = false;
    SetLinkLogObserver([&](const QString& text, bool bold, uint32_t colour) {
        Log.push_back({text, bold, colour});
        if (text.startsWith(QStringLiteral("Сообщение Кластера 1")) && !opened) {
            opened = true;
            // Still inside the notice's handler, as a wait begun there would be.
            fake.SendReply(rplStationStates,
                           FakeCluster::StatesPayload({MakeState(5), MakeState(7), MakeState(9)}));
            nextAppliedInside = RunNestedLoopUntil([&] { return Rack(0).StationIndex(9) >= 0; });
            TwoAnsweredTicks();
        }
    });
    fake.SendReply(rplClusterNotice, EncodeClusterNotice(1, QStringLiteral("Проверка")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened; }, 10000));
    EXPECT_TRUE(nextAppliedInside);
    EXPECT_EQ(Rack(0).ReadDepth, 0);
}
