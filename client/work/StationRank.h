#pragma once
// The order of the station table: the fourteen sort buttons' keys and the
// order that the table has always shown, reproduced in O(n log n).
#include "StationState.h"

#include <cstdint>
#include <vector>

enum class TSortKey { Number, Rack, Charge, Pressure, ClockError, FreeMem, Files };

// Sort button 0..13 (number up, number down, Cluster up, ...): its key and
// direction; even buttons ascend, odd ones descend.
TSortKey SortButtonKey(int button);
bool SortButtonDescending(int button);
constexpr int SortButtonCount = 14;

// The raw field as a signed 32-bit value, -1 included.
int32_t SortKeyValue(const TStationState& s, int rackIndex, TSortKey key);

// The entries' order after the table's selection sort with swaps: for each
// position the first of the smallest (ascending) or the last of the largest
// (descending) remaining keys is swapped in. Not stable, and kept so: the
// operators know equal stations in this order. order[k] is the entry shown at
// place k.
std::vector<int> SelectionSortOrder(const std::vector<int32_t>& keys, bool descending);
