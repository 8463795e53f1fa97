/*
 * Tests SendServerMessage, AwaitReply and Dispatch on a rack. A send either goes out at once or is
 * only queued. One-shot commands are never queued, and other commands are queued once per code. A
 * failed send shows a fault notice. A confirmation for a request that is not the awaited one
 * applies its stations but leaves the status waiting. Only the awaited reply sets rsDone or
 * rsRefused.
 */
#include "LinkFixture.h"

#include "ByteOrder.h"

namespace {

// Decodes the header of each queued buffer, in queue order, so the tests can compare the queue as
// a list of codes.
std::vector<uint32_t> QueuedCodes(const TOslRack& r)
{
    std::vector<uint32_t> codes;
    for (const auto& m : r.SendQueue)
        codes.push_back(DecodeFrameHeader(reinterpret_cast<const uint8_t*>(m.Buffer.constData())).Code);
    return codes;
}

} // namespace

TEST_F(LinkTest, AFrameIsSentAtOnceAndQueuedOnlyOncePerCode)
{
    FakeCluster fake;
    // A silent fake answers nothing, so only the frames it receives and the rack's queue show what
    // happened.
    fake.SetFault(FakeCluster::Fault::Silent);
    ASSERT_TRUE(fake.Start());
    const int i = AddRack(fake);
    ASSERT_TRUE(Connect(i, fake));
    const uint8_t numbers[8] = {5, 0, 0, 0, 6, 0, 0, 0};

    // The second argument sends the frame at once and the fourth marks it one-shot. A one-shot
    // search is sent but not queued.
    SendServerMessage(i, true, cmdSearchStations, true, 8, numbers);
    SendServerMessage(i, true, cmdGetStationStates, false, 0, nullptr);
    SendServerMessage(i, true, cmdGetStationStates, false, 0, nullptr);
    // Both non-one-shot calls reach the fake, so the duplicate is still sent even though it is
    // queued only once.
    ASSERT_TRUE(fake.WaitForReceived(CommandCodeBase + cmdGetStationStates, 2));
    ASSERT_TRUE(fake.WaitForReceived(CommandCodeBase + cmdSearchStations, 1));

    const FakeCluster::Frame& search = fake.Received()[1];
    EXPECT_EQ(search.Header.Code, 107u);
    EXPECT_EQ(search.Header.Length, 8u);
    EXPECT_EQ(search.Payload, QByteArray(reinterpret_cast<const char*>(numbers), 8));

    // The one-shot search left no entry, and the second call with the same code added none.
    ASSERT_EQ(QueuedCodes(Rack(i)), std::vector<uint32_t>{102});
    const TServerMessage& m = Rack(i).SendQueue[0];
    EXPECT_EQ(m.Size, 12);
    EXPECT_EQ(m.Buffer, EncodeCommandFrame(cmdGetStationStates));
    EXPECT_FALSE(m.OneShot);
    // A successful send shows no prompt.
    EXPECT_TRUE(Prompted.Records().empty());
}

TEST_F(LinkTest, AFailedSendShowsTheFaultNoticeAndStillQueues)
{
    const int i = AddOfflineRack(); // never connected
    // One fault notice is expected for each of the two immediate sends to the unconnected rack.
    Prompted.ExpectNotice().ExpectNotice();
    SendServerMessage(i, true, cmdRequestAccess, true, 4, "\x01\0\0\0");
    // The failed one-shot request is dropped rather than kept for a later retry.
    EXPECT_TRUE(Rack(i).SendQueue.empty());
    SendServerMessage(i, true, cmdGetStationStates, false, 0, nullptr);
    // The failed non-one-shot request is queued all the same.
    EXPECT_EQ(QueuedCodes(Rack(i)), std::vector<uint32_t>{102});
    EXPECT_TRUE(Prompted.AllExpectedShown());
    EXPECT_EQ(Prompted.Records().back().Text,
              QStringLiteral("Ошибка в реализации отправки SendServerMessage!"));

    // Not sent now: only queued, one-shot or not, and once per code.
    SendServerMessage(i, false, cmdStopRecording, true, 0, nullptr);
    SendServerMessage(i, false, cmdStopRecording, false, 0, nullptr);
    // The second cmdStopRecording call adds nothing. The entry keeps the one-shot flag of the
    // first call, so a repeat never overwrites a queued entry.
    EXPECT_EQ(QueuedCodes(Rack(i)), (std::vector<uint32_t>{102, 104}));
    EXPECT_TRUE(Rack(i).SendQueue[1].OneShot);
}

