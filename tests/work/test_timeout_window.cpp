/*
 * Tests the confirmation-wait window. Each show takes its timeout text from the server timeout
 * setting and clears WaitAborted. The stop button and the close box each set WaitAborted, log one
 * bold black line and run a fixed sequence of tray icon steps, and the window stays open. EndWait
 * hides the window without logging. The fixture builds a fresh TForm_Timeout on top of
 * ConnectionTest for each test. LogLines reads back the work window's log, and TraySteps records
 * the tray calls that one action makes.
 */
#include "../connection/ConnectionFixture.h"

#include "LogView.h"
#include "RecordingTrayIcon.h"
#include "Unit_Timeout.h"

#include <QLabel>
#include <QPushButton>
#include <QTextBlock>

namespace {

class WaitingWindow : public ConnectionTest {
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();
        // The window is created after the base set-up and deleted before the base tear-down, so no
        // state carries over between tests.
        Form_Timeout = new TForm_Timeout;
    }
    void TearDown() override
    {
        delete Form_Timeout;
        // The global is cleared after the delete so that later code cannot reach the freed window
        // through it.
        Form_Timeout = nullptr;
        ConnectionTest::TearDown();
    }

    void Show()
    {
        Form_Timeout->show();
        // Waiting for exposure lets the show-time handling finish before the test reads the label
        // or WaitAborted.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form_Timeout));
    }

    // The log's lines without their time stamps, with weight and colour.
    std::vector<LogLine> LogLines() const
    {
        std::vector<LogLine> lines;
        for (QTextBlock b = Form_Work->m_Msgs->document()->firstBlock(); b.isValid(); b = b.next()) {
            if (b.text().isEmpty())
                continue;
            // Only the format of the block's first fragment counts, so a line is judged by its
            // first characters.
            const QTextCharFormat f = b.begin().fragment().charFormat();
            const QColor c = f.foreground().color();
            // The colour is packed blue-green-red from the high byte down. Red (255,0,0) gives
            // 0x0000FF, and black gives 0, which the abort test expects.
            const uint32_t colour = static_cast<uint32_t>(c.blue()) << 16 |
                                    static_cast<uint32_t>(c.green()) << 8 |
                                    static_cast<uint32_t>(c.red());
            // section with index 1 keeps the text after the first " > " and drops the stamp; a
            // block without that separator yields an empty text. Bold means a weight of
            // QFont::Bold or more.
            lines.push_back({b.text().section(QStringLiteral(" > "), 1),
                             f.fontWeight() >= QFont::Bold, colour});
        }
        return lines;
    }

    // The production prompts, with the tray icon's steps written down.
    QStringList TraySteps(const std::function<void()>& action)
    {
        // The scripted prompts are held here and put back only after the tray target is cleared,
        // so the recording covers the action alone.
        IPrompts* scripted = SetPrompts(nullptr);
        RecordingTrayIcon tray;
        SetBalloonTrayTarget(&tray);
        action();
        SetBalloonTrayTarget(nullptr);
        SetPrompts(scripted);
        return tray.Steps;
    }
};

const QString Aborted = QStringLiteral("Ожидание подтверждения прервано по запросу Оператора!");

} // namespace

TEST_F(WaitingWindow, ShowsTheTimeOutTheSettingHasAtEachShow)
{
    EXPECT_EQ(Form_Timeout->windowTitle(), QStringLiteral("Ожидается подтверждение"));
    EXPECT_EQ(Form_Timeout->size(), QSize(369, 67));
    EXPECT_TRUE(Form_Timeout->windowFlags() & Qt::WindowStaysOnTopHint);
    Show();
    EXPECT_EQ(Form_Timeout->lbl_Timeout->text(),
              QStringLiteral("Таймаут на выполение запрошенной операции 30 секунд"));
    // The setting changes while the window is shown, to prove the label is only rebuilt on the
    // next show.
    Form_Settings->se_ServerTimeOut->setValue(60);
    // Still open: the text is that of its show.
    EXPECT_TRUE(Form_Timeout->lbl_Timeout->text().endsWith(QStringLiteral(" 30 секунд")));
    Form_Timeout->hide();
    Show();
    EXPECT_EQ(Form_Timeout->lbl_Timeout->text(),
              QStringLiteral("Таймаут на выполение запрошенной операции 60 секунд"));
}

TEST_F(WaitingWindow, ShowingClearsTheAbort)
{
    Form_Timeout->WaitAborted = true;
    Show();
    EXPECT_FALSE(Form_Timeout->WaitAborted);
}

TEST_F(WaitingWindow, TheButtonAndTheCloseBoxEachAbortOnceAndLeaveTheWindowOpen)
{
    const QString title = Title();
    // The tip joins the title and the abort message with a newline, and the balloon carries the
    // title, the message and 10000.
    const QStringList expectedSteps = {
        QStringLiteral("hide"), QStringLiteral("tip:") + title + QLatin1Char('\n') + Aborted,
        QStringLiteral("show"),
        QStringLiteral("balloon:%1|%2|%3").arg(title, Aborted).arg(10000)};
    struct Way {
        const char* name;
        std::function<void()> abort;
    } ways[] = {
        {"button", [] { QTest::mouseClick(Form_Timeout->b_TimeoutStop, Qt::LeftButton); }},
        {"close box", [] { Form_Timeout->close(); }},
    };
    // Holds the number of log lines after the previous way; each way must add exactly one.
    size_t lines = 0;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Hiding and showing again clears WaitAborted, so the second way starts unaborted like the
        // first.
        Form_Timeout->hide();
        Show();
        ASSERT_FALSE(Form_Timeout->WaitAborted);
        EXPECT_EQ(TraySteps(way.abort), expectedSteps);
        EXPECT_TRUE(Form_Timeout->WaitAborted);
        EXPECT_TRUE(Form_Timeout->isVisible());
        const std::vector<LogLine> log = LogLines();
        ASSERT_EQ(log.size(), lines + 1);
        // The abort line is bold and black.
        EXPECT_EQ(log.back(), (LogLine{Aborted, true, 0x000000}));
        lines = log.size();
    }
    // The wait that is over closes the window, without a word.
    Form_Timeout->EndWait();
    EXPECT_TRUE(Form_Timeout->isHidden());
    EXPECT_EQ(LogLines().size(), lines);
}
