// The demo engine fed with any bytes from its clients, cut anywhere, across
// takeovers and closes. It serves in this thread, so a run is the same every
// time, and its delays run on a clock that never waits.
// Every reply a client receives must be a whole, well-formed reply to a
// command that client sent, in the order sent (a start's notice just before
// its states, a file answer's blocks in a row); bytes of a superseded client
// are never taken; no descriptor outlives the run.
//
// Input: byte 0 the station count (mod 9), then one byte of settings per
// station; then steps, each a selector byte, a 16-bit length and the bytes:
//   selector & 3 == 0  the bytes from the current client, in pieces of
//                      (selector >> 2) + 1 bytes
//   1                  a new client takes over
//   2                  the current client closes and a new one connects
//   3                  the bytes arrive from the client superseded last
// A takeover or a close comes after the engine served every whole frame
// before it.
#include "ByteOrder.h"
#include "DemoClock.h"
#include "DemoOperations.h"
#include "DemoRandom.h"
#include "DemoReplies.h"
#include "DemoStation.h"
#include "FrameAssembler.h"
#include "OpenDescriptors.h"
#include "PeerConnection.h"
#include "Protocol.h"
#include "Simulation.h"
#include "Unit2.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

void Check(bool ok, const char* what)
{
    if (!ok)
        Fail(what);
}

// Time moves by exactly what the engine waits for, at once.
class InstantClock final : public IDemoClock {
public:
    int64_t LocalUnixSeconds() const override
    {
        return 1700000000 + static_cast<int64_t>(elapsedMs_ / 1000);
    }
    uint32_t TickMs() const override { return static_cast<uint32_t>(5000000 + elapsedMs_); }
    bool Sleep(uint32_t ms) override
    {
        elapsedMs_ += ms;
        return !interrupted_;
    }
    void Interrupt() override { interrupted_ = true; }

private:
    uint64_t elapsedMs_ = 0;
    bool interrupted_ = false;
};

// One client: the engine's end of a socket pair as a peer; the other end is
// read after every command the engine carried out, and once more after the
// engine closed it.
struct Client {
    TPeerRef Peer;
    int Own = -1;
    std::vector<uint8_t> Received;
    bool Closed = false; // the engine's end is shut down and all it sent read
    // What the engine's assembler saw from this client, mirrored.
    FrameAssembler Mirror{FrameDirection::ToCluster, MaxCommandPayload};
    std::vector<uint32_t> Taken;
    bool Dropped = false;

    Client()
    {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
            Fail("socketpair");
        // Room for the replies to one command, a file answer's blocks
        // included: a full buffer would drop the client.
        const int bytes = 1 << 20;
        ::setsockopt(fds[0], SOL_SOCKET, SO_SNDBUFFORCE, &bytes, sizeof bytes);
        Peer = std::make_shared<TPeerConnection>(fds[0]);
        Own = fds[1];
    }
    ~Client() { ::close(Own); }

    // What the engine sent since the last call; notes when it closed.
    void Collect()
    {
        uint8_t buf[65536];
        while (!Closed) {
            const ssize_t n = ::recv(Own, buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0) {
                Received.insert(Received.end(), buf, buf + n);
                continue;
            }
            if (n < 0 && errno == EAGAIN)
                return;
            if (n < 0 && errno == EINTR)
                continue;
            Closed = true;
        }
    }

    void Mirrored(const uint8_t* bytes, size_t n)
    {
        if (Dropped)
            return;
        Mirror.Append(bytes, n);
        FrameView f;
        for (;;) {
            const FrameAssembler::Result r = Mirror.Next(f);
            if (r == FrameAssembler::Result::NeedMore)
                return;
            if (r == FrameAssembler::Result::Oversize) {
                Dropped = true;
                return;
            }
            Taken.push_back(f.Header.Code);
        }
    }
};

struct Reader {
    const uint8_t* p;
    size_t left;
    uint8_t Byte()
    {
        if (!left)
            return 0;
        --left;
        return *p++;
    }
};

// Carries out every whole frame received, reading the replies of each before
// the next, as a client that keeps up with the engine would.
void Serve(TClientThread& engine, Client& c)
{
    while (engine.ServeOne())
        c.Collect();
}

// The bytes, cut into pieces, then served: where a stream was cut changes
// nothing of the frames it holds.
void Send(TClientThread& engine, Client& c, const uint8_t* bytes, size_t n, size_t piece)
{
    for (size_t off = 0; off < n; off += piece)
        engine.AppendReceived(c.Peer, bytes + off, std::min(piece, n - off));
    c.Mirrored(bytes, n);
    Serve(engine, c);
}

