/*
 * Serves the demo's control connection: bytes from the current peer are appended to a frame
 * stream, and each whole frame becomes a request that DispatchCommand answers, either on the
 * thread's own worker or one at a time when the caller calls ServeOne, as Serving selects. RxLock
 * guards the peer, its stream and the terminate flag, while TableLock guards the station table
 * shared with the window. Operations first wait out a delay on the clock holding no lock, then
 * change the listed stations under TableLock, and most are confirmed by a states reply. Connect
 * replaces any earlier peer, Disconnect drops only the current one, and Stop ends the worker and
 * the peer. SendReply drops every reply whose peer is no longer current.
 */
#include "Unit2.h"

#include "Protocol.h"
#include "Simulation.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {
// The command codes are CommandCodeBase plus the enum value; being constexpr, the sum can serve as
// a case label below.
constexpr uint32_t CodeOf(TServerCommand command)
{
    return CommandCodeBase + static_cast<uint32_t>(command);
}
} // namespace

// Gives the fewest payload bytes a command needs before its handler reads fixed fields;
// DispatchCommand silently drops shorter frames. For example, a catalogue request with a 3-byte
// payload is dropped before GetI32 would read 4 bytes. Zero means no fixed part is read.
size_t FixedPayloadSize(uint32_t code)
{
    switch (code) {
    case CodeOf(cmdRequestAccess):    // the access level
    case CodeOf(cmdGetCatalogue): // the station number
    case CodeOf(cmdGetFileData):      // the station number
    case CodeOf(cmdReadParams):    // the word before the name
        return 4;
    case CodeOf(cmdStartRecording):
    case CodeOf(cmdStartAdcTest):
    case CodeOf(cmdStartSensorTest):
    case CodeOf(cmdStartSnrTest):
    case CodeOf(cmdStartInclinometerCalibration):
        return StartRecordSize;
    case CodeOf(cmdStartDownload):
        return DownloadRangeSize;
    default:
        return 0;
    }
}

// The table and its lock are held by reference, so their owner must outlive this object.
// Construction starts no thread; the first Connect does, in OwnWorker mode.
TClientThread::TClientThread(TStationTable& table, TTableLock& tableLock,
                             std::shared_ptr<IDemoClock> clock,
                             std::shared_ptr<IRandomSource> random, std::string stationFile,
                             TServing serving)
    : StationTable(table), TableLock(tableLock), Clock(std::move(clock)), Random(std::move(random)),
      StationFile(std::move(stationFile)), Serving(serving)
{
}

TClientThread::~TClientThread()
{
    // Joins the worker before the members it uses are destroyed.
    Stop();
}

// The peer is swapped under RxLock, and the stream is cleared so that a partial frame left by the
// old peer is never joined to the new peer's bytes. The superseded peer is shut down after the
// lock is released. The notify wakes a TakeFrame that is waiting. The worker starts only once;
// later connects reuse it.
void TClientThread::Connect(const TPeerRef& peer)
{
    TPeerRef superseded;
    {
        std::lock_guard lock(RxLock);
        superseded = std::move(PeerSocket);
        PeerSocket = peer;
        PeerConnected = true;
        RxStream.Clear();
    }
    if (superseded)
        superseded->Shutdown();
    RxChanged.notify_all();
    if (Serving == TServing::OwnWorker && !Worker.joinable())
        Worker = std::thread([this] { Execute(); });
}

// A disconnect from a peer that is no longer current is ignored, so a late notice from a
// superseded peer cannot drop its successor.
void TClientThread::Disconnect(const TPeerRef& peer)
{
    std::lock_guard lock(RxLock);
    if (peer != PeerSocket)
        return;
    PeerSocket.reset();
    PeerConnected = false;
    RxStream.Clear();
}

// Bytes from any peer but the current one are discarded. A stream that grows past
// RxStreamLimitBytes costs the peer its connection and its buffer. The notify happens after the
// lock is released.
void TClientThread::AppendReceived(const TPeerRef& from, const uint8_t* bytes, size_t count)
{
    if (!count)
        return;
    {
        std::lock_guard lock(RxLock);
        if (!PeerConnected || from != PeerSocket)
            return;
        RxStream.Append(bytes, count);
        if (RxStream.Buffered() > RxStreamLimitBytes) {
            DropPeerLocked();
            return;
        }
    }
    RxChanged.notify_all();
}

