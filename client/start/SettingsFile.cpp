/*
 * Builds the text of settings.ini from the settings form's controls and writes it to the program
 * folder, so that the file is replaced whole or not at all. SettingsFileContent puts one value per
 * line in a fixed order: the counts and paths, then the network grid's column count followed by
 * all its cells row by row, and the server timeout last. Lines end in CRLF and the text is encoded
 * as CP1251. WriteSettingsFile writes through QSaveFile, which leaves the old file in place until
 * commit.
 */
#include "Cp1251.h"
#include "ProgramFolder.h"
#include "Unit_Settings.h"

#include <QLineEdit>
#include <QSaveFile>
#include <QSpinBox>
#include <QStringList>
#include <QTableWidget>

QString SettingsFileName()
{
    return ProgramFolder() + QStringLiteral("/settings.ini");
}

QByteArray SettingsFileContent(const TForm_Settings& form)
{
    QStringList lines;
    lines << QString::number(form.se_Servers->value()) << QString::number(form.se_Stations->value())
          << form.Le_UserActionsPath->text() << form.Le_ChargePath->text()
          << QString::number(form.se_QueryInterval->value())
          << QString::number(form.se_StationsInRackHoriz->value())
          << QString::number(form.se_StationsInRackVert->value())
          << QString::number(form.se_MaxStationNum->value());
    const QTableWidget* grid = form.sg_NetworkSettings;
    lines << QString::number(grid->columnCount());
    for (int row = 0; row < grid->rowCount(); ++row)
        for (int column = 0; column < grid->columnCount(); ++column)
            lines << form.NetworkCell(row, column);
    lines << QString::number(form.se_ServerTimeOut->value());

    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return EncodeCp1251(text);
}

bool TForm_Settings::WriteSettingsFile() const
{
    QSaveFile file(SettingsFileName());
    // Unbuffered, so that a write cut short by a full disk shows in what
    // write() returns: buffered, commit() puts the shortened file in place of
    // the old one and reports success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray content = SettingsFileContent(*this);
    if (file.write(content) != content.size()) {
        // Drops the temporary file, so the previous settings.ini stays as it was.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
