// The control port as a client sees it: access answers, framing, which codes
// are answered, after which delay, in which order, and what a broken or
// vanished client does to the server.
#include "DemoTestSupport.h"
#include "PeerConnection.h"
#include "Unit2.h"

#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Zero-filled and exactly StartRecordSize long, the least the start commands accept; one byte
// fewer is dropped, as PayloadShorterThanItsFixedPartIsDroppedAtOnce shows.
QByteArray StartRecordPayload()
{
    return QByteArray(static_cast<qsizetype>(StartRecordSize), '\0');
}

} // namespace

TEST_F(DemoServerTest, AccessIsGrantedAtLevelsZeroAndOneOnly)
{
    struct Case {
        QByteArray payload;
        int32_t answer;
    };
    // Levels 0 and 1 are echoed back and every other level is answered with -1. Only the first
    // payload word is read, so the extra word in the last case changes nothing.
    const Case cases[] = {
        {I32Bytes(0), 0},
        {I32Bytes(1), 1},
        {I32Bytes(2), -1},
        {I32Bytes(3), -1},
        {I32Bytes(-1), -1},
        {I32Bytes(0x7FFFFFFF), -1},
        {I32Bytes(1) + I32Bytes(2), 1}, // only the first word counts
    };
    auto client = Connect();
    // All requests are sent before any reply is read, so the replies must come back in the order
    // sent.
    for (const Case& c : cases)
        client->SendCommand(cmdRequestAccess, c.payload);
    for (const Case& c : cases) {
        const auto r = client->NextReply();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Header.Magic, ReplyMagic);
        EXPECT_EQ(r->Header.Reserved, 0);
        // Length is the 4-byte answer plus 3, the same +3 every reply here carries.
        EXPECT_EQ(r->Header.Length, 7u);
        EXPECT_EQ(r->Header.Code, 101u);
        ASSERT_EQ(r->Payload.size(), 4);
        EXPECT_EQ(le::GetI32(reinterpret_cast<const uint8_t*>(r->Payload.constData())), c.answer);
    }
}

TEST_F(DemoServerTest, TwoFramesInOneWriteAreAnsweredInOrder)
{
    auto client = Connect();
    client->Send(AccessRequest(1) + AccessRequest(0));
    const auto first = client->NextReply();
    const auto second = client->NextReply();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Payload, I32Bytes(1));
    EXPECT_EQ(second->Payload, I32Bytes(0));
}

TEST_F(DemoServerTest, FrameArrivingByteByByteIsServedOnceWhole)
{
    auto client = Connect();
    const QByteArray frame = AccessRequest(1);
    // All but the last byte go one at a time, each awaited on the server side, so every partial
    // frame is seen as its own arrival. The frame is completed only together with a second frame.
    for (qsizetype i = 0; i + 1 < frame.size(); ++i) {
        client->Send(frame.mid(i, 1));
        ASSERT_TRUE(WaitBuffered(static_cast<size_t>(i + 1))) << "byte " << i;
    }
    client->Send(frame.right(1));
    client->Send(AccessRequest(0));
    const auto first = client->NextReply();
    const auto second = client->NextReply();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Payload, I32Bytes(1));
    EXPECT_EQ(second->Payload, I32Bytes(0));
}

TEST_F(DemoServerTest, FramesThatGetNoReplyAreConsumedWhole)
{
    struct Case {
        const char* what;
        QByteArray frame;
    };
    // Each frame gets no reply. Because the access request right behind it is answered next, the
    // server must skip exactly Length bytes rather than lose its place in the stream.
    const Case cases[] = {
        {"reply magic", RawFrame(ReplyMagic, 8, 102, QByteArray(8, '\x55'))},
        {"code 100", RawFrame(CommandMagic, 4, 100, I32Bytes(1))},
        {"code 125", RawFrame(CommandMagic, 4, 125, I32Bytes(1))},
        {"search", EncodeCommandFrame(cmdSearchStations, I32Bytes(256))},
        {"parameter write", EncodeCommandFrame(cmdWriteParams, QByteArray(20, '\0'))},
        {"code 114", RawFrame(CommandMagic, 4, 114, I32Bytes(1))},
        {"code 123", RawFrame(CommandMagic, 0, 123)},
    };
    auto client = Connect();
    for (const Case& c : cases) {
        // The access request right behind it must be the next thing answered.
        client->Send(c.frame + AccessRequest(1));
        const auto r = client->NextReply();
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->Header.Code, 101u) << c.what;
        EXPECT_EQ(r->Payload, I32Bytes(1)) << c.what;
    }
    // None of these frames started a delay.
    EXPECT_TRUE(clock_->Requested().empty());
}

