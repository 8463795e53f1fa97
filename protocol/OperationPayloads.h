#pragma once
// The payloads of the operations on stations: the start record with its
// sixteen channel records, the transfer range and the bare list of station
// numbers. The decoders read only what the payload holds.
#include <QByteArray>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// A Cluster takes BeginTime minus this as the begin of a recording (123 days),
// so the client adds exactly this much; both sides must agree on it.
constexpr int32_t BeginOffsetSeconds = 10627200;

// One channel of the recorder. In a channel box and in the saved settings the
// two gains are list indexes (0xFF: none); in a start record they are the
// gains themselves (see StartChannel).
struct TChannelRecord {
    uint8_t Use = 0;
    uint8_t Kpga = 0;
    uint8_t Kpreamp = 0;
    uint8_t Mode = 0;
    uint8_t PreampOn = 0;

    bool operator==(const TChannelRecord&) const = default;
};
constexpr size_t ChannelRecordSize = 5;
constexpr int StartRecordChannels = 16;
constexpr uint8_t NoGainIndex = 0xFF;

void EncodeChannelRecord(const TChannelRecord& record, uint8_t* out);
TChannelRecord DecodeChannelRecord(const uint8_t* in);

// A gain list index as the gain a start record carries: 1 << index for the
// indexes that fit a byte, 0 for none.
uint8_t GainOfIndex(uint8_t index);
// A box's record with its gain indexes turned into gains.
TChannelRecord StartChannel(const TChannelRecord& boxRecord);

// Start of recording and of the tests. StationCount on the wire is the
// number of Stations.
struct TStartRecord {
    int32_t SampleRate = 0;
    std::array<TChannelRecord, StartRecordChannels> Channels{}; // gains as values
    int32_t InclinometerPeriod = 0;                             // seconds; 0 = once
    int32_t BeginTime = 0;         // Unix seconds + BeginOffsetSeconds
    int32_t EndTime = -1;          // Unix seconds; -1 = by command only
    int32_t InclinometerStart = 0; // Unix seconds; 0 = at once
    uint8_t UseInclinometer = 0;
    std::vector<int32_t> Stations;
};
constexpr size_t StartRecordSize = 108;

// Offsets of the start record's fields.
enum TStartRecordOffset : size_t {
    srStationCount = 0,
    srSampleRate = 4,
    srChannels = 8,
    srInclinometerPeriod = 88,
    srBeginTime = 92,
    srEndTime = 96,
    srInclinometerStart = 100,
    srUseInclinometer = 104,
};

QByteArray EncodeStartPayload(const TStartRecord& record);
// Nothing when the fixed part is cut short, or StationCount is negative or
// promises more numbers than follow; bytes after the numbers are ignored.
std::optional<TStartRecord> DecodeStartPayload(const uint8_t* payload, size_t size);

// Start of transfer.
struct TDownloadRange {
    int32_t RangeBegin = 0; // Unix seconds
    int32_t RangeEnd = 0;
    std::vector<int32_t> Stations;
};
constexpr size_t DownloadRangeSize = 8;

QByteArray EncodeDownloadPayload(const TDownloadRange& range);
// Nothing when the range itself is cut short; the station count is taken from
// the length, a trailing part-number ignored.
std::optional<TDownloadRange> DecodeDownloadPayload(const uint8_t* payload, size_t size);

// Every other operation on stations: the numbers alone, N taken from the length.
QByteArray EncodeStationNumbers(const std::vector<int32_t>& stations);
std::vector<int32_t> DecodeStationNumbers(const uint8_t* payload, size_t size);

// Unix seconds as the wire's 32-bit field: the low 32 bits.
int32_t WireTime(int64_t unixSeconds);
// The BeginTime that makes a Cluster begin at unixSeconds, and back.
int32_t WireBeginTime(int64_t unixSeconds);
int64_t BeginFromWire(int32_t beginTime);
