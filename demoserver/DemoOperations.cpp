/*
 * Parses start requests and station lists from wire payloads and applies the demo operations to
 * one simulated station, changing its StateRecord and Catalogue. A recording takes the slot after
 * the newest file; StartRecording raises the file count, and only StopRecording marks the entry
 * valid. Erasing drops the oldest or every file and raises the free-memory figure. The download,
 * generator and power operations only flip flags in the record, and NotReadyNoticeFrame builds the
 * reply that names the stations which are not ready.
 */
#include "DemoOperations.h"

#include "DemoRandom.h"
#include "Protocol.h"
#include "Simulation.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

constexpr size_t StationNumberBytes = 4;
// Mode of the first channel record.
constexpr size_t FirstModeOffset = srChannels + 3;

constexpr int32_t InclinometerCalibrating = 1;
constexpr int ClockErrorSpread = 40;
constexpr int ClockErrorLowest = -20;

constexpr double FullMemory = 100.0;
constexpr double LeastMemoryAfterErasure = 1.0;

// Scans every catalogue slot and skips invalid entries; returns -1 when no entry is valid.
template <typename Less>
int BestValidSlot(const TDemoStation& st, Less less)
{
    int best = -1;
    for (int i = 0; i < CatalogueSlots; ++i) {
        const TCatalogueEntry& e = st.Catalogue[static_cast<size_t>(i)];
        if (!e.Valid())
            continue;
        // Strictly better only, so of equal times the lowest slot stays.
        if (best < 0 || less(e.StartTime(), st.Catalogue[static_cast<size_t>(best)].StartTime()))
            best = i;
    }
    return best;
}

// Keeps the double level and the record's integer free memory in step; the cast drops the
// fraction, so 57.9 is stored as 57.
void SetMemoryLevel(TDemoStation& st, double level)
{
    st.MemoryLevel = level;
    st.StateRecord.SetFreeMemory(static_cast<int32_t>(level));
}

} // namespace

// Trailing bytes short of a whole number are ignored: with size 30 and offset 20 there are two
// numbers, and the last 2 bytes are skipped.
std::vector<int32_t> ReadStationNumbers(const uint8_t* payload, size_t size, size_t offset)
{
    std::vector<int32_t> numbers;
    if (offset >= size)
        return numbers;
    const size_t count = (size - offset) / StationNumberBytes;
    numbers.reserve(count);
    for (size_t i = 0; i < count; ++i)
        numbers.push_back(le::GetI32(payload + offset + i * StationNumberBytes));
    return numbers;
}

std::optional<TStartRequest> ReadStartRequest(const uint8_t* payload, size_t size)
{
    if (size < StartRecordSize)
        return std::nullopt;
    TStartRequest rq;
    const int32_t announced = le::GetI32(payload);
    rq.SampleRate = le::GetI32(payload + srSampleRate);
    for (size_t c = 0; c < rq.Modes.size(); ++c)
        rq.Modes[c] = payload[FirstModeOffset + ChannelRecordSize * c];
    rq.BeginTime = le::GetI32(payload + srBeginTime);
    rq.EndTime = le::GetI32(payload + srEndTime);
    rq.Stations = ReadStationNumbers(payload, size, StartRecordSize);
    // The first i32 announces the count, and a negative count lists nothing. The list can only be
    // cut: if 2 are announced and 5 are present, the first 2 are kept; if 7 are announced and 3
    // are present, all 3 stay.
    const size_t listed = announced < 0 ? 0 : static_cast<size_t>(announced);
    if (rq.Stations.size() > listed)
        rq.Stations.resize(listed);
    return rq;
}

bool IsListed(const TDemoStation& st, const std::vector<int32_t>& numbers)
{
    // A station that is not in use never counts as listed, even when its number appears.
    return st.InUse &&
           std::find(numbers.begin(), numbers.end(), st.StateRecord.StationNumber()) !=
               numbers.end();
}

int NextFileSlot(const TDemoStation& st)
{
    // Start times are unsigned on the wire: a time after 2038 is not "old".
    const int newest = BestValidSlot(st, [](uint32_t a, uint32_t b) { return a > b; });
    // Wraps to slot 0 when no file is valid or the newest file is in the last slot; if the newest
    // is in slot 3, the next file goes to slot 4.
    if (newest < 0 || newest == CatalogueSlots - 1)
        return 0;
    return newest + 1;
}

int OldestFile(const TDemoStation& st)
{
    return BestValidSlot(st, [](uint32_t a, uint32_t b) { return a < b; });
}

