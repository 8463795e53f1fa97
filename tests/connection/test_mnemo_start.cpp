/*
 * Checks the connection window's mnemonic start. The first part covers how a "-mnemo" option and
 * the dash-prefixed Cluster numbers after it are read from the command line. The second part
 * covers the pause after start-up and the countdown that then leads to the mnemonic diagram or
 * starts over. The last part covers what stops that countdown. Shared fixture globals (access
 * level, MnemoClicks, Archive, Prompted, MnemoCountdown, RackList) are reset or emptied between
 * cases. Each case makes Form_Connection with CreateConnection and deletes it before the next one.
 */
#include "ConnectionFixture.h"

namespace {

// Expected window title at one countdown step. For example, 14 gives the application name followed
// by the fixed text with "14" before the seconds unit.
QString CountdownCaption(int seconds)
{
    return QCoreApplication::applicationName() + QStringLiteral(" - Соединение с Кластерами, ") +
           QString::number(seconds) + QStringLiteral(" с. до перехода к мнемосхеме");
}

} // namespace

TEST_F(ConnectionTest, CommandLineNamesTheClustersOfTheMnemonicStart)
{
    // clusters holds zero-based indices: "-1" becomes 0 and "-3" becomes 2. allClusters is
    // expected only when the option has no numbers after it. badNumber expects an error box and
    // one "e049" archive record.
    struct Case {
        const char* name;
        QStringList commandLine;
        bool requested;
        bool allClusters;
        std::vector<int32_t> clusters;
        bool badNumber;
    } cases[] = {
        {"no option", {"Oslan Client"}, false, false, {}, false},
        {"option letters in the program path only", {"/opt/x -mnemo -1/Oslan Client"}, false, false, {}, false},
        {"option alone", {"Oslan Client", "-mnemo"}, true, true, {}, false},
        {"two numbers", {"Oslan Client", "-mnemo", "-1", "-3"}, true, false, {0, 2}, false},
        {"numbers run together", {"Oslan Client", "-mnemo", "-1-3"}, true, false, {0, 2}, false},
        {"dash right after the option is skipped", {"Oslan Client", "-mnemo-1"}, true, false, {}, false},
        {"after other arguments", {"Oslan Client", "-x", "-mnemo", "-2"}, true, false, {1}, false},
        {"hexadecimal number", {"Oslan Client", "-mnemo", "-0x2"}, true, false, {1}, false},
        {"not a number", {"Oslan Client", "-mnemo", "-x"}, true, false, {}, true},
        {"numbers before a bad one stay", {"Oslan Client", "-mnemo", "-2", "-x", "-3"}, true, false, {1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Level, click count and archive are reset so each case's expectations see only what its
        // own CreateConnection and mnemonic start did.
        CurrentAccessLevel = lvlNone;
        MnemoClicks = 0;
        Archive.clear();
        CreateConnection(c.commandLine);
        EXPECT_EQ(Form_Connection->MnemoRequested(), c.requested);
        EXPECT_EQ(Form_Connection->MnemoAllClusters, c.allClusters);
        EXPECT_EQ(MnemoClusterList, c.clusters);

        // The pause is driven by hand here; the timer's own test is below.
        Form_Connection->StartMnemonicMode();
        EXPECT_EQ(Form_Connection->Timer_MnemoStartPause->isActive(), c.requested);
        // A bad number must raise a box with this caption, answered as if OK were pressed.
        if (c.badNumber)
            Prompted.ExpectBox(QStringLiteral("Ошибка в командной строке"), IDOK);
        if (c.requested)
            Form_Connection->Timer_MnemoStartPauseTimer();
        EXPECT_TRUE(Prompted.AllExpectedShown());
        EXPECT_EQ(CurrentAccessLevel, c.requested ? lvlMnemo : lvlNone);
        EXPECT_EQ(MnemoClicks, c.requested ? 1 : 0);
        // After the pause handler, the mnemonic level is in force, exactly one mnemonic click has
        // happened and the countdown timer is running. A case without the option must show none of
        // these.
        EXPECT_EQ(Form_Connection->TimerMnemoProceed->isActive(), c.requested);
        EXPECT_EQ(Archive, c.badNumber ? std::vector<QString>{QStringLiteral("e049")}
                                       : std::vector<QString>{});
        delete Form_Connection;
    }
    // The last record comes from the last case, the one with a bad number. It checks the box's
    // text and its error-icon flags.
    const PromptRecord& box = Prompted.Records().back();
    EXPECT_EQ(box.Text, QStringLiteral("В параметрах командной строки найдены недупустимые символы!"));
    EXPECT_EQ(box.Flags, MB_OK | MB_ICONERROR);
}

TEST_F(ConnectionTest, MnemonicStartWaitsForThePauseAfterStartUp)
{
    CreateConnection({QStringLiteral("Oslan Client"), QStringLiteral("-mnemo")});
    // Nothing happens while the windows are still being made.
    EXPECT_EQ(MnemoClicks, 0);
    // While the windows are being made the level is still operator and nothing has been clicked.
    EXPECT_EQ(CurrentAccessLevel, lvlOperator);
    Form_Connection->StartMnemonicMode();
    EXPECT_EQ(Form_Connection->Timer_MnemoStartPause->interval(), 1000);
    EXPECT_EQ(MnemoClicks, 0);
    // Here the real 1000 ms pause timer is allowed to fire, with a 3 s bound.
    ASSERT_TRUE(QTest::qWaitFor([&] { return MnemoClicks == 1; }, 3000));
    EXPECT_EQ(CurrentAccessLevel, lvlMnemo);
    EXPECT_TRUE(Form_Connection->TimerMnemoProceed->isActive());
    EXPECT_EQ(Form_Connection->TimerMnemoProceed->interval(), 1000);
}

// Each case starts the countdown with two offline racks whose boxes are preset. It then checks
// which boxes survive the 14 ticks and whether the zero tick proceeds.
TEST_F(ConnectionTest, CountdownProceedsOnlyWithAPermittedClusterAtZero)
{
    struct Case {
        const char* name;
        QStringList arguments;
        bool firstChecked;
        bool secondChecked;
        bool proceeds;
        bool firstCheckedAfter;
        bool secondCheckedAfter;
    } cases[] = {
        {"all mode, a Cluster granted", {"-mnemo"}, false, true, true, false, true},
        {"all mode, none granted", {"-mnemo"}, false, false, false, false, false},
        {"list mode, listed Cluster granted", {"-mnemo", "-2"}, true, true, true, false, true},
        {"list mode, only an unlisted one granted", {"-mnemo", "-2"}, true, false, false, false, false},
        {"list lost to the skipped dash", {"-mnemo-2"}, true, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CreateConnection(QStringList{QStringLiteral("Oslan Client")} + c.arguments);
        // Mode 1 makes a proceeding countdown put the rack panel on the mnemonic diagram rather
        // than in the work window.
        MnemoMode = 1;
        AddOfflineRack(c.firstChecked);
        AddOfflineRack(c.secondChecked);
        // The timer is started only so its activity can be checked. Every tick is called by hand.
        Form_Connection->TimerMnemoProceed->start();

        // Fourteen ticks count the title down from 14 to 1, so the count starts at 15. The
        // fifteenth call below is the one at zero.
        for (int s = 14; s >= 1; --s) {
            Form_Connection->TimerMnemoProceedTimer();
            ASSERT_EQ(Form_Connection->windowTitle(), CountdownCaption(s));
        }
        // A listed Cluster keeps its box, the others lose theirs at every step.
        EXPECT_EQ(Rack(0).ConnectBox->isChecked(), c.firstCheckedAfter);
        EXPECT_EQ(Rack(1).ConnectBox->isChecked(), c.secondCheckedAfter);
        // Polling stays off for the whole countdown.
        EXPECT_FALSE(Form_Connection->Timer_NotCriticalMsgs->isActive());

        // The offline Clusters cannot take the station-state request.
        if (c.proceeds)
            Prompted.ExpectNotice();
        Form_Connection->TimerMnemoProceedTimer();
        EXPECT_TRUE(Prompted.AllExpectedShown());
        if (c.proceeds) {
            EXPECT_FALSE(Form_Connection->TimerMnemoProceed->isActive());
            // Proceeding stops the countdown and starts polling. The granted rack's panel is
            // placed in the diagram's xGP, and the diagram replaces the connection window.
            EXPECT_TRUE(Form_Connection->Timer_NotCriticalMsgs->isActive());
            EXPECT_TRUE(Rack(1).RackPanel);
            EXPECT_EQ(Rack(1).RackPanel->parentWidget(), Form_Mnemo->xGP);
            EXPECT_FALSE(Form_Mnemo->isHidden());
            EXPECT_TRUE(Form_Connection->isHidden());
        } else {
            // Access is asked for again and the count starts over.
            EXPECT_TRUE(Form_Connection->TimerMnemoProceed->isActive());
            EXPECT_FALSE(Form_Connection->Timer_NotCriticalMsgs->isActive());
            // Not proceeding resets the count to 15 and the title to match, with the timer still
            // running.
            EXPECT_EQ(MnemoCountdown, 15);
            EXPECT_EQ(Form_Connection->windowTitle(), CountdownCaption(15));
        }
        while (!RackList.empty()) {
            ReleaseRack(static_cast<int>(RackList.size()) - 1);
            RackList.pop_back();
        }
        Form_Mnemo->hide();
        delete Form_Connection;
        // Restores the global count so the next case again counts from the full number.
        MnemoCountdown = MnemoCountdownSeconds;
    }
}

// Three separate ways must each stop a running countdown: the update-server-state click, "К
// работе", and closing the connection window.
TEST_F(ConnectionTest, UpdateButtonToWorkAndClosingStopTheCountdown)
{
    CreateConnection({QStringLiteral("Oslan Client"), QStringLiteral("-mnemo")});
    QTimer* countdown = Form_Connection->TimerMnemoProceed;

    countdown->start();
    Form_Connection->sp_UpdateServerStateClick();
    EXPECT_FALSE(countdown->isActive());

    countdown->start();
    Form_Connection->tb_ToWorkClick();
    EXPECT_FALSE(countdown->isActive());
    // Hidden again because "К работе" showed the work window.
    Form_Work->hide();

    countdown->start();
    Form_Connection->show();
    Form_Connection->close();
    EXPECT_FALSE(countdown->isActive());
    // Closing the connection window shows the start window exactly once.
    EXPECT_EQ(StartWindowShown, 1);
}