// Zeros that end the frame the client left open: the rest of its header, the
// payload its whole header promised, or the payload of a dropped frame still
// being skipped. Asked of a copy, so the mirror itself sees every byte once.
size_t ZerosToEndOfFrame(const FrameAssembler& mirror)
{
    const size_t held = mirror.Buffered();
    if (held > 0 && held < FrameHeaderSize)
        return FrameHeaderSize - held;
    static const std::vector<uint8_t> zeros(FrameHeaderSize + MaxCommandPayload, 0);
    // Fed in growing pieces: most frames end long before the largest payload.
    FrameAssembler probe = mirror;
    size_t fed = 0;
    for (size_t piece = FrameHeaderSize; fed < zeros.size(); piece *= 2) {
        piece = std::min(piece, zeros.size() - fed);
        probe.Append(zeros.data(), piece);
        fed += piece;
        if (held == 0) { // skipping: what the skip left of the zeros is buffered
            if (probe.Buffered() > 0 || probe.Idle())
                return fed - probe.Buffered();
            continue;
        }
        FrameView f;
        if (probe.Next(f) == FrameAssembler::Result::Frame)
            return FrameHeaderSize + f.Size - held;
    }
    Fail("a frame that no payload completes");
}

// Completes whatever frame the client left open with zeros, which make
// frames of no command, then sends a command and serves them all: every frame
// the client sent is carried out before a takeover or a close.
void Settle(TClientThread& engine, Client& c)
{
    std::vector<uint8_t> pad;
    while (!c.Dropped && !c.Mirror.Idle()) {
        const size_t n = ZerosToEndOfFrame(c.Mirror);
        pad.insert(pad.end(), n, 0);
        c.Mirrored(pad.data() + pad.size() - n, n);
    }
    if (!pad.empty())
        engine.AppendReceived(c.Peer, pad.data(), pad.size());
    const QByteArray access = EncodeCommandFrame(cmdRequestAccess, QByteArray(4, '\0'));
    Send(engine, c, reinterpret_cast<const uint8_t*>(access.constData()),
         static_cast<size_t>(access.size()), static_cast<size_t>(access.size()));
    if (engine.BufferedBytes() != 0)
        Fail("a whole frame left untaken");
}

bool IsStartCode(uint32_t code)
{
    switch (code) {
    case CommandCodeBase + cmdStartRecording:
    case CommandCodeBase + cmdStartAdcTest:
    case CommandCodeBase + cmdStartSensorTest:
    case CommandCodeBase + cmdStartSnrTest:
    case CommandCodeBase + cmdStartInclinometerCalibration:
        return true;
    default:
        return false;
    }
}

void CheckNotice(const FrameView& f)
{
    const QString prefix = QStringLiteral("Не готовы к запуску Станции: ");
    const std::optional<TClusterNotice> n = DecodeClusterNotice(f.Payload, f.Size);
    Check(n.has_value(), "a notice that does not decode");
    Check(n->Flags == NotReadyNoticeFlags, "notice flags");
    Check(static_cast<size_t>(n->TextBytes) + ClusterNoticeHeaderSize == f.Size,
          "notice text length");
    Check(n->Text.startsWith(prefix) && n->Text.size() > prefix.size(), "notice text");
}

// A block of a catalogue or file answer; its station is the one asked for.
void CheckBlock(const FrameView& f, size_t dataMax)
{
    Check(f.Size > BlockHeaderSize && f.Size <= BlockHeaderSize + dataMax, "block size");
    const int32_t count = le::GetI32(f.Payload + 4);
    const int32_t index = le::GetI32(f.Payload + 8);
    Check(count >= 1 && index >= 0 && index < count, "block count and index");
}

void CheckReplies(const Client& c, size_t stations)
{
    FrameAssembler replies(FrameDirection::ToClient, 1u << 24);
    replies.Append(c.Received.data(), c.Received.size());
    size_t next = 0; // replies answer taken frames in order
    int32_t blocksLeft = 0; // further blocks of the file answer under way
    bool noticeDue = false; // a notice came; the states of its start follow
    FrameView f;
    while (replies.Next(f) == FrameAssembler::Result::Frame) {
        Check(f.Header.Reserved == 0, "reserved field set");
        if (f.Header.Code == rplClusterNotice) {
            // Unasked: it belongs to the start whose states come next.
            CheckNotice(f);
            noticeDue = true;
            continue;
        }
        if (f.Header.Code == rplFileChunk && blocksLeft > 0) {
            CheckBlock(f, FileBlockBytes);
            Check(le::GetI32(f.Payload + 8) == le::GetI32(f.Payload + 4) - blocksLeft,
                  "file blocks out of order");
            --blocksLeft;
            continue;
        }
        Check(blocksLeft == 0, "a file answer cut short by another reply");
        while (next < c.Taken.size() && c.Taken[next] != f.Header.Code)
            ++next;
        Check(next < c.Taken.size(), "a reply to no command of this client");
        ++next;
        Check(!noticeDue || IsStartCode(f.Header.Code), "a notice not followed by its states");
        noticeDue = false;
        switch (f.Header.Code) {
        case CommandCodeBase + cmdRequestAccess: {
            Check(f.Size == 4, "access reply size");
            const int32_t level = le::GetI32(f.Payload);
            Check(level >= -1 && level <= 1, "access level granted");
            break;
        }
        case rplCatalogueBlock:
            CheckBlock(f, CatalogueSlots * TCatalogueEntry::Size);
            Check(f.Size == BlockHeaderSize + CatalogueSlots * TCatalogueEntry::Size,
                  "catalogue size");
            break;
        case rplFileChunk:
            CheckBlock(f, FileBlockBytes);
            Check(le::GetI32(f.Payload + 8) == 0, "a file answer that does not begin at 0");
            blocksLeft = le::GetI32(f.Payload + 4) - 1;
            break;
        case rplParamValues:
            Check(f.Size == SystemConfigReplySize, "parameter reply size");
            break;
        default:
            // Power-off takes stations out of the replies, never puts any in.
            Check(f.Size > 0 && f.Size % TStationState::Size == 0 &&
                      f.Size <= stations * TStationState::Size,
                  "station-state reply size");
        }
    }
    Check(!noticeDue, "a notice without its states");
    Check(replies.DroppedFrames() == 0, "a malformed reply");
    Check(replies.Buffered() == 0, "a reply cut off");
}

