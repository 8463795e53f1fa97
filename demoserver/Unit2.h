#pragma once
// The worker that answers the control connection: it takes whole command
// frames from the bytes the window thread received, carries out one command at
// a time and sends every reply itself.
#include "DemoClock.h"
#include "DemoLocks.h"
#include "DemoOperations.h"
#include "DemoRandom.h"
#include "DemoReplies.h"
#include "DemoStation.h"
#include "FrameAssembler.h"
#include "PeerConnection.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// A larger command is no command: its connection is closed.
constexpr size_t MaxCommandPayload = 64u * 1024u;
// Bytes received and not yet served; a client that runs this far ahead of the
// worker is not speaking the protocol, and its connection is closed.
constexpr size_t RxStreamLimitBytes = 1024u * 1024u;

// Delays of the operations, spent by the worker alone.
constexpr uint32_t StartDelayMs = 4000;
constexpr uint32_t StopDelayMs = 3000;
constexpr uint32_t EraseOldestDelayMs = 1000;
constexpr uint32_t EraseAllDelayMs = 3000;
constexpr uint32_t StartDownloadDelayMs = 4000;
constexpr uint32_t CancelDownloadDelayMs = 3000;
constexpr uint32_t PauseDownloadDelayMs = 3000;
constexpr uint32_t StartTuningDelayMs = 2000;
constexpr uint32_t StopTuningDelayMs = 1000;
constexpr uint32_t PowerOffDelayMs = 500;

// One command as the worker took it, with the connection it came from: its
// replies go there and nowhere else.
struct TRequest {
    uint32_t Code = 0;
    std::vector<uint8_t> Payload;
    TPeerRef Peer;
};

// Bytes of a command's payload that its handler needs before it can act.
size_t FixedPayloadSize(uint32_t code);

// Where the commands are carried out: on the engine's own worker, which the
// first connect starts, or in the thread that calls ServeOne(), for a caller
// that wants every reply sent before it goes on.
enum class TServing { OwnWorker, Caller };

class TClientThread {
public:
    // stationFile: what every file-data request is answered with; a relative
    // path is taken from the working folder at each request.
    TClientThread(TStationTable& table, TTableLock& tableLock, std::shared_ptr<IDemoClock> clock,
                  std::shared_ptr<IRandomSource> random,
                  std::string stationFile = DefaultStationFile(),
                  TServing serving = TServing::OwnWorker);
    ~TClientThread();
    TClientThread(const TClientThread&) = delete;
    TClientThread& operator=(const TClientThread&) = delete;

    // Window thread. The newest connection becomes the one served; the one it
    // supersedes is shut down and whatever it sent and was not yet taken goes.
    // The first connect starts the worker.
    void Connect(const TPeerRef& peer);
    // Window thread, for the connection that is served; any other is ignored.
    void Disconnect(const TPeerRef& peer);
    // Window thread: bytes read from a connection.
    void AppendReceived(const TPeerRef& from, const uint8_t* bytes, size_t count);
    // Ends the worker, a delay under way included, and waits for it.
    void Stop();
    // TServing::Caller only: takes the next whole frame received and carries
    // it out in the calling thread, replies included. False when no whole
    // frame is waiting or the engine was stopped.
    bool ServeOne();

    size_t BufferedBytes();

    TRxLock RxLock;
    // Written under the table lock; the time port reads it without one.
    std::atomic<bool> TuningActive{false};

private:
    void Execute();
    // wait: until a frame comes or the engine stops; otherwise false at once
    // when no whole frame is there.
    bool TakeFrame(TRequest& request, bool wait);
    void DropPeerLocked();

    void DispatchCommand(const TRequest& request);
    void SendReply(const TPeerRef& peer, const std::vector<uint8_t>& frame);
    // The connection is still the one served and the program goes on.
    bool StillServing(const TPeerRef& peer);
    void SendAccessReply(const TRequest& request);
    void SendStationStates(const TRequest& request);
    // Under the table lock, after the stations' generators changed.
    void RecomputeTuning();
    bool Delay(uint32_t ms);
    // Waits delayMs, then under the table lock applies change to every
    // station that the numbers from listOffset on name, and then runs then.
    template <typename Change, typename Then = void (*)()>
    bool ActOnListed(const TRequest& rq, uint32_t delayMs, size_t listOffset, Change change,
                     Then then = [] {});

    bool DoStartRecording(const TRequest& request);
    bool DoStopRecording(const TRequest& request);
    bool DoEraseOldestFile(const TRequest& request);
    bool DoEraseAllFiles(const TRequest& request);
    bool DoStartDownload(const TRequest& request);
    bool DoCancelDownload(const TRequest& request);
    bool DoPauseDownload(const TRequest& request);
    bool DoStartGeneratorTuning(const TRequest& request);
    bool DoStopGeneratorTuning(const TRequest& request);
    bool DoPowerOff(const TRequest& request);
    void SendCatalogue(const TRequest& request);
    void SendFileData(const TRequest& request);
    void SendParams(const TRequest& request);

    TStationTable& StationTable;
    TTableLock& TableLock;
    std::shared_ptr<IDemoClock> Clock;
    std::shared_ptr<IRandomSource> Random; // the worker's own sequence
    const std::string StationFile;
    const TServing Serving;

    // Guarded by RxLock.
    std::condition_variable_any RxChanged;
    FrameAssembler RxStream{FrameDirection::ToCluster, MaxCommandPayload};
    TPeerRef PeerSocket;
    bool PeerConnected = false;
    bool TerminateRequested = false;

    // The worker's alone.
    uint32_t LastPollTick = 0;

    std::thread Worker;
};
