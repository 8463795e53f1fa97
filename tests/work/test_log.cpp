/*
 * Checks the work window's log view through AddLogLine alone. Each line gets an H:MM:SS stamp, its
 * own colour and weight and a closing line break; a hidden log drops lines, and lines arriving
 * while a mouse button is down on the log wait in LogBuffer until the release or until the log
 * loses the mouse, then go out in order with their arrival time. With auto-scroll the end stays in
 * view; without it view, selection and focus stay put. The wheel moves three lines a notch
 * regardless of the desktop setting.
 */
#include "CommonTexts.h"
#include "LogView.h"
#include "Unit_Work.h"
#include "WorkEntryPoints.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>
#include <QToolButton>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include <string>

namespace {

std::string S(const QString& text)
{
    return text.toStdString();
}

// The window stays hidden unless a test shows it: lines must reach a log whose
// window was never shown.
class Log : public ::testing::Test {
public:
    void SetUp() override
    {
        window = std::make_unique<TForm_Work>();
        Form_Work = window.get();
        // Children are found by object name; the assertions below stop the test if either name is
        // missing from the window.
        log = window->findChild<TLogView*>("m_Msgs");
        autoScroll = window->findChild<QToolButton*>("tb_MemoAutoScroll");
        ASSERT_TRUE(log);
        ASSERT_TRUE(autoScroll);
    }
    void TearDown() override
    {
        other.reset();
        window.reset();
    }

