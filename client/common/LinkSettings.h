#pragma once
// The one place through which the link and the work windows read the
// operator's settings. The values live in the settings window's controls; before
// that window exists they are the built-in ones. Defined beside the settings
// window (client/start/LinkSettings.cpp), which owns those controls.
#include <QSize>
#include <QString>

#include <optional>

// Seconds an operation waits for a Cluster's confirmation.
int ServerTimeOutSeconds();
// Polling period in seconds.
int QueryIntervalSeconds();
// Folder of the charge-curve files, relative to the working folder; a "\" typed
// in the setting is given as "/".
QString ChargeFolderSetting();
// Number of Cluster rows of the network table.
int ClusterRowCount();
// Cluster i (0-based): number, address and control-port cell text.
QString ClusterNumberCell(int index);
QString ClusterHost(int index);
QString ClusterPortText(int index);
// The first cell of the client's row.
QString ClientRowCell();
// The time-server port cell of the client's row.
QString TimePortText();
// A port cell as the socket layer takes it (decimal or "0x" hexadecimal);
// nothing when the text is no number.
std::optional<int> PortFromCell(const QString& text);
// Highest station number and stations per rack row.
int MaxStationNumber();
int StationsInRackHoriz();
int StationsInRackVert();
// Station tile sizes in pixels: work window and mnemonic window.
QSize StationTileSize();
QSize MnemoTileSize();
