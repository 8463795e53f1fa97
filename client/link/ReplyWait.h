#pragma once
// The one wait for a Cluster's reply that every request of the client uses:
// a local event loop ended by the awaited reply, a deadline, the operator's
// abort or the program's end. While it runs every event is handled, so other
// Clusters' replies, the timers and the windows go on.
#include <QObject>

#include <cstdint>
#include <functional>

// Raised by the link for the waits.
class LinkEvents : public QObject {
    Q_OBJECT
public:
    // From the moment it is set every running wait ends as at the program's
    // end (EndAllWaits) and every later wait ends at once without sending:
    // the program is going, and nothing more may reach a Cluster.
    void SetProgramEnding(bool ending);
    bool ProgramEnding() const { return programEnding_; }

signals:
    // A reply changed ReplyStatus of Cluster rackIndex.
    void ReplyStatusChanged(int rackIndex);
    // Every running wait ends at once, unanswered (the program is ending).
    void EndAllWaits();

private:
    bool programEnding_ = false;
};
LinkEvents& Link();

// Progress of a wait, in rounds of this length.
constexpr int WaitRoundMs = 250;

enum class TWaitResult { Answered, NotAnswered, Aborted };

struct TWaitOptions {
    int TimeoutMs = 30000;
    // Reads the Cluster's waiting frames every round as well: a socket raises
    // no second read event while its first is still being handled.
    bool ReadFrames = true;
    // Called every round with the round and the number of rounds.
    std::function<void(int round, int rounds)> Progress;
    // Asked every round; true ends the wait as aborted.
    std::function<bool()> Aborted;
    // The reply comes in parts: rsDone is one part, after which the wait goes
    // on (ReplyStatus back to rsWaiting, the rounds from 0) until rsComplete
    // or another status. The deadline still counts from the send.
    bool UntilComplete = false;
};

// Sends `command` with its payload to Cluster rackIndex at once (one-shot)
// and waits until the Cluster's reply to it sets ReplyStatus, the time-out
// passes or the wait is aborted. A reply handled before the wait ended counts
// as answered, also when the deadline fell before the wait looked at it.
// While the program is ending nothing is sent and the result is Aborted.
// The Cluster is found again through its socket afterwards; the caller looks
// its record up again as well.
TWaitResult SendAndAwaitReply(int rackIndex, int command, const void* payload, int32_t length,
                              const TWaitOptions& options);
