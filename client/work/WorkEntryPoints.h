#pragma once
// What the Cluster link calls in the work and mnemonic windows. Kept together
// so the seam between the link and the windows stays visible.
#include "CommonTexts.h"

#include <QString>

#include <cstdint>

class QMenu;
class QWidget;
struct TOslStation;

// Appends one timed line to the operation log. The first argument is the work
// window, which callers pass and the log does not use.
void AddLogLine(QWidget* form, const QString& text, bool bold, uint32_t colour);

// The one way a station alarm is raised; a code the station already holds
// changes nothing.
void AddStationAlarm(int rackIndex, int stationIndex, TErrorType code, bool archive);

// Builds the panel of Cluster rackIndex inside owner (the work window's
// scroll area or the mnemonic grid).
void BuildRackPanel(int rackIndex, QWidget* owner);
// Removes the panel with all its stations.
void DestroyRackPanel(int rackIndex);
// Removes one station and its tile.
void RemoveStation(int rackIndex, int stationIndex);
// Lays the tiles of one Cluster out.
void ArrangeRackStations(int rackIndex);
// Refreshes the details panel when this station is the hovered one.
void ShowStationDetails(int rackIndex, int stationIndex);
// Rebuilds the station table from RackList.
void FillStationTable();
// Recounts the selection and updates captions and command-button images.
void UpdateSelectionSummary();
// The Cluster's ConnectBox changed: its "В работе" cell follows it, and
// "К работе" is open while any Cluster is chosen. The box itself runs it.
void ConnectBoxClick(int rackIndex);

// The station constructor's widgets: a new station's picture and selection
// box on its Cluster's panel. In the work window both are bound to the panel
// handlers and open popup on a right click; in the mnemonic diagram they react
// to nothing.
void MakeStationTile(TOslStation& station, QWidget* panel, QMenu* popup);
// Frees a station's picture and selection box quietly: no handler of theirs
// runs.
void FreeStationTile(TOslStation& station);

// The work window, which the link passes to AddLogLine, and its station menu
// (nullptr while there is no work window).
QWidget* WorkWindow();
QMenu* StationPopupMenu();

// "К работе": the command buttons start greyed, no station is under the
// mouse, and the pictures run.
void StartRackWork();
