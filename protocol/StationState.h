/*
 * Holds one station's 456-byte state record as a fixed byte array and reads and writes each field
 * at its offset through little-endian getters and setters, so a record can be filled, compared and
 * sent on unchanged. Per-channel fields take a channel index, and the gain table takes a gain
 * index and a channel, each masked to 0..15. Free functions in TypeTag classify a record by its
 * first bytes, and StationRecordCount gives the number of whole records in a payload.
 */
#pragma once
// The 456-byte record in which a Cluster reports one station. The bytes are
// kept exactly as they came, reserved ones included, and read through typed
// accessors at their offsets.
#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

#include "ByteOrder.h"

// The last field, SystemErrors, ends at byte 452, so bytes 452..455 are carried but never read.
constexpr size_t StationStateSize = 456;

class TStationState {
public:
    static constexpr size_t Size = StationStateSize;
    // Both counts of 16 match the 0x0F mask in Index and the 16-byte rows of the gain table.
    static constexpr int Channels = 16;
    static constexpr int GainIndexes = 16;

    // Field offsets.
    enum Offset : size_t {
        offTypeTag = 0,
        // Bytes 8..15 after the tag, and 36..39 after ClockError, have no accessor.
        offStationNumber = 16,
        offChargeLevel = 20,
        offPressure = 24,
        offStationTime = 28,
        offClockError = 32,
        offSampleCount = 40,
        offFreeMemory = 48,
        offFileCount = 52,
        offDownloadProgress = 56,
        offChargeCurrent = 60,
        // Sixteen rows of sixteen bytes, row k for gain index k: 62 + 256 = 318, where
        // offChannelEnabled begins.
        offPreampGainTable = 62,
        offChannelEnabled = 318,
        offChannelMode = 334,
        // PreampPresent ends at 365; bytes 366..375 have no accessor.
        offPreampPresent = 350,
        // Bytes 377..383 and 404..407 also sit between fields without an accessor.
        offGeneratorState = 376,
        offGeneratorQuality = 384,
        offGeneratorFrequency = 392,
        offGeneratorTuneTime = 400,
        offCharging = 408,
        offRecordingState = 409,
        offDownloading = 410,
        offInclinometerPresent = 411,
        offInclinometerCalibration = 412,
        // Five bytes, 416..420, checked by LastStateValid, followed by LastStateTime at 421.
        offLastStateStars = 416,
        offLastStateTime = 421,
        offStateFlags = 425,
        offStateErrors = 429,
        // A two-byte field at 433..434; bytes 435 and 440..443 have no accessor.
        offLastStateCode = 433,
        offLastStateExtra = 436,
        offInterfaceErrors = 444,
        offSystemErrors = 448,
    };

    // A fresh record is all zeros, so LastStateValid is false and every number reads 0.
    TStationState() { bytes_.fill(0); }
    // Takes exactly Size bytes from data.
    static TStationState FromBytes(const uint8_t* data);

    const uint8_t* Data() const { return bytes_.data(); }
    uint8_t* Data() { return bytes_.data(); }
    // Returns all 456 bytes, untouched ones included, so a record can be sent on as it came.
    QByteArray ToByteArray() const
    {
        return QByteArray(reinterpret_cast<const char*>(bytes_.data()), Size);
    }
    // Equality compares every byte, reserved ones too.
    bool operator==(const TStationState& o) const { return bytes_ == o.bytes_; }
    bool operator!=(const TStationState& o) const { return !(*this == o); }

    // TypeTag: eight ASCII bytes naming the station kind.
    QByteArray TypeTag() const;
    void SetTypeTag(const QByteArray& tag); // padded with zeros, cut at 8

