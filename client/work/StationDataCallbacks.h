#pragma once
// What the station-data window calls back in the work window: the selection
// made into its rows and boxes, and the work window's periodic work given
// back when it closes. Kept together so the seam stays visible.

// Fills the station-data window's rows, Cluster and station lists and channel
// boxes from the selection, for the operation op; with charge curves at the
// developer level.
void CollectOperationStations(bool withChargeCurves, int op);

// The close of the station-data window: the picture and polling timers run
// again and the work window takes input again.
void RestoreWorkAfterStationData();
