// A Cluster that sends what no Cluster should: random and malformed frames,
// headers that describe no reply or four gigabytes of one, a frame that stops
// halfway, a close in the middle of a frame. The client must never block on
// it, never hold more than the frame it is reading, and keep a model that
// holds together; once the Cluster talks sense again, so does the link.
#include "LinkFixture.h"

#include "ByteOrder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdint>
#include <random>
#include <set>

namespace {

QByteArray Header(uint16_t magic, uint32_t length, uint32_t code)
{
    QByteArray h(static_cast<qsizetype>(FrameHeaderSize), '\0');
    EncodeFrameHeader(TFrameHeader{magic, 0, length, code}, reinterpret_cast<uint8_t*>(h.data()));
    return h;
}

// What must hold between any two frames, whatever they carried.
::testing::AssertionResult ModelHoldsTogether(TOslRack& r)
{
    std::set<int32_t> numbers;
    for (size_t j = 0; j < r.Stations.size(); ++j) {
        const TOslStation& s = r.Stations[j];
        const int32_t number = s.State.StationNumber();
        if (!numbers.insert(number).second)
            return ::testing::AssertionFailure() << "station " << number << " twice";
        if (r.StationIndex(number) != static_cast<int>(j))
            return ::testing::AssertionFailure() << "index of " << number << " out of step";
        if (!r.RackPanel)
            return ::testing::AssertionFailure() << "station " << number << " without a panel";
        if (!s.Picture || !s.SelectBox || s.Picture->parentWidget() != r.RackPanel.data() ||
            s.SelectBox->parentWidget() != r.RackPanel.data())
            return ::testing::AssertionFailure() << "widgets of " << number << " off the panel";
        if (std::set<int>(s.Alarms.begin(), s.Alarms.end()).size() != s.Alarms.size())
            return ::testing::AssertionFailure() << "an alarm of " << number << " held twice";
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<Clicked_Animate::TAnimate*>(w) || qobject_cast<QCheckBox*>(w))
            return ::testing::AssertionFailure() << "a station widget became a window";
    return ::testing::AssertionSuccess();
}

// Frames whose Length is right for what follows it, so the stream stays on
// frame boundaries, but whose magic, code and contents are anything.
class HostileFrames {
public:
    explicit HostileFrames(uint32_t seed) : rng_(seed) {}

    QByteArray Next()
    {
        switch (Below(10)) {
        case 0: return Reply(rplStationStates, States());
        case 1: return Reply(ConfirmationCode(), States());
        case 2: return Reply(rplAccessReply, Bytes(Below(9)));
        case 3: return Reply(rplClusterNotice, Notice());
        case 4: return Reply(RefusableCode(), Below(2) ? QByteArray(1, '\xFF') : Bytes(Below(40)));
        case 5: return Reply(Below(2) ? rplNull : rplReserved, Bytes(Below(600)));
        case 6: return Framed(static_cast<uint16_t>(rng_()), Bytes(Below(600)));
        case 7: return Framed(ReplyMagic, Bytes(Below(600)), Below(2) ? Below(100) : 125 + Below(1000));
        case 8: return Header(ReplyMagic, Below(3), FirstReplyCode + Below(25));
        default: return Reply(FirstReplyCode + Below(25), Bytes(Below(1500)));
        }
    }

    // A cut of the stream after 1..3000 bytes.
    qsizetype Cut() { return 1 + static_cast<qsizetype>(Below(3000)); }

private:
    uint32_t Below(uint32_t n) { return rng_() % n; }

    QByteArray Bytes(uint32_t n)
    {
        QByteArray b(static_cast<qsizetype>(n), '\0');
        for (char& c : b)
            c = static_cast<char>(rng_());
        return b;
    }

    static QByteArray Reply(uint32_t code, const QByteArray& payload)
    {
        return EncodeReplyFrame(code, payload);
    }

    static QByteArray Framed(uint16_t magic, const QByteArray& payload, uint32_t code = rplStationStates)
    {
        return Header(magic, static_cast<uint32_t>(payload.size()) + ReplyLengthBias, code) + payload;
    }

    uint32_t ConfirmationCode()
    {
        static const uint32_t codes[] = {103, 104, 107, 108, 109, 110, 111, 115,
                                         116, 117, 118, 119, 120, 121, 122, 124};
        return codes[Below(std::size(codes))];
    }

    uint32_t RefusableCode()
    {
        static const uint32_t codes[] = {rplCatalogueBlock, rplFileChunk, rplParamValues,
                                         rplParamWriteAck};
        return codes[Below(std::size(codes))];
    }

    // Up to five records of a few station numbers, the rest of each record
    // random, and now and then a torn record at the end.
    QByteArray States()
    {
        QByteArray out;
        const uint32_t n = Below(6);
        for (uint32_t k = 0; k < n; ++k) {
            QByteArray record = Bytes(StationStateSize);
            le::PutI32(reinterpret_cast<uint8_t*>(record.data()) + TStationState::offStationNumber,
                       static_cast<int32_t>(1 + Below(8)));
            out += record;
        }
        if (Below(4) == 0)
            out += Bytes(Below(StationStateSize));
        return out;
    }

