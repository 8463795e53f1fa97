#pragma once
// Frames, command numbers and reply codes of a Cluster's control connection.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

constexpr uint16_t CommandMagic = 0xAA55; // towards a Cluster: bytes 55 AA
constexpr uint16_t ReplyMagic = 0x55AA;   // towards the client: bytes AA 55
constexpr size_t FrameHeaderSize = 12;

// A reply's Length counts its payload plus 3; both programs rely on it.
constexpr uint32_t ReplyLengthBias = 3;

struct TFrameHeader {
    uint16_t Magic = 0;
    uint16_t Reserved = 0;
    uint32_t Length = 0;
    uint32_t Code = 0;
};

void EncodeFrameHeader(const TFrameHeader& header, uint8_t* out);
TFrameHeader DecodeFrameHeader(const uint8_t* in);

enum TServerCommand : int {
    cmdRequestAccess = 1,
    cmdGetStationStates = 2,
    cmdStartRecording = 3,
    cmdStopRecording = 4,
    cmdGetCatalogue = 5,
    cmdGetFileData = 6,
    cmdSearchStations = 7,
    cmdEraseOldestFile = 8,
    cmdEraseAllFiles = 9,
    cmdEraseInclinometerData = 10,
    cmdStartDownload = 11,
    cmdReadParams = 12,
    cmdWriteParams = 13,
    cmdCancelDownload = 15,
    cmdPauseDownload = 16,
    cmdStartAdcTest = 17,
    cmdStartSensorTest = 18,
    cmdStartSnrTest = 19,
    cmdStartInclinometerCalibration = 20,
    cmdStartGeneratorTuning = 21,
    cmdStopGeneratorTuning = 22,
    cmdPowerOff = 24,
};

constexpr uint32_t CommandCodeBase = 100;

// True for the numbers that name a command (1..24 without 14 and 23).
bool IsServerCommand(int number);
const char* CommandName(int number); // "" for a number that names no command

enum TReplyCode : uint32_t {
    rplNull = 100,
    rplAccessReply = 101,
    rplStationStates = 102,
    rplStartRecording = 103,
    rplStopRecording = 104,
    rplCatalogueBlock = 105,
    rplFileChunk = 106,
    rplSearchStations = 107,
    rplEraseOldestFile = 108,
    rplEraseAllFiles = 109,
    rplEraseInclinometerData = 110,
    rplStartDownload = 111,
    rplParamValues = 112,
    rplParamWriteAck = 113,
    rplClusterNotice = 114,
    rplCancelDownload = 115,
    rplPauseDownload = 116,
    rplStartAdcTest = 117,
    rplStartSensorTest = 118,
    rplStartSnrTest = 119,
    rplStartInclinometerCalibration = 120,
    rplStartGeneratorTuning = 121,
    rplStopGeneratorTuning = 122,
    rplReserved = 123,
    rplPowerOff = 124,
};

constexpr uint32_t FirstReplyCode = 100;
constexpr uint32_t LastReplyCode = 124;
constexpr uint32_t FirstCommandCode = 101;
constexpr uint32_t LastCommandCode = 124;

const char* ReplyCodeName(uint32_t code); // "" outside 100..124

// The replies that carry the Cluster's complete station list and confirm a command.
bool IsConfirmationCode(uint32_t code);

enum TReplyStatus : int32_t {
    rsWaiting = 0,
    rsDone = 1,
    rsComplete = 2,
    rsBadSize = 3,
    rsBadType = 4,
    rsRefused = 5,
};

constexpr uint8_t RefusalByte = 0xFF;

// A refusal is a one-byte payload 0xFF, and only on the replies whose normal
// payload is longer than one byte.
bool IsRefusal(uint32_t code, const uint8_t* payload, size_t size);

// Whole frames as the two programs send them.
QByteArray EncodeCommandFrame(int commandNumber, const QByteArray& payload = {});
QByteArray EncodeCommandFrame(int commandNumber, const uint8_t* payload, size_t size);
QByteArray EncodeReplyFrame(uint32_t code, const QByteArray& payload = {});
QByteArray EncodeReplyFrame(uint32_t code, const uint8_t* payload, size_t size);

// A Cluster's unasked notice.
struct TClusterNotice {
    int32_t Flags = 0;
    int32_t TextBytes = 0;
    int32_t CharSize = 0;
    QString Text;

    bool ShowFlag() const { return Flags & 1; }
    bool ArchiveFlag() const { return Flags & 2; }
};
constexpr size_t ClusterNoticeHeaderSize = 12;

// Decodes a notice payload. The text is clamped to the bytes actually present;
// a payload shorter than the fixed part, or a CharSize other than 2, gives no
// notice at all.
std::optional<TClusterNotice> DecodeClusterNotice(const uint8_t* payload, size_t size);
QByteArray EncodeClusterNotice(int32_t flags, const QString& text);
