/*
 * Keeps the station-data window's start settings in a file in the program folder.
 * ReadStartSettings reads at most the full size, and ParseStartSettings turns each fixed offset
 * into an optional value that is absent when the file is too short. The controls then take only
 * the values that are present and acceptable, each check box running its click handler, and the
 * channel records go into SavedChannels rather than into the boxes. WriteStartSettings gathers the
 * controls and SavedChannels through StartSettingsBytes and replaces the file through QSaveFile,
 * so a failed write leaves the old file and is logged in red.
 */
#include "StartSettingsFile.h"

#include "ByteOrder.h"
#include "ChannelSettings.h"
#include "DateTimePicker.h"
#include "LinkOutput.h"
#include "ProgramFolder.h"
#include "RadioGroup.h"
#include "Unit_StationData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

namespace {

const QString FileName = QStringLiteral("settings_StD.ini");
const QString WriteFailedText = QStringLiteral("Не удалось сохранить настройки запуска в файл ");

const uint8_t* At(const QByteArray& bytes, int offset)
{
    return reinterpret_cast<const uint8_t*>(bytes.constData()) + offset;
}

std::optional<int32_t> I32(const QByteArray& bytes, int offset)
{
    // Absent unless all four bytes lie inside the data: in a 90-byte file RecordCount at 88 needs
    // 92 bytes, so it is absent.
    if (bytes.size() < offset + 4)
        return std::nullopt;
    return le::GetI32(At(bytes, offset));
}

std::optional<bool> Flag(const QByteArray& bytes, int offset)
{
    const std::optional<int32_t> v = I32(bytes, offset);
    // Any non-zero value reads as checked, for example 2; an absent integer stays an absent flag.
    return v ? std::optional<bool>(*v != 0) : std::nullopt;
}

std::optional<double> F64(const QByteArray& bytes, int offset)
{
    // Needs eight bytes: in a 56-byte file InclinOnce at 48 is read, but DwnlBegTime at 52 would
    // need 60 and is absent.
    if (bytes.size() < offset + 8)
        return std::nullopt;
    return le::Get<double>(At(bytes, offset));
}

void PutFlag(uint8_t* p, int offset, const std::optional<bool>& v)
{
    // An absent flag is written as 0, so it reads back as unchecked.
    le::PutI32(p + offset, v.value_or(false) ? 1 : 0);
}

// A value set by code runs the check box's click handler once.
void SetCheck(QCheckBox* box, const std::optional<bool>& checked,
              TForm_StationData* form, void (TForm_StationData::*click)())
{
    // An absent value leaves both the box and its handler untouched.
    if (!checked)
        return;
    {
        // Signals stay blocked only inside the braces, so the box changes quietly and the handler
        // below still runs, even when the box already had this state.
        const QSignalBlocker quiet(box);
        box->setChecked(*checked);
    }
    (form->*click)();
}

void SetBoth(TDateTimePicker* time, TDateTimePicker* date, const std::optional<double>& value)
{
    // A value that either picker refuses is kept from both: a date picker
    // ends earlier than a time picker, and the two must show one value (a NaN
    // never equals its clamped self).
    if (!value || time->Clamped(*value) != *value || date->Clamped(*value) != *value)
        return;
    time->SetDateTime(*value);
    date->SetDateTime(*value);
}

void SetOne(TDateTimePicker* picker, const std::optional<double>& value)
{
    // The download pickers are stored one by one and set without the clamp check that SetBoth
    // makes.
    if (value)
        picker->SetDateTime(*value);
}

double Joined(const TDateTimePicker* date, const TDateTimePicker* time)
{
    // The date picker comes first: Combine takes the date part of the first value and the time
    // part of the second.
    return TDateTimePicker::Combine(date->DateTime(), time->DateTime());
}

} // namespace

