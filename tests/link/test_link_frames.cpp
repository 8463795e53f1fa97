/*
 * Tests how the client cuts the Cluster's byte stream into reply frames and what it does with each
 * one. Received bytes collect in the rack's Rx buffer. ReadClusterFrames takes every complete
 * frame out in order, drops frames whose header describes no reply, and keeps a partial frame
 * until the rest arrives or the link closes. FrameTest connects a silent FakeCluster and pushes
 * raw bytes through it. BufferedFrameTest fills Rx directly on an offline rack and calls the
 * reader itself, which also covers a reader entered again from a handler and a handler that
 * throws.
 */
#include "LinkFixture.h"

#include "ByteOrder.h"

#include <stdexcept>

namespace {

// Builds a complete reply frame whose payload is one 4-byte little-endian access level.
QByteArray AccessReply(int32_t level)
{
    QByteArray b(4, '\0');
    le::PutI32(reinterpret_cast<uint8_t*>(b.data()), level);
    return EncodeReplyFrame(rplAccessReply, b);
}

// Writes only a header, with the given magic, length and code and 0 in the second field, so tests
// can build headers that EncodeReplyFrame would not produce.
QByteArray RawHeader(uint16_t magic, uint32_t length, uint32_t code)
{
    QByteArray h(static_cast<qsizetype>(FrameHeaderSize), '\0');
    EncodeFrameHeader(TFrameHeader{magic, 0, length, code}, reinterpret_cast<uint8_t*>(h.data()));
    return h;
}

class FrameTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        // The fake is made silent so that the only bytes reaching the client are the ones each
        // test sends. The log is cleared after connecting, so counts start from zero.
        fake.SetFault(FakeCluster::Fault::Silent);
        ASSERT_TRUE(fake.Start());
        i = AddRack(fake);
        ASSERT_TRUE(Connect(i, fake));
        BuildRackPanel(i, Form_Work->scrlB);
        Log.clear();
    }
    void TearDown() override
    {
        LinkTest::TearDown();
    }
    // Waits until the client holds `bytes` unhandled bytes of a frame.
    bool WaitForBuffered(size_t bytes)
    {
        // Buffered() counts bytes held back as an incomplete frame; the wait compares it with the
        // total sent so far.
        return QTest::qWaitFor([&] { return Rack(i).Rx.Buffered() == bytes; }, 3000);
    }

    // The fake belongs to the fixture and stays alive for the whole test.
    FakeCluster fake;
    int i = -1;
};

} // namespace

TEST_F(FrameTest, TwoFramesInOneSegmentAreBothHandledInOrder)
{
    // Both frames go in a single send, so they can reach the reader in one read.
    fake.SendRaw(AccessReply(lvlOperator) +
                 EncodeReplyFrame(rplStationStates, StatesPayload({MakeState(5), MakeState(6)})));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(i).Stations.size() == 2; }, 3000));
    EXPECT_TRUE(Rack(i).ConnectBox->isChecked());
    // One grant line and then one discovery line per station, in frame order, shows both frames
    // were applied in turn.
    ASSERT_EQ(Log.size(), 3u);
    EXPECT_EQ(Log[0].Text, QStringLiteral("Получено разрешение работы от Кластера 1"));
    EXPECT_EQ(Log[1], (LogLine{QStringLiteral("Обнаружена Станция 5, Кластер 1"), false, 0}));
    EXPECT_EQ(Log[2], (LogLine{QStringLiteral("Обнаружена Станция 6, Кластер 1"), false, 0}));
}

TEST_F(FrameTest, AFrameInPiecesIsHandledOnceWhenComplete)
{
    const QByteArray frame =
        EncodeReplyFrame(rplStationStates, StatesPayload({MakeState(1), MakeState(2), MakeState(3)}));
    // Eleven bytes: not even a header yet.
    const std::vector<qsizetype> cuts = {11, 12, 100, 700, frame.size() - 1};
    qsizetype sent = 0;
    // After each piece, Buffered() must equal the total sent so far (100 bytes after the cut at
    // 100, and so on), and no station may appear before the last byte arrives.
    for (qsizetype cut : cuts) {
        fake.SendRaw(frame.mid(sent, cut - sent));
        sent = cut;
        ASSERT_TRUE(WaitForBuffered(static_cast<size_t>(sent))) << "after " << sent << " bytes";
        EXPECT_TRUE(Rack(i).Stations.empty());
    }
    // The remaining bytes complete the frame: it is applied once, leaving the buffer empty and
    // logging exactly three discovery lines.
    fake.SendRaw(frame.mid(sent));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(i).Stations.size() == 3; }, 3000));
    EXPECT_EQ(Rack(i).Rx.Buffered(), 0u);
    EXPECT_EQ(CountLinesStartingWith(QStringLiteral("Обнаружена Станция ")), 3);
}

