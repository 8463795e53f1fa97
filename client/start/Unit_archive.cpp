// Stand-in until the archive is built: nothing is written.
#include "Unit_archive.h"

QString ArchiveFileName;

bool ArchiveAppend(const QString&, const QString&) { return false; }
bool ArchiveCreateNew(const QString&) { return false; }
bool ArchiveCheckAccess(const QString&) { return false; }
