/*
 * Tests how a Cluster notice reply is handled. The notice's flags and the current access level
 * decide whether a tray balloon is shown along with a log line, and whether the text goes to the
 * archive with a fixed prefix. Prompted records the prompts the code asks for. One test swaps in
 * the production prompts with a RecordingTrayIcon to check the order of tray calls, and another
 * checks that a notice in another character size is ignored.
 */
#include "LinkFixture.h"
#include "RecordingTrayIcon.h"

#include <QStringList>

TEST_F(LinkTest, ANoticeIsShownLoggedAndArchivedByItsFlagsAndTheLevel)
{
    // At lvlOperator and lvlDeveloper, flag bit 1 shows the notice and bit 2 archives it, while 4
    // does neither. At lvlMnemo a notice is never shown but is always archived, even with flags 0.
    // With nobody logged in it is neither shown nor archived.
    struct Case {
        int32_t flags;
        int level;
        bool shown;
        bool archived;
    } cases[] = {
        {1, lvlOperator, true, false},   {2, lvlOperator, false, true},
        {3, lvlOperator, true, true},    {3, lvlDeveloper, true, true},
        {0, lvlOperator, false, false},  {4, lvlOperator, false, false},
        {1, lvlMnemo, false, true},      {0, lvlMnemo, false, true},
        {3, lvlMnemo, false, true},      {1, lvlNone, false, false},
    };
    Prompted.AllowBalloons();
    const int i = AddOfflineRack();
    // A second rack is added and the notice goes to that one, so the caption must read Cluster 2,
    // taking its number from the rack's position.
    AddOfflineRack();
    const QString text = QStringLiteral("Замена батареи");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " level " << c.level);
        CurrentAccessLevel = c.level;
        Log.clear();
        Archive.clear();
        // The balloon count is taken before each case, so only the increase caused by this notice
        // is checked.
        const size_t balloons = Prompted.Count(PromptKind::Balloon);
        Dispatch(i + 1, rplClusterNotice, EncodeClusterNotice(c.flags, text));

        EXPECT_EQ(Prompted.Count(PromptKind::Balloon), balloons + (c.shown ? 1 : 0));
        if (c.shown) {
            EXPECT_EQ(Prompted.Records().back().Caption, QStringLiteral("Сообщение Кластера 2"));
            EXPECT_EQ(Prompted.Records().back().Text, text);
            const std::vector<LogLine> line = {
                {QStringLiteral("Сообщение Кластера 2: ") + text, true, 0xFF00FF}};
            EXPECT_EQ(Log, line);
        } else {
            EXPECT_TRUE(Log.empty());
        }
        EXPECT_EQ(Archive, c.archived ? std::vector<QString>{QStringLiteral("e060|") + text}
                                      : std::vector<QString>{});
    }
}

TEST_F(LinkTest, ANoticeOverTheWireReachesTheOperator)
{
    FakeCluster fake;
    fake.SetFault(FakeCluster::Fault::Silent);
    ASSERT_TRUE(fake.Start());
    const int i = AddRack(fake);
    ASSERT_TRUE(Connect(i, fake));
    // The balloon is declared as expected in advance, and AllExpectedShown later confirms that it
    // appeared.
    Prompted.ExpectBalloon();
    fake.SendReply(rplClusterNotice, EncodeClusterNotice(3, QStringLiteral("Проверка")));
    // The archive entry is written when the notice is handled, so the wait ends once the reply has
    // been processed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Archive.empty(); }, 3000));
    EXPECT_TRUE(Prompted.AllExpectedShown());
    EXPECT_EQ(Archive.back(), QStringLiteral("e060|Проверка"));
}

TEST_F(LinkTest, ANoticeOverTheWireSetsTheToolTipShowsTheIconThenTheBalloon)
{
    FakeCluster fake;
    fake.SetFault(FakeCluster::Fault::Silent);
    ASSERT_TRUE(fake.Start());
    const int i = AddRack(fake);
    ASSERT_TRUE(Connect(i, fake));
    // The production prompts, with the icon's steps written down.
    IPrompts* scripted = SetPrompts(nullptr);
    RecordingTrayIcon tray;
    // Tray icon calls go to the recorder, which writes each step into Steps.
    SetBalloonTrayTarget(&tray);
    fake.SendReply(rplClusterNotice, EncodeClusterNotice(1, QStringLiteral("Проверка")));
    const bool arrived = QTest::qWaitFor([&] { return !tray.Steps.isEmpty(); }, 3000);
    // The tray target and the scripted prompts are restored before asserting, so a failed
    // assertion does not leave the production prompts in place for later tests.
    SetBalloonTrayTarget(nullptr);
    SetPrompts(scripted);
    ASSERT_TRUE(arrived);
    // The icon is hidden, given a tooltip of the caption and text on two lines, shown, and then
    // asked for the balloon with the caption, the text and 10000.
    EXPECT_EQ(tray.Steps,
              (QStringList{QStringLiteral("hide"),
                           QStringLiteral("tip:Сообщение Кластера 1\nПроверка"),
                           QStringLiteral("show"),
                           QStringLiteral("balloon:Сообщение Кластера 1|Проверка|10000")}));
}

TEST_F(LinkTest, ANoticeInAnotherCharacterSizeIsNotTaken)
{
    const int i = AddOfflineRack();
    QByteArray notice = EncodeClusterNotice(3, QStringLiteral("abc"));
    notice[8] = 1; // CharSize 1
    Dispatch(i, rplClusterNotice, notice);
    // A notice in another character size is dropped before any of its effects: no log line, no
    // archive entry, no prompt.
    EXPECT_TRUE(Log.empty());
    EXPECT_TRUE(Archive.empty());
    EXPECT_TRUE(Prompted.Records().empty());
}