// The order matters. The flag is set under the lock so TakeFrame sees it, the notify wakes a
// waiting TakeFrame, and Interrupt cuts short a Delay so a running operation returns false. Only
// then is the join made. On a repeat call the join is skipped and dropping an empty peer only
// clears the stream.
void TClientThread::Stop()
{
    {
        std::lock_guard lock(RxLock);
        TerminateRequested = true;
    }
    RxChanged.notify_all();
    Clock->Interrupt();
    if (Worker.joinable())
        Worker.join();
    std::lock_guard lock(RxLock);
    DropPeerLocked();
}

size_t TClientThread::BufferedBytes()
{
    std::lock_guard lock(RxLock);
    return RxStream.Buffered();
}

// The caller must hold RxLock. Once PeerSocket is reset, later bytes from that peer fail the check
// in AppendReceived.
void TClientThread::DropPeerLocked()
{
    if (PeerSocket)
        PeerSocket->Shutdown();
    PeerSocket.reset();
    PeerConnected = false;
    RxStream.Clear();
}

// TakeFrame waits here, so it returns false only after Stop. The request is reset each round so
// that nothing carries over between commands.
void TClientThread::Execute()
{
    TRequest request;
    while (TakeFrame(request, true)) {
        DispatchCommand(request);
        request = TRequest();
    }
    std::lock_guard lock(RxLock);
    DropPeerLocked();
}

// This serves only in Caller mode and never waits. It returns true when one command was
// dispatched, so a caller can loop until it gets false.
bool TClientThread::ServeOne()
{
    TRequest request;
    if (Serving != TServing::Caller || !TakeFrame(request, false))
        return false;
    DispatchCommand(request);
    return true;
}

// Terminate is checked first on every round. A frame's payload and peer are copied out while
// RxLock is held, so a reply goes to the peer the frame came from. An oversize frame drops the
// peer; the next round then finds no peer and waits. The wait has no predicate, and the loop
// re-checks everything after every wake-up.
bool TClientThread::TakeFrame(TRequest& request, bool wait)
{
    std::unique_lock lock(RxLock);
    for (;;) {
        if (TerminateRequested)
            return false;
        if (PeerConnected) {
            FrameView frame;
            const FrameAssembler::Result r = RxStream.Next(frame);
            if (r == FrameAssembler::Result::Frame) {
                request.Code = frame.Header.Code;
                request.Payload.assign(frame.Payload, frame.Payload + frame.Size);
                request.Peer = PeerSocket;
                return true;
            }
            if (r == FrameAssembler::Result::Oversize) {
                DropPeerLocked();
                continue;
            }
        }
        if (!wait)
            return false;
        RxChanged.wait(lock);
    }
}

// A false result means the sleep was cut short; every caller then changes nothing.
bool TClientThread::Delay(uint32_t ms)
{
    return Clock->Sleep(ms);
}

// The peer is checked under RxLock, but the send is made outside it, so a slow send does not hold
// up AppendReceived.
void TClientThread::SendReply(const TPeerRef& peer, const std::vector<uint8_t>& frame)
{
    {
        std::lock_guard lock(RxLock);
        if (!peer || !PeerConnected || peer != PeerSocket)
            return;
    }
    peer->Send(frame.data(), frame.size());
}