    void Show()
    {
        window->resize(400, 300);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void Fill(int lines)
    {
        for (int i = 0; i < lines; ++i)
            AddLogLine(window.get(), QStringLiteral("line %1").arg(i), false, 0);
    }
    QStringList Lines() const
    {
        // Every written line ends with a line break, so the split ends in an empty item, which is
        // dropped: a log with lines a and b splits into a, b and an empty item and yields two
        // lines.
        QStringList lines = log->toPlainText().split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        return lines;
    }
    void PressOnLog() { QTest::mousePress(log->viewport(), Qt::LeftButton, {}, QPoint(5, 5)); }
    void ReleaseOnLog() { QTest::mouseRelease(log->viewport(), Qt::LeftButton, {}, QPoint(5, 5)); }
    // The block under a point just inside the viewport's top is the first visible line, the one
    // the wheel test counts by.
    int TopBlock() const { return log->cursorForPosition(QPoint(5, 3)).blockNumber(); }
    void Wheel(int angle)
    {
        const QPointF at(10, 10);
        // A pure vertical wheel event with no pixel delta, sent straight to the viewport so no
        // real pointer is needed; Qt counts 120 units as one notch and a negative angle scrolls
        // down.
        QWheelEvent event(at, log->viewport()->mapToGlobal(at), QPoint(), QPoint(0, angle),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(log->viewport(), &event);
    }

    std::unique_ptr<TForm_Work> window;
    std::unique_ptr<QWidget> other;
    TLogView* log = nullptr;
    QToolButton* autoScroll = nullptr;
};

TEST_F(Log, EveryLineHasItsTimeItsOwnColourAndItsOwnWeight)
{
    struct Line {
        const char* text;
        bool bold;
        uint32_t colour;
    };
    const Line lines[] = {
        {"Установлена связь с Кластером 1", true, 0xFF0000},
        {"Обнаружена Станция 12, Кластер 1", false, 0},
        {"Сообщение Кластера", true, 0xFF00FF},
        {"Получен отказ на работу с Кластером 1", false, 0x0000FF},
        {"Получено разрешение работы от Кластера 1", false, 0x008000},
    };
    ASSERT_TRUE(window->isHidden());
    for (const Line& line : lines)
        AddLogLine(window.get(), QString::fromUtf8(line.text), line.bold, line.colour);

    // A one- or two-digit hour, minutes and seconds, then " > " before the line's own text.
    const QRegularExpression stamp(QStringLiteral("^\\d{1,2}:\\d\\d:\\d\\d > "));
    QTextBlock block = log->document()->firstBlock();
    for (const Line& line : lines) {
        SCOPED_TRACE(line.text);
        ASSERT_TRUE(block.isValid());
        const QString text = block.text();
        const auto match = stamp.match(text);
        ASSERT_TRUE(match.hasMatch()) << S(text);
        EXPECT_EQ(S(text.mid(match.capturedLength())), line.text);
        // Every fragment is checked, so the stamp too must carry the line's colour and weight, not
        // only its text.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            EXPECT_EQ(format.foreground().color(), ColorFromTColor(line.colour));
            EXPECT_EQ(format.fontWeight() >= QFont::Bold, line.bold);
        }
        block = block.next();
    }
    // After the last line only the empty line that its CR LF opened.
    ASSERT_TRUE(block.isValid());
    EXPECT_TRUE(block.text().isEmpty());
    EXPECT_FALSE(block.next().isValid());
}

TEST_F(Log, AHiddenLogNeitherWritesNorHolds)
{
    // Only the log is hidden, not the window; a line then neither reaches the document nor waits
    // in the buffer.
    log->hide();
    AddLogLine(window.get(), QStringLiteral("dropped"), false, 0);
    EXPECT_TRUE(log->LogBuffer.empty());
    EXPECT_TRUE(log->document()->isEmpty());

    log->show();
    AddLogLine(window.get(), QStringLiteral("written"), false, 0);
    ASSERT_EQ(Lines().size(), 1);
    EXPECT_TRUE(Lines()[0].endsWith(" > written"));

    // With no work window the call must simply return; reaching the end of the test is the check.
    Form_Work = nullptr;
    AddLogLine(nullptr, QStringLiteral("no work window"), false, 0);
}

TEST_F(Log, LinesArrivingWhileAButtonIsDownWaitAndKeepOrderTimeAndSelection)
{
    Show();
    autoScroll->click();
    ASSERT_FALSE(log->AutoScroll());
    AddLogLine(window.get(), QStringLiteral("before"), false, 0);

    // The press starts holding lines; the selection from character 2 to 6 of the line already
    // there is set while held and must survive the later write.
    PressOnLog();
    QTextCursor selection(log->document());
    selection.setPosition(2);
    selection.setPosition(6, QTextCursor::KeepAnchor);
    log->setTextCursor(selection);
    AddLogLine(window.get(), QStringLiteral("first"), true, 0x0000FF);
    AddLogLine(window.get(), QStringLiteral("second"), false, 0xFF0000);

    EXPECT_EQ(Lines().size(), 1);
    ASSERT_EQ(log->LogBuffer.size(), 2u);
    // The held texts already carry their stamps, so matching them after the release shows that the
    // time is taken on arrival, not on writing.
    const QString firstHeld = log->LogBuffer[0].LineText;
    const QString secondHeld = log->LogBuffer[1].LineText;
    EXPECT_TRUE(firstHeld.endsWith(" > first"));

    ReleaseOnLog();

    EXPECT_FALSE(log->LogBuffering);
    EXPECT_TRUE(log->LogBuffer.empty());
    const QStringList lines = Lines();
    ASSERT_EQ(lines.size(), 3);
    // Written with the time they arrived at.
    EXPECT_EQ(S(lines[1]), S(firstHeld));
    EXPECT_EQ(S(lines[2]), S(secondHeld));
    EXPECT_EQ(log->document()->findBlockByNumber(1).begin().fragment().charFormat().fontWeight(),
              QFont::Bold);
    EXPECT_EQ(log->textCursor().anchor(), 2);
    EXPECT_EQ(log->textCursor().position(), 6);
}

// The release may never come to the log: the lines must not wait for ever.
TEST_F(Log, HeldLinesGoOutWhenTheLogLosesTheMouse)
{
    struct Case {
        const char* name;
        std::function<void(Log&)> lose;
    };
    const Case cases[] = {
        {"the window is hidden", [](Log& t) { t.window->hide(); }},
        {"the window is disabled", [](Log& t) { t.window->setEnabled(false); }},
        {"a context menu takes the focus",
         [](Log& t) {
             QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
             QApplication::sendEvent(t.log, &out);
         }},
        {"another window becomes active",
         [](Log& t) {
             t.other = std::make_unique<QWidget>();
             t.other->show();
             t.other->activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(t.other.get()));
         }},
    };
    // Each case rebuilds the fixture so a hidden or disabled window, a held line or the extra
    // window of an earlier case does not carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        PressOnLog();
        AddLogLine(window.get(), QStringLiteral("held"), false, 0);
        ASSERT_TRUE(Lines().isEmpty());

