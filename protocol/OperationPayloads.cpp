/*
 * Encodes and decodes the operation payloads, each station number a little-endian int32. There are
 * three: a start record with its channel settings followed by station numbers, a download range
 * followed by station numbers, and a bare list of station numbers. Encoders size a zero-filled
 * QByteArray and write each field at its offset from the header. Decoders check the size first and
 * return nothing when the payload is too short. The file also holds the gain-index and wire-time
 * conversions.
 */
#include "OperationPayloads.h"

#include "ByteOrder.h"

namespace {

uint8_t* Bytes(QByteArray& a) { return reinterpret_cast<uint8_t*>(a.data()); }

// Writes 4 bytes per station, so out must have room for all of them.
void PutNumbers(uint8_t* out, const std::vector<int32_t>& stations)
{
    for (size_t i = 0; i < stations.size(); ++i)
        le::PutI32(out + 4 * i, stations[i]);
}

std::vector<int32_t> GetNumbers(const uint8_t* in, size_t count)
{
    std::vector<int32_t> out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = le::GetI32(in + 4 * i);
    return out;
}

} // namespace

void EncodeChannelRecord(const TChannelRecord& record, uint8_t* out)
{
    out[0] = record.Use;
    out[1] = record.Kpga;
    out[2] = record.Kpreamp;
    out[3] = record.Mode;
    out[4] = record.PreampOn;
}

TChannelRecord DecodeChannelRecord(const uint8_t* in)
{
    return TChannelRecord{in[0], in[1], in[2], in[3], in[4]};
}

uint8_t GainOfIndex(uint8_t index)
{
    // Turns an index into a power of two: 0 gives 1, 3 gives 8 and 7 gives 128. An index of 8 or
    // more gives 0.
    return index < 8 ? static_cast<uint8_t>(1u << index) : 0;
}

// Only Kpga and Kpreamp are converted from indices to gains, so a stored index of 2 is sent as 4.
// Every other field is copied unchanged.
TChannelRecord StartChannel(const TChannelRecord& boxRecord)
{
    TChannelRecord r = boxRecord;
    r.Kpga = GainOfIndex(boxRecord.Kpga);
    r.Kpreamp = GainOfIndex(boxRecord.Kpreamp);
    return r;
}

QByteArray EncodeStartPayload(const TStartRecord& record)
{
    // Zero-filled, so any bytes that no field writes go out as zero.
    QByteArray out(static_cast<qsizetype>(StartRecordSize + 4 * record.Stations.size()), '\0');
    uint8_t* p = Bytes(out);
    // The count comes from the list itself, and the numbers follow the fixed record.
    le::PutI32(p + srStationCount, static_cast<int32_t>(record.Stations.size()));
    le::PutI32(p + srSampleRate, record.SampleRate);
    for (int c = 0; c < StartRecordChannels; ++c)
        EncodeChannelRecord(record.Channels[static_cast<size_t>(c)],
                            p + srChannels + ChannelRecordSize * static_cast<size_t>(c));
    le::PutI32(p + srInclinometerPeriod, record.InclinometerPeriod);
    le::PutI32(p + srBeginTime, record.BeginTime);
    le::PutI32(p + srEndTime, record.EndTime);
    le::PutI32(p + srInclinometerStart, record.InclinometerStart);
    p[srUseInclinometer] = record.UseInclinometer;
    PutNumbers(p + StartRecordSize, record.Stations);
    return out;
}

std::optional<TStartRecord> DecodeStartPayload(const uint8_t* payload, size_t size)
{
    if (!payload || size < StartRecordSize)
        return std::nullopt;
    const int32_t count = le::GetI32(payload + srStationCount);
    // Rejects a negative count or more stations than the bytes after the record can hold; trailing
    // extra bytes are accepted. The check divides instead of multiplying, so a huge count cannot
    // overflow. With StartRecordSize + 10 bytes, at most 2 stations fit.
    if (count < 0 || static_cast<size_t>(count) > (size - StartRecordSize) / 4)
        return std::nullopt;
    TStartRecord r;
    r.SampleRate = le::GetI32(payload + srSampleRate);
    for (int c = 0; c < StartRecordChannels; ++c)
        r.Channels[static_cast<size_t>(c)] = DecodeChannelRecord(
            payload + srChannels + ChannelRecordSize * static_cast<size_t>(c));
    r.InclinometerPeriod = le::GetI32(payload + srInclinometerPeriod);
    r.BeginTime = le::GetI32(payload + srBeginTime);
    r.EndTime = le::GetI32(payload + srEndTime);
    r.InclinometerStart = le::GetI32(payload + srInclinometerStart);
    r.UseInclinometer = payload[srUseInclinometer];
    r.Stations = GetNumbers(payload + StartRecordSize, static_cast<size_t>(count));
    return r;
}

QByteArray EncodeDownloadPayload(const TDownloadRange& range)
{
    QByteArray out(static_cast<qsizetype>(DownloadRangeSize + 4 * range.Stations.size()), '\0');
    uint8_t* p = Bytes(out);
    le::PutI32(p, range.RangeBegin);
    le::PutI32(p + 4, range.RangeEnd);
    PutNumbers(p + DownloadRangeSize, range.Stations);
    return out;
}

std::optional<TDownloadRange> DecodeDownloadPayload(const uint8_t* payload, size_t size)
{
    if (!payload || size < DownloadRangeSize)
        return std::nullopt;
    TDownloadRange r;
    r.RangeBegin = le::GetI32(payload);
    r.RangeEnd = le::GetI32(payload + 4);
    // No count is sent, so every whole 4-byte number after the range is taken and a trailing
    // partial one is ignored.
    r.Stations = GetNumbers(payload + DownloadRangeSize, (size - DownloadRangeSize) / 4);
    return r;
}

QByteArray EncodeStationNumbers(const std::vector<int32_t>& stations)
{
    QByteArray out(static_cast<qsizetype>(4 * stations.size()), '\0');
    PutNumbers(Bytes(out), stations);
    return out;
}

std::vector<int32_t> DecodeStationNumbers(const uint8_t* payload, size_t size)
{
    if (!payload)
        return {};
    // A size that is not a multiple of 4 drops the partial number, so 10 bytes give 2 stations.
    return GetNumbers(payload, size / 4);
}

int32_t WireTime(int64_t unixSeconds)
{
    // Keeps the low 32 bits: 2^32 + 5 becomes 5, and values from 2^31 on come out negative with
    // their bit pattern kept.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(unixSeconds)));
}

int32_t WireBeginTime(int64_t unixSeconds)
{
    // The offset is added before truncation. BeginFromWire subtracts it, so a round trip is exact
    // while unixSeconds + BeginOffsetSeconds fits in int32.
    return WireTime(unixSeconds + BeginOffsetSeconds);
}

int64_t BeginFromWire(int32_t beginTime)
{
    // The subtraction is done in 64 bits, so it cannot overflow.
    return static_cast<int64_t>(beginTime) - BeginOffsetSeconds;
}
