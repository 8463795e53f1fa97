#pragma once
// Turns SIGTERM into a Qt signal on the thread that made the object, so a
// process stopped from outside closes its windows the ordinary way. The signal
// handler only writes a byte into a pipe; everything else runs in the event
// loop.
#include <QObject>

class QSocketNotifier;

class TerminationSignal : public QObject {
    Q_OBJECT
public:
    // One object per process; a second one stays inert.
    explicit TerminationSignal(QObject* parent = nullptr);
    ~TerminationSignal() override;

    bool IsInstalled() const { return notifier_ != nullptr; }

signals:
    void Received();

private:
    void Drain();

    QSocketNotifier* notifier_ = nullptr;
};
