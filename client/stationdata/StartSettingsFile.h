#pragma once
// settings_StD.ini: the station-data window's start settings, a fixed-layout
// little-endian record in the program folder (not an INI text despite its
// name). 92 bytes of settings, then a record count and that many channel
// records.
#include "ChannelRecord.h"

#include <QByteArray>
#include <QString>

#include <optional>

enum TStartSettingsOffset : int {
    ssFreqIndex = 0,
    ssNow = 4,
    ssByCommand = 8,
    ssRegBegin = 12,
    ssRegEnd = 20,
    ssUseInclin = 28,
    ssInclinStart = 32,
    ssIncNow = 40,
    ssInclinStep = 44,
    ssInclinOnce = 48,
    ssDwnlBegTime = 52,
    ssDwnlBegDate = 60,
    ssDwnlEndTime = 68,
    ssDwnlEndDate = 76,
    ssChannelSetType = 84,
    ssRecordCount = 88,
    ssRecords = 92,
};
constexpr int StartSettingsHeadSize = ssRecords;
constexpr int StartSettingsFullSize = ssRecords + ChannelCount * static_cast<int>(ChannelRecordSize);

// What a file holds; a field the file is too short for is absent. Flags are
// any non-zero value.
struct TStartSettings {
    std::optional<int32_t> FreqIndex;
    std::optional<bool> Now;
    std::optional<bool> ByCommand;
    std::optional<double> RegBegin;
    std::optional<double> RegEnd;
    std::optional<bool> UseInclin;
    std::optional<double> InclinStart;
    std::optional<bool> IncNow;
    std::optional<int32_t> InclinStep;
    std::optional<bool> InclinOnce;
    std::optional<double> DwnlBegTime;
    std::optional<double> DwnlBegDate;
    std::optional<double> DwnlEndTime;
    std::optional<double> DwnlEndDate;
    std::optional<int32_t> ChannelSetType;
    std::optional<int32_t> RecordCount;
};

TStartSettings ParseStartSettings(const QByteArray& bytes);

// The channel records a file gives to the saved settings, applied to saved:
// the whole records of the count (held within 0..16) replace their entries, a
// record cut off by the file's end keeps its entry, and every channel from the
// count on is marked as having no saved record. A file that ends right after
// the count leaves saved as it is.
void ApplySavedChannels(const QByteArray& bytes, TChannelRecords& saved);

// Every field present; the file always carries all sixteen records.
QByteArray StartSettingsBytes(const TStartSettings& settings, const TChannelRecords& records);

QString StartSettingsFileName();