        // No release is sent: losing the mouse alone must end the holding and write the line.
        c.lose(*this);

        EXPECT_FALSE(log->LogBuffering);
        ASSERT_EQ(Lines().size(), 1);
        EXPECT_TRUE(Lines()[0].endsWith(" > held"));
    }
}

TEST_F(Log, WithAutoScrollTheLastLineIsInView)
{
    Show();
    ASSERT_TRUE(autoScroll->isChecked());
    // 200 lines overflow a 400 by 300 window, so the scroll bar has a range whose end can be
    // checked.
    Fill(200);

    QScrollBar* bar = log->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(Log, WithoutAutoScrollTheViewSelectionAndFocusStay)
{
    Show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    Fill(200);
    autoScroll->click();
    ASSERT_FALSE(log->AutoScroll());
    log->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log->hasFocus(); }, 1000));

    struct Case {
        const char* name;
        int anchor;
        int position; // -1: the end of the text
    };
    const Case cases[] = {
        {"a selection in the middle", 100, 140},
        {"a selection up to the end", 500, -1},
        {"a caret at the end", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // characterCount includes the closing paragraph separator, so the last position a cursor
        // can take is one less.
        const int end = log->document()->characterCount() - 1;
        QTextCursor selection(log->document());
        selection.setPosition(c.anchor < 0 ? end : c.anchor);
        selection.setPosition(c.position < 0 ? end : c.position, QTextCursor::KeepAnchor);
        log->setTextCursor(selection);
        log->verticalScrollBar()->setValue(300);
        const int anchor = log->textCursor().anchor();
        const int position = log->textCursor().position();
        const QString selected = log->textCursor().selectedText();

        Fill(5);

        EXPECT_EQ(log->verticalScrollBar()->value(), 300);
        EXPECT_EQ(log->textCursor().anchor(), anchor);
        EXPECT_EQ(log->textCursor().position(), position);
        EXPECT_EQ(S(log->textCursor().selectedText()), S(selected));
        EXPECT_TRUE(log->hasFocus());
        EXPECT_TRUE(Lines().back().endsWith(" > line 4"));
    }
}

TEST_F(Log, TheWheelMovesThreeLinesANotchWhateverTheDesktopSays)
{
    // The desktop setting is raised to 10 to show it has no effect, and put back at the end.
    const int desktopLines = QApplication::wheelScrollLines();
    QApplication::setWheelScrollLines(10);
    Show();
    autoScroll->click();
    Fill(200);
    log->verticalScrollBar()->setValue(0);
    ASSERT_EQ(TopBlock(), 0);

    // Traced at three lines a notch: -120 is one notch down, top 3; -240 two more, 9; -60 is half
    // a notch and moves nothing until the second -60 completes it, 12; +120 back up to 9; ten
    // notches up would be 30 lines and stop at the top; a hundred down stop at the bottom.
    Wheel(-120);
    EXPECT_EQ(TopBlock(), 3);
    Wheel(-240);
    EXPECT_EQ(TopBlock(), 9);
    Wheel(-60);
    EXPECT_EQ(TopBlock(), 9) << "half a notch waits for the other half";
    Wheel(-60);
    EXPECT_EQ(TopBlock(), 12);
    Wheel(120);
    EXPECT_EQ(TopBlock(), 9);
    Wheel(120 * 10);
    EXPECT_EQ(log->verticalScrollBar()->value(), 0);
    Wheel(-120 * 100);
    EXPECT_EQ(log->verticalScrollBar()->value(), log->verticalScrollBar()->maximum());

    QApplication::setWheelScrollLines(desktopLines);
}

} // namespace
