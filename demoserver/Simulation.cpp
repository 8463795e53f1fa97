/*
 * Advances one station per state reply. The step covers charging, the recording states measured
 * against the current entry's start and stop times, sample and memory counting, and transfer
 * progress. A separate draw afterwards may finish a generator tuning. Sample counts saturate
 * instead of overflowing, and an all-ones wire time is never reached.
 */
#include "Simulation.h"

#include "DemoRandom.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The double nearest to 2^63: every value at or above it is out of range.
constexpr double TwoPow63 = 9223372036854775808.0;

// NaN gives 0 and out-of-range values clamp, because casting them would be undefined. For example,
// 1e19 gives the int64 maximum.
int64_t SaturatingTruncate(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= TwoPow63)
        return std::numeric_limits<int64_t>::max();
    // -2^63 itself is representable and in range, so only values below it clamp.
    if (v < -TwoPow63)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

bool Reached(int64_t nowUtc, uint32_t wireTime)
{
    return wireTime != TCatalogueEntry::NoTime && nowUtc >= static_cast<int64_t>(wireTime);
}

} // namespace

void AdvanceStation(TDemoStation& st, int64_t nowUtc, uint32_t elapsedMs)
{
    TStationState& r = st.StateRecord;

    // The current falls by 1 per step, and the level is 100 - current / 200. For example, current
    // 7999 gives level 61. Once the current drops below 200, charging ends with current 0.
    if (r.Charging()) {
        const auto current = static_cast<int16_t>(r.ChargeCurrent() - 1);
        r.SetChargeCurrent(current);
        r.SetChargeLevel(100 - current / ChargeCurrentPerPercent);
        if (current < EndOfChargeCurrent) {
            r.SetChargeCurrent(0);
            r.SetCharging(0);
        }
    }

    TCatalogueEntry* entry = st.CurrentEntry();
    // Both moves can happen in one step: an armed entry whose start and stop times have both
    // passed ends as stopped-at-time.
    if (r.RecordingState() == RecArmed && entry && Reached(nowUtc, entry->StartTime()))
        r.SetRecordingState(RecRunning);
    if (r.RecordingState() == RecRunning && entry && Reached(nowUtc, entry->StopTime()))
        r.SetRecordingState(RecStoppedAtTime);

    if (r.RecordingState() == RecRunning) {
        // The rate comes from a client: keep every result in range.
        const double samples = static_cast<double>(elapsedMs) * st.RecordingRate / 1000.0;
        r.SetSampleCount(SaturatingTruncate(static_cast<double>(r.SampleCount()) + samples + 1.0));
        r.SetStationTime(WireTime(nowUtc));
        st.MemoryLevel =
            std::clamp(st.MemoryLevel + samples * -100.0 / SamplesPerFullMemory, 0.0, 100.0);
        r.SetFreeMemory(static_cast<int32_t>(st.MemoryLevel));
        // Reaching 0 sets memory-full, so counting stops from the next step on.
        if (st.MemoryLevel <= 0.0) {
            r.SetFreeMemory(0);
            r.SetRecordingState(RecMemoryFull);
        }
    } else {
        r.SetStationTime(-1);
    }

    // Progress goes up by 1 per step. The step after it reaches 100 resets it to 0 and ends the
    // transfer.
    if (r.Downloading()) {
        const int32_t before = r.DownloadProgress();
        if (before >= 100) {
            r.SetDownloadProgress(0);
            r.SetDownloading(0);
        } else {
            r.SetDownloadProgress(before + 1);
        }
    }
}

// Only tuning stations draw, so the worker's sequence depends on how many stations tune. The first
// draw (1 in 10) may set the tuned quality early. The second (1 in 20) finishes the tuning and
// stamps the tuned values and the tuning start time.
bool DrawTuningProgress(TDemoStation& st, IRandomSource& rnd)
{
    TStationState& r = st.StateRecord;
    if (r.GeneratorState() != GenTuning)
        return false;
    if (rnd.Rand() % 10 == 5)
        r.SetGeneratorQuality(TunedQuality);
    if (rnd.Rand() % 20 != 5)
        return false;
    r.SetGeneratorState(GenFinished);
    r.SetGeneratorQuality(TunedQuality);
    r.SetGeneratorFrequency(TunedFrequencyHz);
    r.SetGeneratorTuneTime(static_cast<int32_t>(st.TuningStartTime));
    return true;
}
