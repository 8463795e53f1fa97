#pragma once
// The blocks in which a Cluster sends a station's catalogue and file data,
// and the 256-byte catalogue entry in its two layouts.
#include <cstddef>
#include <cstdint>
#include <optional>

struct TBlockHeader {
    int32_t StationNumber = 0;
    int32_t BlockCount = 0;
    int32_t BlockIndex = 0;
};
constexpr size_t BlockHeaderSize = 12;

void EncodeBlockHeader(const TBlockHeader& header, uint8_t* out);
// Nothing for a payload shorter than the header.
std::optional<TBlockHeader> DecodeBlockHeader(const uint8_t* payload, size_t size);

constexpr size_t CatalogueEntrySize = 256;

// Layout A (kind "xr5  341"): Valid says whether the slot holds a file.
enum TCatalogueLayoutA : size_t {
    caFirstSample = 16, // i64
    caLastSample = 24,  // i64
    caRate = 44,        // u32, Hz
    caStartTime = 48,   // u32, Unix seconds
    caStopTime = 52,    // u32, -1 none
    caValid = 124,      // i32, non-zero: the file exists
};

// Layout B (every other kind): the u32 at 0 is 0xFFFFFFFF for an empty slot.
enum TCatalogueLayoutB : size_t {
    cbPresence = 0,     // u32
    cbFirstSample = 32, // i64
    cbLastSample = 40,  // i64
    cbStartTime = 76,   // u32
    cbRate = 80,        // u32
};
constexpr uint32_t CatalogueEmptySlot = 0xFFFFFFFF;
