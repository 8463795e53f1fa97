// Stand-in until the settings window exists: the built-in defaults.
#include "LinkSettings.h"

int ServerTimeOutSeconds() { return 30; }
int QueryIntervalSeconds() { return 5; }
QString ChargeFolderSetting() { return QStringLiteral("Charge/"); }
int ClusterRowCount() { return 1; }
QString ClusterHost(int) { return QStringLiteral("127.0.0.1"); }
QString ClusterPortText(int) { return QStringLiteral("151500"); }
QString TimePortText() { return QStringLiteral("13001"); }
int MaxStationNumber() { return 48; }
int StationsInRackHoriz() { return 8; }
int StationsInRackVert() { return 6; }
