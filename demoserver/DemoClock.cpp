/*
 * The real clock for the demo server: the local wall-clock time, a steady millisecond tick, and
 * waits that one Interrupt call ends.
 */
#include "DemoClock.h"

#include <QDateTime>

#include <chrono>

int64_t TSystemClock::LocalUnixSeconds() const
{
    const QDateTime now = QDateTime::currentDateTime();
    return now.toSecsSinceEpoch() + now.offsetFromUtc();
}

uint32_t TSystemClock::TickMs() const
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<uint32_t>(ms.count());
}

bool TSystemClock::Sleep(uint32_t ms)
{
    std::unique_lock lock(mutex_);
    // The predicate makes wait_for return true only when interrupted, so the result is negated;
    // once interrupted_ is set, every later Sleep returns false at once.
    return !wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return interrupted_; });
}

void TSystemClock::Interrupt()
{
    {
        std::lock_guard lock(mutex_);
        interrupted_ = true;
    }
    wake_.notify_all();
}

std::shared_ptr<IDemoClock> MakeSystemClock()
{
    return std::make_shared<TSystemClock>();
}
