// Stand-in until the operation log is built: lines go nowhere.
#include "Unit_Work.h"
#include "WorkEntryPoints.h"

void TForm_Work::CreateLog() {}

void AddLogLine(QWidget*, const QString&, bool, uint32_t) {}
