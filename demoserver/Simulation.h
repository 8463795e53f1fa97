#pragma once
// One simulation step of a station: what a state reply advances before it
// copies the station's record, and the generator-tuning draw after the copy.
#include "DemoStation.h"

#include <cstdint>

class IRandomSource;

constexpr double TunedQuality = 1.2e-8;
constexpr double TunedFrequencyHz = 8192000.0;
// Samples that fill a station's whole memory.
constexpr double SamplesPerFullMemory = 6710886.0;
// Below this charging current (0.1 mA) charging ends.
constexpr int EndOfChargeCurrent = 200;
constexpr int ChargeCurrentPerPercent = 200;

// RecordingState values that the step moves between.
constexpr int8_t RecStopped = 0;
constexpr int8_t RecRunning = 1;
constexpr int8_t RecArmed = 2;
constexpr int8_t RecStoppedAtTime = 3;
constexpr int8_t RecMemoryFull = 6;

// Charging, armed to recording, stop time, sample counting and memory use,
// transfer progress. elapsedMs: tick difference since the last state reply.
void AdvanceStation(TDemoStation& station, int64_t nowUtc, uint32_t elapsedMs);

// Two draws for a tuning station; true when its tuning completed.
bool DrawTuningProgress(TDemoStation& station, IRandomSource& rnd);

// A 64-bit time into a 32-bit wire field: the low 32 bits.
inline int32_t WireTime(int64_t t)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(t)));
}
