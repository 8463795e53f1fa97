#include "TimePort.h"

#include "ByteOrder.h"

namespace {
constexpr uint16_t TimeMagic = 0x55AA;
constexpr uint32_t TimeReplyFunction = 0x8D; // the request's 0x0D with bit 7 set
constexpr int CheckByteOffset = 4;
} // namespace

QByteArray EncodeTimeReply(int32_t unixTime)
{
    QByteArray packet(TimePacketSize, '\0');
    auto* p = reinterpret_cast<uint8_t*>(packet.data());
    le::PutU16(p, TimeMagic);
    le::PutU16(p + 2, TimePacketSize - 2);
    p[7] = 1;
    p[8] = 0x00; // route 00 FF 0C
    p[9] = 0xFF;
    p[10] = 0x0C;
    p[11] = 0; // status: the demo never reports a fault
    le::PutU32(p + 12, TimeReplyFunction);
    le::PutI32(p + 16, unixTime);
    // A damage check over everything after it; nobody verifies it.
    uint8_t check = 0;
    for (int i = CheckByteOffset + 1; i < TimePacketSize; ++i)
        check ^= p[i];
    p[CheckByteOffset] = check;
    return packet;
}
