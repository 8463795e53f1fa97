/*
 * Makes stations and keeps the generator labels of the table in step. MakeDemoStation fills a
 * state record and a pre-made catalogue from a random source, drawing in a fixed order.
 * DrawStationNumber picks a number that no station of the table holds. AnyStationTuning and
 * RelabelTuningStates decide which label idle generators show. CurrentEntry guards the catalogue
 * index that the recording code uses.
 */
#include "DemoStation.h"

#include "DemoRandom.h"

#include <algorithm>

namespace {
// A reserved word of the record that the stations of this kind carry as 16.
constexpr size_t ReservedWordOffset = 368;
constexpr int PresentChannels = 4;
constexpr int PremadeFileAgeDays = 16;
} // namespace

// Any CurrentFile outside 0..15, negative ones included, gives null, and callers must test for it.
TCatalogueEntry* TDemoStation::CurrentEntry()
{
    if (CurrentFile < 0 || CurrentFile >= CatalogueSlots)
        return nullptr;
    return &Catalogue[static_cast<size_t>(CurrentFile)];
}

// The number is retried until it is free. There are 50 numbers (256..305) and the window keeps at
// most 48 stations, so a free number always exists and the loop ends. All stations of the table
// are checked, whether in use or not.
int32_t DrawStationNumber(const TStationTable& table, IRandomSource& rnd)
{
    for (;;) {
        const int32_t number = FirstStationNumber + rnd.Rand() % StationNumberChoices;
        const bool taken = std::any_of(table.begin(), table.end(), [&](const TDemoStation& s) {
            return s.StateRecord.StationNumber() == number;
        });
        if (!taken)
            return number;
    }
}

// Draws are taken in this order: charge, pressure, memory, file count. Reordering them changes
// every station that a given seed produces.
TDemoStation MakeDemoStation(int32_t number, IRandomSource& rnd, int64_t localNow,
                             bool tuningActive)
{
    TDemoStation st;
    TStationState& r = st.StateRecord;
    r.SetTypeTag(QByteArray("xr5  341", 8));
    r.SetStationNumber(number);
    r.SetChargeLevel(20 + rnd.Rand() % 80);
    r.SetPressure(99000 + rnd.Rand() % 2000);
    r.SetStationTime(-1);
    r.SetClockError(-1);
    r.SetSampleCount(-1);
    const int memory = rnd.Rand() % 100;
    r.SetFreeMemory(memory);
    st.MemoryLevel = memory;
    // This gives 0..15 pre-made files. File i starts 16 - i days before localNow, so slot 0 is the
    // oldest: 16 days old, down to 1 day for slot 15.
    const int files = rnd.Rand() % 16;
    r.SetFileCount(files);
    for (int i = 0; i < files; ++i) {
        TCatalogueEntry& e = st.Catalogue[static_cast<size_t>(i)];
        e.SetWord0(8192);
        e.SetFirstSample(0);
        e.SetLastSample(5000000);
        e.SetWord40(4);
        e.SetRate(1000);
        e.SetStartTime(static_cast<uint32_t>(localNow - (PremadeFileAgeDays - i) * SecondsPerDayI));
        e.SetValid(1);
    }
    r.SetDownloadProgress(0);
    // The current is 200 per missing percent, so a charge level of 60 gives 8000. The simulation
    // step turns the current back into a level.
    r.SetChargeCurrent(static_cast<int16_t>((100 - r.ChargeLevel()) * 200));
    for (int c = 0; c < PresentChannels; ++c)
        r.SetChannelEnabled(c, 1);
    le::PutI32(r.Data() + ReservedWordOffset, 16);
    // A new station takes the label of the moment: ready while another station tunes, otherwise no
    // PPS.
    r.SetGeneratorState(tuningActive ? GenReady : GenNoPps);
    r.SetGeneratorQuality(-1.0);
    r.SetGeneratorFrequency(-1.0);
    r.SetGeneratorTuneTime(-1);
    r.SetCharging(1);
    r.SetRecordingState(0);
    r.SetDownloading(0);
    r.SetInclinometerPresent(1);
    r.SetInclinometerCalibration(0);
    st.InUse = 1;
    return st;
}

bool AnyStationTuning(const TStationTable& table)
{
    return std::any_of(table.begin(), table.end(), [](const TDemoStation& s) {
        return s.InUse && s.StateRecord.GeneratorState() == GenTuning;
    });
}

void RelabelTuningStates(TStationTable& table, bool tuningActive)
{
    for (TDemoStation& s : table) {
        if (!s.InUse)
            continue;
        const uint8_t g = s.StateRecord.GeneratorState();
        // Tuning, stopped and finished states are kept; only idle generators change label.
        if (g == GenTuning || g == GenStopped || g == GenFinished)
            continue;
        s.StateRecord.SetGeneratorState(tuningActive ? GenReady : GenNoPps);
    }
}