TStartOutcome StartRecording(TDemoStation& st, const TStartRequest& rq, bool calibration,
                             int64_t nowUtc)
{
    TStationState& r = st.StateRecord;
    if (r.Downloading())
        return TStartOutcome::Transferring;
    if (r.FileCount() >= CatalogueSlots)
        return TStartOutcome::NoRoom;

    const int slot = NextFileSlot(st);
    TCatalogueEntry& e = st.Catalogue[static_cast<size_t>(slot)];
    st.CurrentFile = slot;
    st.CurrentFileOpen = true;
    e.SetRate(static_cast<uint32_t>(rq.SampleRate));
    e.SetFirstSample(0);
    st.RecordingRate = rq.SampleRate;

    // 64 bits: a begin near the end of the i32 range must not wrap.
    const int64_t begin = static_cast<int64_t>(rq.BeginTime) - BeginOffsetSeconds;
    // A begin time still in the future arms the recording with that start time. NoBeginTime, or a
    // begin time already past, starts it now.
    if (rq.BeginTime != NoBeginTime && nowUtc < begin) {
        e.SetStartTime(static_cast<uint32_t>(WireTime(begin)));
        r.SetRecordingState(RecArmed);
    } else {
        e.SetStartTime(static_cast<uint32_t>(WireTime(nowUtc)));
        r.SetRecordingState(RecRunning);
    }
    e.SetStopTime(static_cast<uint32_t>(rq.EndTime));

    r.SetSampleCount(e.FirstSample());
    r.SetFileCount(r.FileCount() + 1);
    r.SetStationTime(WireTime(nowUtc));
    for (int c = 0; c < TStationState::Channels; ++c)
        r.SetChannelMode(c, rq.Modes[static_cast<size_t>(c)]);
    r.SetInclinometerCalibration(calibration ? InclinometerCalibrating : 0);
    // The entry stays invalid: it becomes a file when the recording stops.
    return TStartOutcome::Started;
}

void StopRecording(TDemoStation& st, IRandomSource& rnd)
{
    TStationState& r = st.StateRecord;
    TCatalogueEntry* e = st.CurrentFileOpen ? st.CurrentEntry() : nullptr;
    if (e) {
        e->SetLastSample(r.SampleCount());
        e->SetValid(1);
    }
    st.CurrentFileOpen = false;
    r.SetRecordingState(RecStopped);
    // For a nonnegative Rand(), the clock error falls in -20..19.
    r.SetClockError(rnd.Rand() % ClockErrorSpread + ClockErrorLowest);
    r.SetInclinometerCalibration(0);
}

void EraseOldestFile(TDemoStation& st)
{
    const int oldest = OldestFile(st);
    if (oldest < 0)
        return;
    st.Catalogue[static_cast<size_t>(oldest)].SetValid(0);
    TStationState& r = st.StateRecord;
    const int32_t before = r.FileCount();
    // With one file or fewer, erasing leaves no files and the memory full.
    if (before <= 1) {
        r.SetFileCount(0);
        SetMemoryLevel(st, FullMemory);
        return;
    }
    r.SetFileCount(before - 1);
    // Each file is taken to hold an equal share of the memory in use.
    const double level = st.MemoryLevel + (FullMemory - st.MemoryLevel) / before;
    SetMemoryLevel(st, std::trunc(std::clamp(level, LeastMemoryAfterErasure, FullMemory)));
}

void EraseAllFiles(TDemoStation& st)
{
    SetMemoryLevel(st, FullMemory);
    st.StateRecord.SetFileCount(0);
    // The entries keep their other bytes.
    for (TCatalogueEntry& e : st.Catalogue)
        e.SetValid(0);
}

void StartDownload(TDemoStation& st)
{
    // The progress stays: a paused transfer goes on from where it stood.
    if (st.StateRecord.FileCount() >= 1)
        st.StateRecord.SetDownloading(1);
}

void CancelDownload(TDemoStation& st)
{
    // Cancelling clears the progress, but only while a download runs; PauseDownload below keeps
    // it.
    if (!st.StateRecord.Downloading())
        return;
    st.StateRecord.SetDownloading(0);
    st.StateRecord.SetDownloadProgress(0);
}

void PauseDownload(TDemoStation& st)
{
    if (st.StateRecord.Downloading())
        st.StateRecord.SetDownloading(0);
}

void StartGeneratorTuning(TDemoStation& st, int64_t localNow)
{
    TStationState& r = st.StateRecord;
    r.SetGeneratorState(GenTuning);
    r.SetGeneratorQuality(TuningQuality);
    r.SetGeneratorFrequency(TuningFrequencyHz);
    st.TuningStartTime = static_cast<uint32_t>(WireTime(localNow));
}

void StopGeneratorTuning(TDemoStation& st)
{
    st.StateRecord.SetGeneratorState(GenStopped);
}

void PowerOff(TDemoStation& st)
{
    st.InUse = 0;
}

std::vector<uint8_t> NotReadyNoticeFrame(const std::vector<int32_t>& numbers)
{
    QStringList listed;
    for (int32_t n : numbers)
        listed << QString::number(n);
    // The numbers are joined with commas into a single cluster notice, which is sent as a reply
    // frame.
    const QString text = QStringLiteral("Не готовы к запуску Станции: ") + listed.join(u',');
    const QByteArray frame =
        EncodeReplyFrame(rplClusterNotice, EncodeClusterNotice(NotReadyNoticeFlags, text));
    return std::vector<uint8_t>(frame.begin(), frame.end());
}
