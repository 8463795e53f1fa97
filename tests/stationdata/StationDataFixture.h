/*
 * Gives each station-data test a scratch program folder, operator access, a work window whose
 * buffer-check timer is stopped, and a Log vector fed by the link's log observer. Create makes the
 * station-data window, and Box then builds a channel box inside it from that window's saved record
 * and stores it in the window's channel slot, so Create must come first. TearDown undoes SetUp in
 * reverse order.
 */
#pragma once
// The station-data window made in a scratch program folder, beside a work
// window whose enabled state and log it gives back at its close.
#include "AppState.h"
#include "ChannelSettings.h"
#include "LinkOutput.h"
#include "LogLine.h"
#include "ProgramFolder.h"
#include "ScriptedPrompts.h"
#include "StartSettingsFile.h"
#include "Unit_StationData.h"
#include "Unit_Work.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

// Readable failures for texts.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline QByteArray FromHex(const char* text)
{
    // Spaces are removed before decoding so expected bytes can be written in spaced pairs, e.g.
    // "0A 0B" gives two bytes.
    QByteArray hex(text);
    hex.replace(' ', "");
    return QByteArray::fromHex(hex);
}

// Every gain offered on every channel.
inline TPreampGainTable AllGains()
{
    TPreampGainTable t;
    // Every table entry is set to 1, so each gain counts as offered; tests mark a single gain as
    // missing by writing 0xFF into its entry.
    t.fill(1);
    return t;
}

class StationDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Failing here stops the test before the program folder is set to a path that does not
        // exist.
        ASSERT_TRUE(programDir.isValid());
        SetProgramFolder(programDir.path());
        CurrentAccessLevel = lvlOperator;
        Form_Work = new TForm_Work;
        Form_Work->Timer_BufferChecker->stop();
        // Each line the link logs is kept with its bold flag and colour, in order, for tests to
        // compare.
        SetLinkLogObserver([this](const QString& text, bool bold, uint32_t colour) {
            Log.push_back({text, bold, colour});
        });
    }
    void TearDown() override
    {
        // The observer captures this fixture, so it is cleared before the windows are destroyed.
        SetLinkLogObserver({});
        delete Form_StationData;
        delete Form_Work;
        // Runs any pending deleteLater calls now, so objects queued by the deleted windows are
        // gone before the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CurrentAccessLevel = lvlNone;
        SetProgramFolder(QString());
    }

    TForm_StationData* Create()
    {
        // Any window from an earlier Create is deleted first, so the fixture holds at most one.
        delete Form_StationData;
        Form_StationData = new TForm_StationData;
        return Form_StationData;
    }

    // A box for channel c as the operation choice builds it.
    TChannelSettings* Box(int c, uint8_t hasPreamp = 1, const TPreampGainTable& gains = AllGains())
    {
        TForm_StationData* w = Form_StationData;
        // The box reads the saved record for channel c, so a test sets SavedChannels[c] before
        // calling Box.
        auto* box = new TChannelSettings(w->gb_StartSettings, hasPreamp, gains, 7, 7,
                                         w->SavedChannels[static_cast<size_t>(c)], 4, c);
        // This overwrites the slot without deleting its old box, so a test that replaces a box
        // deletes the old one itself.
        w->ChannelBoxes[static_cast<size_t>(c)] = box;
        return box;
    }

    QString FilePath() const { return programDir.filePath(QStringLiteral("settings_StD.ini")); }
    QByteArray FileBytes() const
    {
        QFile f(FilePath());
        // A file that cannot be opened reads as an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool WriteSettingsFile(const QByteArray& bytes) const
    {
        QFile f(FilePath());
        // True only when the file opened and every byte was written.
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    QTemporaryDir programDir;
    ScriptedPrompts Prompted;
    std::vector<LogLine> Log;
};