TEST_F(LinkTest, AStaleConfirmationAppliesItsStationsButConfirmsNothing)
{
    FakeCluster fake;
    fake.SetFault(FakeCluster::Fault::Late);
    // Holding each answer 50 ms lets AwaitReply name the stop as awaited before the start's reply
    // arrives.
    fake.LateMs = 50;
    ASSERT_TRUE(fake.Start());
    const int i = AddRack(fake);
    ASSERT_TRUE(Connect(i, fake));
    BuildRackPanel(i, Form_Work->scrlB);
    // An abandoned start of recording is answered while a stop is awaited.
    fake.SetAnswer(CommandCodeBase + cmdStartRecording, [](const FakeCluster::Frame&) {
        return std::vector<QByteArray>{
            EncodeReplyFrame(rplStartRecording, StatesPayload({MakeState(5)}))};
    });
    fake.SetAnswer(CommandCodeBase + cmdStopRecording, [](const FakeCluster::Frame&) {
        return std::vector<QByteArray>{
            EncodeReplyFrame(rplStopRecording, StatesPayload({MakeState(5), MakeState(6)}))};
    });
    SendServerMessage(i, true, cmdStartRecording, true, 0, nullptr);
    AwaitReply(i, cmdStopRecording);
    // The start reply's single station is applied, yet the status stays rsWaiting because a stop
    // is awaited.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(i).Stations.size() == 1; }, 3000));
    EXPECT_EQ(Rack(i).ReplyStatus, rsWaiting);

    SendServerMessage(i, true, cmdStopRecording, true, 0, nullptr);
    // The real stop confirmation then sets rsDone and replaces the list with stations 5 and 6.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(i).ReplyStatus == rsDone; }, 3000));
    EXPECT_EQ(StationNumbers(i), (std::vector<int32_t>{5, 6}));
}

TEST_F(LinkTest, OnlyTheAwaitedReplyChangesTheStatus)
{
    const int i = AddOfflineRack();
    // A payload of exactly one 0xFF byte is a refusal. The case with two such bytes shows that a
    // longer payload is not.
    const QByteArray refusal(1, '\xFF');
    struct Case {
        const char* name;
        int awaited; // command number, 0: nothing awaited
        uint32_t code;
        QByteArray payload;
        int32_t status;
    } cases[] = {
        {"catalogue refused", cmdGetCatalogue, rplCatalogueBlock, refusal, rsRefused},
        {"parameters refused", cmdReadParams, rplParamValues, refusal, rsRefused},
        {"refusal for another request", cmdReadParams, rplCatalogueBlock, refusal, rsWaiting},
        {"confirmation", cmdPowerOff, rplPowerOff, {}, rsDone},
        {"nothing awaited", 0, rplPowerOff, {}, rsWaiting},
        {"longer payload is no refusal", cmdGetCatalogue, rplCatalogueBlock, QByteArray(2, '\xFF'),
         rsWaiting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Awaiting first puts the status back to rsWaiting, so an earlier case's rsDone or
        // rsRefused does not carry into the next case.
        AwaitReply(i, cmdGetCatalogue);
        if (c.awaited)
            AwaitReply(i, c.awaited);
        else
            EndAwaitReply(i);
        // The reply is dispatched straight to the rack, with no socket involved.
        Dispatch(i, c.code, c.payload);
        EXPECT_EQ(Rack(i).ReplyStatus, c.status);
    }
}
