#pragma once
// The demo server's sense of time: the local wall clock, the millisecond tick
// and the waits of its operations. Tests give the engine a clock of their own
// so a four-second operation takes no time at all.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

// The demo server takes the local clock to run three hours ahead of UTC.
constexpr int64_t LocalToUtcShiftSeconds = 10800;

class IDemoClock {
public:
    virtual ~IDemoClock() = default;

    // Unix seconds of the local wall clock, read without a zone shift.
    virtual int64_t LocalUnixSeconds() const = 0;
    // Milliseconds of a monotonic counter; wraps like the system tick.
    virtual uint32_t TickMs() const = 0;
    // Waits ms of this clock's time. Returns false, at once or early, once
    // Interrupt() was called: a stopping program does not sit out a delay.
    virtual bool Sleep(uint32_t ms) = 0;
    // Ends every wait for good; called when the engine stops.
    virtual void Interrupt() = 0;

    // The demo server's Unix time.
    int64_t NowUtc() const { return LocalUnixSeconds() - LocalToUtcShiftSeconds; }
};

class TSystemClock final : public IDemoClock {
public:
    int64_t LocalUnixSeconds() const override;
    uint32_t TickMs() const override;
    bool Sleep(uint32_t ms) override;
    void Interrupt() override;

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool interrupted_ = false;
};

std::shared_ptr<IDemoClock> MakeSystemClock();
