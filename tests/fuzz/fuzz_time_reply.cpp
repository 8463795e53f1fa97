// The time server's 24-byte replies as the client reads them: any bytes, one
// window of a reply at a time, each in a buffer of exactly its size. A reply
// made again from the fields read must read back to the same fields, and a
// packet of any payload must carry the length and check byte its header
// promises.
#include "TimePacket.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (size_t off = 0; off + TimePacketSize <= size; off += TimePacketSize) {
        std::unique_ptr<uint8_t[]> window(new uint8_t[TimePacketSize]);
        std::memcpy(window.get(), data + off, TimePacketSize);
        const TTimeReply r = DecodeTimeReply(window.get());
        const QByteArray again = MakeTimeReply(r.UnixTime, r.TimeStatus);
        if (static_cast<size_t>(again.size()) != TimePacketSize)
            abort();
        const TTimeReply back = DecodeTimeReply(reinterpret_cast<const uint8_t*>(again.constData()));
        if (back.UnixTime != r.UnixTime || back.TimeStatus != r.TimeStatus ||
            back.TimeFunction != TimeFunctionReply)
            abort();
    }

    // Every payload the packet maker can be given, the empty one included.
    const size_t n = std::min<size_t>(size, 0xFFFF - 6);
    std::unique_ptr<uint8_t[]> payload(new uint8_t[n]);
    if (n)
        std::memcpy(payload.get(), data, n);
    const QByteArray packet = MakeTimePacket(payload.get(), n);
    const auto* p = reinterpret_cast<const uint8_t*>(packet.constData());
    if (static_cast<size_t>(packet.size()) != n + TimePacketHeaderSize ||
        (p[0] | p[1] << 8) != TimeMagic || static_cast<size_t>(p[2] | p[3] << 8) != n + 6 ||
        XorOfBytes(p, 4, n + 7) != 0)
        abort();
    return 0;
}
