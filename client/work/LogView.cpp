#include "LogView.h"

#include "CommonTexts.h"
#include "Convert.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr uint32_t LogBackgroundColour = 0xF0B080; // TColor
constexpr int LogFontPixelSize = 11;
constexpr int LogMinimumHeightPx = 10;
// Whatever the desktop's wheel setting: operators count on three lines a notch.
constexpr int WheelLinesPerNotch = 3;
constexpr int WheelNotchAngle = 120;

// Tops of the visual lines of block, in document coordinates.
void AddLineTops(const QTextBlock& block, QAbstractTextDocumentLayout* layout, std::vector<int>& tops)
{
    const int blockTop = static_cast<int>(layout->blockBoundingRect(block).top());
    const QTextLayout* text = block.layout();
    if (!text || text->lineCount() == 0) {
        tops.push_back(blockTop);
        return;
    }
    for (int i = 0; i < text->lineCount(); ++i)
        tops.push_back(blockTop + static_cast<int>(text->lineAt(i).y()));
}

} // namespace

void AppendLogText(QTextEdit* log, const QString& line, bool bold, uint32_t colour)
{
    QTextCursor cursor(log->document());
    cursor.movePosition(QTextCursor::End);
    // Colour and weight are set in full for every line, so nothing carries over
    // from the line before.
    QTextCharFormat format;
    format.setForeground(ColorFromTColor(colour));
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    cursor.insertText(line, format);
    cursor.insertBlock(QTextBlockFormat(), format);
}

TLogView::TLogView(QWidget* parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setMinimumHeight(LogMinimumHeightPx);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(LogFontPixelSize);
    setFont(font);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, ColorFromTColor(LogBackgroundColour));
    setPalette(colours);
}

void TLogView::SetAutoScroll(bool on)
{
    m_AutoScroll = on;
}

template <typename Write> void TLogView::WriteKeepingReader(Write write)
{
    // The widget's cursor would grow over lines written at its position.
    const QTextCursor selection = textCursor();
    const int anchor = selection.anchor();
    const int position = selection.position();
    const int top = verticalScrollBar()->value();
    const int left = horizontalScrollBar()->value();

    write();

    if (textCursor().anchor() != anchor || textCursor().position() != position) {
        QTextCursor restored(document());
        restored.setPosition(anchor);
        restored.setPosition(position, QTextCursor::KeepAnchor);
        setTextCursor(restored);
    }
    if (m_AutoScroll) {
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    } else {
        verticalScrollBar()->setValue(top);
        horizontalScrollBar()->setValue(left);
    }
}

void TLogView::AddLine(const QString& text, bool bold, uint32_t colour)
{
    // At the mnemonic level the log is hidden and lines are dropped, not held.
    if (isHidden())
        return;
    const QString line = TimeText(NowDayCount()) + QStringLiteral(" > ") + text;
    if (LogBuffering) {
        LogBuffer.push_back({line, bold ? 1 : 0, colour});
        return;
    }
    WriteKeepingReader([&] { AppendLogText(this, line, bold, colour); });
}

void TLogView::ReleaseHeldLines()
{
    LogBuffering = false;
    if (LogBuffer.empty())
        return;
    WriteKeepingReader([&] {
        for (const TBufRec& record : LogBuffer)
            AppendLogText(this, record.LineText, (record.LineBold & 0xFF) != 0, record.LineColour);
    });
    LogBuffer.clear();
}

void TLogView::mousePressEvent(QMouseEvent* event)
{
    LogBuffering = true;
    QTextEdit::mousePressEvent(event);
}

void TLogView::mouseReleaseEvent(QMouseEvent* event)
{
    QTextEdit::mouseReleaseEvent(event);
    ReleaseHeldLines();
}

// The release of the button may never reach the log (a context menu, a modal
// box, the window hidden or disabled meanwhile): the held lines go out then.
void TLogView::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    if (LogBuffering)
        ReleaseHeldLines();
}

void TLogView::hideEvent(QHideEvent* event)
{
    QTextEdit::hideEvent(event);
    if (LogBuffering)
        ReleaseHeldLines();
}

void TLogView::changeEvent(QEvent* event)
{
    QTextEdit::changeEvent(event);
    const bool lost = (event->type() == QEvent::EnabledChange && !isEnabled()) ||
                      (event->type() == QEvent::ActivationChange && !isActiveWindow());
    if (lost && LogBuffering)
        ReleaseHeldLines();
}

void TLogView::wheelEvent(QWheelEvent* event)
{
    event->accept();
    m_WheelAngle += event->angleDelta().y();
    const int notches = m_WheelAngle / WheelNotchAngle;
    m_WheelAngle -= notches * WheelNotchAngle;
    // The wheel turned away from the operator (positive) goes up the log.
    if (notches != 0)
        ScrollLines(-notches * WheelLinesPerNotch);
}

void TLogView::ScrollLines(int lines)
{
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    QScrollBar* bar = verticalScrollBar();
    const int top = bar->value();
    const QTextBlock first = cursorForPosition(QPoint(0, 0)).block();
    // The visual lines around the top of the view: each block holds at least one.
    QTextBlock from = first;
    for (int i = 0; i < std::abs(lines) && from.previous().isValid(); ++i)
        from = from.previous();
    std::vector<int> tops;
    int blocks = 0;
    for (QTextBlock block = from; block.isValid() && blocks <= 2 * std::abs(lines) + 1;
         block = block.next(), ++blocks)
        AddLineTops(block, layout, tops);
    if (tops.empty())
        return;
    // The line at the top of the view is the last one that starts at or above it.
    const auto at = std::upper_bound(tops.begin(), tops.end(), top);
    const int current = static_cast<int>(std::max<std::ptrdiff_t>(0, at - tops.begin() - 1));
    const int target = current + lines;
    if (target < 0)
        bar->setValue(bar->minimum());
    else if (target >= static_cast<int>(tops.size()))
        bar->setValue(bar->maximum());
    else
        bar->setValue(tops[static_cast<size_t>(target)]);
}
