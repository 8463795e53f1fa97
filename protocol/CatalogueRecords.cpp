/*
 * Writes and reads the 12-byte block header as three little-endian 32-bit integers: station
 * number, block count and block index.
 */
#include "CatalogueRecords.h"

#include "ByteOrder.h"

void EncodeBlockHeader(const TBlockHeader& header, uint8_t* out)
{
    le::PutI32(out, header.StationNumber);
    le::PutI32(out + 4, header.BlockCount);
    le::PutI32(out + 8, header.BlockIndex);
}

std::optional<TBlockHeader> DecodeBlockHeader(const uint8_t* payload, size_t size)
{
    // Any payload bytes past the header are ignored here.
    if (!payload || size < BlockHeaderSize)
        return std::nullopt;
    return TBlockHeader{le::GetI32(payload), le::GetI32(payload + 4), le::GetI32(payload + 8)};
}
