#pragma once
// The waiting window shown on top while an operation waits for a Cluster's
// confirmation; the operator can abort the wait from it.
#include <QWidget>

class QCloseEvent;
class QLabel;
class QPushButton;
class QShowEvent;

constexpr int TimeoutClientWidth = 369;
constexpr int TimeoutClientHeight = 67;

class TForm_Timeout : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Timeout(QWidget* parent = nullptr);

    QLabel* lbl_Timeout = nullptr;
    QPushButton* b_TimeoutStop = nullptr;

    // Set by the operator's abort, read by the waits; showing the window
    // clears it.
    bool WaitAborted = false;

    void FormShow();
    void b_TimeoutStopClick();
    // The way a wait that is over closes the window (hide() does as well).
    void EndWait();

protected:
    void showEvent(QShowEvent* event) override;
    // Any other close is the operator's close box: it aborts the wait like
    // the button and leaves the window to the wait.
    void closeEvent(QCloseEvent* event) override;

private:
    bool endingWait_ = false;
};

extern TForm_Timeout* Form_Timeout;
