// The "-mnemo" start against the real demo server, with the built-in settings:
// 127.0.0.1, control port 151500 (20428 on the wire) and time port 13001.
#include "ConnectionFixture.h"

#include "RealDemo.h"

#include <QLabel>

TEST_F(ConnectionTest, MnemonicStartWorksWithTheDemoServerAtLevelZero)
{
    // The lock file holds the demo's port turn for this test; an empty reason means the demo may
    // be started.
    QLockFile turn(DemoPortsLockFile());
    if (const QString why = RealDemoUnavailable(turn); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();

    TDemoProcess demo(Program);
    ASSERT_TRUE(StartRealDemo(demo));

    // The mnemonic start raises the level from none to the mnemonic level by itself.
    CurrentAccessLevel = lvlNone;
    // The fixture stops this timer; here the real mnemonic path runs with it going.
    Form_Work->Timer_BufferChecker->start();
    CreateConnection({QStringLiteral("Oslan Client"), QStringLiteral("-mnemo")});
    // What the start window's mnemonic button does.
    StartWindowMnemoClick = [] {
        MnemoMode = 1;
        Form_Connection->show();
    };
    Form_Connection->StartMnemonicMode();

    ASSERT_TRUE(QTest::qWaitFor([] { return !Form_Connection->isHidden(); }, BoundMs));
    EXPECT_EQ(CurrentAccessLevel, lvlMnemo);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !RackList.empty() && Rack(0).ConnectBox && Rack(0).ConnectBox->isChecked(); },
        BoundMs));
    // The cell shows the settings' port as written: 151500 − 2 × 65536 = 20428 is the port
    // actually used.
    EXPECT_EQ(Form_Connection->Cell(ccAddress, 2), QStringLiteral("127.0.0.1:151500"));
    EXPECT_TRUE(HasLine({QStringLiteral("Получено разрешение работы от Кластера 1"), false, 0x008000}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Rack(0).TimeValid; }, BoundMs))
        << "the time server answered the request sent on connect";

    // The countdown, a second at a time by hand.
    for (int step = 0; step < MnemoCountdownSeconds && Form_Connection->TimerMnemoProceed->isActive();
         ++step)
        Form_Connection->TimerMnemoProceedTimer();
    EXPECT_FALSE(Form_Connection->TimerMnemoProceed->isActive());
    EXPECT_TRUE(Form_Connection->isHidden());
    EXPECT_FALSE(Form_Mnemo->isHidden());
    // Polling starts only once the countdown has ended and the mnemonic window is shown.
    EXPECT_TRUE(Form_Connection->Timer_NotCriticalMsgs->isActive());
    ASSERT_TRUE(Rack(0).RackPanel);
    EXPECT_EQ(Rack(0).RackPanel->parentWidget(), Form_Mnemo->xGP);

    // The demo keeps 8 to 47 stations.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Rack(0).Stations.empty(); }, BoundMs));
    EXPECT_GE(Rack(0).Stations.size(), 8u);
    EXPECT_LE(Rack(0).Stations.size(), 47u);
    for (const TOslStation& s : Rack(0).Stations) {
        ASSERT_TRUE(s.Picture);
        EXPECT_EQ(s.Picture->parentWidget(), Rack(0).RackPanel.data());
        EXPECT_FALSE(s.Picture->isHidden());
    }

    // Each tick asks again, and the demo answers before the next one.
    for (int tick = 0; tick < 2; ++tick) {
        Form_Connection->Timer_NotCriticalMsgsTimer();
        // A tick clears the flag, and only the demo's reply sets it again.
        EXPECT_FALSE(Rack(0).Answered);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(0).Answered; }, BoundMs));
    }
    for (const TOslStation& s : Rack(0).Stations)
        EXPECT_EQ(std::count(s.Alarms.begin(), s.Alarms.end(), etLinkLost), 0);

    // The flag is cleared by hand, so only a reply to this synchronisation request can set it
    // again.
    Rack(0).TimeValid = false;
    Form_Connection->Timer_SynchroQuantTimer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(0).TimeValid; }, BoundMs));
    EXPECT_TRUE(Rack(0).TimeLabel->text().startsWith(QStringLiteral(" [")));
    EXPECT_NE(Rack(0).ClusterTime, -1.0);

    // The counter is reset so that only the shows caused by closing the mnemonic window are
    // counted.
    StartWindowShown = 0;
    Form_Mnemo->close();
    // Closing the mnemonic window frees the Cluster's panel, leaving its pointer empty.
    EXPECT_FALSE(Rack(0).RackPanel);
    EXPECT_EQ(StartWindowShown, 2) << "from the work's end and from the connection window's close";
    EXPECT_TRUE(Rack(0).ControlSocket->Connected()) << "the Cluster stays for the next login";

    ReleaseAllRacks();
    demo.Terminate();
    ASSERT_TRUE(demo.WaitFinished(BoundMs));
    EXPECT_TRUE(demo.ExitedNormally());
    EXPECT_EQ(demo.ExitCode(), 0);
    // Nothing in the whole run may have raised a prompt.
    EXPECT_TRUE(Prompted.Records().empty());
}
