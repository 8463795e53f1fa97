#pragma once
// Helpers of the demo server's tests: a clock whose time moves only when the
// test says so, a scripted random source, a client of the control port, and a
// fixture that runs the whole demo server in-process on free ports.
#include "DemoClock.h"
#include "DemoRandom.h"
#include "FrameAssembler.h"
#include "Protocol.h"
#include "Unit1.h"

#include <QByteArray>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

constexpr int WaitBoundMs = 5000;

class TFakeClock final : public IDemoClock {
public:
    static constexpr int64_t StartLocalSeconds = 1700000000;
    static constexpr uint32_t StartTick = 5000000;

    int64_t LocalUnixSeconds() const override;
    uint32_t TickMs() const override;
    bool Sleep(uint32_t ms) override;
    void Interrupt() override;

    void Advance(uint32_t ms);
    void SetLocalUnixSeconds(int64_t seconds);
    // Processes events until some thread sleeps on this clock.
    bool WaitForSleeper(int timeoutMs = WaitBoundMs);
    bool Sleeping() const;
    // What the current sleeper still has to wait; 0 when nobody sleeps.
    uint64_t RemainingMs() const;
    std::vector<uint32_t> Requested() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable moved_;
    int64_t localBase_ = StartLocalSeconds;
    uint64_t elapsedMs_ = 0;
    bool interrupted_ = false;
    int sleepers_ = 0;
    uint64_t deadline_ = 0;
    std::vector<uint32_t> requested_;
};

// Gives the queued values in order, then Fallback for ever.
class TScriptedRandom final : public IRandomSource {
public:
    void Push(std::initializer_list<int> values);
    int Rand() override;
    void Seed(unsigned) override {}
    size_t Left() const;
    int Fallback = 0;

private:
    mutable std::mutex mutex_;
    std::deque<int> queue_;
};

struct TReply {
    TFrameHeader Header;
    QByteArray Payload;
};

class TControlClient {
public:
    explicit TControlClient(quint16 port);
    bool IsConnected() const { return socket_.state() == QAbstractSocket::ConnectedState; }

    void Send(const QByteArray& bytes);
    void SendCommand(int number, const QByteArray& payload = {});
    // The next whole reply, waiting at most timeoutMs.
    std::optional<TReply> NextReply(int timeoutMs = WaitBoundMs);
    // True once the server has closed the connection.
    bool WaitClosedByServer(int timeoutMs = WaitBoundMs);
    void Close() { socket_.abort(); }
    // Replies and reply bytes that arrived so far, taken or not.
    size_t RepliesReceived();
    size_t BytesReceived();

private:
    void Drain();

    QTcpSocket socket_;
    FrameAssembler assembler_{FrameDirection::ToClient, 1u << 20};
    std::deque<TReply> replies_;
    size_t received_ = 0;
    size_t bytes_ = 0;
};

// A raw frame header followed by payload; the fields need not make sense.
QByteArray RawFrame(uint16_t magic, uint32_t length, uint32_t code, const QByteArray& payload = {});
QByteArray I32Bytes(int32_t v);
QByteArray AccessRequest(int32_t level);

class DemoServerTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs f on the station table under the table lock.
    void WithTable(const std::function<void(TStationTable&)>& f);
    TStationTable TableCopy();
    void SetCount(int count);
    std::unique_ptr<TControlClient> Connect();
    // Waits until the worker has received this many bytes not yet taken.
    bool WaitBuffered(size_t bytes);

    std::shared_ptr<TFakeClock> clock_;
    std::shared_ptr<TScriptedRandom> workerRandom_;
    std::shared_ptr<IRandomSource> windowRandom_;
    // Set before SetUp to serve file data from a file of the test's own.
    std::string stationFile_;
    std::unique_ptr<TForm1> form_;
};

// Station records of a states payload.
std::vector<TStationState> Records(const QByteArray& payload);
// A reply as it was on the wire.
QByteArray WireBytes(const TReply& reply);
