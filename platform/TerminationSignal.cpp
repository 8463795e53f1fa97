/*
 * Routes SIGTERM through a self-pipe. The handler writes one byte, a socket notifier on the read
 * end wakes the event loop, and Drain empties the pipe and emits Received. A process-wide flag
 * lets only the first object install the handler, and the destructor restores the previous
 * handler.
 */
#include "TerminationSignal.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int PipeFds[2] = {-1, -1};
// Claimed by compare-exchange, so a second object finds the flag taken and stays without a
// notifier.
std::atomic<bool> InUse{false};
struct sigaction PreviousAction;

void OnSigterm(int)
{
    // errno is saved and restored so the interrupted code never sees a value changed by the write.
    const int saved = errno;
    const char byte = 1;
    // Async-signal-safe; a full pipe already holds a pending wake-up.
    [[maybe_unused]] ssize_t n = ::write(PipeFds[1], &byte, 1);
    errno = saved;
}

} // namespace

TerminationSignal::TerminationSignal(QObject* parent) : QObject(parent)
{
    bool expected = false;
    if (!InUse.compare_exchange_strong(expected, true))
        return;
    // Non-blocking, so a full pipe cannot block the handler and an empty one cannot block Drain.
    // Close-on-exec keeps the descriptors out of child programs.
    if (::pipe2(PipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        InUse = false;
        return;
    }
    notifier_ = new QSocketNotifier(PipeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignal::Drain);

    struct sigaction action = {};
    action.sa_handler = OnSigterm;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, system calls interrupted by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &PreviousAction);
}

TerminationSignal::~TerminationSignal()
{
    if (!notifier_)
        return;
    ::sigaction(SIGTERM, &PreviousAction, nullptr);
    delete notifier_;
    ::close(PipeFds[0]);
    ::close(PipeFds[1]);
    PipeFds[0] = PipeFds[1] = -1;
    InUse = false;
}

void TerminationSignal::Drain()
{
    char buffer[64];
    bool any = false;
    // Reads until the pipe is empty, so several signals that arrive before the loop runs produce
    // one Received.
    while (::read(PipeFds[0], buffer, sizeof buffer) > 0)
        any = true;
    if (any)
        emit Received();
}
