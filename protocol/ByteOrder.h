/*
 * Reads and writes integers byte by byte in little-endian order, whatever the host order. Floating
 * values travel as their bit pattern through an unsigned integer of the same size. No bounds are
 * checked: the pointer must have sizeof(T) bytes available.
 */
#pragma once
// Little-endian field access at byte offsets. Wire records are packed with
// fields at odd offsets, so they are never read by casting a struct over a
// buffer.
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace le {

template <typename T>
inline T Get(const uint8_t* p)
{
    static_assert(std::is_trivially_copyable_v<T>);
    if constexpr (std::is_floating_point_v<T>) {
        using U = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;
        U u = Get<U>(p);
        T v;
        std::memcpy(&v, &u, sizeof v);
        return v;
    } else {
        using U = std::make_unsigned_t<T>;
        U v = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            v |= static_cast<U>(static_cast<U>(p[i]) << (8 * i));
        // Signed types are assembled as unsigned, so the shifts cannot overflow. Converting back
        // gives the two's-complement value, so FF FF FF FF read as int32 gives -1.
        return static_cast<T>(v);
    }
}

template <typename T>
inline void Put(uint8_t* p, T value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    if constexpr (std::is_floating_point_v<T>) {
        using U = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;
        U u;
        std::memcpy(&u, &value, sizeof u);
        Put<U>(p, u);
    } else {
        using U = std::make_unsigned_t<T>;
        // A negative value is written in two's complement: -2 as int32 becomes FE FF FF FF.
        U v = static_cast<U>(value);
        for (size_t i = 0; i < sizeof(T); ++i)
            p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

inline int32_t GetI32(const uint8_t* p) { return Get<int32_t>(p); }
inline uint32_t GetU32(const uint8_t* p) { return Get<uint32_t>(p); }
inline uint16_t GetU16(const uint8_t* p) { return Get<uint16_t>(p); }
inline void PutI32(uint8_t* p, int32_t v) { Put<int32_t>(p, v); }
inline void PutU32(uint8_t* p, uint32_t v) { Put<uint32_t>(p, v); }
inline void PutU16(uint8_t* p, uint16_t v) { Put<uint16_t>(p, v); }

} // namespace le
