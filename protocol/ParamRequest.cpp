/*
 * Turns a parameter request head and its UTF-16 name into little-endian payload bytes and back.
 */
#include "ParamRequest.h"

#include "ByteOrder.h"

QByteArray EncodeParamRequest(const TParamRequest& request)
{
    const auto chars = static_cast<size_t>(request.SubsystemName.size());
    // The head takes 12 bytes and each name unit two more, so a 3-unit name gives 12 + 6 = 18
    // bytes.
    QByteArray out(static_cast<qsizetype>(ParamRequestHeadSize + 2 * chars), '\0');
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    le::PutI32(p, request.StationNumber);
    // CharSize always goes out as 2, whatever the request holds, which is the only value
    // DecodeParamRequest accepts.
    le::PutI32(p + 4, 2);
    le::PutI32(p + 8, static_cast<int32_t>(chars));
    for (size_t i = 0; i < chars; ++i)
        le::PutU16(p + ParamRequestHeadSize + 2 * i,
                   request.SubsystemName[static_cast<qsizetype>(i)].unicode());
    return out;
}

std::optional<TParamRequest> DecodeParamRequest(const uint8_t* payload, size_t size, size_t* used)
{
    if (!payload || size < ParamRequestHeadSize)
        return std::nullopt;
    TParamRequest r;
    r.StationNumber = le::GetI32(payload);
    r.CharSize = le::GetI32(payload + 4);
    const int32_t chars = le::GetI32(payload + 8);
    // Comparing chars with the remaining bytes halved avoids overflow in 2 * chars; an odd
    // trailing byte is left unread.
    if (r.CharSize != 2 || chars < 0 ||
        static_cast<size_t>(chars) > (size - ParamRequestHeadSize) / 2)
        return std::nullopt;
    r.SubsystemName.resize(chars);
    for (int32_t i = 0; i < chars; ++i)
        r.SubsystemName[i] = QChar(le::GetU16(payload + ParamRequestHeadSize + 2 * static_cast<size_t>(i)));
    // used tells a caller where the bytes after the name begin.
    if (used)
        *used = ParamRequestHeadSize + 2 * static_cast<size_t>(chars);
    return r;
}
