#pragma once
// A values reply laid out by the test kind's "системной конфигурации.sub", as
// the demo Cluster sends it: five counters (300 s of work), the ADC step, the
// four gains 1, a memory map of 140 pairs, a period of 5 and four bytes that
// no row reads.
#include "ByteOrder.h"

#include <QByteArray>

inline constexpr int SystemConfigBlockSize = 1168;

inline QByteArray SystemConfigBlock()
{
    QByteArray block(SystemConfigBlockSize, '\0');
    auto* p = reinterpret_cast<uint8_t*>(block.data());
    const uint32_t head[] = {0, 300, 5, 5, 5, 0x34A00001};
    for (int i = 0; i < 6; ++i)
        le::PutU32(p + 4 * i, head[i]);
    for (int i = 0; i < 4; ++i)
        le::Put<float>(p + 24 + 4 * i, 1.0f);
    for (int i = 0; i < 140; ++i) {
        le::PutU32(p + 40 + 8 * i, 0x30313233);
        le::PutU32(p + 44 + 8 * i, 0x00400000);
    }
    le::PutU32(p + 1160, 5);
    le::PutU32(p + 1164, 5);
    return block;
}
