#pragma once
// The folder of the program file: settings.ini, users.dat and the default
// archive lie there.
#include <QString>

// Without a final "/".
QString ProgramFolder();
// Tests point the program folder at a scratch folder; an empty text returns to
// the folder of the program file.
void SetProgramFolder(const QString& folder);

// A folder or file path typed in a setting: "\" is a separator there, as on the
// installations the settings come from.
QString PathFromSetting(const QString& typed);
