#pragma once
// The archive of operator actions: one UTF-16LE record per line.
#include <QString>

#include <memory>

class QBuffer;

// Path of the archive file: program folder + "arch.res" until the settings
// window names its own folder.
extern QString ArchiveFileName;

// Appends one record; false when the archive could not be opened. Callers do
// not act on the result: archiving never interrupts them.
bool ArchiveAppend(const QString& fileName, const QString& record);
// Creates the archive with its first record "e013"; false when it cannot. An
// archive that already exists is never replaced: then the result is that of
// ArchiveCheckAccess and nothing is written.
bool ArchiveCreateNew(const QString& fileName);
// True when the existing archive can be opened for writing; changes nothing.
bool ArchiveCheckAccess(const QString& fileName);

// Every byte of the file in a buffer opened for reading at position 0. A file
// that cannot be read throws std::runtime_error.
std::unique_ptr<QBuffer> LoadFileToStream(const QString& fileName);