void TClientThread::DispatchCommand(const TRequest& rq)
{
    // The length is checked before any handler reads the payload. Codes not listed fall through to
    // the default case unanswered.
    if (rq.Payload.size() < FixedPayloadSize(rq.Code))
        return;
    switch (rq.Code) {
    case CodeOf(cmdRequestAccess):
        SendAccessReply(rq);
        break;
    case CodeOf(cmdGetStationStates):
    case CodeOf(cmdEraseInclinometerData):
        SendStationStates(rq);
        break;
    case CodeOf(cmdStartRecording):
    case CodeOf(cmdStartAdcTest):
    case CodeOf(cmdStartSensorTest):
    case CodeOf(cmdStartSnrTest):
    case CodeOf(cmdStartInclinometerCalibration):
        if (DoStartRecording(rq))
            SendStationStates(rq);
        break;
    case CodeOf(cmdStopRecording):
        if (DoStopRecording(rq))
            SendStationStates(rq);
        break;
    case CodeOf(cmdEraseOldestFile):
        if (DoEraseOldestFile(rq))
            SendStationStates(rq);
        break;
    case CodeOf(cmdEraseAllFiles):
        if (DoEraseAllFiles(rq))
            SendStationStates(rq);
        break;
    case CodeOf(cmdStartDownload):
        if (DoStartDownload(rq))
            SendStationStates(rq);
        break;
    case CodeOf(cmdCancelDownload):
        if (DoCancelDownload(rq))
            SendStationStates(rq);
        break;
    case CodeOf(cmdPauseDownload):
        if (DoPauseDownload(rq))
            SendStationStates(rq);
        break;
    case CodeOf(cmdStartGeneratorTuning):
        if (DoStartGeneratorTuning(rq))
            SendStationStates(rq);
        break;
    case CodeOf(cmdStopGeneratorTuning):
        if (DoStopGeneratorTuning(rq))
            SendStationStates(rq);
        break;
    case CodeOf(cmdPowerOff):
        if (DoPowerOff(rq))
            SendStationStates(rq);
        break;
    case CodeOf(cmdGetCatalogue):
        SendCatalogue(rq);
        break;
    case CodeOf(cmdGetFileData):
        SendFileData(rq);
        break;
    case CodeOf(cmdReadParams):
        SendParams(rq);
        break;
    default:
        // Search, parameter writes and the two codes that name no command are
        // never answered: the client runs into its own time-out.
        break;
    }
}

void TClientThread::SendAccessReply(const TRequest& rq)
{
    // Work is granted at the two lowest levels only; anything else, negative
    // levels included, is refused with -1.
    const uint32_t level = le::GetU32(rq.Payload.data());
    // The level is read unsigned, so a level of -1 arrives as 0xFFFFFFFF and is refused. Level 1
    // answers 1, and level 2 answers -1.
    const int32_t answer = level <= 1 ? static_cast<int32_t>(level) : -1;
    std::vector<uint8_t> frame(FrameHeaderSize + 4);
    // The header's length field is the 4-byte answer plus ReplyLengthBias.
    EncodeFrameHeader(TFrameHeader{ReplyMagic, 0, 4 + ReplyLengthBias, rq.Code}, frame.data());
    le::PutI32(frame.data() + FrameHeaderSize, answer);
    SendReply(rq.Peer, frame);
}

void TClientThread::SendStationStates(const TRequest& rq)
{
    std::vector<uint8_t> frame;
    {
        std::lock_guard lock(TableLock);
        // Stations in use are counted first to size the frame; with 3 in use the payload is 3 *
        // TStationState::Size.
        size_t inUse = 0;
        for (const TDemoStation& s : StationTable)
            inUse += s.InUse ? 1 : 0;
        // A Cluster without stations stays silent.
        if (inUse == 0)
            return;
        const size_t payload = inUse * TStationState::Size;
        frame.resize(FrameHeaderSize + payload);
        EncodeFrameHeader(TFrameHeader{ReplyMagic, 0,
                                       static_cast<uint32_t>(payload + ReplyLengthBias), rq.Code},
                          frame.data());
        const int64_t now = Clock->NowUtc();
        // The elapsed time runs from the end of the last reply. A silent return above leaves
        // LastPollTick as it was, so the next reply advances the stations over the whole gap.
        const uint32_t elapsed = Clock->TickMs() - LastPollTick;
        uint8_t* out = frame.data() + FrameHeaderSize;
        for (TDemoStation& s : StationTable) {
            if (!s.InUse)
                continue;
            // Each station is advanced before its record is copied, so the reply shows the state
            // as of now.
            AdvanceStation(s, now, elapsed);
            std::memcpy(out, s.StateRecord.Data(), TStationState::Size);
            out += TStationState::Size;
            // Drawn after the copy: a completed tuning shows in the next reply.
            if (DrawTuningProgress(s, *Random))
                RecomputeTuning();
        }
    }
    SendReply(rq.Peer, frame);
    // This is taken after the send, so the next poll's elapsed time starts here.
    LastPollTick = Clock->TickMs();
}