    QByteArray Notice()
    {
        QByteArray n = Bytes(ClusterNoticeHeaderSize + Below(80));
        auto* p = reinterpret_cast<uint8_t*>(n.data());
        le::PutI32(p, static_cast<int32_t>(Below(4)));
        if (Below(2))
            le::PutI32(p + 4, static_cast<int32_t>(n.size() - ClusterNoticeHeaderSize));
        if (Below(4))
            le::PutI32(p + 8, 2);
        return n;
    }

    std::mt19937 rng_;
};

class HostilePeer : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        Prompted.AllowBalloons();
        fake.SetFault(FakeCluster::Fault::Silent);
        ASSERT_TRUE(fake.Start());
        i = AddRack(fake);
        ASSERT_TRUE(Connect(i, fake));
        BuildRackPanel(i, Form_Work->scrlB);
    }

    // One tick of polling as the connection window does it: the station-state
    // request goes out and whatever waits is read. True once the Cluster's
    // answer is in the model.
    bool PollAndSee(const std::vector<int32_t>& numbers)
    {
        fake.SetFault(FakeCluster::Fault::None);
        fake.Stations.clear();
        for (int32_t n : numbers)
            fake.Stations.push_back(MakeState(n));
        Rack(i).Answered = false;
        SendServerMessage(i, true, cmdGetStationStates, false, 0, nullptr);
        return QTest::qWaitFor(
            [&] { return Rack(i).Answered && StationNumbers(i) == numbers; }, 3000);
    }

    bool WaitForBuffered(size_t bytes)
    {
        return QTest::qWaitFor([&] { return Rack(i).Rx.Buffered() == bytes; }, 3000);
    }

    FakeCluster fake;
    int i = -1;
};

} // namespace

TEST_F(HostilePeer, TenThousandRandomAndMalformedFramesLeaveTheModelWhole)
{
    HostileFrames frames(20240601);
    QByteArray stream;
    for (int k = 0; k < 10000; ++k)
        stream += frames.Next();
    // Stations no random frame names: their arrival says the stream was read
    // to its end.
    stream += EncodeReplyFrame(rplStationStates, StatesPayload({MakeState(100), MakeState(200)}));

    // The model is looked at between frames, where the reader lets timers run.
    int checks = 0;
    ::testing::AssertionResult whole = ::testing::AssertionSuccess();
    QTimer inspector;
    QObject::connect(&inspector, &QTimer::timeout, [&] {
        ++checks;
        if (whole)
            whole = ModelHoldsTogether(Rack(i));
    });
    inspector.start(0);
    // Random file chunks arrive with no FileStream: one notice for the
    // connection, however many of them come.
    Prompted.ExpectNotice();

    for (qsizetype sent = 0; sent < stream.size();) {
        const qsizetype n = std::min(frames.Cut(), stream.size() - sent);
        fake.SendRaw(stream.mid(sent, n));
        sent += n;
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return StationNumbers(i) == std::vector<int32_t>{100, 200}; }, 8000));
    inspector.stop();
    EXPECT_TRUE(whole);
    EXPECT_LE(Prompted.Count(PromptKind::Notice), 1u);
    EXPECT_GT(checks, 100);
    EXPECT_TRUE(ModelHoldsTogether(Rack(i)));
    EXPECT_EQ(Rack(i).Rx.Buffered(), 0u);
    EXPECT_EQ(Rack(i).ReadDepth, 0);
    EXPECT_TRUE(PollAndSee({3, 4}));
}

TEST_F(HostilePeer, HeadersThatDescribeNoReplyCostTheirTwelveBytesOnly)
{
    ASSERT_TRUE(PollAndSee({5, 6}));
    fake.SetFault(FakeCluster::Fault::Silent);
    for (uint32_t length : {0u, 1u, 2u}) {
        SCOPED_TRACE(length);
        Log.clear();
        // As a station list it would remove every station; it must not even
        // swallow a byte of the reply behind it.
        fake.SendRaw(Header(ReplyMagic, length, rplStationStates) +
                     EncodeReplyFrame(rplStationStates,
                                      StatesPayload({MakeState(5), MakeState(6), MakeState(7)})));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(i).Stations.size() == 3; }, 3000));
        EXPECT_EQ(CountLinesStartingWith(QStringLiteral("Отсоединена")), 0);
        EXPECT_EQ(Rack(i).Rx.Buffered(), 0u);
        EXPECT_TRUE(ModelHoldsTogether(Rack(i)));
        ASSERT_TRUE(PollAndSee({5, 6}));
        fake.SetFault(FakeCluster::Fault::Silent);
    }
}