TEST_F(DemoServerTest, EachCommandTakesItsDelayAndIsConfirmedWithTheStates)
{
    struct Case {
        int command;
        QByteArray payload;
        uint32_t delayMs; // 0: answered at once
    };
    // No station has this number: every reply lists the same stations.
    const QByteArray list = I32Bytes(1);
    const Case cases[] = {
        {cmdGetStationStates, {}, 0},
        {cmdEraseInclinometerData, list, 0},
        {cmdStartRecording, StartRecordPayload(), 4000},
        {cmdStopRecording, list, 3000},
        {cmdEraseOldestFile, list, 1000},
        {cmdEraseAllFiles, list, 3000},
        {cmdStartDownload, QByteArray(8, '\0') + list, 4000},
        {cmdCancelDownload, list, 3000},
        {cmdPauseDownload, list, 3000},
        {cmdStartAdcTest, StartRecordPayload(), 4000},
        {cmdStartSensorTest, StartRecordPayload(), 4000},
        {cmdStartSnrTest, StartRecordPayload(), 4000},
        {cmdStartInclinometerCalibration, StartRecordPayload(), 4000},
        {cmdStartGeneratorTuning, list, 2000},
        {cmdStopGeneratorTuning, list, 1000},
        {cmdPowerOff, list, 500},
    };
    const size_t stations = TableCopy().size();
    auto client = Connect();
    for (const Case& c : cases) {
        const size_t sleepsBefore = clock_->Requested().size();
        const size_t bytesBefore = client->BytesReceived();
        client->SendCommand(c.command, c.payload);
        if (c.delayMs) {
            ASSERT_TRUE(clock_->WaitForSleeper()) << CommandName(c.command);
            EXPECT_EQ(clock_->Requested().back(), c.delayMs) << CommandName(c.command);
            // One millisecond before the end, the reply must not have arrived, and exactly 1 ms
            // must remain; processEvents gives a premature reply the chance to show.
            clock_->Advance(c.delayMs - 1);
            QCoreApplication::processEvents();
            EXPECT_EQ(clock_->RemainingMs(), 1u) << CommandName(c.command);
            EXPECT_EQ(client->BytesReceived(), bytesBefore) << CommandName(c.command);
            clock_->Advance(1);
        }
        const auto r = client->NextReply();
        ASSERT_TRUE(r) << CommandName(c.command);
        // Reply codes are CommandCodeBase plus the command; every such reply carries the whole
        // state table, Length = stations × TStationState::Size + 3.
        EXPECT_EQ(r->Header.Code, CommandCodeBase + c.command);
        EXPECT_EQ(r->Header.Length, stations * TStationState::Size + 3);
        // Exactly one sleep per delayed command, and none for the commands answered at once.
        EXPECT_EQ(clock_->Requested().size(), sleepsBefore + (c.delayMs ? 1 : 0))
            << CommandName(c.command);
    }
}

TEST_F(DemoServerTest, RequestDuringADelayWaitsForTheCommandBeforeIt)
{
    auto client = Connect();
    client->SendCommand(cmdStartRecording, StartRecordPayload());
    ASSERT_TRUE(clock_->WaitForSleeper());
    // A quarter of the 4 s start delay has passed when the states request comes in, and it is held
    // until the remaining 3000 ms are done.
    clock_->Advance(1000);
    client->SendCommand(cmdGetStationStates);
    ASSERT_TRUE(WaitBuffered(FrameHeaderSize));
    clock_->Advance(3000);
    const auto first = client->NextReply();
    const auto second = client->NextReply();
    ASSERT_TRUE(first && second);
    // Frames are served one at a time in arrival order, so the start reply (103) precedes the
    // states reply (102) even though the states request needs no delay.
    EXPECT_EQ(first->Header.Code, 103u);
    EXPECT_EQ(second->Header.Code, 102u);
}

TEST_F(DemoServerTest, ReplyOfACommandWhoseClientWentIsDropped)
{
    enum class Gone { ClientCloses, NewerClientTakesOver };
    for (Gone how : {Gone::ClientCloses, Gone::NewerClientTakesOver}) {
        SCOPED_TRACE(how == Gone::ClientCloses ? "client closes" : "newer client takes over");
        auto first = Connect();
        first->SendCommand(cmdStartRecording, StartRecordPayload());
        ASSERT_TRUE(clock_->WaitForSleeper());
        if (how == Gone::ClientCloses)
            first->Close();

        auto second = Connect();
        second->Send(AccessRequest(0));
        if (how == Gone::NewerClientTakesOver) {
            EXPECT_TRUE(first->WaitClosedByServer());
        }
        // The second client's access request is held before the delay ends, so after the delay its
        // answer must be the first reply, with no start-recording reply in front of it.
        ASSERT_TRUE(WaitBuffered(FrameHeaderSize + 4));
        clock_->Advance(StartDelayMs);

        const auto r = second->NextReply();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Header.Code, 101u);
        second->SendCommand(cmdGetStationStates);
        const auto states = second->NextReply();
        ASSERT_TRUE(states);
        EXPECT_EQ(states->Header.Code, 102u);
        // The reply of the command whose client went was dropped, not sent to anyone.
        EXPECT_EQ(first->BytesReceived(), 0u);
    }
}

