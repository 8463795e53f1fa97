// Turning a selection into the station-data window's rows, and loading a
// charge curve: the time per station and per point should not grow with the
// size of the selection or of the file.
#include "WidgetBenchmarkMain.h"
#include "AppState.h"
#include "ByteOrder.h"
#include "ChargeCurve.h"
#include "OperationChoice.h"
#include "StationDataCallbacks.h"
#include "StationDataEntryPoints.h"
#include "StationState.h"
#include "Unit_StationData.h"
#include "Unit_Work.h"
#include "Unit_container.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The row count passed in is split into Clusters of this size: 48 rows give 1 Cluster, 4800 give
// 100.
constexpr int StationsPerCluster = 48;

// Sets the access level and MnemoMode before the windows are built, and creates the two windows
// through the global pointers the rest of the code reads.
void MakeWindows()
{
    CurrentAccessLevel = lvlDeveloper;
    MnemoMode = 0;
    Form_Work = new TForm_Work;
    Form_StationData = new TForm_StationData;
}

// The selection source is cleared first because its callback refers to a local vector. Racks are
// released from the last one down, each popped after its release so the index stays valid. Posted
// deferred deletes are then flushed before the next benchmark.
void FreeWindows()
{
    SetTableSelectionSource({});
    while (!RackList.empty()) {
        ReleaseRack(static_cast<int>(RackList.size()) - 1);
        RackList.pop_back();
    }
    delete Form_StationData;
    delete Form_Work;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Charge level runs from 20 to 99 (k = 85 gives 25), and every fifth k (0, 5, 10, …) is marked as
// recording.
TStationState Station(int32_t number, int k)
{
    TStationState s;
    s.SetStationNumber(number);
    s.SetChargeLevel(20 + k % 80);
    s.SetRecordingState(static_cast<int8_t>(k % 5 == 0 ? 1 : 0));
    return s;
}

// Rows selected in the station table: every station of rows / 48 Clusters,
// the Clusters interleaved as a sort by number would leave them.
void BM_CollectOperationStations(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    MakeWindows();
    // The tab widget is a child of Form_Work, so it is deleted with that window; its second tab is
    // made current.
    auto* tabs = new QTabWidget(Form_Work);
    tabs->setObjectName(QStringLiteral("pc_ShowMode"));
    tabs->addTab(new QWidget, QStringLiteral("Контейнер"));
    tabs->addTab(new QWidget, QStringLiteral("Таблица"));
    tabs->setCurrentIndex(1);

    // Every Cluster gets the same station numbers, 1000 to 1047, so only the Cluster index tells
    // the selected rows apart.
    const int clusters = rows / StationsPerCluster;
    for (int c = 0; c < clusters; ++c) {
        const int i = TOslRack::Create(QStringLiteral("127.0.0.1"), 1, 1, Form_Work);
        for (int k = 0; k < StationsPerCluster; ++k)
            RackList[static_cast<size_t>(i)]->AppendStation(
                MakeStation(i, Station(1000 + k, k).Data(), nullptr));
    }
    // Station-major order interleaves the Clusters: with 2 Clusters the list runs (0,1000),
    // (1,1000), (0,1001), (1,1001) and so on, 96 pairs in all.
    std::vector<std::pair<int, int32_t>> selection;
    selection.reserve(static_cast<size_t>(rows));
    for (int k = 0; k < StationsPerCluster; ++k)
        for (int c = 0; c < clusters; ++c)
            selection.emplace_back(c, 1000 + k);
    // The callback captures the vector by reference and returns a copy on each call; FreeWindows
    // clears it before the vector goes out of scope.
    SetTableSelectionSource([&selection] { return selection; });

    for (auto _ : state)
        CollectOperationStations(false, opStartDownload);
    // One row per Cluster plus one more: 4800 rows over 100 Clusters must leave 101 rows.
    if (Form_StationData->sg_StartStopStatus->rowCount() != clusters + 1)
        state.SkipWithError("not one row per Cluster");

    // kIsRate with kInvert reports seconds per selected station rather than stations per second.
    state.counters["per_station"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * rows,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    FreeWindows();
}

void BM_LoadChargeCurve(benchmark::State& state)
{
    // The temporary folder becomes the current folder, so the relative path Charge/301.crg lands
    // inside it; the previous folder is kept to restore at the end.
    const int points = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QDir().mkdir(QStringLiteral("Charge"));
    {
        // Each point is 16 bytes: two little-endian doubles. For k = 1440 these are 45001.0 and
        // 20.0.
        QByteArray bytes(static_cast<qsizetype>(points) * 16, '\0');
        auto* p = reinterpret_cast<uint8_t*>(bytes.data());
        for (int k = 0; k < points; ++k, p += 16) {
            le::Put<double>(p, 45000.0 + k / 1440.0);
            le::Put<double>(p + 8, 20.0 + k % 80);
        }
        QFile f(QStringLiteral("Charge/301.crg"));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    MakeWindows();
    const int i = TOslRack::Create(QStringLiteral("127.0.0.1"), 1, 1, Form_Work);
    // The only station gets number 301, the number the file is named with.
    RackList[static_cast<size_t>(i)]->AppendStation(MakeStation(i, Station(301, 1).Data(), nullptr));

    // Each load is followed by freeing its series, so every iteration starts from the same empty
    // charts.
    for (auto _ : state) {
        LoadChargeCurve(i, 0);
        Form_StationData->FreeChargeSeries();
    }

    state.counters["per_point"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * points,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The current folder is restored before the QTemporaryDir is destroyed and removes its folder.
    FreeWindows();
    QDir::setCurrent(previous);
}

} // namespace

// 48 against 4800 rows and 1000 against 100000 points: a hundredfold rise in size, where the
// per-station and per-point times should stay flat.
BENCHMARK(BM_CollectOperationStations)->Arg(48)->Arg(4800)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadChargeCurve)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return RunWidgetBenchmarks(argc, argv);
}
