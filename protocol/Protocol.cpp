/*
 * Builds and reads the 12-byte frames of the control connection and names command numbers and
 * reply codes. Every frame is built by EncodeFrame: commands carry CommandMagic and code 100 plus
 * the command number, replies carry ReplyMagic and a Length three above the payload size. Besides
 * frames, the code sorts reply codes into confirmations and possible refusals, and encodes and
 * decodes the notice payload, whose text is UTF-16LE.
 */
#include "Protocol.h"

#include "ByteOrder.h"

#include <algorithm>

void EncodeFrameHeader(const TFrameHeader& header, uint8_t* out)
{
    le::PutU16(out, header.Magic);
    le::PutU16(out + 2, header.Reserved);
    le::PutU32(out + 4, header.Length);
    le::PutU32(out + 8, header.Code);
}

// Reads FrameHeaderSize bytes from in and checks neither magic nor length; the caller must supply
// all twelve.
TFrameHeader DecodeFrameHeader(const uint8_t* in)
{
    TFrameHeader h;
    h.Magic = le::GetU16(in);
    h.Reserved = le::GetU16(in + 2);
    h.Length = le::GetU32(in + 4);
    h.Code = le::GetU32(in + 8);
    return h;
}

namespace {

// Indexed by command number; the empty entries at 0, 14 and 23 are the numbers IsServerCommand
// rejects.
const char* const CommandNames[25] = {
    "",
    "cmdRequestAccess",
    "cmdGetStationStates",
    "cmdStartRecording",
    "cmdStopRecording",
    "cmdGetCatalogue",
    "cmdGetFileData",
    "cmdSearchStations",
    "cmdEraseOldestFile",
    "cmdEraseAllFiles",
    "cmdEraseInclinometerData",
    "cmdStartDownload",
    "cmdReadParams",
    "cmdWriteParams",
    "",
    "cmdCancelDownload",
    "cmdPauseDownload",
    "cmdStartAdcTest",
    "cmdStartSensorTest",
    "cmdStartSnrTest",
    "cmdStartInclinometerCalibration",
    "cmdStartGeneratorTuning",
    "cmdStopGeneratorTuning",
    "",
    "cmdPowerOff",
};

// Indexed by code minus FirstReplyCode, so rplPowerOff (124) lands on entry 24.
const char* const ReplyNames[25] = {
    "rplNull",
    "rplAccessReply",
    "rplStationStates",
    "rplStartRecording",
    "rplStopRecording",
    "rplCatalogueBlock",
    "rplFileChunk",
    "rplSearchStations",
    "rplEraseOldestFile",
    "rplEraseAllFiles",
    "rplEraseInclinometerData",
    "rplStartDownload",
    "rplParamValues",
    "rplParamWriteAck",
    "rplClusterNotice",
    "rplCancelDownload",
    "rplPauseDownload",
    "rplStartAdcTest",
    "rplStartSensorTest",
    "rplStartSnrTest",
    "rplStartInclinometerCalibration",
    "rplStartGeneratorTuning",
    "rplStopGeneratorTuning",
    "rplReserved",
    "rplPowerOff",
};

// Length is passed apart from size because a reply's Length is biased; Reserved is always written
// as 0.
QByteArray EncodeFrame(uint16_t magic, uint32_t length, uint32_t code, const uint8_t* payload,
                       size_t size)
{
    QByteArray frame(static_cast<qsizetype>(FrameHeaderSize + size), Qt::Uninitialized);
    auto* out = reinterpret_cast<uint8_t*>(frame.data());
    EncodeFrameHeader(TFrameHeader{magic, 0, length, code}, out);
    // The copy is skipped for an empty payload, so payload may then be null.
    if (size)
        std::memcpy(out + FrameHeaderSize, payload, size);
    return frame;
}

} // namespace

bool IsServerCommand(int number)
{
    return number >= 1 && number <= 24 && number != 14 && number != 23;
}

const char* CommandName(int number)
{
    // Checking the number first keeps the lookup inside the 25-entry table.
    return IsServerCommand(number) ? CommandNames[number] : "";
}

const char* ReplyCodeName(uint32_t code)
{
    if (code < FirstReplyCode || code > LastReplyCode)
        return "";
    return ReplyNames[code - FirstReplyCode];
}

