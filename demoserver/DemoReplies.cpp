/*
 * Builds what the demo sends in place of real station data. BlockFrame wraps a payload in a reply
 * header and a 12-byte block header. LoadStationFile reads the file to be sent whole and never
 * blocks. AsksForSystemConfig recognizes one parameter request in either of two layouts, and
 * SystemConfigReply answers it with a fixed payload. The two name checks share the offsets
 * declared at the top and compare names read as 16-bit little-endian characters against one fixed
 * file name.
 */
#include "DemoReplies.h"

#include "ByteOrder.h"
#include "Protocol.h"

#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t NameCharBytes = 2;
constexpr size_t BareNameOffset = 4;
constexpr size_t CharSizeOffset = 4;
constexpr size_t NameLengthOffset = 8;
constexpr size_t ParamRequestHeadSize = 12;

QString SystemConfigName()
{
    return QStringLiteral("системной конфигурации.sub");
}

// The caller must have checked that 2 * chars bytes lie inside the payload; no bound is checked
// here.
QString ReadName(const uint8_t* p, size_t chars)
{
    QString name(static_cast<qsizetype>(chars), QChar());
    for (size_t i = 0; i < chars; ++i)
        name[static_cast<qsizetype>(i)] = QChar(le::GetU16(p + NameCharBytes * i));
    return name;
}

// In the client's layout the character size sits at 4 and must be 2, the name length in characters
// sits at 8, and the name starts at byte 12. The word at 0 is not looked at.
bool ClientRequestNamesSystemConfig(const uint8_t* payload, size_t size)
{
    if (size < ParamRequestHeadSize || le::GetI32(payload + CharSizeOffset) != NameCharBytes)
        return false;
    const int32_t length = le::GetI32(payload + NameLengthOffset);
    // The remainder is divided rather than the length multiplied, so a huge length cannot
    // overflow. For example, size 20 leaves 8 bytes: lengths up to 4 pass and 5 is refused.
    if (length < 0 ||
        static_cast<size_t>(length) > (size - ParamRequestHeadSize) / NameCharBytes)
        return false;
    const QString name = ReadName(payload + ParamRequestHeadSize, static_cast<size_t>(length));
    // Without a backslash lastIndexOf gives -1, so mid(0) compares the whole name. "a\b\name" is
    // compared as "name".
    return name.mid(name.lastIndexOf(u'\\') + 1) == SystemConfigName();
}

// In the other layout any four bytes are followed by the name, which fills the rest. An odd
// trailing byte is dropped by the division, so size 9 reads 2 characters.
bool BareNameIsSystemConfig(const uint8_t* payload, size_t size)
{
    if (size < BareNameOffset)
        return false;
    const size_t chars = (size - BareNameOffset) / NameCharBytes;
    return ReadName(payload + BareNameOffset, chars) == SystemConfigName();
}

// Advances at by 4 per word. The caller must size out so that every word fits.
void PutWords(std::vector<uint8_t>& out, size_t& at, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i, at += 4)
        le::PutU32(out.data() + at, value);
}

} // namespace

// The frame's length field is the payload plus ReplyLengthBias, where the payload is the 12-byte
// block header plus the data. For example, 1488 data bytes give a payload of 1500.
std::vector<uint8_t> BlockFrame(uint32_t code, int32_t station, int32_t blockCount,
                                int32_t blockIndex, const uint8_t* data, size_t size)
{
    const size_t payload = BlockHeaderSize + size;
    std::vector<uint8_t> frame(FrameHeaderSize + payload);
    uint8_t* p = frame.data();
    EncodeFrameHeader(
        TFrameHeader{ReplyMagic, 0, static_cast<uint32_t>(payload + ReplyLengthBias), code}, p);
    p += FrameHeaderSize;
    le::PutI32(p, station);
    le::PutI32(p + 4, blockCount);
    le::PutI32(p + 8, blockIndex);
    // Because the copy is skipped for size 0, data may be null for an empty block.
    if (size)
        std::memcpy(p + BlockHeaderSize, data, size);
    return frame;
}

bool LoadStationFile(const std::string& path, std::vector<uint8_t>& out)
{
    out.clear();
    // Non-blocking, so that opening a FIFO returns at once; fstat then turns
    // it away, and whatever sits at the path is judged by what was opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    // The checks run on the opened descriptor, so they judge the object actually read. A file that
    // grows after fstat is read only up to the size fstat saw.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 1 &&
              static_cast<uint64_t>(st.st_size) <= MaxStationFileBytes;
    if (ok) {
        const auto size = static_cast<size_t>(st.st_size);
        out.resize(size);
        size_t got = 0;
        // read may return fewer bytes than asked, so the loop runs until size bytes have arrived.
        // EINTR is retried. End of file or any other error stops the loop short, and the load then
        // fails.
        while (got < size) {
            const ssize_t n = ::read(fd, out.data() + got, size - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        ok = got == size;
    }
    ::close(fd);
    // A partial read never reaches the caller.
    if (!ok)
        out.clear();
    return ok;
}

bool AsksForSystemConfig(const uint8_t* payload, size_t size)
{
    return ClientRequestNamesSystemConfig(payload, size) || BareNameIsSystemConfig(payload, size);
}

// The words add up to 1 + 1 + 3 + 1 + 4 + 2 * 140 + 2 = 292 words, which is 1168 bytes, exactly
// SystemConfigReplySize, so every byte of out is written. A change in any count must keep this
// sum.
std::vector<uint8_t> SystemConfigReply()
{
    constexpr uint32_t FirstFloatBits = 0x34A00001u;
    constexpr uint32_t OneFloatBits = 0x3F800000u;
    constexpr uint32_t PairFirstWord = 0x30313233u; // the bytes "3210"
    constexpr uint32_t PairSecondWord = 0x00400000u;
    constexpr int Pairs = 140;

    std::vector<uint8_t> out(SystemConfigReplySize);
    size_t at = 0;
    PutWords(out, at, 0, 1);
    PutWords(out, at, 300, 1);
    PutWords(out, at, 5, 3);
    PutWords(out, at, FirstFloatBits, 1);
    PutWords(out, at, OneFloatBits, 4);
    for (int i = 0; i < Pairs; ++i) {
        PutWords(out, at, PairFirstWord, 1);
        PutWords(out, at, PairSecondWord, 1);
    }
    PutWords(out, at, 5, 2);
    return out;
}