void TClientThread::RecomputeTuning()
{
    // Callers hold TableLock. TuningActive is reset to what the stations actually show, and their
    // states are relabelled to match.
    TuningActive = AnyStationTuning(StationTable);
    RelabelTuningStates(StationTable, TuningActive);
}

bool TClientThread::StillServing(const TPeerRef& peer)
{
    std::lock_guard lock(RxLock);
    // File transfer asks this between blocks. It is false once Stop ran or the peer went or was
    // replaced.
    return !TerminateRequested && PeerConnected && peer && peer == PeerSocket;
}

// This waits out the delay first, holding no lock, and returns false, with no change and no reply,
// when the delay is cut short. listOffset skips the bytes in front of the station numbers. `then`
// runs once under TableLock, after all the changes.
template <typename Change, typename Then>
bool TClientThread::ActOnListed(const TRequest& rq, uint32_t delayMs, size_t listOffset,
                                Change change, Then then)
{
    if (!Delay(delayMs))
        return false;
    const std::vector<int32_t> listed =
        ReadStationNumbers(rq.Payload.data(), rq.Payload.size(), listOffset);
    std::lock_guard lock(TableLock);
    for (TDemoStation& s : StationTable) {
        if (IsListed(s, listed))
            change(s);
    }
    then();
    return true;
}

// Each operation takes its delay holding no lock, then changes the stations it
// lists under the table lock; the dispatcher confirms it with the states. A
// delay cut short by the program's end changes nothing and is not confirmed.
bool TClientThread::DoStartRecording(const TRequest& rq)
{
    // A malformed start request is refused before any delay is spent on it.
    const std::optional<TStartRequest> start = ReadStartRequest(rq.Payload.data(), rq.Payload.size());
    if (!start || !Delay(StartDelayMs))
        return false;
    // Calibration is started through the same path as recording, with only this flag to tell the
    // two apart.
    const bool calibration = rq.Code == CodeOf(cmdStartInclinometerCalibration);
    std::vector<int32_t> notReady;
    {
        std::lock_guard lock(TableLock);
        // Recordings under way count their samples from here in the reply
        // that follows.
        LastPollTick = Clock->TickMs();
        const int64_t now = Clock->NowUtc();
        for (TDemoStation& s : StationTable) {
            if (IsListed(s, start->Stations) &&
                StartRecording(s, *start, calibration, now) == TStartOutcome::NoRoom)
                notReady.push_back(s.StateRecord.StationNumber());
        }
    }
    // The not-ready notice goes out after TableLock is released, ahead of the states reply that
    // the dispatcher sends next.
    if (!notReady.empty())
        SendReply(rq.Peer, NotReadyNoticeFrame(notReady));
    return true;
}

bool TClientThread::DoStopRecording(const TRequest& rq)
{
    // Stopping draws on the worker's random sequence, so it runs on the worker's thread only.
    return ActOnListed(rq, StopDelayMs, 0, [this](TDemoStation& s) { StopRecording(s, *Random); });
}

bool TClientThread::DoEraseOldestFile(const TRequest& rq)
{
    return ActOnListed(rq, EraseOldestDelayMs, 0, EraseOldestFile);
}

bool TClientThread::DoEraseAllFiles(const TRequest& rq)
{
    return ActOnListed(rq, EraseAllDelayMs, 0, EraseAllFiles);
}

bool TClientThread::DoStartDownload(const TRequest& rq)
{
    // The range in front of the numbers is not looked at.
    return ActOnListed(rq, StartDownloadDelayMs, DownloadRangeSize, StartDownload);
}

bool TClientThread::DoCancelDownload(const TRequest& rq)
{
    return ActOnListed(rq, CancelDownloadDelayMs, 0, CancelDownload);
}

bool TClientThread::DoPauseDownload(const TRequest& rq)
{
    return ActOnListed(rq, PauseDownloadDelayMs, 0, PauseDownload);
}