    int32_t StationNumber() const { return I32(offStationNumber); }
    int32_t ChargeLevel() const { return I32(offChargeLevel); }
    int32_t Pressure() const { return I32(offPressure); }
    int32_t StationTime() const { return I32(offStationTime); }
    int32_t ClockError() const { return I32(offClockError); }
    // Eight-byte fields such as SampleCount and the generator doubles are read through le::Get at
    // their byte offset.
    int64_t SampleCount() const { return le::Get<int64_t>(At(offSampleCount)); }
    int32_t FreeMemory() const { return I32(offFreeMemory); }
    int32_t FileCount() const { return I32(offFileCount); }
    int32_t DownloadProgress() const { return I32(offDownloadProgress); }
    int16_t ChargeCurrent() const { return le::Get<int16_t>(At(offChargeCurrent)); }
    // Byte [k * 16 + c]: 0xFF = gain index k is not available on channel c.
    uint8_t PreampGainTable(int gainIndex, int channel) const
    {
        // Gain index 2 on channel 5 reads byte 62 + 32 + 5 = 99. An index of 17 is masked to 1, so
        // these accessors stay inside the array.
        return bytes_[offPreampGainTable + Index(gainIndex) * 16 + Index(channel)];
    }
    // Only 0xFF means not available; any other value counts as available.
    bool PreampGainAvailable(int gainIndex, int channel) const
    {
        return PreampGainTable(gainIndex, channel) != 0xFF;
    }
    uint8_t ChannelEnabled(int c) const { return bytes_[offChannelEnabled + Index(c)]; }
    uint8_t ChannelMode(int c) const { return bytes_[offChannelMode + Index(c)]; }
    uint8_t PreampPresent(int c) const { return bytes_[offPreampPresent + Index(c)]; }
    uint8_t GeneratorState() const { return bytes_[offGeneratorState]; }
    double GeneratorQuality() const { return le::Get<double>(At(offGeneratorQuality)); }
    double GeneratorFrequency() const { return le::Get<double>(At(offGeneratorFrequency)); }
    int32_t GeneratorTuneTime() const { return I32(offGeneratorTuneTime); }
    uint8_t Charging() const { return bytes_[offCharging]; }
    // The byte is read as signed, so 0xFF gives -1.
    int8_t RecordingState() const { return static_cast<int8_t>(bytes_[offRecordingState]); }
    uint8_t Downloading() const { return bytes_[offDownloading]; }
    uint8_t InclinometerPresent() const { return bytes_[offInclinometerPresent]; }
    int32_t InclinometerCalibration() const { return I32(offInclinometerCalibration); }
    // The last-state block is valid only when the five stars are there.
    bool LastStateValid() const;
    // These getters read their bytes whether or not LastStateValid holds.
    uint32_t LastStateTime() const { return U32(offLastStateTime); }
    uint32_t StateFlags() const { return U32(offStateFlags); }
    uint32_t StateErrors() const { return U32(offStateErrors); }
    uint16_t LastStateCode() const { return le::GetU16(At(offLastStateCode)); }
    uint32_t LastStateExtra() const { return U32(offLastStateExtra); }
    uint32_t InterfaceErrors() const { return U32(offInterfaceErrors); }
    uint32_t SystemErrors() const { return U32(offSystemErrors); }