TStartSettings ParseStartSettings(const QByteArray& bytes)
{
    // Every field is read on its own, so a short file gives the leading fields and leaves the rest
    // absent.
    TStartSettings s;
    s.FreqIndex = I32(bytes, ssFreqIndex);
    s.Now = Flag(bytes, ssNow);
    s.ByCommand = Flag(bytes, ssByCommand);
    s.RegBegin = F64(bytes, ssRegBegin);
    s.RegEnd = F64(bytes, ssRegEnd);
    s.UseInclin = Flag(bytes, ssUseInclin);
    s.InclinStart = F64(bytes, ssInclinStart);
    s.IncNow = Flag(bytes, ssIncNow);
    s.InclinStep = I32(bytes, ssInclinStep);
    s.InclinOnce = Flag(bytes, ssInclinOnce);
    s.DwnlBegTime = F64(bytes, ssDwnlBegTime);
    s.DwnlBegDate = F64(bytes, ssDwnlBegDate);
    s.DwnlEndTime = F64(bytes, ssDwnlEndTime);
    s.DwnlEndDate = F64(bytes, ssDwnlEndDate);
    s.ChannelSetType = I32(bytes, ssChannelSetType);
    s.RecordCount = I32(bytes, ssRecordCount);
    return s;
}

void ApplySavedChannels(const QByteArray& bytes, TChannelRecords& saved)
{
    const std::optional<int32_t> count = I32(bytes, ssRecordCount);
    // With no count, or no byte after the count, saved keeps every entry.
    if (!count || bytes.size() <= ssRecords)
        return;
    // A negative count becomes 0 and a count above ChannelCount becomes ChannelCount, so the
    // offsets below never pass the channel array.
    const int n = std::clamp(*count, 0, ChannelCount);
    for (int c = 0; c < n; ++c) {
        const int offset = ssRecords + c * static_cast<int>(ChannelRecordSize);
        // A record cut off by the end of the file stops the loop, and that entry and the later
        // ones below n keep their old values.
        if (bytes.size() < offset + static_cast<int>(ChannelRecordSize))
            break;
        saved[static_cast<size_t>(c)] = DecodeChannelRecord(At(bytes, offset));
    }
    // For example, a count of 3 marks channel 3 and every channel after it as having no saved
    // record.
    for (int c = n; c < ChannelCount; ++c)
        saved[static_cast<size_t>(c)].Use = NoIndex;
}

QByteArray StartSettingsBytes(const TStartSettings& s, const TChannelRecords& records)
{
    // The buffer is zero-filled, so each absent value below is written as 0.
    QByteArray bytes(StartSettingsFullSize, '\0');
    auto* p = reinterpret_cast<uint8_t*>(bytes.data());
    le::PutI32(p + ssFreqIndex, s.FreqIndex.value_or(0));
    PutFlag(p, ssNow, s.Now);
    PutFlag(p, ssByCommand, s.ByCommand);
    le::Put<double>(p + ssRegBegin, s.RegBegin.value_or(0.0));
    le::Put<double>(p + ssRegEnd, s.RegEnd.value_or(0.0));
    PutFlag(p, ssUseInclin, s.UseInclin);
    le::Put<double>(p + ssInclinStart, s.InclinStart.value_or(0.0));
    PutFlag(p, ssIncNow, s.IncNow);
    le::PutI32(p + ssInclinStep, s.InclinStep.value_or(0));
    PutFlag(p, ssInclinOnce, s.InclinOnce);
    le::Put<double>(p + ssDwnlBegTime, s.DwnlBegTime.value_or(0.0));
    le::Put<double>(p + ssDwnlBegDate, s.DwnlBegDate.value_or(0.0));
    le::Put<double>(p + ssDwnlEndTime, s.DwnlEndTime.value_or(0.0));
    le::Put<double>(p + ssDwnlEndDate, s.DwnlEndDate.value_or(0.0));
    le::PutI32(p + ssChannelSetType, s.ChannelSetType.value_or(0));
    // The count written is always ChannelCount, not s.RecordCount, and a record is written for
    // each channel.
    le::PutI32(p + ssRecordCount, ChannelCount);
    for (int c = 0; c < ChannelCount; ++c)
        EncodeChannelRecord(records[static_cast<size_t>(c)],
                            p + ssRecords + c * static_cast<int>(ChannelRecordSize));
    return bytes;
}

QString StartSettingsFileName()
{
    return ProgramFolder() + QLatin1Char('/') + FileName;
}

