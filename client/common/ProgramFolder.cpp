/*
 * Keeps an optional program-folder override, used while it is not empty and otherwise replaced by
 * the application's folder; typed setting paths get backslashes turned into slashes.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>

namespace {
QString g_programFolder;
}

QString ProgramFolder()
{
    return g_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_programFolder;
}

void SetProgramFolder(const QString& folder)
{
    g_programFolder = folder;
    // The size test above 1 keeps a lone "/" as the root.
    while (g_programFolder.size() > 1 && g_programFolder.endsWith(QLatin1Char('/')))
        g_programFolder.chop(1);
}

QString PathFromSetting(const QString& typed)
{
    QString path = typed;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}