    void SetStationNumber(int32_t v) { PutI32(offStationNumber, v); }
    void SetChargeLevel(int32_t v) { PutI32(offChargeLevel, v); }
    void SetPressure(int32_t v) { PutI32(offPressure, v); }
    void SetStationTime(int32_t v) { PutI32(offStationTime, v); }
    void SetClockError(int32_t v) { PutI32(offClockError, v); }
    void SetSampleCount(int64_t v) { le::Put<int64_t>(At(offSampleCount), v); }
    void SetFreeMemory(int32_t v) { PutI32(offFreeMemory, v); }
    void SetFileCount(int32_t v) { PutI32(offFileCount, v); }
    void SetDownloadProgress(int32_t v) { PutI32(offDownloadProgress, v); }
    void SetChargeCurrent(int16_t v) { le::Put<int16_t>(At(offChargeCurrent), v); }
    // Uses the same masking and row layout as PreampGainTable.
    void SetPreampGainTable(int gainIndex, int channel, uint8_t v)
    {
        bytes_[offPreampGainTable + Index(gainIndex) * 16 + Index(channel)] = v;
    }
    void SetChannelEnabled(int c, uint8_t v) { bytes_[offChannelEnabled + Index(c)] = v; }
    void SetChannelMode(int c, uint8_t v) { bytes_[offChannelMode + Index(c)] = v; }
    void SetPreampPresent(int c, uint8_t v) { bytes_[offPreampPresent + Index(c)] = v; }
    void SetGeneratorState(uint8_t v) { bytes_[offGeneratorState] = v; }
    void SetGeneratorQuality(double v) { le::Put<double>(At(offGeneratorQuality), v); }
    void SetGeneratorFrequency(double v) { le::Put<double>(At(offGeneratorFrequency), v); }
    void SetGeneratorTuneTime(int32_t v) { PutI32(offGeneratorTuneTime, v); }
    void SetCharging(uint8_t v) { bytes_[offCharging] = v; }
    // Stores the two's-complement byte, so -1 becomes 0xFF.
    void SetRecordingState(int8_t v) { bytes_[offRecordingState] = static_cast<uint8_t>(v); }
    void SetDownloading(uint8_t v) { bytes_[offDownloading] = v; }
    void SetInclinometerPresent(uint8_t v) { bytes_[offInclinometerPresent] = v; }
    void SetInclinometerCalibration(int32_t v) { PutI32(offInclinometerCalibration, v); }
    void SetLastStateStars(bool valid);
    void SetLastStateTime(uint32_t v) { le::PutU32(At(offLastStateTime), v); }
    void SetStateFlags(uint32_t v) { le::PutU32(At(offStateFlags), v); }
    void SetStateErrors(uint32_t v) { le::PutU32(At(offStateErrors), v); }
    void SetLastStateCode(uint16_t v) { le::PutU16(At(offLastStateCode), v); }
    void SetLastStateExtra(uint32_t v) { le::PutU32(At(offLastStateExtra), v); }
    void SetInterfaceErrors(uint32_t v) { le::PutU32(At(offInterfaceErrors), v); }
    void SetSystemErrors(uint32_t v) { le::PutU32(At(offSystemErrors), v); }

private:
    // Keeps only the low four bits: -1 becomes 15, and 16 becomes 0.
    static size_t Index(int i) { return static_cast<size_t>(i) & 0x0F; }
    const uint8_t* At(size_t off) const { return bytes_.data() + off; }
    uint8_t* At(size_t off) { return bytes_.data() + off; }
    // Every multi-byte field goes through le, so all of them are little-endian.
    int32_t I32(size_t off) const { return le::GetI32(At(off)); }
    uint32_t U32(size_t off) const { return le::GetU32(At(off)); }
    void PutI32(size_t off, int32_t v) { le::PutI32(At(off), v); }

    // Left uninitialised by its declaration; the constructor and FromBytes each fill every byte.
    std::array<uint8_t, Size> bytes_;
};

// Bits of InterfaceErrors that make a station's errors critical.
constexpr uint32_t CriticalInterfaceErrorMask = 0x8200;

// Station kinds read from TypeTag.
namespace TypeTag {
// "xr5  341": catalogue entries follow layout A.
bool IsCatalogueLayoutA(const TStationState& s);
// "xr5  34" and a zero byte: recorder errors are named by system-error table A.
bool IsSystemErrorTableA(const TStationState& s);
// The first seven bytes "xr5  34", whatever the eighth.
bool IsXr534Family(const TStationState& s);
// Bytes 0..6 as a little-endian number (byte 7 taken as zero), as 16
// upper-case hexadecimal digits: the kind's folder name.
QString KindFolderName(const TStationState& s);
} // namespace TypeTag

// Number of whole records in a station-state payload.
inline size_t StationRecordCount(size_t payloadSize) { return payloadSize / StationStateSize; }
