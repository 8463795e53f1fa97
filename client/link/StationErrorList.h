#pragma once
// The lines of a station's error list: its interface errors, then its
// recorder's system errors, named by the texts of its kind.
#include "StationState.h"

#include <QStringList>

QStringList StationErrorLines(const TStationState& station);
