#pragma once
// The one place through which the link and the work windows read the
// operator's settings. The values live in the settings window's controls; before
// that window exists they are the built-in ones.
#include <QSize>
#include <QString>

// Seconds an operation waits for a Cluster's confirmation.
int ServerTimeOutSeconds();
// Polling period in seconds.
int QueryIntervalSeconds();
// Folder of the charge-curve files, relative to the working folder; a "\" typed
// in the setting is given as "/".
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
// Station tile sizes in pixels: work window and mnemonic window.
QSize StationTileSize();
QSize MnemoTileSize();
