/*
 * Maps the fourteen sort buttons to keys and directions, reads a station's key field, and
 * reproduces the table's selection-sort-with-swaps order with a segment tree. SelectionSortOrder
 * builds a TPickTree over the permutation at, asks it for the winner of the unsorted tail at each
 * place, swaps that position in and refreshes the two changed leaves, which takes O(n log n)
 * instead of the scan's O(n²). The tree keeps references to keys and at, so it sees each swap as
 * soon as Update is called.
 */
#include "StationRank.h"

#include <algorithm>

TSortKey SortButtonKey(int button)
{
    static constexpr TSortKey keys[] = {TSortKey::Number,     TSortKey::Rack,    TSortKey::Charge,
                                        TSortKey::Pressure,   TSortKey::ClockError,
                                        TSortKey::FreeMem,    TSortKey::Files};
    // Buttons come in pairs per key: button 5 gives 5 / 2 = 2, Charge, and being odd it descends;
    // an id outside 0..13 is clamped first, so -1 reads as Number.
    return keys[std::clamp(button, 0, SortButtonCount - 1) / 2];
}

bool SortButtonDescending(int button)
{
    return button % 2 == 1;
}

int32_t SortKeyValue(const TStationState& s, int rackIndex, TSortKey key)
{
    switch (key) {
    case TSortKey::Number: return s.StationNumber();
    case TSortKey::Rack: return rackIndex;
    case TSortKey::Charge: return s.ChargeLevel();
    case TSortKey::Pressure: return s.Pressure();
    case TSortKey::ClockError: return s.ClockError();
    case TSortKey::FreeMem: return s.FreeMemory();
    case TSortKey::Files: return s.FileCount();
    }
    // Reached only for a value outside the enumeration.
    return 0;
}

namespace {

// A segment tree over the positions of the array being sorted; each node
// holds the position that the selection scan would pick within its span.
class TPickTree {
public:
    TPickTree(const std::vector<int32_t>& keys, const std::vector<int>& at, bool descending)
        : keys_(keys), at_(at), descending_(descending)
    {
        const int n = static_cast<int>(at.size());
        // Rounds up to the next power of two at least n: n = 5 gives 8, and leaves 5..7 keep -1,
        // which Pick treats as absent.
        while (size_ < n)
            size_ *= 2;
        tree_.assign(static_cast<size_t>(2 * size_), -1);
        for (int p = 0; p < n; ++p)
            tree_[static_cast<size_t>(size_ + p)] = p;
        for (int i = size_ - 1; i >= 1; --i)
            tree_[static_cast<size_t>(i)] = Pick(tree_[2 * static_cast<size_t>(i)],
                                                 tree_[2 * static_cast<size_t>(i) + 1]);
    }

    // The position at the other's left wins ties ascending and loses them
    // descending, as the scan's < and >= do.
    int Pick(int left, int right) const
    {
        if (left < 0)
            return right;
        if (right < 0)
            return left;
        const int32_t a = keys_[static_cast<size_t>(at_[static_cast<size_t>(left)])];
        const int32_t b = keys_[static_cast<size_t>(at_[static_cast<size_t>(right)])];
        if (descending_)
            return b >= a ? right : left;
        return b < a ? right : left;
    }

    void Update(int p)
    {
        // Starts at the leaf's parent: the leaf always holds p itself, and only the key that at
        // now maps p to has changed.
        size_t i = static_cast<size_t>(size_ + p) / 2;
        for (; i >= 1; i /= 2)
            tree_[i] = Pick(tree_[2 * i], tree_[2 * i + 1]);
    }

    // Pick over positions [from, n).
    int PickFrom(int from) const
    {
        int leftAcc = -1;
        int rightAcc = -1;
        size_t lo = static_cast<size_t>(size_ + from);
        size_t hi = static_cast<size_t>(2 * size_); // exclusive
        // A bottom-up range query over leaves [size_ + from, 2 * size_); left-side nodes are
        // folded in from the left and right-side ones from the right, so positions keep their
        // order and Pick's tie rule still holds across the range.
        while (lo < hi) {
            if (lo & 1)
                leftAcc = Pick(leftAcc, tree_[lo++]);
            if (hi & 1)
                rightAcc = Pick(tree_[--hi], rightAcc);
            lo /= 2;
            hi /= 2;
        }
        return Pick(leftAcc, rightAcc);
    }

private:
    const std::vector<int32_t>& keys_;
    const std::vector<int>& at_;
    bool descending_;
    int size_ = 1;
    std::vector<int> tree_;
};

} // namespace

std::vector<int> SelectionSortOrder(const std::vector<int32_t>& keys, bool descending)
{
    const int n = static_cast<int>(keys.size());
    std::vector<int> at(static_cast<size_t>(n));
    for (int p = 0; p < n; ++p)
        at[static_cast<size_t>(p)] = p;
    if (n < 2)
        return at;
    TPickTree tree(keys, at, descending);
    // The last place needs no pick, since one position remains.
    for (int p = 0; p < n - 1; ++p) {
        const int best = tree.PickFrom(p);
        // A swap changes the key seen at both leaves, so both paths to the root are recomputed; no
        // swap leaves the tree as it was.
        if (best != p) {
            std::swap(at[static_cast<size_t>(p)], at[static_cast<size_t>(best)]);
            tree.Update(p);
            tree.Update(best);
        }
    }
    return at;
}
