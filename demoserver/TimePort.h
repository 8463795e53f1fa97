#pragma once
// The reply of the time port: 24 bytes carrying the Cluster's Unix time, or -1
// while it cannot tell (a station tunes its generator).
#include "TimePacket.h"

#include <QByteArray>

#include <cstdint>

constexpr int32_t UnknownTime = TimeUnknown;

// The demo never reports a fault: the status is always 0.
inline QByteArray EncodeTimeReply(int32_t unixTime) { return MakeTimeReply(unixTime, 0); }
