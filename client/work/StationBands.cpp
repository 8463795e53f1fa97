/*
 * Sorts raw charge, pressure and free-memory values into three bands against fixed levels, writes
 * the matching band texts, and holds the station-state tests shared by the table's filters and the
 * selection criteria. Each group's band and its text use the same level constants, so a text
 * matches the values that fall into its band.
 */
#include "StationBands.h"

#include "CommonTexts.h"
#include "Convert.h"

namespace {

// The levels are compared as the floating-point numbers they are kept as.
TBand BandOf(int32_t value, float high, float low)
{
    // Both tests are strict: a value equal to high falls into the middle band, and one equal to
    // low falls into the low band.
    const auto v = static_cast<float>(value);
    if (v > high)
        return bandHigh;
    if (v > low)
        return bandMiddle;
    return bandLow;
}

QString Level(float level)
{
    return FloatText(level);
}

} // namespace

TBand ChargeBand(int32_t chargeLevel)
{
    return BandOf(chargeLevel, ChargeHighLevel, ChargeLowLevel);
}

TBand PressureBand(int32_t pressure)
{
    return BandOf(pressure, PressureHighLevel, PressureLowLevel);
}

TBand FreeMemBand(int32_t freeMemory)
{
    return BandOf(freeMemory, FreeMemHighLevel, FreeMemLowLevel);
}

QString BandText(TBandGroup group, TBand band, TBandTextUse use)
{
    switch (group) {
    case TBandGroup::Charge:
        switch (band) {
        case bandHigh: return Level(ChargeHighLevel) + QStringLiteral("% < x ≤ 100%");
        case bandMiddle:
            return Level(ChargeLowLevel) + QStringLiteral("% < x ≤ ") + Level(ChargeHighLevel) +
                   QStringLiteral("%");
        case bandLow: return QStringLiteral("0% < x ≤ ") + Level(ChargeLowLevel) + QStringLiteral("%");
        }
        break;
    case TBandGroup::Pressure:
        switch (band) {
        case bandHigh: return Level(PressureHighLevel) + QStringLiteral(" Па < x");
        case bandMiddle:
            return Level(PressureLowLevel) + QStringLiteral(" Па < x ≤ ") +
                   Level(PressureHighLevel) + QStringLiteral(" Па");
        case bandLow: return QStringLiteral("x ≤ ") + Level(PressureLowLevel) + QStringLiteral(" Па");
        }
        break;
    case TBandGroup::FreeMem:
        switch (band) {
        case bandHigh: return Level(FreeMemHighLevel) + QStringLiteral("% < x ≤ 100%");
        case bandMiddle:
            return Level(FreeMemLowLevel) + QStringLiteral("% < x ≤ ") + Level(FreeMemHighLevel) +
                   QStringLiteral("%");
        case bandLow:
            // The only text that depends on use: Menu gets the "0% < x ≤ " form, while List and
            // Hint get "x ≤ ".
            return (use == TBandTextUse::Menu ? QStringLiteral("0% < x ≤ ") : QStringLiteral("x ≤ ")) +
                   Level(FreeMemLowLevel) + QStringLiteral("%");
        }
        break;
    }
    // Reached only for a group or band value outside the enums, and gives an empty text.
    return QString();
}

bool StationTesting(const TStationState& s)
{
    // A channel counts only when ChannelEnabled is exactly 1 and its mode is nonzero.
    for (int c = 0; c < TStationState::Channels; ++c)
        if (s.ChannelEnabled(c) == 1 && s.ChannelMode(c) != 0)
            return true;
    return false;
}

bool FilterRecording(int8_t recordingState)
{
    // States 8..127 count as recording here but not in SelectionRecording.
    return (recordingState >= 1 && recordingState <= 3) || recordingState >= 5;
}

bool FilterNotRecording(int8_t recordingState)
{
    return recordingState == 0 || recordingState == 4;
}

bool SelectionRecording(int8_t recordingState)
{
    return (recordingState >= 1 && recordingState <= 3) ||
           (recordingState >= 5 && recordingState <= 7);
}

bool GeneratorTuning(const TStationState& s)
{
    return s.GeneratorState() == GeneratorTuningState;
}

int64_t ClockErrorMagnitude(int32_t clockError)
{
    const auto v = static_cast<int64_t>(clockError);
    // For example, -2147483648 becomes 2147483648, which would not fit in int32_t.
    return v < 0 ? -v : v;
}
