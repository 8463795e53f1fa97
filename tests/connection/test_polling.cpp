/*
 * Checks what "К работе" builds and how the polling tick works. The tick sends the queued
 * requests, raises and withdraws link-lost alarms, and stops when no Cluster is chosen. The file
 * also covers the buffer checker and what closing the work or mnemonic window keeps. A test uses
 * either a FakeCluster over real sockets or offline racks fed directly by Dispatch. Once the
 * timers are stopped, ticks are driven by calling Timer_NotCriticalMsgsTimer by hand. Counts of
 * frames the fake received then show exactly how many requests each step sent.
 */
#include "ConnectionFixture.h"

#include "LogView.h"

#include <QVBoxLayout>

namespace {

// Wire code of the station-state request, as the fake counts it and as it appears in a queued
// frame's header.
const uint32_t StatesCode = CommandCodeBase + cmdGetStationStates;

// Builds a states reply from station numbers; for example, {21, 22} gives two stations made by
// MakeState.
QByteArray Payload(std::initializer_list<int32_t> numbers)
{
    std::vector<TStationState> states;
    for (int32_t n : numbers)
        states.push_back(MakeState(n));
    return FakeCluster::StatesPayload(states);
}

// Reads the code from the frame header at the start of a queued message's buffer.
uint32_t CodeOf(const TServerMessage& m)
{
    return DecodeFrameHeader(reinterpret_cast<const uint8_t*>(m.Buffer.constData())).Code;
}

} // namespace

TEST_F(ConnectionTest, ToWorkBuildsThePanelAsksForStatesAndPollsEveryTick)
{
    FakeCluster fake;
    fake.Stations = {MakeState(11), MakeState(12)};
    ConnectOne(fake);
    Form_Connection->show();

    Form_Connection->tb_ToWorkClick();
    ASSERT_TRUE(fake.WaitForReceived(StatesCode, 1));
    ASSERT_EQ(Rack(0).SendQueue.size(), 1u);
    EXPECT_EQ(CodeOf(Rack(0).SendQueue[0]), StatesCode);
    // The request must not be marked one-shot, so it stays queued and is resent on every tick.
    EXPECT_FALSE(Rack(0).SendQueue[0].OneShot);
    ASSERT_TRUE(Rack(0).RackPanel);
    EXPECT_EQ(Rack(0).RackPanel->parentWidget(), Form_Work->RackArea);
    EXPECT_FALSE(Form_Work->isHidden());
    EXPECT_TRUE(Form_Connection->isHidden());
    EXPECT_FALSE(Form_Work->m_Msgs->isHidden());
    EXPECT_TRUE(Form_Connection->Timer_NotCriticalMsgs->isActive());
    EXPECT_TRUE(Form_Connection->Timer_SynchroQuant->isActive());
    // From here the ticks are driven by hand.
    Form_Connection->Timer_NotCriticalMsgs->stop();
    // Both timers are stopped so that later counts come only from the hand-driven ticks.
    Form_Connection->Timer_SynchroQuant->stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(0).Stations.size() == 2; }, 3000));

    // Each hand tick adds exactly one request: the count reaches 2, then 3.
    for (int tick = 2; tick <= 3; ++tick) {
        Form_Connection->Timer_NotCriticalMsgsTimer();
        ASSERT_TRUE(fake.WaitForReceived(StatesCode, tick));
    }
    EXPECT_EQ(Rack(0).SendQueue.size(), 1u) << "the request stays for the next tick";

    // Back at the connection window and "К работе" again: sent at once, not
    // queued twice.
    Form_Connection->tb_ToWorkClick();
    ASSERT_TRUE(fake.WaitForReceived(StatesCode, 4));
    EXPECT_EQ(Rack(0).SendQueue.size(), 1u);
    Form_Connection->Timer_NotCriticalMsgsTimer();
    ASSERT_TRUE(fake.WaitForReceived(StatesCode, 5));
    // Exactly five in total: the second "К работе" sent at once (4) without queuing a copy, so the
    // next tick sent only one more (5).
    EXPECT_EQ(fake.CountReceived(StatesCode), 5);
}

