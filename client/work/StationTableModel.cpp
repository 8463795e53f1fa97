/*
 * Keeps the station table's rows in step with a fresh entry list, and filters and orders them
 * through a proxy. Rebuild pairs the current rows with entries, removes unmatched rows in
 * contiguous blocks, refreshes the state and cell texts of rows whose record changed, then appends
 * the unpaired entries, emitting the model signals for each step so a view keeps its selection on
 * the same stations. The proxy accepts rows through TStationFilter and sorts them by a rank array
 * indexed by each row's ListPos, which Rebuild sets; filter and rank must both be set before
 * invalidate.
 */
#include "StationTableModel.h"

#include "StationBands.h"

#include <cstring>
#include <unordered_map>

namespace {

struct TKey {
    int Rack;
    int32_t Number;
    bool operator==(const TKey& o) const { return Rack == o.Rack && Number == o.Number; }
};

struct TKeyHash {
    size_t operator()(const TKey& k) const
    {
        // The Cluster goes in the high 32 bits and the number's bits in the low 32; the cast to
        // uint32_t keeps a negative number from sign-extending over the Cluster bits, so distinct
        // pairs give distinct 64-bit values.
        return std::hash<int64_t>()((static_cast<int64_t>(k.Rack) << 32) ^
                                    static_cast<uint32_t>(k.Number));
    }
};

} // namespace

TStationTableModel::TStationTableModel(QObject* parent) : QAbstractTableModel(parent) {}

bool TStationTableModel::Rebuild(const std::vector<TStationEntry>& entries)
{
    // Each row takes its entry; the rows left without one are the stations
    // gone. Between replies the list mostly stands as it was: row r is entry r.
    std::vector<int> entryOfRow(rows_.size(), -1);
    std::vector<bool> entryTaken(entries.size(), false);
    // The fast path: equal length and every row's (Cluster, number) matching the entry at its
    // index, checked row by row until the first mismatch.
    bool inPlace = rows_.size() == entries.size();
    for (size_t r = 0; inPlace && r < rows_.size(); ++r)
        inPlace = rows_[r].RackIdx == entries[r].RackIdx &&
                  rows_[r].State.StationNumber() == entries[r].State->StationNumber();
    if (inPlace) {
        for (size_t r = 0; r < rows_.size(); ++r)
            entryOfRow[r] = static_cast<int>(r);
        entryTaken.assign(entries.size(), true);
    } else {
        // A station is its (Cluster, number); a number twice in one Cluster
        // pairs its rows in order.
        std::unordered_map<TKey, std::vector<int>, TKeyHash> wanted;
        wanted.reserve(entries.size());
        // Indexes are pushed in reverse so back() yields the lowest one still free: with entries 4
        // and 9 sharing a key, the first matching row takes 4 and the next one 9.
        for (int e = static_cast<int>(entries.size()) - 1; e >= 0; --e) {
            const TStationEntry& entry = entries[static_cast<size_t>(e)];
            wanted[{entry.RackIdx, entry.State->StationNumber()}].push_back(e);
        }
        for (size_t r = 0; r < rows_.size(); ++r) {
            auto it = wanted.find({rows_[r].RackIdx, rows_[r].State.StationNumber()});
            // A row whose key is absent, or whose duplicates are used up, keeps -1 and is removed
            // below.
            if (it == wanted.end() || it->second.empty())
                continue;
            entryOfRow[r] = it->second.back();
            it->second.pop_back();
            entryTaken[static_cast<size_t>(entryOfRow[r])] = true;
        }
    }

    bool changed = false;
    // Walks upward and removes each run of unmatched rows with one begin/endRemoveRows pair;
    // removing from the bottom keeps the indexes of the rows not yet visited valid. Unmatched rows
    // 2, 3 and 6 are removed as 6..6, then 2..3.
    for (int r = static_cast<int>(rows_.size()) - 1; r >= 0;) {
        if (entryOfRow[static_cast<size_t>(r)] >= 0) {
            --r;
            continue;
        }
        int first = r;
        while (first > 0 && entryOfRow[static_cast<size_t>(first - 1)] < 0)
            --first;
        beginRemoveRows(QModelIndex(), first, r);
        rows_.erase(rows_.begin() + first, rows_.begin() + r + 1);
        // Shrunk with rows_, so both stay indexed by the same row.
        entryOfRow.erase(entryOfRow.begin() + first, entryOfRow.begin() + r + 1);
        endRemoveRows();
        changed = true;
        r = first - 1;
    }

    int firstChanged = -1;
    int lastChanged = -1;
    // Every remaining row now has an entry. ListPos is refreshed even for unchanged rows, because
    // the proxy's rank lookup and its ties depend on it.
    for (size_t r = 0; r < rows_.size(); ++r) {
        TStationRow& row = rows_[r];
        const TStationEntry& entry = entries[static_cast<size_t>(entryOfRow[r])];
        row.ListPos = entryOfRow[r];
        if (row.State == *entry.State)
            continue;
        row.State = *entry.State;
        // Cell texts are formatted again only for rows whose state compares unequal.
        row.Cells = StationCells(row.State, row.RackIdx);
        if (firstChanged < 0)
            firstChanged = static_cast<int>(r);
        lastChanged = static_cast<int>(r);
    }
    if (firstChanged >= 0) {
        // One signal spans the first to the last changed row, unchanged rows between them
        // included.
        emit dataChanged(index(firstChanged, 0), index(lastChanged, StationColumnCount - 1),
                         {Qt::DisplayRole});
        changed = true;
    }

    std::vector<int> added;
    // Entries paired with no row are new stations; they are appended in entry order after the kept
    // rows.
    for (size_t e = 0; e < entries.size(); ++e)
        if (!entryTaken[e])
            added.push_back(static_cast<int>(e));
    if (!added.empty()) {
        const int first = static_cast<int>(rows_.size());
        beginInsertRows(QModelIndex(), first, first + static_cast<int>(added.size()) - 1);
        for (int e : added) {
            TStationRow row;
            row.RackIdx = entries[static_cast<size_t>(e)].RackIdx;
            row.State = *entries[static_cast<size_t>(e)].State;
            row.Cells = StationCells(row.State, row.RackIdx);
            row.ListPos = e;
            rows_.push_back(std::move(row));
        }
        endInsertRows();
        changed = true;
    }
    // True only when rows were removed, changed state or were added; a ListPos change alone does
    // not count.
    return changed;
}

int TStationTableModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TStationTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : StationColumnCount;
}

QVariant TStationTableModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount() ||
        index.column() >= StationColumnCount)
        return QVariant();
    return rows_[static_cast<size_t>(index.row())].Cells[static_cast<size_t>(index.column())];
}

QVariant TStationTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return QVariant();
    // A section outside the header list gives no text.
    return section >= 0 && section < header_.size() ? header_[section] : QVariant();
}

bool TStationFilter::Accepts(const TStationState& s, int rackIndex) const
{
    const int32_t number = s.StationNumber();
    // Both ends of the number range are inclusive.
    if (number < NumberFrom || NumberTo < number)
        return false;
    // A Cluster index outside the Racks list is rejected just as an unchecked one is.
    if (rackIndex < 0 || rackIndex >= static_cast<int>(Racks.size()) ||
        !Racks[static_cast<size_t>(rackIndex)])
        return false;
    // The band functions map a value to an index into the three-entry band arrays.
    if (!Charge[ChargeBand(s.ChargeLevel())] || !Pressure[PressureBand(s.Pressure())])
        return false;
    const int64_t clock = ClockErrorMagnitude(s.ClockError());
    if (clock < ClockFrom || ClockTo < clock)
        return false;
    if (!FreeMem[FreeMemBand(s.FreeMemory())])
        return false;
    // State holds five yes/no pairs: 0/1 charging, 2/3 recording, 4/5 downloading, 6/7 test, 8/9
    // generator tuning; a station passes a pair only if the item for its side is checked.
    if (!State[s.Charging() != 0 ? 0 : 1])
        return false;
    const int8_t rec = s.RecordingState();
    // When a recording state counts as neither recording nor not recording, items 2 and 3 do not
    // affect it.
    if ((FilterRecording(rec) && !State[2]) || (FilterNotRecording(rec) && !State[3]))
        return false;
    if (!State[s.Downloading() != 0 ? 4 : 5])
        return false;
    // Without TestAndTuning, items 6 to 9 are ignored whatever their check state.
    if (TestAndTuning) {
        if (!State[StationTesting(s) ? 6 : 7] || !State[GeneratorTuning(s) ? 8 : 9])
            return false;
    }
    return true;
}

TStationTableProxy::TStationTableProxy(QObject* parent) : QSortFilterProxyModel(parent)
{
    // One invalidate per rebuild, not a re-sort per changed row.
    setDynamicSortFilter(false);
}

const TStationTableModel* TStationTableProxy::Source() const
{
    return static_cast<const TStationTableModel*>(sourceModel());
}

bool TStationTableProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    const TStationRow& row = Source()->Row(sourceRow);
    return filter_.Accepts(row.State, row.RackIdx);
}

bool TStationTableProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const auto place = [this](const QModelIndex& i) {
        const size_t pos = static_cast<size_t>(Source()->Row(i.row()).ListPos);
        // Place from the rank of the row's entry; a ListPos past rank_ falls back to the ListPos
        // itself.
        return pos < rank_.size() ? rank_[pos] : static_cast<int>(pos);
    };
    return place(left) < place(right);
}
