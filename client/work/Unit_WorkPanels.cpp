// Stand-in until the Cluster panels are built.
#include "Unit_Work.h"
#include "WorkEntryPoints.h"

void TForm_Work::CreatePanels() {}

void AddStationAlarm(int, int, TErrorType, bool) {}
void BuildRackPanel(int, QWidget*) {}
void DestroyRackPanel(int) {}
void RemoveStation(int, int) {}
void ArrangeRackStations(int) {}
void ShowStationDetails(int, int) {}
void FillStationTable() {}
void UpdateSelectionSummary() {}
