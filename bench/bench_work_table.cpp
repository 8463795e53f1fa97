// The station table's rebuild, its order and the criteria selection, at a
// rack's worth of stations and at a hundred racks' worth.
#include "WidgetBenchmarkMain.h"
#include "LiteralSelectionSort.h"
#include "SelectionCriteria.h"
#include "StationCells.h"
#include "StationRank.h"
#include "StationTableModel.h"
#include "StationTablePage.h"
#include "Unit_Work.h"
#include "Unit_container.h"
#include "WorkEntryPoints.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>

#include <memory>
#include <random>

namespace {

// Builds one station's state with its fields spread by the number through remainders, so
// neighbouring rows differ. For number 150: charge 49, pressure 98150, clock error 50, recording
// state 0, last-state code 10. The samples argument sets the sample count directly.
TStationState BenchStation(int32_t number, int64_t samples)
{
    TStationState s;
    s.SetStationNumber(number);
    s.SetChargeLevel(number % 101);
    s.SetPressure(98000 + number % 4000);
    s.SetStationTime(1700000000 + number);
    s.SetClockError(number % 200 - 100);
    s.SetSampleCount(samples);
    s.SetFreeMemory(number % 100);
    s.SetFileCount(number % 17);
    s.SetCharging(number % 2);
    s.SetChargeCurrent(static_cast<int16_t>(number % 300));
    s.SetRecordingState(static_cast<int8_t>(number % 3));
    s.SetLastStateStars(true);
    s.SetLastStateCode(static_cast<uint16_t>(number % 14));
    s.SetLastStateTime(1700000000);
    s.SetGeneratorState(0x23);
    s.SetGeneratorFrequency(32768.0);
    s.SetGeneratorQuality(1.2e-6);
    s.SetGeneratorTuneTime(1700000000);
    return s;
}

// Stations per rack panel when selection boxes are made; 4800 stations then give 100 racks.
constexpr int StationsPerRack = 48;

// A shown work window with the table current and n stations: one Cluster, or
// with selection boxes Clusters of 48 each on their own panels, as the
// stations stand in racks.
struct TTableBench {
    // The first station always opens a rack. With boxes, every 48th station opens another, so n =
    // 4800 gives 100 racks with panels and boxes under RackArea; without boxes all n stations
    // share one rack. The table is then prepared, shown on tab 1 and filled once. Its first ten
    // rows are selected across every column so that refills run against a live selection. The
    // final processEvents lets the first layout and paint finish before any timing starts.
    explicit TTableBench(int n, bool boxes = false)
    {
        RackList.clear();
        window = std::make_unique<TForm_Work>();
        Form_Work = window.get();
        for (int j = 0; j < n; ++j) {
            if (RackList.empty() || (boxes && j % StationsPerRack == 0)) {
                auto rack = std::make_unique<TOslRack>();
                if (boxes) {
                    rack->RackPanel = new QWidget(window->RackArea);
                    rack->SelectAllBox = new QCheckBox(rack->RackPanel);
                }
                RackList.push_back(std::move(rack));
            }
            TOslStation s;
            s.State = BenchStation(j + 1, 0);
            if (boxes)
                s.SelectBox = new QCheckBox(RackList.back()->RackPanel);
            RackList.back()->AppendStation(std::move(s));
        }
        window->StationTable->PrepareForWork(static_cast<int>(RackList.size()), 9999);
        window->resize(1284, 671);
        window->show();
        if (auto* tabs = window->findChild<QTabWidget*>("pc_ShowMode"))
            tabs->setCurrentIndex(1);
        window->StationTable->FillStationTable();
        QAbstractItemModel* grid = window->StationTable->sg_StationData->model();
        window->StationTable->sg_StationData->selectionModel()->select(
            QItemSelection(grid->index(0, 0), grid->index(9, StationColumnCount - 1)),
            QItemSelectionModel::ClearAndSelect);
        QCoreApplication::processEvents();
    }
    // The global rack list and Form_Work are emptied before the window is destroyed, so no global
    // is left pointing into a destroyed window.
    ~TTableBench()
    {
        RackList.clear();
        Form_Work = nullptr;
        window.reset();
    }
    std::unique_ptr<TForm_Work> window;
};

// range(0) is the station count, range(1) changes data and range(2) runs the event loop. Without
// boxes every station is in RackList[0]. In the changed runs, each pass gives every station a new
// sample count, so every row differs from the previous fill.
void BM_FillStationTable(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const bool changed = state.range(1) != 0;
    TTableBench bench(n);
    int64_t round = 0;
    for (auto _ : state) {
        if (changed) {
            ++round;
            for (TOslStation& s : RackList[0]->Stations)
                s.State.SetSampleCount(round);
        }
        FillStationTable();
        // The view's repaint in the event loop is counted in the paint runs
        // only; the shown view's reaction to the rebuild is counted always.
        if (state.range(2) != 0)
            QCoreApplication::processEvents();
    }
    // Reports throughput per station, so the 48 and 4800 runs can be compared.
    state.SetItemsProcessed(state.iterations() * n);
    state.SetLabel(changed ? "all changed" : "unchanged");
}
// Painting is measured only with changed data, where a repaint has something new to draw.
BENCHMARK(BM_FillStationTable)
    ->Args({48, 0, 0})->Args({4800, 0, 0})->Args({48, 1, 0})->Args({4800, 1, 0})
    ->Args({48, 1, 1})->Args({4800, 1, 1})
    ->Unit(benchmark::kMicrosecond);

// The plain widget fill of the same texts, formatted beforehand.
void BM_PlainTableWidgetFill(benchmark::State& state)
{
    // The texts are formatted once, outside the timed loop, so only item creation and insertion
    // are measured. Each pass replaces every cell, and the table deletes the item that was there
    // before.
    const int n = static_cast<int>(state.range(0));
    std::vector<TStationCells> cells;
    for (int j = 0; j < n; ++j)
        cells.push_back(StationCells(BenchStation(j + 1, 1), 0));
    QTableWidget grid(n, StationColumnCount);
    grid.resize(1284, 671);
    grid.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < StationColumnCount; ++c)
                grid.setItem(r, c, new QTableWidgetItem(cells[static_cast<size_t>(r)][static_cast<size_t>(c)]));
        if (state.range(1) != 0)
            QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PlainTableWidgetFill)
    ->Args({48, 0})->Args({4800, 0})->Args({48, 1})->Args({4800, 1})
    ->Unit(benchmark::kMicrosecond);

