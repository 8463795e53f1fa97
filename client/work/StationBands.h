#pragma once
// The bands and state tests that the table's filters, the selection criteria
// and the button hints share, so a station falls into the same band in each.
#include "StationState.h"

#include <QString>

#include <cstdint>

// Item order of every band list and of the band menu items: upper band first.
enum TBand : int { bandHigh = 0, bandMiddle = 1, bandLow = 2 };
constexpr int BandCount = 3;

enum class TBandGroup { Charge, Pressure, FreeMem };

// The band of a raw field value; -1 (not available) falls into the low band.
TBand ChargeBand(int32_t chargeLevel);
TBand PressureBand(int32_t pressure);
TBand FreeMemBand(int32_t freeMemory);

// Where a band text is shown. The menu differs only for the low memory band:
// "0% < x ≤ 30%" beside the list's and the button's "x ≤ 30%".
enum class TBandTextUse { List, Menu, Hint };
QString BandText(TBandGroup group, TBand band, TBandTextUse use);

// Some channel is present and not in its normal mode.
bool StationTesting(const TStationState& s);
// The table filter's "РЕГИСТРАЦИЯ идет" (1, 2, 3, 5, 6..127) and
// "РЕГИСТРАЦИИ нет" (0, 4); negative states are in neither.
bool FilterRecording(int8_t recordingState);
bool FilterNotRecording(int8_t recordingState);
// The selection criteria's recording set: 1, 2, 3, 5, 6, 7.
bool SelectionRecording(int8_t recordingState);
// Whole-byte 2: generator tuning runs.
bool GeneratorTuning(const TStationState& s);
// |ClockError|, taken in 64 bits so the most negative value has one.
int64_t ClockErrorMagnitude(int32_t clockError);
