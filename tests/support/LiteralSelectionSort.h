#pragma once
// The station table's order as it was first written: a selection sort with
// swaps. Kept as the oracle the fast order is checked and measured against.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

inline std::vector<int> LiteralSelectionSort(const std::vector<int32_t>& keys, bool descending)
{
    std::vector<int> at(keys.size());
    for (size_t i = 0; i < at.size(); ++i)
        at[i] = static_cast<int>(i);
    for (size_t p = 0; p + 1 < at.size(); ++p) {
        size_t best = p;
        for (size_t q = p + 1; q < at.size(); ++q) {
            const int32_t kq = keys[static_cast<size_t>(at[q])];
            const int32_t kb = keys[static_cast<size_t>(at[best])];
            if (descending ? kq >= kb : kq < kb)
                best = q;
        }
        if (best != p)
            std::swap(at[p], at[best]);
    }
    return at;
}
