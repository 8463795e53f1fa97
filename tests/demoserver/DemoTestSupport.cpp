/*
 * Test helpers for the demo server. TFakeClock keeps elapsed milliseconds under a mutex and wakes
 * sleeping server threads through a condition variable only when the test calls Advance or
 * Interrupt. TScriptedRandom hands out queued values. TControlClient rebuilds framed replies from
 * the control port with a FrameAssembler and drains the socket on each query. DemoServerTest
 * builds a TForm1 on port 0 with these fakes injected and destroys it after each test.
 */
#include "DemoTestSupport.h"

#include <QCoreApplication>
#include <QSpinBox>
#include <QTest>

#include <mutex>

int64_t TFakeClock::LocalUnixSeconds() const
{
    std::lock_guard lock(mutex_);
    // Only whole elapsed seconds count: after 2500 ms the result is base + 2.
    return localBase_ + static_cast<int64_t>(elapsedMs_ / 1000);
}

uint32_t TFakeClock::TickMs() const
{
    std::lock_guard lock(mutex_);
    // The cast to 32 bits makes the tick wrap modulo 2^32 once StartTick plus the elapsed time
    // passes that limit.
    return static_cast<uint32_t>(StartTick + elapsedMs_);
}

bool TFakeClock::Sleep(uint32_t ms)
{
    std::unique_lock lock(mutex_);
    requested_.push_back(ms);
    // The deadline is in fake time; deadline_ keeps only the latest sleeper's, and that is what
    // RemainingMs reports.
    const uint64_t deadline = elapsedMs_ + ms;
    deadline_ = deadline;
    ++sleepers_;
    // Wakes only when Advance reaches the deadline or on Interrupt. interrupted_ is never reset,
    // so after one Interrupt every Sleep returns false at once.
    moved_.wait(lock, [&] { return interrupted_ || elapsedMs_ >= deadline; });
    --sleepers_;
    return !interrupted_;
}

void TFakeClock::Interrupt()
{
    {
        std::lock_guard lock(mutex_);
        interrupted_ = true;
    }
    moved_.notify_all();
}

void TFakeClock::Advance(uint32_t ms)
{
    {
        std::lock_guard lock(mutex_);
        elapsedMs_ += ms;
    }
    moved_.notify_all();
}

void TFakeClock::SetLocalUnixSeconds(int64_t seconds)
{
    std::lock_guard lock(mutex_);
    // Rebases so the current reading equals seconds. With 3500 ms elapsed and seconds = 100, the
    // base becomes 97, and 97 + 3 = 100; later Advance calls count on from there.
    localBase_ = seconds - static_cast<int64_t>(elapsedMs_ / 1000);
}

bool TFakeClock::Sleeping() const
{
    std::lock_guard lock(mutex_);
    return sleepers_ > 0;
}

bool TFakeClock::WaitForSleeper(int timeoutMs)
{
    // qWaitFor keeps processing Qt events while it polls, so the main thread's sockets still work
    // during the wait.
    return QTest::qWaitFor([this] { return Sleeping(); }, timeoutMs);
}

uint64_t TFakeClock::RemainingMs() const
{
    std::lock_guard lock(mutex_);
    return sleepers_ > 0 && deadline_ > elapsedMs_ ? deadline_ - elapsedMs_ : 0;
}

std::vector<uint32_t> TFakeClock::Requested() const
{
    std::lock_guard lock(mutex_);
    return requested_;
}

void TScriptedRandom::Push(std::initializer_list<int> values)
{
    std::lock_guard lock(mutex_);
    queue_.insert(queue_.end(), values.begin(), values.end());
}

int TScriptedRandom::Rand()
{
    std::lock_guard lock(mutex_);
    if (queue_.empty())
        return Fallback;
    const int v = queue_.front();
    queue_.pop_front();
    return v;
}

size_t TScriptedRandom::Left() const
{
    std::lock_guard lock(mutex_);
    return queue_.size();
}

TControlClient::TControlClient(quint16 port)
{
    socket_.connectToHost(QHostAddress::LocalHost, port);
    // Waits at most WaitBoundMs; a failed connect shows only through IsConnected.
    socket_.waitForConnected(WaitBoundMs);
}

void TControlClient::Send(const QByteArray& bytes)
{
    socket_.write(bytes);
    socket_.flush();
}

void TControlClient::SendCommand(int number, const QByteArray& payload)
{
    Send(EncodeCommandFrame(number, payload));
}

