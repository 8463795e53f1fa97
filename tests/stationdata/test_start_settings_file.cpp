// settings_StD.ini as the window reads it at creation and writes it at every
// close, byte for byte.
#include "StationDataFixture.h"

#include "ByteOrder.h"
#include "DateTimePicker.h"
#include "FileSizeLimit.h"
#include "RadioGroup.h"
#include "StationDataEntryPoints.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

#include <cmath>
#include <unistd.h>
#include <functional>
#include <limits>

namespace {

// Checks how the station-data window reads settings_StD.ini when it is created and writes it when
// it closes: the layout file written when none exists, a file with every field distinct read into
// the widgets and written back unchanged, short, oversized and out-of-range files that leave
// layout values in place, saved channel records kept for channels without a box, and writes that
// fail on a full disk or a read-only folder. Files are built with PutI32, PutF64 and the ss and cr
// offsets and compared as spaced hex so a mismatch shows its byte. LayoutDateTime is the layout
// value of every picker, 06:35 on 17.05.2016.
constexpr double LayoutDateTime = 42507.27430671296;

// The window as laid out, closed after an operation without channel boxes.
const QByteArray LayoutFile =
    FromHex("00000000 01000000 01000000 28DF1EC768C1E440 28DF1EC768C1E440 01000000"
            " 28DF1EC768C1E440 01000000 05000000 00000000"
            " 28DF1EC768C1E440 28DF1EC768C1E440 28DF1EC768C1E440 28DF1EC768C1E440"
            " 00000000 10000000") +
    QByteArray(80, '\0');

// Writes through the array's own buffer at a byte offset, so the array must already reach offset
// plus the field size; DistinctFile sizes it in full first.
void PutI32(QByteArray& b, int offset, int32_t v)
{
    le::PutI32(reinterpret_cast<uint8_t*>(b.data()) + offset, v);
}
void PutF64(QByteArray& b, int offset, double v)
{
    le::Put<double>(reinterpret_cast<uint8_t*>(b.data()) + offset, v);
}

// Every field differs from the layout and from every other field.
QByteArray DistinctFile()
{
    // Starting from StartSettingsFullSize zero bytes lets every field and every channel record be
    // written in place at its offset.
    QByteArray b(StartSettingsFullSize, '\0');
    PutI32(b, ssFreqIndex, 3);
    PutI32(b, ssNow, 0);
    PutI32(b, ssByCommand, 0);
    PutF64(b, ssRegBegin, 45000.75);
    PutF64(b, ssRegEnd, 45001.5);
    PutI32(b, ssUseInclin, 0);
    PutF64(b, ssInclinStart, 45002.25);
    PutI32(b, ssIncNow, 0);
    PutI32(b, ssInclinStep, 600);
    PutI32(b, ssInclinOnce, 1);
    PutF64(b, ssDwnlBegTime, 45003.125);
    PutF64(b, ssDwnlBegDate, 45004.2);
    PutF64(b, ssDwnlEndTime, 45005.3);
    PutF64(b, ssDwnlEndDate, 45006.4);
    PutI32(b, ssChannelSetType, 1);
    PutI32(b, ssRecordCount, 16);
    // Each record byte follows a different pattern over the channels, so a record read into the
    // wrong channel or field shows up; channel 5, for one, gets use 1, kpga 5, kpreamp (6 - 5) / 2
    // = 0 by integer division, mode 1 and preamp 0.
    for (int c = 0; c < ChannelCount; ++c) {
        const int at = ssRecords + c * static_cast<int>(ChannelRecordSize);
        b[at + crUse] = static_cast<char>(c % 2);
        b[at + crKpga] = static_cast<char>(c % 7);
        b[at + crKpreamp] = static_cast<char>((6 - c % 7) / 2);
        b[at + crMode] = static_cast<char>(c % 4);
        b[at + crPreampOn] = static_cast<char>(c % 3 == 0);
    }
    return b;
}

TChannelRecord Record(const QByteArray& file, int c)
{
    // Records lie one ChannelRecordSize apart from ssRecords, so the file must reach the end of
    // channel c's record.
    return DecodeChannelRecord(reinterpret_cast<const uint8_t*>(file.constData()) + ssRecords +
                             c * static_cast<int>(ChannelRecordSize));
}

} // namespace

