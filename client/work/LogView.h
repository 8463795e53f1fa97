#pragma once
// The work window's operation log: coloured, time-stamped lines appended
// without disturbing an operator who reads or selects in the log.
#include <QString>
#include <QTextEdit>

#include <cstdint>
#include <vector>

// One line held back while a mouse button is down on the log.
struct TBufRec {
    QString LineText;        // time stamp included: the time of arrival
    int LineBold = 0;        // 1 = bold; only the low byte counts
    uint32_t LineColour = 0; // TColor 0x00BBGGRR
};

// Writes one finished line at the end of log, in one colour, bold or not;
// leaves the view and the selection to the caller.
void AppendLogText(QTextEdit* log, const QString& line, bool bold, uint32_t colour);

class TLogView : public QTextEdit {
    Q_OBJECT
public:
    explicit TLogView(QWidget* parent = nullptr);

    // A mouse button is down on the log: new lines wait in LogBuffer.
    bool LogBuffering = false;
    std::vector<TBufRec> LogBuffer;

    // The time, " > " and text as one line; dropped while the log is hidden.
    void AddLine(const QString& text, bool bold, uint32_t colour);

    bool AutoScroll() const { return m_AutoScroll; }

public slots:
    // On: every new line scrolls the log to its end. Off: the view, the selection
    // and the focus stay as the operator left them.
    void SetAutoScroll(bool on);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    template <typename Write> void WriteKeepingReader(Write write);
    void ReleaseHeldLines();
    void ScrollLines(int lines);

    bool m_AutoScroll = true;
    int m_WheelAngle = 0; // what is left of the wheel below one notch
};