TEST_F(DemoServerTest, ImpossibleLengthClosesTheConnectionAndTheServerGoesOn)
{
    // Each length is refused outright: the server closes the connection without reading on or
    // replying.
    const uint32_t lengths[] = {
        MaxCommandPayload + 1,
        0xFFFFFFF4u, // plus the header wraps to 0 in 32 bits
        0xFFFFFFFFu,
    };
    for (uint32_t length : lengths) {
        SCOPED_TRACE(length);
        auto client = Connect();
        client->Send(RawFrame(CommandMagic, length, 102, QByteArray(64, '\0')));
        EXPECT_TRUE(client->WaitClosedByServer());
        EXPECT_EQ(client->BytesReceived(), 0u);
    }
    // The largest command still allowed is served.
    auto client = Connect();
    // Exactly MaxCommandPayload bytes with code 102 is still accepted and answered with the
    // states, so the limit is inclusive and the server kept listening.
    client->Send(RawFrame(CommandMagic, MaxCommandPayload, 102,
                          QByteArray(static_cast<qsizetype>(MaxCommandPayload), '\0')));
    const auto r = client->NextReply();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Header.Code, 102u);
}

TEST_F(DemoServerTest, PayloadShorterThanItsFixedPartIsDroppedAtOnce)
{
    struct Case {
        int command;
        qsizetype size;
    };
    const Case cases[] = {
        {cmdRequestAccess, 3},
        {cmdStartRecording, static_cast<qsizetype>(StartRecordSize) - 1},
        {cmdStartAdcTest, 0},
        {cmdStartInclinometerCalibration, 50},
        {cmdStartDownload, 7},
    };
    const TStationTable before = TableCopy();
    auto client = Connect();
    for (const Case& c : cases) {
        // Each too-short command is followed by an access request that must be answered next,
        // without any delay.
        client->Send(EncodeCommandFrame(c.command, QByteArray(c.size, '\x01')) + AccessRequest(1));
        const auto r = client->NextReply();
        ASSERT_TRUE(r) << CommandName(c.command);
        EXPECT_EQ(r->Header.Code, 101u) << CommandName(c.command);
    }
    EXPECT_TRUE(clock_->Requested().empty());
    const TStationTable after = TableCopy();
    ASSERT_EQ(after.size(), before.size());
    // The dropped commands changed no station's state.
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].StateRecord, before[i].StateRecord);
}

TEST_F(DemoServerTest, ClientFarAheadOfTheWorkerIsCutOff)
{
    auto flooder = Connect();
    flooder->SendCommand(cmdStartRecording, StartRecordPayload());
    // The worker sleeps in the start delay and reads nothing, so everything sent next piles up in
    // the receive buffer.
    ASSERT_TRUE(clock_->WaitForSleeper());
    const QByteArray big = RawFrame(CommandMagic, MaxCommandPayload, 102,
                                    QByteArray(static_cast<qsizetype>(MaxCommandPayload), '\0'));
    // The limit divided by the frame size, plus two frames, makes the total pass
    // RxStreamLimitBytes by more than one frame.
    const size_t frames = RxStreamLimitBytes / big.size() + 2;
    for (size_t i = 0; i < frames; ++i)
        flooder->Send(big);
    EXPECT_TRUE(flooder->WaitClosedByServer());
    // Cutting the client off also discards what it had buffered.
    EXPECT_EQ(form_->ClientThread->BufferedBytes(), 0u);

    auto next = Connect();
    next->Send(AccessRequest(1));
    // Ending the start delay lets the worker go on; the next client is served normally.
    clock_->Advance(StartDelayMs);
    const auto r = next->NextReply();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Header.Code, 101u);
}

TEST_F(DemoServerTest, BytesUpToTheReceiveLimitWaitAndOneMoreCutsTheClientOff)
{
    auto client = Connect();
    client->SendCommand(cmdStartRecording, StartRecordPayload());
    ASSERT_TRUE(clock_->WaitForSleeper());
    // Whole state requests while the worker sleeps, the last one cut short so
    // that exactly the limit is held.
    const QByteArray big = RawFrame(CommandMagic, MaxCommandPayload, 102,
                                    QByteArray(static_cast<qsizetype>(MaxCommandPayload), '\0'));
    QByteArray flood;
    while (static_cast<size_t>(flood.size()) < RxStreamLimitBytes)
        flood += big;
    // The flood is cut to exactly the limit, so the last frame is partial.
    flood.truncate(static_cast<qsizetype>(RxStreamLimitBytes));
    client->Send(flood);
    ASSERT_TRUE(WaitBuffered(RxStreamLimitBytes));
    // Holding exactly RxStreamLimitBytes keeps the client connected; the limit itself is allowed.
    EXPECT_TRUE(client->IsConnected());

    client->Send(QByteArray(1, '\0'));
    EXPECT_TRUE(client->WaitClosedByServer());
    EXPECT_EQ(form_->ClientThread->BufferedBytes(), 0u);
}

