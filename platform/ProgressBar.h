#pragma once
// A progress bar drawn plainly: a frame, the done part filled, the percentage
// centred. A wait moves its bar four times a second for as long as a Cluster
// stays silent; the style's own bar strokes antialiased rounded outlines on
// every move, which was most of the client's CPU time during such a wait.
#include <QProgressBar>

class TProgressBar : public QProgressBar {
public:
    explicit TProgressBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
