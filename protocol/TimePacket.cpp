/*
 * Builds the fixed 24-byte time request and reply packets and reads the fields of a reply.
 * MakePayload lays out the 16-byte payload, and MakeTimePacket wraps it in the 8-byte header and
 * fills in the check byte last.
 */
#include "TimePacket.h"

#include "ByteOrder.h"

#include <cstring>

namespace {
const uint8_t TimeRoute[3] = {0x00, 0xFF, 0x0C};

QByteArray MakePayload(uint8_t status, uint32_t function, uint32_t argument)
{
    // Bytes 12..15 are never written and stay 0.
    QByteArray payload(static_cast<qsizetype>(TimePayloadSize), '\0');
    auto* p = reinterpret_cast<uint8_t*>(payload.data());
    std::memcpy(p, TimeRoute, 3);
    p[3] = status;
    le::PutU32(p + 4, function);
    le::PutU32(p + 8, argument);
    return payload;
}
} // namespace

uint8_t XorOfBytes(const uint8_t* buffer, size_t first, size_t last)
{
    uint8_t x = 0;
    // first and last are both included, so last must lie inside buffer.
    for (size_t i = first; i <= last; ++i)
        x ^= buffer[i];
    return x;
}

QByteArray MakeTimePacket(const uint8_t* payload, size_t n)
{
    QByteArray packet(static_cast<qsizetype>(n + TimePacketHeaderSize), '\0');
    auto* p = reinterpret_cast<uint8_t*>(packet.data());
    le::PutU16(p, TimeMagic);
    // For the 16-byte payload this is 22: the packet less its two magic bytes.
    le::PutU16(p + 2, static_cast<uint16_t>(n + 6));
    p[5] = 0;
    p[6] = 0;
    p[7] = 1;
    if (n)
        std::memcpy(p + TimePacketHeaderSize, payload, n);
    // Computed only after the header bytes and payload are in place; with n = 16 it covers bytes
    // 5..23.
    p[4] = XorOfBytes(p, 5, n + 7);
    return packet;
}

QByteArray MakeTimeRequest()
{
    const QByteArray payload = MakePayload(0, TimeFunctionRequest, TimeArgument);
    return MakeTimePacket(reinterpret_cast<const uint8_t*>(payload.constData()), TimePayloadSize);
}

QByteArray MakeTimeReply(int32_t unixTime, uint8_t status)
{
    const QByteArray payload =
        MakePayload(status, TimeFunctionReply, static_cast<uint32_t>(unixTime));
    return MakeTimePacket(reinterpret_cast<const uint8_t*>(payload.constData()), TimePayloadSize);
}

TTimeReply DecodeTimeReply(const uint8_t* packet)
{
    TTimeReply r;
    // Payload offset 3 plus the 8-byte header gives 11; the function and the time follow at 12 and
    // 16.
    r.TimeStatus = packet[11];
    r.TimeFunction = le::GetU32(packet + 12);
    r.UnixTime = le::GetI32(packet + 16);
    return r;
}