TEST_F(FrameTest, FramesThatDescribeNoReplyAreDroppedAndTheStreamGoesOn)
{
    // In these reply headers the length field is the payload size plus 3, so 3 + 4 describes four
    // payload bytes. Codes 99 and 125 lie on either side of the accepted range.
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"command magic", RawHeader(CommandMagic, 3 + 4, rplAccessReply) + QByteArray(4, '\x01')},
        {"code below the range", RawHeader(ReplyMagic, 3 + 2, 99) + QByteArray(2, '\0')},
        {"code above the range", RawHeader(ReplyMagic, 3, 125)},
        {"length below 3", RawHeader(ReplyMagic, 1, rplStationStates)},
        {"null reply", EncodeReplyFrame(rplNull, QByteArray(8, '\x01'))},
        {"reserved reply", EncodeReplyFrame(rplReserved, QByteArray(4, '\x01'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log.clear();
        // Unchecking first means the wait below succeeds only through this case's trailing access
        // reply.
        Rack(i).ConnectBox->setChecked(false);
        // A good access reply follows each bad frame. If the bad frame had been misread, or had
        // swallowed bytes of the reply, the box would stay unchecked or extra lines would be
        // logged.
        fake.SendRaw(c.bytes + AccessReply(lvlOperator));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(i).ConnectBox->isChecked(); }, 3000));
        // A single log line means the dropped frame logged nothing.
        ASSERT_EQ(Log.size(), 1u);
        EXPECT_EQ(Log[0].Text, QStringLiteral("Получено разрешение работы от Кластера 1"));
        EXPECT_TRUE(Rack(i).Stations.empty());
    }
}

TEST_F(FrameTest, AnEmptyStationStateReplyRemovesEveryStation)
{
    // Three stations are listed in the order 8, 2, 5.
    fake.SendReply(rplStationStates, StatesPayload({MakeState(8), MakeState(2), MakeState(5)}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(i).Stations.size() == 3; }, 3000));
    std::vector<QPointer<QWidget>> widgets;
    for (const auto& s : Rack(i).Stations) {
        widgets.emplace_back(s.Picture.data());
        widgets.emplace_back(s.SelectBox.data());
    }
    // Answered is reset so that the test can see the empty reply set it again.
    Rack(i).Answered = false;
    Log.clear();

    fake.SendReply(rplStationStates); // Length 3
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(i).Stations.empty(); }, 3000));
    EXPECT_TRUE(Rack(i).Answered);
    // The removal lines come in reverse order of the earlier listing: 5, then 2, then 8.
    const std::vector<LogLine> expected = {
        {QStringLiteral("Отсоединена Станция 5, Кластер 1"), false, 0},
        {QStringLiteral("Отсоединена Станция 2, Кластер 1"), false, 0},
        {QStringLiteral("Отсоединена Станция 8, Кластер 1"), false, 0},
    };
    EXPECT_EQ(Log, expected);
    FlushDeletes();
    for (const auto& w : widgets)
        EXPECT_FALSE(w);
}

TEST_F(FrameTest, AClusterThatClosesMidFrameLeavesNoHalfFrameBehind)
{
    // Only the first 200 bytes of a one-station frame are sent, so the frame stays incomplete.
    const QByteArray frame = EncodeReplyFrame(rplStationStates, StatesPayload({MakeState(1)}));
    fake.SendRaw(frame.left(200));
    ASSERT_TRUE(WaitForBuffered(200));
    // Closing the connection must discard the half frame; otherwise its bytes would be read as the
    // start of the next connection's stream.
    fake.CloseClients();
    ASSERT_TRUE(WaitForLine(QStringLiteral("Отсоединение от Кластера 1")));
    EXPECT_EQ(Rack(i).Rx.Buffered(), 0u);

    // The next connection starts on a frame boundary.
    ASSERT_TRUE(Connect(i, fake));
    // The disconnect removed the rack panel, so it is built again before stations can be shown.
    BuildRackPanel(i, Form_Work->scrlB);
    fake.SendReply(rplStationStates, StatesPayload({MakeState(7)}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(i).Stations.size() == 1; }, 3000));
    // Only station 7 appears, so none of the 200 bytes left over from the earlier connection took
    // part.
    EXPECT_EQ(StationNumbers(i), std::vector<int32_t>{7});
}

TEST_F(LinkTest, AnAnswerWithTheWrongMagicIsDroppedWhole)
{
    FakeCluster fake;
    // With the Malformed fault, the fake answers the access request with a frame whose magic is
    // wrong.
    fake.SetFault(FakeCluster::Fault::Malformed);
    ASSERT_TRUE(fake.Start());
    const int i = AddRack(fake);
    ASSERT_TRUE(Connect(i, fake));
    // The test then sends its own grant. Exactly one grant line and an empty buffer show that the
    // bad answer was dropped whole, not partly parsed.
    fake.SendRaw(AccessReply(lvlOperator));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(i).ConnectBox->isChecked(); }, 3000));
    EXPECT_EQ(CountLinesStartingWith(QStringLiteral("Получено разрешение")), 1);
    EXPECT_EQ(Rack(i).Rx.Buffered(), 0u);
}