void TForm_StationData::ReadStartSettings()
{
    QFile file(StartSettingsFileName());
    // With no file, or one that cannot be opened, every control keeps its current value.
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    // Bytes past the full size are never read.
    const QByteArray bytes = file.read(StartSettingsFullSize);
    const TStartSettings s = ParseStartSettings(bytes);

    // A value no item stands for keeps the layout's item: no rate text, no
    // start record the Cluster could not take.
    if (s.FreqIndex && *s.FreqIndex >= 0 && *s.FreqIndex < cb_Freq->count())
        cb_Freq->setCurrentIndex(*s.FreqIndex);
    SetCheck(cb_Now, s.Now, this, &TForm_StationData::cb_NowClick);
    SetCheck(cb_ByCommand, s.ByCommand, this, &TForm_StationData::cb_ByCommandClick);
    SetBoth(dtp_BeginRegTime, dtp_BeginRegDate, s.RegBegin);
    SetBoth(dtp_EndRegTime, dtp_EndRegDate, s.RegEnd);
    SetCheck(cb_UseInclin, s.UseInclin, this, &TForm_StationData::cb_UseInclinClick);
    SetBoth(dtp_BegInclinTime, dtp_BegInclinDate, s.InclinStart);
    SetCheck(cb_IncNow, s.IncNow, this, &TForm_StationData::cb_IncNowClick);
    // QSpinBox::setValue holds the stored step within the spin box's range.
    if (s.InclinStep)
        se_InclinStep->setValue(*s.InclinStep);
    SetCheck(cb_InclinOnce, s.InclinOnce, this, &TForm_StationData::cb_InclinOnceClick);
    SetOne(dtp_Dwnl_BegTime, s.DwnlBegTime);
    SetOne(dtp_Dwnl_BegDate, s.DwnlBegDate);
    SetOne(dtp_Dwnl_EndTime, s.DwnlEndTime);
    SetOne(dtp_Dwnl_EndDate, s.DwnlEndDate);
    UpdateQuickME();
    // A stored index that no item stands for keeps the current choice.
    if (s.ChannelSetType && *s.ChannelSetType >= 0 && *s.ChannelSetType < rg_ChannelSetType->Count())
        rg_ChannelSetType->SetItemIndex(*s.ChannelSetType);
    // The channel records fill SavedChannels; the boxes take them elsewhere.
    ApplySavedChannels(bytes, SavedChannels);
}

void TForm_StationData::WriteStartSettings()
{
    TStartSettings s;
    // An empty list gives -1 here, and on reading it back the range check refuses that value.
    s.FreqIndex = cb_Freq->currentIndex();
    s.Now = cb_Now->isChecked();
    s.ByCommand = cb_ByCommand->isChecked();
    s.RegBegin = Joined(dtp_BeginRegDate, dtp_BeginRegTime);
    s.RegEnd = Joined(dtp_EndRegDate, dtp_EndRegTime);
    s.UseInclin = cb_UseInclin->isChecked();
    s.InclinStart = Joined(dtp_BegInclinDate, dtp_BegInclinTime);
    s.IncNow = cb_IncNow->isChecked();
    s.InclinStep = se_InclinStep->value();
    s.InclinOnce = cb_InclinOnce->isChecked();
    s.DwnlBegTime = dtp_Dwnl_BegTime->DateTime();
    s.DwnlBegDate = dtp_Dwnl_BegDate->DateTime();
    s.DwnlEndTime = dtp_Dwnl_EndTime->DateTime();
    s.DwnlEndDate = dtp_Dwnl_EndDate->DateTime();
    s.ChannelSetType = rg_ChannelSetType->ItemIndex();

    // A channel without a box keeps what was saved for it: a close after an
    // operation without channel settings must not wipe them.
    for (int c = 0; c < ChannelCount; ++c)
        if (const QPointer<TChannelSettings>& box = ChannelBoxes[static_cast<size_t>(c)])
            SavedChannels[static_cast<size_t>(c)] = box->GetChannelRecord();

    const QString name = StartSettingsFileName();
    const QByteArray content = StartSettingsBytes(s, SavedChannels);
    QSaveFile file(name);
    // Unbuffered, so that a write cut short by a full disk shows in what
    // write() returns instead of replacing the old file with half a new one.
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
                   file.write(content) == content.size();
    // The file is committed only after the whole content was written. Otherwise cancelWriting
    // discards the temporary file and the old one stays.
    if (written)
        written = file.commit();
    else
        file.cancelWriting();
    // A failed open, a short write or a failed commit all end up in this single log line with the
    // file's name.
    if (!written)
        LinkLogLine(WriteFailedText + name, true, LogRed);
}
