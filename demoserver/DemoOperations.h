#pragma once
// What the operations on stations do to one station, and how their payloads
// are read. The worker calls these under the table lock, after an operation's
// delay; they neither wait nor send.
#include "DemoStation.h"
#include "OperationPayloads.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class IRandomSource;

// A station's begin arrives BeginOffsetSeconds (123 days) late; the Cluster
// takes them off again.
constexpr int32_t NoBeginTime = -1;

constexpr double TuningQuality = 1.2e-7;
constexpr double TuningFrequencyHz = 8192000.0;

// The notice a start sends for the stations that have no room for a file.
constexpr int32_t NotReadyNoticeFlags = 3; // shown and archived

// The fields of a start or test command that the demo acts on.
struct TStartRequest {
    int32_t SampleRate = 0; // Hz
    std::array<uint8_t, TStationState::Channels> Modes{};
    int32_t BeginTime = NoBeginTime;
    int32_t EndTime = -1;
    std::vector<int32_t> Stations;
};

// The whole i32 numbers of payload from offset on; none when offset lies
// beyond the payload.
std::vector<int32_t> ReadStationNumbers(const uint8_t* payload, size_t size, size_t offset);
// None for a payload shorter than the start record. Of the numbers the record
// announces only those that follow it in the payload count; a negative count
// lists none.
std::optional<TStartRequest> ReadStartRequest(const uint8_t* payload, size_t size);

// A station of the table that an operation listing these numbers acts on.
// A number listed twice still names the station once.
bool IsListed(const TDemoStation& station, const std::vector<int32_t>& numbers);

// The slot after the newest file, 0 after slot 15 or when there is no file.
int NextFileSlot(const TDemoStation& station);
// The slot of the oldest file, -1 when there is none.
int OldestFile(const TDemoStation& station);

enum class TStartOutcome { Started, Transferring, NoRoom };

// calibration: the inclinometer calibration start, whose code alone tells it
// from the other starts.
TStartOutcome StartRecording(TDemoStation& station, const TStartRequest& request,
                             bool calibration, int64_t nowUtc);
// Closes the entry the last start opened; without one no file is made.
void StopRecording(TDemoStation& station, IRandomSource& rnd);
void EraseOldestFile(TDemoStation& station);
void EraseAllFiles(TDemoStation& station);
void StartDownload(TDemoStation& station);
void CancelDownload(TDemoStation& station);
void PauseDownload(TDemoStation& station);
// localNow: the local clock without a zone shift.
void StartGeneratorTuning(TDemoStation& station, int64_t localNow);
void StopGeneratorTuning(TDemoStation& station);
void PowerOff(TDemoStation& station);

// The whole rplClusterNotice frame that names the stations not started.
std::vector<uint8_t> NotReadyNoticeFrame(const std::vector<int32_t>& numbers);
