// Catalogue and file-data blocks as a Cluster might send them: the input is a
// sequence of blocks, each a 16-bit length and that many payload bytes. They
// are stored as one request's answer, joined and turned into file slots and
// their texts. The stored blocks stay within their limits, the join holds
// only stored data, and no step reads past a block.
#include "CatalogueData.h"

#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<QByteArray> blocks;
    uint32_t count = 0;
    size_t at = 0;
    int32_t requested = 0;
    bool first = true;
    while (at + 2 <= size) {
        const size_t n = std::min<size_t>(data[at] | (data[at + 1] << 8), size - at - 2);
        at += 2;
        std::unique_ptr<uint8_t[]> payload(new uint8_t[n ? n : 1]);
        if (n)
            std::memcpy(payload.get(), data + at, n);
        at += n;
        const auto status = StoreCatalogueBlock(blocks, count, n ? payload.get() : nullptr, n);
        if (status && first && n >= 4) {
            std::memcpy(&requested, payload.get(), 4);
            first = false;
        }
        if (n >= 12) {
            int32_t index, chunks;
            std::memcpy(&chunks, payload.get() + 4, 4);
            std::memcpy(&index, payload.get() + 8, 4);
            const int position = FileChunkBarPosition(120, index, chunks);
            if (!FileChunkCompletes(index, chunks) && (position < 0 || position > 120))
                abort();
        }
    }
    if (blocks.size() > CatalogueBlockLimit)
        abort();
    size_t stored = 0;
    for (const auto& b : blocks)
        stored += static_cast<size_t>(b.size());
    if (stored > CatalogueByteLimit)
        abort();
    const TCatalogueJoin j = JoinCatalogueBlocks(blocks, count, requested);
    if (static_cast<size_t>(j.Catalogue.size()) > stored)
        abort();
    for (bool layoutA : {false, true}) {
        for (const TFileSlot& s : CatalogueSlots(j.Catalogue, layoutA, requested)) {
            if (!(FileEndDay(s) <= LastCatalogueDay) || FileLengthDays(s) < 0)
                abort();
            FileSlotText(&s);
        }
    }
    return 0;
}