bool IsConfirmationCode(uint32_t code)
{
    switch (code) {
    case rplStartRecording:
    case rplStopRecording:
    case rplSearchStations:
    case rplEraseOldestFile:
    case rplEraseAllFiles:
    case rplEraseInclinometerData:
    case rplStartDownload:
    case rplCancelDownload:
    case rplPauseDownload:
    case rplStartAdcTest:
    case rplStartSensorTest:
    case rplStartSnrTest:
    case rplStartInclinometerCalibration:
    case rplStartGeneratorTuning:
    case rplStopGeneratorTuning:
    case rplPowerOff:
        return true;
    default:
        return false;
    }
}

bool IsRefusal(uint32_t code, const uint8_t* payload, size_t size)
{
    // Only these three replies can be refused; for any other code a lone 0xFF byte is ordinary
    // data. payload[0] is read only when size is exactly 1.
    if (code != rplCatalogueBlock && code != rplFileChunk && code != rplParamValues)
        return false;
    return size == 1 && payload[0] == RefusalByte;
}

QByteArray EncodeCommandFrame(int commandNumber, const uint8_t* payload, size_t size)
{
    // For example cmdPowerOff (24) goes out with code 124 and a Length equal to the payload size.
    return EncodeFrame(CommandMagic, static_cast<uint32_t>(size),
                       CommandCodeBase + static_cast<uint32_t>(commandNumber), payload, size);
}

QByteArray EncodeCommandFrame(int commandNumber, const QByteArray& payload)
{
    return EncodeCommandFrame(commandNumber, reinterpret_cast<const uint8_t*>(payload.constData()),
                              static_cast<size_t>(payload.size()));
}

QByteArray EncodeReplyFrame(uint32_t code, const uint8_t* payload, size_t size)
{
    // A 10-byte payload gives Length 13.
    return EncodeFrame(ReplyMagic, static_cast<uint32_t>(size) + ReplyLengthBias, code, payload,
                       size);
}

QByteArray EncodeReplyFrame(uint32_t code, const QByteArray& payload)
{
    return EncodeReplyFrame(code, reinterpret_cast<const uint8_t*>(payload.constData()),
                            static_cast<size_t>(payload.size()));
}

std::optional<TClusterNotice> DecodeClusterNotice(const uint8_t* payload, size_t size)
{
    if (size < ClusterNoticeHeaderSize)
        return std::nullopt;
    TClusterNotice n;
    n.Flags = le::GetI32(payload);
    n.TextBytes = le::GetI32(payload + 4);
    n.CharSize = le::GetI32(payload + 8);
    if (n.CharSize != 2)
        return std::nullopt;
    const size_t available = size - ClusterNoticeHeaderSize;
    // A zero or negative TextBytes gives no text, and a count past the payload is cut: TextBytes
    // 10 with 6 bytes present reads 6 bytes, 3 characters. The notice keeps the raw TextBytes.
    const size_t textBytes =
        n.TextBytes <= 0 ? 0 : std::min(static_cast<size_t>(n.TextBytes), available);
    // An odd last byte does not make a character and is dropped.
    const size_t chars = textBytes / 2;
    n.Text.resize(static_cast<qsizetype>(chars));
    const uint8_t* text = payload + ClusterNoticeHeaderSize;
    for (size_t i = 0; i < chars; ++i)
        n.Text[static_cast<qsizetype>(i)] = QChar(le::GetU16(text + 2 * i));
    return n;
}

QByteArray EncodeClusterNotice(int32_t flags, const QString& text)
{
    const auto bytes = static_cast<size_t>(text.size()) * 2;
    QByteArray out(static_cast<qsizetype>(ClusterNoticeHeaderSize + bytes), Qt::Uninitialized);
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    le::PutI32(p, flags);
    // TextBytes counts bytes, two per UTF-16 unit, and CharSize is fixed at 2 so that
    // DecodeClusterNotice accepts the payload.
    le::PutI32(p + 4, static_cast<int32_t>(bytes));
    le::PutI32(p + 8, 2);
    for (qsizetype i = 0; i < text.size(); ++i)
        le::PutU16(p + ClusterNoticeHeaderSize + 2 * i, text[i].unicode());
    return out;
}
