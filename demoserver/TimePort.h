#pragma once
// The reply of the time port: 24 bytes carrying the Cluster's Unix time, or -1
// while it cannot tell (a station tunes its generator).
#include <QByteArray>

#include <cstdint>

constexpr int TimePacketSize = 24;
constexpr int32_t UnknownTime = -1;

QByteArray EncodeTimeReply(int32_t unixTime);