TEST_F(HostilePeer, AHeaderPromisingFourGigabytesIsNeitherBufferedNorWaitedFor)
{
    ASSERT_TRUE(PollAndSee({5, 6}));
    fake.SetFault(FakeCluster::Fault::Silent);
    Log.clear();
    fake.SendRaw(Header(ReplyMagic, 0xFFFFFFFFu, rplStationStates) + QByteArray(4096, '\x01'));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(i).Rx.DroppedFrames() > 0; }, 3000));

    EXPECT_EQ(Rack(i).Rx.Buffered(), 0u);
    QElapsedTimer timer;
    timer.start();
    ReadClusterFrames(i);
    EXPECT_LT(timer.elapsed(), 100);
    EXPECT_EQ(StationNumbers(i), (std::vector<int32_t>{5, 6}));
    EXPECT_TRUE(Log.empty());
    // The client still polls: its requests reach the Cluster.
    const int before = fake.CountReceived(CommandCodeBase + cmdGetStationStates);
    SendServerMessage(i, true, cmdGetStationStates, false, 0, nullptr);
    EXPECT_TRUE(fake.WaitForReceived(CommandCodeBase + cmdGetStationStates, before + 1));

    // A new connection starts on a frame boundary again.
    fake.CloseClients();
    ASSERT_TRUE(WaitForLine(QStringLiteral("Отсоединение от Кластера 1")));
    ASSERT_TRUE(Connect(i, fake));
    BuildRackPanel(i, Form_Work->scrlB);
    EXPECT_TRUE(PollAndSee({8}));
}

TEST_F(HostilePeer, AFrameStalledMidPayloadHoldsUpNothingAndIsAppliedWholeLater)
{
    const QByteArray frame = EncodeReplyFrame(
        rplStationStates, StatesPayload({MakeState(1), MakeState(2), MakeState(3)}));
    const qsizetype half = FrameHeaderSize + 700;
    fake.SendRaw(frame.left(half));
    ASSERT_TRUE(WaitForBuffered(static_cast<size_t>(half)));

    // Several polling periods pass while the rest does not come: each tick
    // sends its request and reads what waits, and none of them waits for the
    // bytes the header promised.
    constexpr int TestPollPeriodMs = 50;
    constexpr int Ticks = 6;
    int sent = fake.CountReceived(CommandCodeBase + cmdGetStationStates);
    for (int tick = 0; tick < Ticks; ++tick) {
        QTest::qWait(TestPollPeriodMs);
        QElapsedTimer timer;
        timer.start();
        SendServerMessage(i, true, cmdGetStationStates, false, 0, nullptr);
        ReadClusterFrames(i);
        EXPECT_LT(timer.elapsed(), TestPollPeriodMs) << "tick " << tick;
        ASSERT_TRUE(fake.WaitForReceived(CommandCodeBase + cmdGetStationStates, ++sent));
        EXPECT_TRUE(Rack(i).Stations.empty());
        EXPECT_EQ(Rack(i).Rx.Buffered(), static_cast<size_t>(half));
    }

    fake.SendRaw(frame.mid(half));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(i).Stations.size() == 3; }, 3000));
    EXPECT_EQ(CountLinesStartingWith(QStringLiteral("Обнаружена Станция ")), 3);
    EXPECT_EQ(Rack(i).Rx.Buffered(), 0u);
    EXPECT_TRUE(ModelHoldsTogether(Rack(i)));
    EXPECT_TRUE(PollAndSee({1, 2, 3}));
}

TEST_F(HostilePeer, ACloseAnywhereInAFrameEndsTheWorkAndTheNextConnectionReadsCleanly)
{
    const QByteArray frame =
        EncodeReplyFrame(rplStationStates, StatesPayload({MakeState(11), MakeState(12)}));
    const qsizetype cuts[] = {1, 5, FrameHeaderSize, FrameHeaderSize + 200, frame.size() - 1};
    for (qsizetype cut : cuts) {
        SCOPED_TRACE(cut);
        ASSERT_TRUE(PollAndSee({21, 22}));
        fake.SetFault(FakeCluster::Fault::Silent);
        Log.clear();
        fake.SendRaw(frame.left(cut));
        ASSERT_TRUE(WaitForBuffered(static_cast<size_t>(cut)));
        fake.CloseClients();
        ASSERT_TRUE(WaitForLine(QStringLiteral("Отсоединение от Кластера 1")));
        EXPECT_EQ(Rack(i).Rx.Buffered(), 0u);
        EXPECT_TRUE(Rack(i).Stations.empty());
        EXPECT_FALSE(Rack(i).RackPanel);
        EXPECT_EQ(CountLinesStartingWith(QStringLiteral("Обнаружена")), 0);
        EXPECT_TRUE(ModelHoldsTogether(Rack(i)));

        ASSERT_TRUE(Connect(i, fake));
        BuildRackPanel(i, Form_Work->scrlB);
    }
    EXPECT_TRUE(PollAndSee({31}));
}