TEST_F(LinkTest, AnAnswerCutOffByTheClusterClosingIsADisconnectOnly)
{
    FakeCluster fake;
    // The fake closes while it is in the middle of its answer. The test expects only a disconnect:
    // no exchange-error line, no prompt, and nothing left buffered.
    fake.SetFault(FakeCluster::Fault::ClosesMidFrame);
    ASSERT_TRUE(fake.Start());
    const int i = AddRack(fake);
    ASSERT_TRUE(Connect(i, fake));
    ASSERT_TRUE(WaitForLine(QStringLiteral("Отсоединение от Кластера 1")));
    EXPECT_FALSE(Rack(i).ConnectBox->isChecked());
    EXPECT_EQ(Rack(i).Rx.Buffered(), 0u);
    EXPECT_EQ(CountLinesStartingWith(QStringLiteral("Ошибка обмена")), 0);
    EXPECT_TRUE(Prompted.Records().empty());
}

TEST_F(FrameTest, AReaderCalledWhileAReplyIsAppliedTakesTheNextFrameToo)
{
    // A handler that runs events lets the next reader in; it applies what
    // waits, so no reply sits unread behind a modal box or a wait.
    size_t stationsSeenInside = 99;
    // The observer runs for every log line. On the grant line it calls the reader again while the
    // outer reader is still inside the grant handler.
    SetLinkLogObserver([&](const QString& text, bool, uint32_t) {
        if (text.startsWith(QStringLiteral("Получено разрешение"))) {
            ReadClusterFrames(Rack(i).ControlSocket);
            // The nested call has already applied the following state frame, so one station is
            // seen here, before the outer reader returns.
            stationsSeenInside = Rack(i).Stations.size();
        }
    });
    fake.SendRaw(AccessReply(lvlOperator) +
                 EncodeReplyFrame(rplStationStates, StatesPayload({MakeState(5)})));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(i).Stations.size() == 1; }, 3000));
    EXPECT_EQ(stationsSeenInside, 1u);
    // ReadDepth must be back to 0 once both the nested and the outer reader have returned.
    EXPECT_EQ(Rack(i).ReadDepth, 0);
}

namespace {

class BufferedFrameTest : public LinkTest {
protected:
    // The rack is offline and has a panel. Buffer appends bytes to Rx as if they had arrived, and
    // Read calls the reader directly without any socket event.
    void SetUp() override
    {
        LinkTest::SetUp();
        i = AddOfflineRack();
        BuildRackPanel(i, Form_Work->scrlB);
    }
    void Buffer(const QByteArray& bytes) { Rack(i).Rx.Append(bytes.constData(), bytes.size()); }
    void Read() { ReadClusterFrames(Rack(i).ControlSocket.data()); }
    int i = -1;
};

} // namespace

TEST_F(BufferedFrameTest, AHeaderOnlyReplyIsTakenWhetherItIsAloneOrLastInTheBuffer)
{
    const QByteArray two = EncodeReplyFrame(rplStationStates, StatesPayload({MakeState(5), MakeState(6)}));
    // With an empty payload the frame is exactly one header long.
    const QByteArray empty = EncodeReplyFrame(rplStationStates, QByteArray());
    ASSERT_EQ(empty.size(), static_cast<qsizetype>(FrameHeaderSize));

    Buffer(two);
    Read();
    ASSERT_EQ(StationNumbers(i), (std::vector<int32_t>{5, 6}));
    // Exactly one header left: a reply that lists no station.
    Buffer(empty);
    Read();
    EXPECT_TRUE(StationNumbers(i).empty());
    EXPECT_EQ(Rack(i).Rx.Buffered(), 0u);

    // Both frames sit in one buffer: the first adds stations 5 and 6, and the header-only reply
    // after it removes them.
    Buffer(two + empty);
    Read();
    EXPECT_TRUE(StationNumbers(i).empty());
    // Four removal lines in total: two from the earlier empty reply and two from this buffer.
    EXPECT_EQ(CountLinesStartingWith(QStringLiteral("Отсоединена Станция ")), 4);
    EXPECT_EQ(Rack(i).Rx.Buffered(), 0u);
}

TEST_F(BufferedFrameTest, AHandlerThatThrowsLeavesTheClusterReadable)
{
    // The observer throws on the discovery line for station 5, which unwinds out of the reader
    // partway through the first frame.
    SetLinkLogObserver([&](const QString& text, bool, uint32_t) {
        if (text == QStringLiteral("Обнаружена Станция 5, Кластер 1"))
            throw std::runtime_error("handler failed");
    });
    Buffer(EncodeReplyFrame(rplStationStates, StatesPayload({MakeState(5)})) +
           EncodeReplyFrame(rplStationStates, StatesPayload({MakeState(6)})));
    EXPECT_THROW(Read(), std::runtime_error);
    // ReadDepth is restored even when a handler throws, so later reads are not blocked.
    EXPECT_EQ(Rack(i).ReadDepth, 0);
    SetLinkLogObserver({});
    // The second frame stayed in Rx. It lists only station 6, so 6 is all that remains after this
    // read.
    Read();
    EXPECT_EQ(StationNumbers(i), (std::vector<int32_t>{6}));
}
