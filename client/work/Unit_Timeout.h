#pragma once
// The waiting window shown while an operation waits for a Cluster.
#include <QWidget>

class TForm_Timeout : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Timeout(QWidget* parent = nullptr);

    // Set when the operator gives up the wait; cleared when a wait begins.
    bool WaitAborted = false;
};

extern TForm_Timeout* Form_Timeout;
