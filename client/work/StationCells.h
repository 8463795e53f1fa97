#pragma once
// The texts of one station's row in the station table, made once per change
// of the station so the table never formats while it paints.
#include "StationState.h"

#include <QString>

#include <array>
#include <cstdint>

constexpr int StationColumnCount = 12;
using TStationCells = std::array<QString, StationColumnCount>;

// The clock error a station reports when it cannot tell: one below the
// filter's lowest limit. Fixed, so a moved filter limit never turns a real
// clock error into "--".
constexpr int32_t ClockErrorNotAvailable = -100001;

// Default width of a column in pixels.
int StationColumnWidth(int column);

// Column 9, 10 and 11 texts.
QString StationStatusText(const TStationState& s);
QString StationLastStateText(const TStationState& s);
QString StationGeneratorText(const TStationState& s);

// All twelve cells of a station of Cluster rackIndex.
TStationCells StationCells(const TStationState& s, int rackIndex);
