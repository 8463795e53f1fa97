#pragma once
// One recorder channel's settings in the form the channel boxes and
// settings_StD.ini use: the two gains are list indexes 0..6, 0xFF for none.
// Read and written byte by byte at its offsets.

#include <array>
#include <cstdint>

constexpr int ChannelCount = 16;
constexpr int ChannelRecordSize = 5;
// An index byte with no list item selected; as Use in a saved copy: no
// record saved for that channel.
constexpr uint8_t NoIndex = 0xFF;

struct TChannelRecord {
    uint8_t Use = 0;
    uint8_t Kpga = 0;
    uint8_t Kpreamp = 0;
    uint8_t Mode = 0;
    uint8_t PreampOn = 0;

    bool operator==(const TChannelRecord&) const = default;
};

// Offsets inside the five bytes.
enum TChannelRecordOffset : int {
    crUse = 0,
    crKpga = 1,
    crKpreamp = 2,
    crMode = 3,
    crPreampOn = 4,
};

TChannelRecord ReadChannelRecord(const uint8_t* p);
void WriteChannelRecord(uint8_t* p, const TChannelRecord& record);

using TChannelRecords = std::array<TChannelRecord, ChannelCount>;

// The preamplifier gains a channel offers: byte k * 16 + c is gain index k on
// channel c, 0xFF where that gain is not available.
using TPreampGainTable = std::array<uint8_t, ChannelCount * ChannelCount>;