TEST_F(StationDataTest, WithoutAFileAStopCloseWritesTheLayoutAndZeroChannels)
{
    // The fixture starts without a settings file, so the window keeps its layout values.
    ASSERT_FALSE(QFile::exists(FilePath()));
    Create();
    ChooseStationDataOperation(1);
    Form_StationData->show();
    // Form_Work is disabled first so the check after the close shows that the close enables it
    // again.
    Form_Work->setEnabled(false);
    Form_StationData->close();
    EXPECT_EQ(FileBytes().toHex(' '), LayoutFile.toHex(' '));
    EXPECT_TRUE(Form_Work->isEnabled());
    // An ordinary close writes no log line.
    EXPECT_TRUE(Log.empty());
}

TEST_F(StationDataTest, EveryFieldReadIsShownAndWrittenBackUnchanged)
{
    const QByteArray file = DistinctFile();
    ASSERT_TRUE(WriteSettingsFile(file));
    TForm_StationData* w = Create();
    // Rate index 3 in the list is 2000.
    EXPECT_EQ(w->cb_Freq->currentText(), QStringLiteral("2000"));
    EXPECT_FALSE(w->cb_Now->isChecked());
    EXPECT_TRUE(w->dtp_BeginRegTime->isEnabled()) << "the click handler ran";
    EXPECT_FALSE(w->cb_ByCommand->isChecked());
    EXPECT_TRUE(w->dtp_EndRegDate->isEnabled());
    // Each picker shows only its part of a stored day count: 45000.75 gives 18:00:00 on the time
    // picker and 15.03.2023 on the date picker, and 45001.5 gives 12:00:00.
    EXPECT_EQ(w->dtp_BeginRegTime->text(), QStringLiteral("18:00:00"));
    EXPECT_EQ(w->dtp_BeginRegDate->text(), QStringLiteral("15.03.2023"));
    EXPECT_EQ(w->dtp_EndRegTime->text(), QStringLiteral("12:00:00"));
    EXPECT_FALSE(w->cb_UseInclin->isChecked());
    EXPECT_FALSE(w->gb_InclinSettings->isEnabled());
    EXPECT_EQ(w->dtp_BegInclinTime->text(), QStringLiteral("06:00:00"));
    EXPECT_FALSE(w->cb_IncNow->isChecked());
    EXPECT_EQ(w->se_InclinStep->value(), 600);
    EXPECT_TRUE(w->cb_InclinOnce->isChecked());
    // isEnabledTo shows that the checked once-only box disabled the step spinner itself, since the
    // whole inclinometer group is already disabled by cb_UseInclin being unchecked.
    EXPECT_FALSE(w->se_InclinStep->isEnabledTo(w->gb_InclinSettings));
    EXPECT_EQ(w->dtp_Dwnl_BegTime->DateTime(), 45003.125);
    EXPECT_EQ(w->dtp_Dwnl_EndDate->DateTime(), 45006.4);
    EXPECT_EQ(w->rg_ChannelSetType->ItemIndex(), 1);
    for (int c = 0; c < ChannelCount; ++c)
        EXPECT_EQ(w->SavedChannels[static_cast<size_t>(c)], Record(file, c)) << "channel " << c;
    // The quick entry takes each time from a time picker and each date from a date picker:
    // 45003.125 is 03:00:00, 45004.2 is 19.03.2023, 45005.3 is 07:12:00 and 45006.4 is 21.03.2023.
    EXPECT_EQ(w->me_SpeedDT->displayText(),
              QStringLiteral("с 03:00:00  19.03.2023 по 07:12:00  21.03.2023"));

    w->show();
    w->close();
    // Show and close rewrite the file from the widgets and saved records, so byte equality proves
    // every field survived the round trip.
    EXPECT_EQ(FileBytes().toHex(' '), file.toHex(' '));
}

