#pragma once
// The head of both parameter requests: the station and the parameter file,
// named as the kind folder's digits, "\" and the file name.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

struct TParamRequest {
    int32_t StationNumber = 0;
    int32_t CharSize = 2; // bytes per character of the name
    QString SubsystemName; // NameLength is its length in UTF-16 units
};
constexpr size_t ParamRequestHeadSize = 12;

// The name goes as UTF-16LE units without a terminator; a "\" in it stays a
// "\" (5C 00), whatever separator the files on disk use.
QByteArray EncodeParamRequest(const TParamRequest& request);
// The request and the number of bytes it took. Nothing when the head is cut
// short, CharSize is not 2 or the name runs past the payload.
std::optional<TParamRequest> DecodeParamRequest(const uint8_t* payload, size_t size,
                                                size_t* used = nullptr);

// The write acknowledgement: 1 when the station took the values.
constexpr int32_t ParamWriteTaken = 1;
