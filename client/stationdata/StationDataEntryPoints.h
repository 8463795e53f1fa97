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

// Shows page (TStationDataPage) of pc_ControlMode; pc_ControlModeChange runs
// when the page was not shown already.
void ShowStationDataPage(int page);
// The operation of page 0: rg_OpMode's item, then rg_OpModeClick.
void ChooseStationDataOperation(int op);
