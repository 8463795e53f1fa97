#pragma once
// The station table's rows under the view: one row per station of RackList,
// its texts made when the station changes, and the filter and order on top.
// The view never reaches RackList; a rebuild changes rows in place, so the
// view's selection stays with its stations.
#include "StationCells.h"
#include "StationState.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

struct TStationRow {
    int RackIdx = 0;
    TStationState State;
    TStationCells Cells;
    // Place in the entry list of the last rebuild (Cluster order, then the
    // Cluster's station order): the order's ties are decided by it.
    int ListPos = 0;
};

// One entry of the rebuild's list.
struct TStationEntry {
    int RackIdx = 0;
    const TStationState* State = nullptr;
};

class TStationTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TStationTableModel(QObject* parent = nullptr);

    void SetHeader(const QStringList& header) { header_ = header; }

    // Brings the rows in line with the entries: rows of stations that are gone
    // are removed, new stations appended, and only stations whose record
    // changed are formatted again. Returns whether any row came, went or
    // changed.
    bool Rebuild(const std::vector<TStationEntry>& entries);

    const TStationRow& Row(int row) const { return rows_[static_cast<size_t>(row)]; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<TStationRow> rows_;
    QStringList header_;
};

// The filter controls' values, read once per rebuild.
struct TStationFilter {
    int32_t NumberFrom = 1;
    int32_t NumberTo = INT32_MAX;
    std::vector<bool> Racks; // by Cluster index; a Cluster past the end is hidden
    std::array<bool, 3> Charge{true, true, true};
    std::array<bool, 3> Pressure{true, true, true};
    std::array<bool, 3> FreeMem{true, true, true};
    int32_t ClockFrom = -100000;
    int32_t ClockTo = 100000;
    std::array<bool, 10> State{true, true, true, true, true, true, true, true, true, true};
    // Test and tuning items count only at the developer level.
    bool TestAndTuning = false;

    bool Accepts(const TStationState& s, int rackIndex) const;
    bool operator==(const TStationFilter&) const = default;
};

class TStationTableProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TStationTableProxy(QObject* parent = nullptr);

    // Takes the filter and the order for the next invalidate().
    void SetFilter(TStationFilter filter) { filter_ = std::move(filter); }
    // rank[ListPos] = place of that entry in the order.
    void SetRank(std::vector<int> rank) { rank_ = std::move(rank); }
    // Nothing to redo: the rows already stand under this filter and order.
    bool Same(const TStationFilter& filter, const std::vector<int>& rank) const
    {
        return filter == filter_ && rank == rank_;
    }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    const TStationTableModel* Source() const;
    TStationFilter filter_;
    std::vector<int> rank_;
};