bool TClientThread::DoStartGeneratorTuning(const TRequest& rq)
{
    {
        // The time port falls silent for the whole of the start, delay included.
        std::lock_guard lock(TableLock);
        TuningActive = true;
    }
    // A start that named no station in use leaves nothing tuning.
    return ActOnListed(
        rq, StartTuningDelayMs, 0,
        [this](TDemoStation& s) { StartGeneratorTuning(s, Clock->LocalUnixSeconds()); },
        [this] { RecomputeTuning(); });
}

bool TClientThread::DoStopGeneratorTuning(const TRequest& rq)
{
    return ActOnListed(rq, StopTuningDelayMs, 0, StopGeneratorTuning,
                       [this] { RecomputeTuning(); });
}

bool TClientThread::DoPowerOff(const TRequest& rq)
{
    // A station that leaves while tuning no longer holds the time port.
    return ActOnListed(rq, PowerOffDelayMs, 0, PowerOff, [this] { RecomputeTuning(); });
}

// Catalogue, file data and parameters are answered with data of their own and
// no states; where there is nothing to send, nothing is sent and the client's
// own time-out runs.
void TClientThread::SendCatalogue(const TRequest& rq)
{
    // The payload is at least 4 bytes here, because FixedPayloadSize checked it for this code.
    const int32_t number = le::GetI32(rq.Payload.data());
    std::vector<uint8_t> catalogue;
    {
        std::lock_guard lock(TableLock);
        // Of stations that share a number, the last one answers.
        const auto found = std::find_if(StationTable.rbegin(), StationTable.rend(),
                                        [&](const TDemoStation& s) {
                                            return s.InUse && s.StateRecord.StationNumber() == number;
                                        });
        if (found == StationTable.rend())
            return;
        // The catalogue is copied under the lock and sent after it is released; the frame carries
        // it as a single block, numbered 1 of which this is index 0.
        catalogue.reserve(CatalogueSlots * TCatalogueEntry::Size);
        for (const TCatalogueEntry& e : found->Catalogue)
            catalogue.insert(catalogue.end(), e.Data(), e.Data() + TCatalogueEntry::Size);
    }
    SendReply(rq.Peer, BlockFrame(rplCatalogueBlock, number, 1, 0, catalogue.data(),
                                  catalogue.size()));
}

void TClientThread::SendFileData(const TRequest& rq)
{
    // The number is not looked up: it only goes into the block headers.
    const int32_t number = le::GetI32(rq.Payload.data());
    std::vector<uint8_t> file;
    // The file is read afresh for each request. If it cannot be loaded, nothing is sent.
    if (!LoadStationFile(StationFile, file))
        return;
    // This is a ceiling division. With 1000-byte blocks, a 2500-byte file gives 3 blocks of 1000,
    // 1000 and 500 bytes; an empty file gives 0 blocks and no reply.
    const size_t blocks = (file.size() + FileBlockBytes - 1) / FileBlockBytes;
    for (size_t j = 0; j < blocks; ++j) {
        // A client that went, or was superseded, does not hold the next one up
        // for the rest of its blocks.
        if (!Delay(FileBlockDelayMs) || !StillServing(rq.Peer))
            return;
        const size_t at = j * FileBlockBytes;
        const size_t size = std::min(FileBlockBytes, file.size() - at);
        SendReply(rq.Peer, BlockFrame(rplFileChunk, number, static_cast<int32_t>(blocks),
                                      static_cast<int32_t>(j), file.data() + at, size));
    }
}

void TClientThread::SendParams(const TRequest& rq)
{
    // Only a request for the system configuration is answered. Any other read request stays
    // silent.
    if (!AsksForSystemConfig(rq.Payload.data(), rq.Payload.size()))
        return;
    const std::vector<uint8_t> values = SystemConfigReply();
    const QByteArray frame = EncodeReplyFrame(rplParamValues, values.data(), values.size());
    // EncodeReplyFrame yields a QByteArray, which is copied into the vector that SendReply takes.
    SendReply(rq.Peer, std::vector<uint8_t>(frame.begin(), frame.end()));
}