namespace {

// The real clock, with a flag that tells the test when the worker waits on it.
class TObservedSystemClock final : public IDemoClock {
public:
    int64_t LocalUnixSeconds() const override { return real_.LocalUnixSeconds(); }
    uint32_t TickMs() const override { return real_.TickMs(); }
    // The flag is raised only for the length of the real sleep, and the real result is returned
    // unchanged.
    bool Sleep(uint32_t ms) override
    {
        sleeping_ = true;
        const bool slept = real_.Sleep(ms);
        sleeping_ = false;
        return slept;
    }
    // Forwarded to the real clock so that a close can end the sleep early, as
    // ClosingTheWindowCutsADelayShort checks.
    void Interrupt() override { real_.Interrupt(); }
    bool Sleeping() const { return sleeping_; }

private:
    TSystemClock real_;
    // Atomic because the worker thread writes it while the test thread polls Sleeping().
    std::atomic<bool> sleeping_{false};
};

} // namespace

TEST(DemoServerStop, ClosingTheWindowCutsADelayShort)
{
    auto clock = std::make_shared<TObservedSystemClock>();
    TDemoConfig config;
    // Port 0 lets the system pick free ports, so parallel runs do not collide.
    config.ControlPort = 0;
    config.TimePort = 0;
    config.Clock = clock;
    TForm1 form(config);
    ASSERT_TRUE(form.ListenError().isEmpty());
    TControlClient client(form.ControlPort());
    client.SendCommand(cmdStartRecording, StartRecordPayload());
    // Waits until the worker is inside the real 4 s start sleep before the window is closed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock->Sleeping(); }, WaitBoundMs));

    QElapsedTimer timer;
    timer.start();
    form.close();
    // Closing must interrupt the sleep instead of waiting it out; the client gets its connection
    // closed and no reply.
    EXPECT_LT(timer.elapsed(), 1000) << "the 4 s delay ran to its end";
    EXPECT_TRUE(client.WaitClosedByServer());
    EXPECT_EQ(client.BytesReceived(), 0u);
}

// An engine made to serve in its caller runs each whole frame, replies sent,
// before ServeOne returns, and nothing before it is called.
TEST(DemoEngineInCaller, EachWholeFrameIsAnsweredBeforeServeOneReturns)
{
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    auto peer = std::make_shared<TPeerConnection>(fds[0]);
    TStationTable table;
    TTableLock tableLock;
    TClientThread engine(table, tableLock, std::make_shared<TFakeClock>(),
                         std::make_shared<TScriptedRandom>(), DefaultStationFile(),
                         TServing::Caller);
    engine.Connect(peer);
    const QByteArray frames = AccessRequest(1) + AccessRequest(0);
    const auto* bytes = reinterpret_cast<const uint8_t*>(frames.constData());
    // Five bytes are less than one 16-byte access frame, so ServeOne finds nothing whole to serve.
    engine.AppendReceived(peer, bytes, 5);
    EXPECT_FALSE(engine.ServeOne()) << "a frame cut short";
    engine.AppendReceived(peer, bytes + 5, static_cast<size_t>(frames.size()) - 5);

    // Non-blocking read of up to 64 bytes; an empty result means nothing had been sent yet.
    const auto reply = [&] {
        char buf[64];
        const ssize_t n = ::recv(fds[1], buf, sizeof buf, MSG_DONTWAIT);
        return n > 0 ? QByteArray(buf, n) : QByteArray();
    };
    EXPECT_TRUE(reply().isEmpty()) << "answered before it was served";
    for (const int32_t level : {1, 0}) {
        // Each call serves exactly one frame, and its reply can already be read when the call
        // returns.
        ASSERT_TRUE(engine.ServeOne());
        const QByteArray r = reply();
        ASSERT_EQ(r.size(), static_cast<qsizetype>(FrameHeaderSize + 4));
        EXPECT_EQ(r.mid(FrameHeaderSize), I32Bytes(level));
    }
    // Both frames are used up; nothing is left to serve.
    EXPECT_FALSE(engine.ServeOne());
    engine.Stop();
    char end;
    // recv returning 0 is end of stream: Stop shut the engine's side of the pair.
    EXPECT_EQ(::recv(fds[1], &end, 1, MSG_DONTWAIT), 0) << "the connection is shut down";
    ::close(fds[1]);
}