TEST_F(StationDataTest, ReadingKeepsWhatAFileCannotSay)
{
    struct Case {
        const char* name;
        std::function<QByteArray()> file;
        std::function<void(const TForm_StationData&)> check;
    };
    // Builds a file whose record-count field says count while only the first records channel
    // records are actually present.
    auto withCount = [](int32_t count, int records) {
        QByteArray b = DistinctFile().left(ssRecords + records * static_cast<int>(ChannelRecordSize));
        PutI32(b, ssRecordCount, count);
        return b;
    };
    const Case cases[] = {
        {"count 4 marks channels 4..15 as never saved", [&] { return withCount(4, 4); },
         [](const TForm_StationData& w) {
             for (int c = 0; c < 4; ++c)
                 EXPECT_EQ(w.SavedChannels[c], Record(DistinctFile(), c));
             // Records past the count get 0xFF in their first byte and zeros elsewhere, unlike
             // records cut off by the end of the file, which stay all zero.
             for (int c = 4; c < ChannelCount; ++c)
                 EXPECT_EQ(w.SavedChannels[c], (TChannelRecord{0xFF, 0, 0, 0, 0})) << c;
         }},
        {"count 20 reads sixteen", [&] { return withCount(20, 16); },
         [](const TForm_StationData& w) {
             for (int c = 0; c < ChannelCount; ++c)
                 EXPECT_EQ(w.SavedChannels[c], Record(DistinctFile(), c));
         }},
        {"count -3 reads none", [&] { return withCount(-3, 16); },
         [](const TForm_StationData& w) {
             // A negative count reads no record at all, so every channel gets the 0xFF mark.
             for (int c = 0; c < ChannelCount; ++c)
                 EXPECT_EQ(w.SavedChannels[c], (TChannelRecord{0xFF, 0, 0, 0, 0}));
         }},
        {"92 bytes leave the saved channels zero", [&] { return withCount(16, 0); },
         [](const TForm_StationData& w) {
             // With the file ending at ssRecords, 92 bytes, no record is present and all stay zero
             // although the count says 16, while the channel set type before them is still read.
             for (int c = 0; c < ChannelCount; ++c)
                 EXPECT_EQ(w.SavedChannels[c], TChannelRecord{});
             EXPECT_EQ(w.rg_ChannelSetType->ItemIndex(), 1);
         }},
        {"a cut-off record keeps its entry", [&] { return withCount(16, 16).left(ssRecords + 12); },
         [](const TForm_StationData& w) {
             // ssRecords + 12 holds records 0 and 1 whole and two bytes of record 2, which is left
             // zero rather than partly read.
             EXPECT_EQ(w.SavedChannels[1], Record(DistinctFile(), 1));
             for (int c = 2; c < ChannelCount; ++c)
                 EXPECT_EQ(w.SavedChannels[c], TChannelRecord{});
         }},
        {"50 bytes give the whole fields only", [] { return DistinctFile().left(50); },
         [](const TForm_StationData& w) {
             // By the field order DistinctFile writes, 50 bytes end two bytes into the once-only
             // field at offset 48, so the step before it is read and every field from there on
             // keeps its layout value.
             EXPECT_EQ(w.se_InclinStep->value(), 600);
             EXPECT_FALSE(w.cb_InclinOnce->isChecked());
             EXPECT_EQ(w.dtp_Dwnl_BegTime->DateTime(), LayoutDateTime);
             EXPECT_EQ(w.rg_ChannelSetType->ItemIndex(), 0);
             EXPECT_EQ(w.SavedChannels[0], TChannelRecord{});
         }},
        {"a rate index outside the list keeps 250 Hz",
         [] {
             QByteArray b = DistinctFile();
             PutI32(b, ssFreqIndex, 9);
             PutI32(b, ssChannelSetType, 2);
             return b;
         },
         [](const TForm_StationData& w) {
             // A rate index past the list leaves the layout's 250, and a channel set type of 2 is
             // not taken either, leaving item 0.
             EXPECT_EQ(w.cb_Freq->currentText(), QStringLiteral("250"));
             EXPECT_EQ(w.rg_ChannelSetType->ItemIndex(), 0);
         }},
        {"dates no picker can show keep the pickers",
         [] {
             QByteArray b = DistinctFile();
             PutF64(b, ssRegBegin, std::numeric_limits<double>::quiet_NaN());
             PutF64(b, ssRegEnd, std::numeric_limits<double>::infinity());
             PutF64(b, ssInclinStart, 1e300);
             PutF64(b, ssDwnlBegDate, -1e9);
             return b;
         },
         [](const TForm_StationData& w) {
             // NaN, infinity, 1e300 and -1e9 are each refused, so both pickers fed from the begin
             // field and the pickers fed from the other refused fields keep LayoutDateTime, while
             // the valid end-date field is still read.
             EXPECT_EQ(w.dtp_BeginRegTime->DateTime(), LayoutDateTime);
             EXPECT_EQ(w.dtp_BeginRegDate->DateTime(), LayoutDateTime);
             EXPECT_EQ(w.dtp_EndRegDate->DateTime(), LayoutDateTime);
             EXPECT_EQ(w.dtp_BegInclinDate->DateTime(), LayoutDateTime);
             EXPECT_EQ(w.dtp_Dwnl_BegDate->DateTime(), LayoutDateTime);
             EXPECT_EQ(w.dtp_Dwnl_EndDate->DateTime(), 45006.4);
         }},
        {"a period outside 5..43200 is held within it",
         [] {
             QByteArray b = DistinctFile();
             // 100000 is held at the 43200 upper bound of the period.
             PutI32(b, ssInclinStep, 100000);
             return b;
         },
         [](const TForm_StationData& w) { EXPECT_EQ(w.se_InclinStep->value(), 43200); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes its own file and then creates a new window, which reads it at creation.
        ASSERT_TRUE(WriteSettingsFile(c.file()));
        c.check(*Create());
    }
}

TEST_F(StationDataTest, CloseKeepsTheSavedRecordsOfChannelsWithoutABox)
{
    QByteArray file = LayoutFile;
    // Records 0 to 7 get bytes 01 03 02 00 00, read back below as {1, 3, 2, 0, 0}; records 8 to 15
    // stay zero.
    for (int c = 0; c < 8; ++c)
        file.replace(ssRecords + c * static_cast<int>(ChannelRecordSize), ChannelRecordSize, FromHex("0103020000"));
    ASSERT_TRUE(WriteSettingsFile(file));
    TForm_StationData* w = Create();
    // Boxes exist for channels 0 to 3 only, and only box 0 gets a new record.
    for (int c = 0; c < 4; ++c)
        Box(c);
    w->ChannelBoxes[0]->SetChannelRecord({1, 1, 0, 2, 1}, true);
    w->show();
    w->close();

    const QByteArray written = FileBytes();
    ASSERT_EQ(written.size(), StartSettingsFullSize);
    EXPECT_EQ(Record(written, 0), (TChannelRecord{1, 1, 0, 2, 1}));
    // Channels 1 to 7 are written with what was saved for them; channels 8 to 15 keep their zero
    // records.
    for (int c = 1; c < 8; ++c)
        EXPECT_EQ(Record(written, c), (TChannelRecord{1, 3, 2, 0, 0})) << c;
    for (int c = 8; c < ChannelCount; ++c)
        EXPECT_EQ(Record(written, c), TChannelRecord{}) << c;
    // The close clears every box pointer, and box 0's record becomes the saved record for channel
    // 0.
    for (const auto& box : w->ChannelBoxes)
        EXPECT_FALSE(box);
    EXPECT_EQ(w->SavedChannels[0], (TChannelRecord{1, 1, 0, 2, 1}));
}

TEST_F(StationDataTest, AFailedWriteKeepsTheOldFileLogsItAndTheCloseGoesOn)
{
    // The old file is only the 92-byte field block, while a full write is 172 bytes and cannot fit
    // under the 100-byte limit below.
    ASSERT_TRUE(WriteSettingsFile(LayoutFile.left(ssRecords)));
    TForm_StationData* w = Create();
    QPointer<TChannelSettings> box = Box(0);
    w->show();
    Form_Work->setEnabled(false);
    {
        // The new file cannot grow past 100 bytes, as on a full disk.
        const FileSizeLimit full(100);
        w->close();
    }
    // The old 92 bytes remain exactly, so the failed write neither replaced nor cut the old file.
    EXPECT_EQ(FileBytes(), LayoutFile.left(ssRecords));
    // The failure is one bold red log line naming the settings file's path.
    ASSERT_EQ(Log.size(), 1u);
    EXPECT_TRUE(Log[0].Text.contains(FilePath())) << Log[0];
    EXPECT_TRUE(Log[0].Bold);
    EXPECT_EQ(Log[0].Colour, LogRed);
    // The close still completes: the window is hidden, Form_Work is enabled again and the box
    // pointer is cleared.
    EXPECT_TRUE(w->isHidden());
    EXPECT_TRUE(Form_Work->isEnabled());
    EXPECT_FALSE(w->ChannelBoxes[0]);
    // The box goes by deferred delete, so it is gone only once those posted events are processed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(box);
}

TEST_F(StationDataTest, AReadOnlyFolderKeepsTheOldFile)
{
    // Root writes into a folder regardless of its permission bits, so the test would prove nothing
    // there.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions stop no write for root; the full-disk case covers it";
    ASSERT_TRUE(WriteSettingsFile(LayoutFile));
    TForm_StationData* w = Create();
    // Owner read and execute only: files in the folder can be read, but none can be created,
    // renamed or removed.
    QFile::setPermissions(programDir.path(), QFile::ReadOwner | QFile::ExeOwner);
    w->show();
    Form_Work->setEnabled(false);
    w->close();
    // Write permission is given back before the checks so the folder's contents can be removed
    // after the test, even when a check fails.
    QFile::setPermissions(programDir.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(FileBytes(), LayoutFile);
    // One log line for the failure, and Form_Work is re-enabled as after a normal close.
    EXPECT_EQ(Log.size(), 1u);
    EXPECT_TRUE(Form_Work->isEnabled());
}