// The fixed seed gives the same keys on every run. Values 0..9 leave about 480 equal keys per
// value at n = 4800, so ties dominate.
std::vector<int32_t> TiedKeys(int n)
{
    std::mt19937 random(4800);
    std::vector<int32_t> keys(static_cast<size_t>(n));
    for (int32_t& k : keys)
        k = static_cast<int32_t>(random() % 10);
    return keys;
}

// range(1) picks descending order; DoNotOptimize keeps the result from being discarded.
void BM_OrderByRank(benchmark::State& state)
{
    const std::vector<int32_t> keys = TiedKeys(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(SelectionSortOrder(keys, state.range(1) != 0));
}
BENCHMARK(BM_OrderByRank)->Args({4800, 0})->Args({4800, 1})->Unit(benchmark::kMicrosecond);

// The sort as it was written, for comparison.
void BM_OrderByLiteralSort(benchmark::State& state)
{
    const std::vector<int32_t> keys = TiedKeys(static_cast<int>(state.range(0)));
    const bool descending = state.range(1) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(LiteralSelectionSort(keys, descending));
}
BENCHMARK(BM_OrderByLiteralSort)->Args({4800, 0})->Args({4800, 1})->Unit(benchmark::kMicrosecond);

// Needs the rack panels and boxes, so the bench is built with boxes. Charge band 0 is checked and
// charge selection is switched on before timing.
void BM_ApplyMnemoSelection(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    TTableBench bench(n, true);
    TSelectionCriteria* criteria = bench.window->Criteria;
    criteria->miCharge[0]->setChecked(true);
    criteria->miSelectByCharge->menuAction()->setChecked(true);
    // Flipping between the upper and the lower band changes most boxes each
    // time, as an operator's click does; otherwise the boxes stand.
    const bool flip = state.range(1) != 0;
    bool upper = true;
    for (auto _ : state) {
        if (flip) {
            // upper starts true, so the first timed pass already switches to the lower band.
            upper = !upper;
            criteria->miCharge[0]->setChecked(upper);
            criteria->miCharge[2]->setChecked(!upper);
        }
        criteria->ApplyMnemoSelection();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetLabel(flip ? "boxes change" : "boxes stand");
}
BENCHMARK(BM_ApplyMnemoSelection)
    ->Args({48, 1})->Args({4800, 1})->Args({48, 0})->Args({4800, 0})
    ->Unit(benchmark::kMicrosecond);

} // namespace

// The benchmark runner is handed the command line unchanged.
int main(int argc, char** argv)
{
    return RunWidgetBenchmarks(argc, argv);
}
