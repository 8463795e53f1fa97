#pragma once
// One simulated station and how new ones are made.
#include "StationState.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class IRandomSource;

constexpr int MaxDemoStations = 48;
constexpr int FirstStationNumber = 256;
constexpr int StationNumberChoices = 50; // numbers 256..305
constexpr int CatalogueSlots = 16;
constexpr int64_t SecondsPerDayI = 86400;

// GeneratorState values the demo uses.
constexpr uint8_t GenReady = 1;    // not tuning while another station tunes
constexpr uint8_t GenTuning = 2;
constexpr uint8_t GenNoPps = 3;    // not tuning while none tunes
constexpr uint8_t GenStopped = 4;
constexpr uint8_t GenFinished = 5;

// A 256-byte catalogue entry of station kind "xr5  341". The demo touches only
// the fields named here; every other byte is carried as it stands.
class TCatalogueEntry {
public:
    static constexpr size_t Size = 256;
    // A start time or stop time of all bits set means "none".
    static constexpr uint32_t NoTime = 0xFFFFFFFFu;

    TCatalogueEntry() { bytes_.fill(0); }

    uint32_t Word0() const { return le::GetU32(At(0)); }
    int64_t FirstSample() const { return le::Get<int64_t>(At(16)); }
    int64_t LastSample() const { return le::Get<int64_t>(At(24)); }
    uint32_t Word40() const { return le::GetU32(At(40)); }
    uint32_t Rate() const { return le::GetU32(At(44)); }
    uint32_t StartTime() const { return le::GetU32(At(48)); }
    uint32_t StopTime() const { return le::GetU32(At(52)); }
    int32_t Valid() const { return le::GetI32(At(124)); }

    void SetWord0(uint32_t v) { le::PutU32(At(0), v); }
    void SetFirstSample(int64_t v) { le::Put<int64_t>(At(16), v); }
    void SetLastSample(int64_t v) { le::Put<int64_t>(At(24), v); }
    void SetWord40(uint32_t v) { le::PutU32(At(40), v); }
    void SetRate(uint32_t v) { le::PutU32(At(44), v); }
    void SetStartTime(uint32_t v) { le::PutU32(At(48), v); }
    void SetStopTime(uint32_t v) { le::PutU32(At(52), v); }
    void SetValid(int32_t v) { le::PutI32(At(124), v); }

    const uint8_t* Data() const { return bytes_.data(); }

private:
    const uint8_t* At(size_t off) const { return bytes_.data() + off; }
    uint8_t* At(size_t off) { return bytes_.data() + off; }
    std::array<uint8_t, Size> bytes_;
};

struct TDemoStation {
    // Local clock, no zone shift: when generator tuning was last started.
    uint32_t TuningStartTime = 0;
    // Only stations in use are simulated, reported, counted and matched.
    uint8_t InUse = 0;
    TStationState StateRecord;
    int32_t RecordingRate = 0; // Hz
    // Free memory in percent, exact; FreeMemory of the record is its truncation.
    double MemoryLevel = 0.0;
    int32_t CurrentFile = 0; // catalogue slot of the current recording
    // The entry at CurrentFile was opened by a start and not yet closed by a
    // stop: only such an entry becomes a file when the recording stops.
    bool CurrentFileOpen = false;
    std::array<TCatalogueEntry, CatalogueSlots> Catalogue;

    // The catalogue entry of the current recording, none for a slot out of range.
    TCatalogueEntry* CurrentEntry();
};

using TStationTable = std::vector<TDemoStation>;

// A new station as the window makes it, drawing from rnd in a fixed order.
// localNow is the local clock (no zone shift) in Unix seconds.
TDemoStation MakeDemoStation(int32_t number, IRandomSource& rnd, int64_t localNow,
                             bool tuningActive);

// The number of a station to be added: drawn until no station of the table has it.
int32_t DrawStationNumber(const TStationTable& table, IRandomSource& rnd);

// Some station in use tunes its generator.
bool AnyStationTuning(const TStationTable& table);

// Stations in use that neither tune nor ended a tuning show "ready" while some
// station tunes, else "no PPS".
void RelabelTuningStates(TStationTable& table, bool tuningActive);
