#pragma once
// The demo server's two locks. The receive lock guards the received bytes and
// the peer; the table lock guards the simulated stations. No thread ever holds
// both, which debug builds check on every acquisition.
#include <mutex>

namespace lockcheck {
enum class Kind { Rx, Table };
#ifndef NDEBUG
void Acquired(Kind kind);
void Released(Kind kind);
#else
inline void Acquired(Kind) {}
inline void Released(Kind) {}
#endif
} // namespace lockcheck

// Plain mutex; waits on it use std::condition_variable_any, which unlocks and
// relocks through these members, so the check follows the waits too.
class TRxLock {
public:
    void lock()
    {
        mutex_.lock();
        lockcheck::Acquired(lockcheck::Kind::Rx);
    }
    void unlock()
    {
        lockcheck::Released(lockcheck::Kind::Rx);
        mutex_.unlock();
    }

private:
    std::mutex mutex_;
};

// Re-entrant for the thread that holds it.
class TTableLock {
public:
    void lock()
    {
        mutex_.lock();
        lockcheck::Acquired(lockcheck::Kind::Table);
    }
    void unlock()
    {
        lockcheck::Released(lockcheck::Kind::Table);
        mutex_.unlock();
    }

private:
    std::recursive_mutex mutex_;
};