// The station file every file-data request is answered with: three blocks,
// the last one short.
const std::string& StationFile()
{
    static const std::string path = [] {
        char name[] = "/tmp/fuzz_demo_dispatch_XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd < 0)
            Fail("mkstemp");
        std::vector<uint8_t> bytes(2 * FileBlockBytes + 24);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i);
        if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            Fail("writing the station file");
        ::close(fd);
        std::atexit([] { ::unlink(StationFile().c_str()); });
        return std::string(name);
    }();
    return path;
}

TDemoStation Station(const TStationTable& table, IRandomSource& rnd, uint8_t settings)
{
    static constexpr int8_t Recording[] = {RecStopped, RecRunning, RecArmed, RecMemoryFull};
    static constexpr uint8_t Generator[] = {GenNoPps, GenTuning, GenReady, GenFinished};
    TDemoStation s = MakeDemoStation(DrawStationNumber(table, rnd), rnd, 1700000000, false);
    TStationState& r = s.StateRecord;
    r.SetRecordingState(Recording[settings & 3]);
    r.SetCharging((settings >> 2) & 1);
    r.SetDownloading((settings >> 3) & 1);
    r.SetGeneratorState(Generator[(settings >> 4) & 3]);
    if (settings & 0x40)
        s.CurrentFile = (settings & 1) ? -1 : CatalogueSlots;
    s.RecordingRate = (settings & 0x80) ? ((settings & 2) ? INT32_MAX : -1000) : 1000;
    s.MemoryLevel = 50.0;
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int descriptors = OpenDescriptors();
    Reader in{data, size};

    TStationTable table;
    TTableLock tableLock;
    auto windowRandom = MakeRandGenerator();
    const size_t stations = in.Byte() % 9;
    for (size_t k = 0; k < stations; ++k)
        table.push_back(Station(table, *windowRandom, in.Byte()));

    std::vector<std::unique_ptr<Client>> clients;
    {
        TClientThread engine(table, tableLock, std::make_shared<InstantClock>(),
                             MakeRandGenerator(), StationFile(), TServing::Caller);
        clients.push_back(std::make_unique<Client>());
        engine.Connect(clients.back()->Peer);
        Client* superseded = nullptr;

        while (in.left) {
            const uint8_t selector = in.Byte();
            size_t n = in.Byte();
            n |= static_cast<size_t>(in.Byte()) << 8;
            n = std::min(n, in.left);
            const uint8_t* bytes = in.p;
            in.p += n;
            in.left -= n;
            Client& current = *clients.back();
            switch (selector & 3) {
            case 0:
                Send(engine, current, bytes, n, (selector >> 2) + 1u);
                break;
            case 1:
            case 2:
                Settle(engine, current);
                if ((selector & 3) == 2) {
                    // As the window does when the client's end closes.
                    current.Peer->Shutdown();
                    engine.Disconnect(current.Peer);
                }
                superseded = &current;
                clients.push_back(std::make_unique<Client>());
                engine.Connect(clients.back()->Peer);
                Send(engine, *clients.back(), bytes, n, n ? n : 1);
                break;
            case 3:
                Settle(engine, current);
                if (superseded && n) {
                    engine.AppendReceived(superseded->Peer, bytes, n);
                    Check(engine.BufferedBytes() == 0, "bytes of a superseded client taken");
                }
                break;
            }
        }
        Settle(engine, *clients.back());
        engine.Stop();
    }

    for (auto& c : clients) {
        c->Collect();
        Check(c->Closed, "the engine never closed a client");
        CheckReplies(*c, stations);
        c->Peer.reset();
    }
    clients.clear();
    Check(OpenDescriptors() == descriptors, "a descriptor outlived its client");
    return 0;
}
