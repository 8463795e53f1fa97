/*
 * ScriptedPrompts stands in for the process-wide prompts that Prompts() returns, for as long as it
 * lives. It answers from a queue of expected prompts, records every prompt shown, and fails the
 * test on one it did not expect. The tray tests check the order of steps on a recording icon, and
 * that the production prompts leave a hidden tray icon visible with the message as its tool tip.
 */
#include "Prompts.h"
#include "RecordingTrayIcon.h"
#include "ScriptedPrompts.h"

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <QStringList>
#include <QSystemTrayIcon>

TEST(ScriptedPrompts, AnswersInOrderAndRecords)
{
    ScriptedPrompts p;
    // An empty expected text matches any text, so the second box, shown with "B", still takes
    // IDNO. Each record keeps the flags and the first argument as Text.
    p.ExpectBox(QStringLiteral("A"), IDYES).ExpectBox(QString(), IDNO).ExpectFolder("/tmp/x");
    EXPECT_EQ(Prompts().MessageBox("t1", "A", MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(Prompts().MessageBox("t2", "B", MB_YESNO), IDNO);
    EXPECT_EQ(Prompts().ChooseFolder("c", "/"), QStringLiteral("/tmp/x"));
    EXPECT_TRUE(p.AllExpectedShown());
    ASSERT_EQ(p.Records().size(), 3u);
    EXPECT_EQ(p.Records()[0].Flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(p.Records()[1].Text, QStringLiteral("t2"));
}

TEST(ScriptedPrompts, AnUnexpectedPromptFailsTheTest)
{
    // The prompt comes while no answer is queued, so a nonfatal failure mentioning an unexpected
    // prompt must be raised.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompts p;
            Prompts().MessageBox("t", "C", MB_OK);
        },
        "unexpected prompt");
}

TEST(ScriptedPrompts, RestoresThePreviousPrompts)
{
    IPrompts* production = &Prompts();
    {
        ScriptedPrompts p;
        EXPECT_EQ(&Prompts(), &p);
    }
    EXPECT_EQ(&Prompts(), production);
}

TEST(TrayBalloon, TheIconIsShownWithItsToolTipBeforeTheBalloon)
{
    RecordingTrayIcon icon;
    ShowTrayBalloon(icon, QStringLiteral("Сообщение Кластера 1"), QStringLiteral("текст"), 10000);
    EXPECT_EQ(icon.Steps,
              (QStringList{QStringLiteral("hide"), QStringLiteral("tip:Сообщение Кластера 1\nтекст"),
                           QStringLiteral("show"),
                           QStringLiteral("balloon:Сообщение Кластера 1|текст|10000")}));
}

TEST(TrayBalloon, TheProductionPromptsLeaveAHiddenIconVisibleWithTheMessageAsToolTip)
{
    // A null result means no scripted prompts are installed, so Prompts() is the production one
    // for this test.
    ASSERT_EQ(SetPrompts(nullptr), nullptr);
    QSystemTrayIcon tray;
    tray.hide();
    SetBalloonTrayIcon(&tray);
    Prompts().Balloon(QStringLiteral("Заголовок"), QStringLiteral("строка"), BalloonTimeoutMs);
    SetBalloonTrayIcon(nullptr);
    EXPECT_TRUE(tray.isVisible());
    EXPECT_EQ(tray.toolTip(), QStringLiteral("Заголовок\nстрока"));
    EXPECT_FALSE(tray.icon().isNull());
}
