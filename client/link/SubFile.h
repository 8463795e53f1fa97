#pragma once
// The ".sub" parameter files of a station kind: two header lines, six lines
// per parameter and a hexadecimal checksum line. Kept in
// Subsystems/<kind folder>/ under the working folder.
#include "ParamValues.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The text of a file in the encoding its byte-order mark names (UTF-8,
// UTF-16 either way), else the 8-bit code page, cut into lines at CR LF, CR
// or LF; a break at the very end adds no empty line.
QStringList DecodeSubFileText(const QByteArray& bytes);

// The low byte of the last line, read as hexadecimal, equals the XOR of the
// low bytes of every UTF-16 unit of the lines before it. False for no lines
// or a last line that is no number.
bool CheckSubFileChecksum(const QStringList& lines);

// One row per six lines after the two header lines, columns 0..4 filled.
std::vector<TParamRow> SubFileRows(const QStringList& lines);

// A list item ("<kind folder>\<file name>") as a path under the working
// folder: the "\" is a separator there, while the request keeps it.
QString SubFilePath(const QString& item);
// The items for the ".sub" files of a kind folder, sorted by file name;
// nothing when the folder does not exist.
std::optional<QStringList> SubsystemItems(const QString& kindFolder);
// The lines of a listed file; nothing when it cannot be read.
std::optional<QStringList> ReadSubFile(const QString& item);
