// The catalogue, file-data and parameter replies report only a refusal so
// far; their contents are not taken yet.
#include "ReplyHandlers.h"

#include "Protocol.h"

std::optional<int32_t> OnCatalogueBlock(int, int32_t length, const uint8_t* payload)
{
    if (length > 0 && IsRefusal(rplCatalogueBlock, payload, static_cast<size_t>(length)))
        return rsRefused;
    return std::nullopt;
}

std::optional<int32_t> OnFileChunk(int, int32_t length, const uint8_t* payload)
{
    if (length > 0 && IsRefusal(rplFileChunk, payload, static_cast<size_t>(length)))
        return rsRefused;
    return std::nullopt;
}

std::optional<int32_t> OnParamValues(int, int32_t length, const uint8_t* payload)
{
    if (length > 0 && IsRefusal(rplParamValues, payload, static_cast<size_t>(length)))
        return rsRefused;
    return std::nullopt;
}

std::optional<int32_t> OnParamWriteAck(int, int32_t, const uint8_t*)
{
    return std::nullopt;
}
