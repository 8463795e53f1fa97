/*
 * Sends link log lines to the work window's log and records to the archive file, handing each
 * first to the observer if one is set.
 */
#include "LinkOutput.h"

#include "Unit_archive.h"
#include "WorkEntryPoints.h"

#include <utility>

namespace {
LinkLogObserver g_logObserver;
LinkArchiveObserver g_archiveObserver;
} // namespace

void LinkLogLine(const QString& text, bool bold, uint32_t colour)
{
    if (g_logObserver)
        g_logObserver(text, bold, colour);
    AddLogLine(WorkWindow(), text, bold, colour);
}

void LinkArchive(const QString& record)
{
    if (g_archiveObserver)
        g_archiveObserver(record);
    ArchiveAppend(ArchiveFileName, record);
}

LinkLogObserver SetLinkLogObserver(LinkLogObserver observer)
{
    // Stores the new observer and returns the old one, so a caller can restore it afterwards.
    return std::exchange(g_logObserver, std::move(observer));
}

LinkArchiveObserver SetLinkArchiveObserver(LinkArchiveObserver observer)
{
    return std::exchange(g_archiveObserver, std::move(observer));
}
