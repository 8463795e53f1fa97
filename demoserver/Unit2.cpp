#include "Unit2.h"

#include "Protocol.h"
#include "Simulation.h"

#include <cstring>
#include <mutex>

namespace {
constexpr uint32_t CodeOf(TServerCommand command)
{
    return CommandCodeBase + static_cast<uint32_t>(command);
}
} // namespace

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

TClientThread::TClientThread(TStationTable& table, TTableLock& tableLock,
                             std::shared_ptr<IDemoClock> clock,
                             std::shared_ptr<IRandomSource> random)
    : StationTable(table), TableLock(tableLock), Clock(std::move(clock)), Random(std::move(random))
{
}

TClientThread::~TClientThread()
{
    Stop();
}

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
    if (!Worker.joinable())
        Worker = std::thread([this] { Execute(); });
}

void TClientThread::Disconnect(const TPeerRef& peer)
{
    std::lock_guard lock(RxLock);
    if (peer != PeerSocket)
        return;
    PeerSocket.reset();
    PeerConnected = false;
    RxStream.Clear();
}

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

void TClientThread::DropPeerLocked()
{
    if (PeerSocket)
        PeerSocket->Shutdown();
    PeerSocket.reset();
    PeerConnected = false;
    RxStream.Clear();
}

void TClientThread::Execute()
{
    TRequest request;
    while (TakeFrame(request)) {
        DispatchCommand(request);
        request = TRequest();
    }
    std::lock_guard lock(RxLock);
    DropPeerLocked();
}

bool TClientThread::TakeFrame(TRequest& request)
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
        RxChanged.wait(lock);
    }
}

bool TClientThread::Delay(uint32_t ms)
{
    return Clock->Sleep(ms);
}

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
    const int32_t answer = level <= 1 ? static_cast<int32_t>(level) : -1;
    std::vector<uint8_t> frame(FrameHeaderSize + 4);
    EncodeFrameHeader(TFrameHeader{ReplyMagic, 0, 4 + ReplyLengthBias, rq.Code}, frame.data());
    le::PutI32(frame.data() + FrameHeaderSize, answer);
    SendReply(rq.Peer, frame);
}

void TClientThread::SendStationStates(const TRequest& rq)
{
    std::vector<uint8_t> frame;
    {
        std::lock_guard lock(TableLock);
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
        const uint32_t elapsed = Clock->TickMs() - LastPollTick;
        uint8_t* out = frame.data() + FrameHeaderSize;
        for (TDemoStation& s : StationTable) {
            if (!s.InUse)
                continue;
            AdvanceStation(s, now, elapsed);
            std::memcpy(out, s.StateRecord.Data(), TStationState::Size);
            out += TStationState::Size;
            // Drawn after the copy: a completed tuning shows in the next reply.
            if (DrawTuningProgress(s, *Random)) {
                TuningActive = AnyStationTuning(StationTable);
                RelabelTuningStates();
            }
        }
    }
    SendReply(rq.Peer, frame);
    LastPollTick = Clock->TickMs();
}

void TClientThread::RelabelTuningStates()
{
    ::RelabelTuningStates(StationTable, TuningActive);
}

// Operations on stations take their delay and are confirmed with the states;
// what each does to the listed stations comes with its handler. A delay cut
// short by the program's end is not confirmed.
bool TClientThread::DoStartRecording(const TRequest&)
{
    return Delay(StartDelayMs);
}

bool TClientThread::DoStopRecording(const TRequest&)
{
    return Delay(StopDelayMs);
}

bool TClientThread::DoEraseOldestFile(const TRequest&)
{
    return Delay(EraseOldestDelayMs);
}

bool TClientThread::DoEraseAllFiles(const TRequest&)
{
    return Delay(EraseAllDelayMs);
}

bool TClientThread::DoStartDownload(const TRequest&)
{
    return Delay(StartDownloadDelayMs);
}

bool TClientThread::DoCancelDownload(const TRequest&)
{
    return Delay(CancelDownloadDelayMs);
}

bool TClientThread::DoPauseDownload(const TRequest&)
{
    return Delay(PauseDownloadDelayMs);
}

bool TClientThread::DoStartGeneratorTuning(const TRequest&)
{
    return Delay(StartTuningDelayMs);
}

bool TClientThread::DoStopGeneratorTuning(const TRequest&)
{
    return Delay(StopTuningDelayMs);
}

bool TClientThread::DoPowerOff(const TRequest&)
{
    return Delay(PowerOffDelayMs);
}

// Catalogue, file data and parameters are answered with data of their own;
// until a request can be answered it gets nothing, and the client's own
// time-out runs.
void TClientThread::SendCatalogue(const TRequest&) {}

void TClientThread::SendFileData(const TRequest&) {}

void TClientThread::SendParams(const TRequest&) {}
