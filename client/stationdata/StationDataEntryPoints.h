#pragma once
// What the work window calls in the station-data window when it opens it and
// turns the selection into its rows. Besides these the operation choice
// writes the window's cbServer, cbStation (TSortedComboBox::AddItem),
// sg_StartStopStatus (SetStatusCell), b_StartStop and cb_UseInclin, reads
// ParseStationList and SavedChannels, and builds, refreshes and drops the
// channel boxes in ChannelBoxes (TChannelSettings: constructor,
// FillKpreampItems, LockUseBox, EnableUseBox, deleteLater).
#include "ChannelSettings.h"
#include "Unit_StationData.h"

#include <cstdint>
#include <functional>

// Whether the station-data window exists and is not hidden: while it is, an
// operation may be running on the stations.
bool StationDataWindowShown();

// Shows page (TStationDataPage) of pc_ControlMode; pc_ControlModeChange runs
// when the page was not shown already.
void ShowStationDataPage(int page);
// The operation of page 0: rg_OpMode's item, then rg_OpModeClick.
void ChooseStationDataOperation(int op);

// Adds the charge curve of station stationIndex of Cluster rackIndex to the
// charge-curve page: its file's points, then its present charge now.
void LoadChargeCurve(int rackIndex, int stationIndex);

// The curves' colours are drawn from this source: given a range, a number
// below it. None: the program's shared generator.
using ChargeRandom = std::function<uint32_t(uint32_t range)>;
void SetChargeRandom(ChargeRandom random);
// A curve colour as a colour value (0x00BBGGRR): 0x404040 + a draw below 0xB0B0B0.
uint32_t DrawChargeColour();
// The place of a day count on the charge chart's time axis.
double ChargeAxisValue(double dayCount);
