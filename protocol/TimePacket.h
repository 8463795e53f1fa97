#pragma once
// The 24-byte packets of a Cluster's time server.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

constexpr uint16_t TimeMagic = 0x55AA; // bytes AA 55
constexpr size_t TimePacketSize = 24;
constexpr size_t TimePacketHeaderSize = 8;
constexpr size_t TimePayloadSize = TimePacketSize - TimePacketHeaderSize;
constexpr uint32_t TimeFunctionRequest = 0x0D;
constexpr uint32_t TimeFunctionReply = 0x8D; // the request's function with bit 7 set
constexpr uint32_t TimeArgument = 2;
constexpr int32_t TimeUnknown = -1; // the time server cannot tell the time

// The XOR of bytes first..last, both included.
uint8_t XorOfBytes(const uint8_t* buffer, size_t first, size_t last);

// A packet of n + 8 bytes: header (magic, Length = n + 6, check byte, 0, 0, 1)
// and the payload. The check byte covers offset 5 to the end; it is a damage
// mark that neither side checks.
QByteArray MakeTimePacket(const uint8_t* payload, size_t n);

// The client's request: always the same 24 bytes.
QByteArray MakeTimeRequest();

// The time server's answer.
QByteArray MakeTimeReply(int32_t unixTime, uint8_t status = 0);

struct TTimeReply {
    uint8_t TimeStatus = 0; // 0: the time is good
    uint32_t TimeFunction = 0;
    int32_t UnixTime = TimeUnknown;
};

// Reads the fields of a reply from its first 24 bytes; magic, length, check
// byte and function are not examined.
TTimeReply DecodeTimeReply(const uint8_t* packet);