void TControlClient::Drain()
{
    if (!socket_.isOpen())
        return;
    const QByteArray bytes = socket_.readAll();
    // Counted before framing, so BytesReceived includes bytes of frames that are still incomplete.
    bytes_ += static_cast<size_t>(bytes.size());
    if (!bytes.isEmpty())
        assembler_.Append(bytes.constData(), static_cast<size_t>(bytes.size()));
    FrameView f;
    // Takes every complete frame; an incomplete tail waits in the assembler for the next Drain.
    while (assembler_.Next(f) == FrameAssembler::Result::Frame) {
        // The QByteArray constructor copies the payload, so the reply does not depend on f after
        // the loop.
        replies_.push_back(TReply{f.Header, QByteArray(reinterpret_cast<const char*>(f.Payload),
                                                       static_cast<qsizetype>(f.Size))});
        ++received_;
    }
}

std::optional<TReply> TControlClient::NextReply(int timeoutMs)
{
    Drain();
    // Waits only when nothing is queued, and polls Drain because no signal handler reads this
    // socket.
    if (replies_.empty()) {
        (void)QTest::qWaitFor(
            [this] {
                Drain();
                return !replies_.empty();
            },
            timeoutMs);
    }
    if (replies_.empty())
        return std::nullopt;
    TReply r = replies_.front();
    replies_.pop_front();
    return r;
}

size_t TControlClient::RepliesReceived()
{
    Drain();
    return received_;
}

size_t TControlClient::BytesReceived()
{
    Drain();
    return bytes_;
}

bool TControlClient::WaitClosedByServer(int timeoutMs)
{
    return QTest::qWaitFor(
        [this] {
            Drain();
            // Draining inside the loop counts replies that arrived just before the close.
            return socket_.state() == QAbstractSocket::UnconnectedState;
        },
        timeoutMs);
}

QByteArray RawFrame(uint16_t magic, uint32_t length, uint32_t code, const QByteArray& payload)
{
    QByteArray f(static_cast<qsizetype>(FrameHeaderSize), '\0');
    // The second header field is always 0 and no value is checked, so tests can send the server
    // malformed frames.
    EncodeFrameHeader(TFrameHeader{magic, 0, length, code}, reinterpret_cast<uint8_t*>(f.data()));
    return f + payload;
}

QByteArray I32Bytes(int32_t v)
{
    QByteArray b(4, '\0');
    le::PutI32(reinterpret_cast<uint8_t*>(b.data()), v);
    return b;
}

QByteArray AccessRequest(int32_t level)
{
    return EncodeCommandFrame(cmdRequestAccess, I32Bytes(level));
}

void DemoServerTest::SetUp()
{
    clock_ = std::make_shared<TFakeClock>();
    workerRandom_ = std::make_shared<TScriptedRandom>();
    // A derived fixture may set windowRandom_ before SetUp; otherwise MakeRandGenerator supplies
    // it.
    if (!windowRandom_)
        windowRandom_ = MakeRandGenerator();
    TDemoConfig config;
    // Port 0 lets the system pick free ports; ControlPort() reports the one chosen.
    config.ControlPort = 0;
    config.TimePort = 0;
    config.Clock = clock_;
    config.WindowRandom = windowRandom_;
    config.WorkerRandom = workerRandom_;
    if (!stationFile_.empty())
        config.StationFile = stationFile_;
    form_ = std::make_unique<TForm1>(std::move(config));
    ASSERT_TRUE(form_->ListenError().isEmpty()) << qPrintable(form_->ListenError());
}

void DemoServerTest::TearDown()
{
    form_.reset();
}

void DemoServerTest::WithTable(const std::function<void(TStationTable&)>& f)
{
    std::lock_guard lock(form_->TableLock);
    f(form_->StationTable);
}

TStationTable DemoServerTest::TableCopy()
{
    std::lock_guard lock(form_->TableLock);
    return form_->StationTable;
}

void DemoServerTest::SetCount(int count)
{
    form_->se_turtles1->setValue(count);
}

std::unique_ptr<TControlClient> DemoServerTest::Connect()
{
    auto c = std::make_unique<TControlClient>(form_->ControlPort());
    EXPECT_TRUE(c->IsConnected());
    return c;
}

bool DemoServerTest::WaitBuffered(size_t bytes)
{
    // Exact equality: the wait also fails if more than bytes have arrived.
    return QTest::qWaitFor([&] { return form_->ClientThread->BufferedBytes() == bytes; },
                           WaitBoundMs);
}

std::vector<TStationState> Records(const QByteArray& payload)
{
    std::vector<TStationState> out;
    const auto* p = reinterpret_cast<const uint8_t*>(payload.constData());
    // A trailing part shorter than one record is ignored, so a payload of 2.5 records yields 2.
    for (size_t i = 0; i + TStationState::Size <= static_cast<size_t>(payload.size());
         i += TStationState::Size)
        out.push_back(TStationState::FromBytes(p + i));
    return out;
}

QByteArray WireBytes(const TReply& reply)
{
    QByteArray head(static_cast<qsizetype>(FrameHeaderSize), '\0');
    // The header is re-encoded from its fields rather than kept from the wire.
    EncodeFrameHeader(reply.Header, reinterpret_cast<uint8_t*>(head.data()));
    return head + reply.Payload;
}