TEST_F(ConnectionTest, ToWorkBuildsForTheModeAndLevelInForce)
{
    struct Case {
        const char* name;
        int mode;
        int level;
        bool logShown;
    } cases[] = {
        {"work window, operator", 0, lvlOperator, true},
        {"work window, mnemonic level", 0, lvlMnemo, false},
        {"mnemonic diagram", 1, lvlMnemo, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCluster fake;
        MnemoMode = c.mode;
        CurrentAccessLevel = c.level;
        ConnectOne(fake);
        Form_Connection->tb_ToWorkClick();
        ASSERT_TRUE(Rack(0).RackPanel);
        // Mode 1 puts the panel in the diagram's xGP, mode 0 in the work area. Only the operator
        // in the work window gets the message log shown.
        EXPECT_EQ(Rack(0).RackPanel->parentWidget(),
                  c.mode == 1 ? Form_Mnemo->xGP : Form_Work->RackArea);
        EXPECT_EQ(Form_Mnemo->isHidden(), c.mode == 0);
        EXPECT_EQ(Form_Work->isHidden(), c.mode == 1);
        EXPECT_EQ(Form_Work->m_Msgs->isHidden(), !c.logShown);
        Form_Work->hide();
        Form_Mnemo->hide();
        ReleaseRack(0);
        RackList.pop_back();
        delete Form_Connection;
    }
}

TEST_F(ConnectionTest, ToWorkBuildsOnlyChosenClustersInClusterOrder)
{
    CreateConnection();
    for (int k = 0; k < 3; ++k)
        AddOfflineRack();
    // Cluster 3 was in work before; Cluster 2 is not chosen now.
    BuildRackPanel(2, Form_Work->RackArea);
    BuildRackPanel(1, Form_Work->RackArea);
    Rack(1).ConnectBox->setChecked(false);

    // One notice for each chosen offline rack, racks 0 and 2.
    Prompted.ExpectNotice().ExpectNotice(); // the offline Clusters cannot take the request
    Form_Connection->tb_ToWorkClick();
    EXPECT_TRUE(Prompted.AllExpectedShown());
    EXPECT_FALSE(Rack(1).RackPanel);
    ASSERT_TRUE(Rack(0).RackPanel && Rack(2).RackPanel);
    // Layout order follows the Cluster index, not the order the panels were built in.
    EXPECT_LT(Form_Work->RackAreaLayout->indexOf(Rack(0).RackPanel.data()),
              Form_Work->RackAreaLayout->indexOf(Rack(2).RackPanel.data()));
    // Left to right, side by side at the top.
    QWidget* first = Rack(0).RackPanel;
    QWidget* third = Rack(2).RackPanel;
    // Waited for because positions are only set once the layout has run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return third->x() >= first->x() + first->width(); }, 2000))
        << first->x() << " " << third->x();
    EXPECT_EQ(first->y(), 0);
    EXPECT_EQ(third->y(), 0);
}

TEST_F(ConnectionTest, LinkLostIsRaisedAfterASilentTickAndWithdrawnAfterAReply)
{
    CreateConnection();
    const int i = AddOfflineRack();
    BuildRackPanel(i, Form_Work->RackArea);
    Dispatch(i, rplStationStates, Payload({21, 22}));
    ASSERT_EQ(Rack(i).Stations.size(), 2u);
    // A critical alarm held before the link goes.
    AddStationAlarm(i, 0, etCriticalErrors, false);
    Log.clear();

    // The reply came before this tick: nothing to raise.
    Form_Connection->Timer_NotCriticalMsgsTimer();
    EXPECT_TRUE(Log.empty());
    EXPECT_FALSE(Rack(i).Answered);

    // A tick with no reply since the last one raises, for each station, one bold grey log line, a
    // grey picture and one link-lost alarm.
    Form_Connection->Timer_NotCriticalMsgsTimer();
    const std::vector<LogLine> raised = {
        {QStringLiteral("Станция 21 (Кластер 1) потеряла связь с Сервером!"), true, 0x808080},
        {QStringLiteral("Станция 22 (Кластер 1) потеряла связь с Сервером!"), true, 0x808080}};
    EXPECT_EQ(Log, raised);
    for (const TOslStation& s : Rack(i).Stations) {
        EXPECT_EQ(s.Picture->Color(), 0x808080u);
        EXPECT_EQ(std::count(s.Alarms.begin(), s.Alarms.end(), etLinkLost), 1);
    }

    Form_Connection->Timer_NotCriticalMsgsTimer();
    EXPECT_EQ(Log, raised) << "a second silent tick raises nothing new";

    Dispatch(i, rplStationStates, Payload({21, 22}));
    // A reply and then a tick withdraw every link-lost alarm without logging. Each picture goes
    // back to the colour of its own alarms.
    Form_Connection->Timer_NotCriticalMsgsTimer();
    for (const TOslStation& s : Rack(i).Stations)
        EXPECT_EQ(std::count(s.Alarms.begin(), s.Alarms.end(), etLinkLost), 0);
    EXPECT_EQ(Rack(i).Stations[0].Picture->Color(), 0x0000FFu) << "the held critical alarm stays red";
    EXPECT_EQ(Rack(i).Stations[1].Picture->Color(), 0xFFFFFFu);
    EXPECT_EQ(Log, raised) << "withdrawing logs nothing";
}

TEST_F(ConnectionTest, PollingStopsWithItsLineWhenNoClusterIsChosen)
{
    CreateConnection();
    const int i = AddOfflineRack();
    Form_Connection->Timer_NotCriticalMsgs->start();
    Form_Connection->Timer_NotCriticalMsgsTimer();
    EXPECT_TRUE(Form_Connection->Timer_NotCriticalMsgs->isActive());
    EXPECT_TRUE(Log.empty());

    Rack(i).ConnectBox->setChecked(false);
    Form_Connection->Timer_NotCriticalMsgsTimer();
    // Unchecking the last chosen rack makes the tick stop the timer and log one plain line with
    // colour 0.
    EXPECT_FALSE(Form_Connection->Timer_NotCriticalMsgs->isActive());
    EXPECT_EQ(Log, (std::vector<LogLine>{{QStringLiteral(
                                              "Опрос Кластера остановлен - все Кластеры отключились."),
                                          false, 0}}));
}

TEST_F(ConnectionTest, TickSendsOneShotFramesOnceAndReadsWhatWaits)
{
    FakeCluster fake;
    // The fake answers state requests with nothing, so the only reply is the one sent by hand
    // below.
    fake.SetAnswer(StatesCode, [](const FakeCluster::Frame&) { return std::vector<QByteArray>{}; });
    ConnectOne(fake);
    BuildRackPanel(0, Form_Work->RackArea);
    SendServerMessage(0, false, cmdGetStationStates, false, 0, nullptr);
    // A second queued message marked one-shot, next to the repeated state request.
    SendServerMessage(0, false, cmdPowerOff, true, 0, nullptr);

    // A reply that came in without its read event.
    {
        // Blocking the socket's signals lets the reply arrive without a read event, so only the
        // tick's own read can apply it.
        const QSignalBlocker quiet(Rack(0).ControlSocket.data());
        fake.SendReply(rplStationStates, Payload({31}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(0).ControlSocket->ReceiveLength() > 0; }, 3000));
    }
    Form_Connection->Timer_NotCriticalMsgsTimer();
    EXPECT_EQ(Rack(0).Stations.size(), 1u);
    ASSERT_TRUE(fake.WaitForReceived(CommandCodeBase + cmdPowerOff));
    // After the tick the one-shot frame has been sent and dropped, and only the state request is
    // left.
    ASSERT_EQ(Rack(0).SendQueue.size(), 1u);
    EXPECT_EQ(CodeOf(Rack(0).SendQueue[0]), StatesCode);

    Form_Connection->Timer_NotCriticalMsgsTimer();
    ASSERT_TRUE(fake.WaitForReceived(StatesCode, 2));
    // The second tick resends the state request but never the one-shot frame.
    EXPECT_EQ(fake.CountReceived(CommandCodeBase + cmdPowerOff), 1);
}

