// Clients that come and go by the thousand, take each other over, leave in
// the middle of a frame or before their reply, or send nothing but nonsense.
// The engine must close every connection it let go, and the client it serves
// now must get its answers.
#include "DemoTestSupport.h"
#include "OpenDescriptors.h"

#include "TimePacket.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <dirent.h>

#include <functional>
#include <random>

namespace {

class HostileClients : public DemoServerTest {
protected:
    // Runs the window thread until done holds; a delay the worker sits in
    // ends at once.
    bool Serve(const std::function<bool()>& done, int ms = WaitBoundMs)
    {
        const QDeadlineTimer deadline(ms);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (clock_->Sleeping())
                clock_->Advance(static_cast<uint32_t>(clock_->RemainingMs()));
        }
        return true;
    }

    // Whole replies up to the first with this code; the others are skipped.
    std::optional<TReply> ReplyWithCode(TControlClient& c, uint32_t code)
    {
        std::optional<TReply> found;
        Serve([&] {
            while (auto r = c.NextReply(0)) {
                if (r->Header.Code == code) {
                    found = r;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    void ExpectServed(TControlClient& c)
    {
        c.Send(AccessRequest(1));
        const auto access = ReplyWithCode(c, CommandCodeBase + cmdRequestAccess);
        ASSERT_TRUE(access);
        EXPECT_EQ(access->Payload, I32Bytes(1));
        c.SendCommand(cmdGetStationStates);
        const auto states = ReplyWithCode(c, CommandCodeBase + cmdGetStationStates);
        ASSERT_TRUE(states);
        EXPECT_EQ(static_cast<size_t>(states->Payload.size()), TableCopy().size() * TStationState::Size);
    }
};

} // namespace

TEST_F(HostileClients, AThousandConnectsClosesAndTakeoversLeaveNoDescriptorOpen)
{
    SetCount(2);
    const int before = OpenDescriptors();
    std::unique_ptr<TControlClient> overtaken;
    {
        // The worker sits in a delay for a client that goes: it holds that
        // connection until the delay ends, halfway through the churn.
        auto first = Connect();
        first->SendCommand(cmdStartRecording, QByteArray(static_cast<qsizetype>(StartRecordSize), '\0'));
        ASSERT_TRUE(clock_->WaitForSleeper());
        first.reset();

        for (int k = 0; k < 1000; ++k) {
            auto c = std::make_unique<TControlClient>(form_->ControlPort());
            ASSERT_TRUE(c->IsConnected()) << "cycle " << k;
            switch (k % 4) {
            case 0: // gone at once
                break;
            case 1: // gone in the middle of a frame
                c->Send(AccessRequest(1).left(7));
                break;
            case 2: // gone before its reply
                c->SendCommand(cmdGetStationStates);
                break;
            case 3: // stays open until a newer client takes over
                overtaken = std::move(c);
                break;
            }
            if (k % 2 == 0) {
                // The time port sees the same coming and going.
                QTcpSocket time;
                time.connectToHost(QHostAddress::LocalHost, form_->TimePort());
                ASSERT_TRUE(time.waitForConnected(WaitBoundMs)) << "cycle " << k;
                time.write(MakeTimeRequest());
                time.flush();
            }
            QCoreApplication::processEvents();
            if (k == 500)
                clock_->Advance(StartDelayMs);
        }
    }

    // The newest client is the one served; the one it took over from is shut.
    auto current = Connect();
    ExpectServed(*current);
    ASSERT_TRUE(overtaken);
    EXPECT_TRUE(overtaken->WaitClosedByServer());
    overtaken.reset();
    // Both ends of the one connection left count twice.
    EXPECT_TRUE(Serve([&] { return OpenDescriptors() == before + 2; }))
        << OpenDescriptors() - before << " descriptors more than before";
    current.reset();
    EXPECT_TRUE(Serve([&] { return OpenDescriptors() == before; }))
        << OpenDescriptors() - before << " descriptors more than before";
}

TEST_F(HostileClients, AfterTenThousandRandomFramesTheClientIsStillServed)
{
    SetCount(1);
    std::mt19937 rng(1337);
    auto below = [&](uint32_t n) { return rng() % n; };
    auto client = Connect();
    constexpr int Frames = 10000;
    constexpr int Batch = 500;
    for (int sent = 0; sent < Frames; sent += Batch) {
        QByteArray bytes;
        for (int k = 0; k < Batch; ++k) {
            // Any code near the commands but the access request, now and then
            // any magic, and a Length always true to what follows, so that
            // the stream stays on frame boundaries.
            uint32_t code = 95 + below(36);
            if (code == CommandCodeBase + cmdRequestAccess)
                code = CommandCodeBase + cmdGetStationStates;
            const uint16_t magic = below(8) ? CommandMagic : static_cast<uint16_t>(rng());
            QByteArray payload(static_cast<qsizetype>(below(4) ? below(16) : below(300)), '\0');
            for (char& c : payload)
                c = static_cast<char>(rng());
            bytes += RawFrame(magic, static_cast<uint32_t>(payload.size()), code, payload);
        }
        // The access request closes the batch: once it is answered, every
        // frame before it was served. Waiting for it reads the replies as
        // they come; left unread, they would fill the socket and the engine
        // would cut the client off.
        client->Send(bytes + AccessRequest(1));
        const auto marker = ReplyWithCode(*client, CommandCodeBase + cmdRequestAccess);
        ASSERT_TRUE(marker) << "after " << sent + Batch << " frames";
        EXPECT_EQ(marker->Payload, I32Bytes(1));
    }
    EXPECT_GT(client->RepliesReceived(), static_cast<size_t>(Frames / 10));
    EXPECT_GT(clock_->Requested().size(), static_cast<size_t>(Frames / 10));
    ExpectServed(*client);
    EXPECT_TRUE(client->IsConnected());
}
