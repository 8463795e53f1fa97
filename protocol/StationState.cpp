/*
 * Implements the out-of-line members of TStationState and the kind checks on its first eight
 * bytes. The kind checks share the seven-byte prefix "xr5  34" and differ only in what they demand
 * of byte 7.
 */
#include "StationState.h"

#include <algorithm>
#include <cstring>

TStationState TStationState::FromBytes(const uint8_t* data)
{
    TStationState s;
    std::memcpy(s.bytes_.data(), data, Size);
    return s;
}

QByteArray TStationState::TypeTag() const
{
    // All eight bytes come back, trailing zeros included.
    return QByteArray(reinterpret_cast<const char*>(bytes_.data() + offTypeTag), 8);
}

void TStationState::SetTypeTag(const QByteArray& tag)
{
    // Clearing first means a shorter tag leaves zeros behind, not the tail of the old tag.
    std::fill_n(bytes_.begin() + offTypeTag, 8, uint8_t{0});
    std::memcpy(bytes_.data() + offTypeTag, tag.constData(),
                std::min<size_t>(8, static_cast<size_t>(tag.size())));
}

bool TStationState::LastStateValid() const
{
    return std::all_of(bytes_.begin() + offLastStateStars, bytes_.begin() + offLastStateStars + 5,
                       [](uint8_t b) { return b == '*'; });
}

void TStationState::SetLastStateStars(bool valid)
{
    // Writing zeros when valid is false makes LastStateValid fail.
    std::fill_n(bytes_.begin() + offLastStateStars, 5, valid ? uint8_t{'*'} : uint8_t{0});
}

namespace TypeTag {

namespace {
constexpr char Xr534[] = "xr5  34";
bool HasPrefix(const TStationState& s) { return std::memcmp(s.Data(), Xr534, 7) == 0; }
} // namespace

bool IsCatalogueLayoutA(const TStationState& s)
{
    // Unlike HasPrefix, this also compares byte 7 with the eighth character of the string.
    return std::memcmp(s.Data(), "xr5  341", 8) == 0;
}

bool IsSystemErrorTableA(const TStationState& s)
{
    return HasPrefix(s) && s.Data()[7] == 0;
}

bool IsXr534Family(const TStationState& s)
{
    return HasPrefix(s);
}

QString KindFolderName(const TStationState& s)
{
    uint64_t v = 0;
    for (int i = 0; i < 7; ++i)
        v |= static_cast<uint64_t>(s.Data()[i]) << (8 * i);
    return QStringLiteral("%1").arg(v, 16, 16, QLatin1Char('0')).toUpper();
}

} // namespace TypeTag