TEST_F(ConnectionTest, BufferCheckerReadsOnlyChosenClusters)
{
    FakeCluster fake;
    ConnectOne(fake);
    EXPECT_TRUE(BufferCheckerStarted) << "runs from the start";
    // The buffer checker is started with the connection and runs every 1000 ms.
    EXPECT_EQ(Form_Work->Timer_BufferChecker->interval(), 1000);
    BuildRackPanel(0, Form_Work->RackArea);

    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen);
        Rack(0).ConnectBox->setChecked(chosen);
        {
            const QSignalBlocker quiet(Rack(0).ControlSocket.data());
            fake.SendReply(rplStationStates, Payload({41, 42}));
            ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(0).ControlSocket->ReceiveLength() > 0; },
                                        3000));
            Form_Work->Timer_BufferCheckerTimer();
        }
        // Waiting data is applied only for a chosen rack: the unchosen pass leaves no stations,
        // and the chosen pass gives 2.
        EXPECT_EQ(Rack(0).Stations.size(), chosen ? 2u : 0u);
    }
}

TEST_F(ConnectionTest, ClosingTheWorkOrMnemonicWindowEndsTheWorkButKeepsTheClusters)
{
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        FakeCluster fake;
        fake.Stations = {MakeState(51)};
        MnemoMode = mode;
        StartWindowShown = 0;
        ConnectOne(fake);
        Form_Connection->tb_ToWorkClick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(0).Stations.size() == 1; }, 3000));

        if (mode == 0)
            Form_Work->close();
        else
            Form_Mnemo->close();
        // For either mode, closing ends the work: both windows are hidden, both timers are
        // stopped, the panel is removed, the stations are cleared and the start window is shown.
        EXPECT_TRUE(Form_Work->isHidden());
        EXPECT_TRUE(Form_Mnemo->isHidden());
        EXPECT_FALSE(Form_Connection->Timer_NotCriticalMsgs->isActive());
        EXPECT_FALSE(Form_Connection->Timer_SynchroQuant->isActive());
        EXPECT_FALSE(Rack(0).RackPanel);
        EXPECT_TRUE(Rack(0).Stations.empty());
        EXPECT_GE(StartWindowShown, 1);
        EXPECT_TRUE(Form_Connection->isHidden());
        ASSERT_EQ(RackList.size(), 1u);
        EXPECT_TRUE(Rack(0).ControlSocket->Connected());
        // The rack and its connection survive the close: the socket is still connected and the
        // fake still sees one client.
        EXPECT_EQ(fake.ClientCount(), 1);
        ReleaseRack(0);
        RackList.pop_back();
        delete Form_Connection;
    }
}
