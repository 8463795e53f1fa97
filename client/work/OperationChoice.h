#pragma once
// Turning the operator's selection of stations into an operation: which
// stations an operation may take, the channel configuration they share, and
// opening the station-data window with them.
#include "StationOperation.h"
#include "ChannelRecord.h"
#include "StationState.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class QMenu;
class TForm_Work;

enum class TEligibility {
    Accepted,
    // Would be taken but has critical errors: left out and named to the operator.
    Refused,
    // Not in a state the operation applies to: left out silently.
    Skipped,
};

// An operation outside 0..14 puts no condition on the stations.
TEligibility OperationEligibility(int op, const TStationState& state);


// Bits of the difference mask: what the accepted stations do not share.
enum TChannelDifference : int {
    cdChannels = 1,
    cdPreamps = 2,
    cdPreampGains = 4,
    cdInclinometer = 8,
};

// A running value over the stations merged so far.
enum TRunningFlag : uint8_t {
    rfSomeLack = 0,
    rfAllHave = 1,
    rfNoneSeen = 3,
};
// A merged gain that no station has given yet (0xFF: some station lacks it).
constexpr uint8_t GainNotSeen = 0xFE;

struct TChannelMerge {
    TChannelMerge();
    std::array<uint8_t, ChannelCount> Enabled;
    std::array<uint8_t, ChannelCount> Preamp;
    uint8_t Inclinometer = rfNoneSeen;
    TPreampGainTable Gains;
    int Mask = 0;
    // A station of the family whose channels cannot be switched off was taken.
    bool LockUse = false;
    std::vector<int32_t> Refused;
    // A flag byte was none of 0, 1, 0xFF.
    bool BadByte = false;
};

// Merges one station's flag byte (0 or 0xFF off, 1 on) into a running value,
// setting bit in mask where it differs from the stations before. False, with
// mask and value left alone, for any other byte.
bool MergeChannelFlag(int& mask, uint8_t byte, uint8_t& value, int bit);

// Merges a station's inclinometer, channels, preamplifiers and their gains.
void MergeChannelConfiguration(TChannelMerge& merge, const TStationState& state);

// The warning balloon's text; empty when nothing differs and none was refused.
QString OperationWarningText(int mask, const std::vector<int32_t>& refused);

// The selected rows of the station table in view order, each as (Cluster
// index, station number); a Cluster index outside RackList marks a row whose
// Cluster cell is no Cluster number. The table installs it.
using TableSelectionSource = std::function<std::vector<std::pair<int, int32_t>>()>;
void SetTableSelectionSource(TableSelectionSource source);

// Stops the work window's periodic work, fills the station-data window with
// the selected stations eligible for op and shows it on page (0..3; the data
// pages take every selected station).
void OpenStationData(int page, int op);

// Adds the fifteen operation items and the three data-page items to the
// work window's "Выбранные" menu and to the stations' pop-up menu.
void BuildOperationMenus(TForm_Work* work, QMenu* miSelected, QMenu* popup);

// The charge-curve and subsystem items and tabs exist for the full right only.
void ApplyOperationAccessRights(bool full);
