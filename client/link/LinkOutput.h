#pragma once
// Where the link's log lines and archive records go: AddLogLine and
// ArchiveAppend. Tests watch them here, whatever the log and the archive do.
#include <QString>

#include <cstdint>
#include <functional>

// Colours of log lines (TColor, 0x00BBGGRR).
constexpr uint32_t LogBlue = 0xFF0000;
constexpr uint32_t LogRed = 0x0000FF;
constexpr uint32_t LogGreen = 0x008000;
constexpr uint32_t LogFuchsia = 0xFF00FF;
constexpr uint32_t LogBlack = 0x000000;

void LinkLogLine(const QString& text, bool bold, uint32_t colour);
// Archiving never interrupts the caller; the result is not looked at.
void LinkArchive(const QString& record);

using LinkLogObserver = std::function<void(const QString& text, bool bold, uint32_t colour)>;
using LinkArchiveObserver = std::function<void(const QString& record)>;
// Each returns the observer it replaces; an empty one stops watching.
LinkLogObserver SetLinkLogObserver(LinkLogObserver observer);
LinkArchiveObserver SetLinkArchiveObserver(LinkArchiveObserver observer);
