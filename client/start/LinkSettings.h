#pragma once
// The one place through which the link and the work windows read the
// operator's settings. The values live in the settings window's controls.
#include <QString>

// Seconds an operation waits for a Cluster's confirmation.
int ServerTimeOutSeconds();
// Polling period in seconds.
int QueryIntervalSeconds();
// Folder of the charge-curve files, as typed (relative to the working folder).
QString ChargeFolderSetting();
// Number of Cluster rows of the network table.
int ClusterRowCount();
// Cluster i (0-based): address and control-port cell text.
QString ClusterHost(int index);
QString ClusterPortText(int index);
// The time-server port cell of the client's row.
QString TimePortText();
// Highest station number and stations per rack row.
int MaxStationNumber();
int StationsInRackHoriz();
int StationsInRackVert();
