#pragma once
// The channel records in the form the channel boxes and settings_StD.ini use:
// the two gains are list indexes 0..6, 0xFF for none. The record and its
// byte layout are the wire's (OperationPayloads.h).
#include "OperationPayloads.h"

#include <array>
#include <cstdint>

constexpr int ChannelCount = StartRecordChannels;
// An index byte with no list item selected; as Use in a saved copy: no
// record saved for that channel.
constexpr uint8_t NoIndex = 0xFF;

// Offsets inside the five bytes.
enum TChannelRecordOffset : int {
    crUse = 0,
    crKpga = 1,
    crKpreamp = 2,
    crMode = 3,
    crPreampOn = 4,
};

using TChannelRecords = std::array<TChannelRecord, ChannelCount>;

// The preamplifier gains a channel offers: byte k * 16 + c is gain index k on
// channel c, 0xFF where that gain is not available.
using TPreampGainTable = std::array<uint8_t, ChannelCount * ChannelCount>;
