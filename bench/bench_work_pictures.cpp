// The station pictures' costs for Clusters of growing size: one picture tick
// with the repaint of every tile it changed, a layout that finds every tile in
// place, and select-all. The time per tile should not grow with the count.
//
// BM_AnimatingWorkWindowCpu measures the process's CPU time while the work
// window shows 48 animating stations fed by a fake Cluster, and then while an
// idle window of the same size is shown; run it on a real display server:
//   xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb
//     ./bench_work_pictures --benchmark_filter=Cpu
// OSLAN_BENCH_CPU_SECONDS sets each half's length (default 60).
#include "WidgetBenchmarkMain.h"
#include "AppState.h"
#include "ClusterSocket.h"
#include "FakeCluster.h"
#include "ReplyHandlers.h"
#include "StationPicture.h"
#include "Unit_Connection.h"
#include "Unit_Work.h"
#include "Unit_container.h"
#include "Unit_protocol.h"
#include "WorkEntryPoints.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

std::vector<TStationState> ChargingStations(int count)
{
    std::vector<TStationState> states;
    states.reserve(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        TStationState s;
        s.SetStationNumber((k * 7919) % count + 1);
        s.SetChargeLevel(60);
        s.SetCharging(1);
        states.push_back(s);
    }
    return states;
}

// A work window with one Cluster whose panel holds count charging stations.
class TWorkBench {
public:
    explicit TWorkBench(int count)
    {
        CurrentAccessLevel = lvlOperator;
        MnemoMode = 0;
        Form_Work = new TForm_Work;
        rack = TOslRack::Create(QStringLiteral("127.0.0.1"), 1, 1, Form_Work);
        BuildRackPanel(rack, Form_Work->scrlB);
        const QByteArray payload = FakeCluster::StatesPayload(ChargingStations(count));
        OnStationStates(rack, static_cast<int32_t>(payload.size()),
                        reinterpret_cast<const uint8_t*>(payload.constData()));
    }
    ~TWorkBench()
    {
        ReleaseRack(rack);
        RackList.pop_back();
        delete Form_Work;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TOslRack& R() { return *RackList[static_cast<size_t>(rack)]; }
    int rack = -1;
};

void PerTile(benchmark::State& state, int count)
{
    state.counters["per_tile"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PictureTickWithRepaint(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    TWorkBench bench(count);
    if (bench.R().Stations.size() != static_cast<size_t>(count))
        state.SkipWithError("stations were not all added");
    // The tiles' own painting, without the window system's share (which
    // clips to what is on screen).
    QImage canvas(TileWidth, TileHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    int64_t painted = 0;
    for (auto _ : state) {
        Form_Work->Timer_StationAnimTimer();
        // Every tile blinks: each changed frame is painted once.
        for (TOslStation& s : bench.R().Stations)
            if (s.Picture->NeedsPaint()) {
                s.Picture->PaintFrame(painter);
                ++painted;
            }
    }
    if (painted < state.iterations() * count)
        state.SkipWithError("a tick left tiles unchanged");
    PerTile(state, count);
}

void BM_UnchangedLayout(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    TWorkBench bench(count);
    for (auto _ : state)
        ArrangeRackStations(bench.rack);
    PerTile(state, count);
}

void BM_SelectAll(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    TWorkBench bench(count);
    bool on = false;
    for (auto _ : state) {
        on = !on;
        bench.R().SelectAllBox->setChecked(on);
    }
    PerTile(state, count);
}

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Percent of one core over a run of the event loop.
double CpuPercentWhileRunning(int seconds)
{
    const double before = ProcessCpuSeconds();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    return 100.0 * (ProcessCpuSeconds() - before) / seconds;
}

void BM_AnimatingWorkWindowCpu(benchmark::State& state)
{
    const int seconds = qEnvironmentVariableIntValue("OSLAN_BENCH_CPU_SECONDS") > 0
                            ? qEnvironmentVariableIntValue("OSLAN_BENCH_CPU_SECONDS")
                            : 60;
    for (auto _ : state) {
        FakeCluster fake;
        fake.Stations = ChargingStations(48);
        if (!fake.Start()) {
            state.SkipWithError("the fake Cluster did not start");
            return;
        }
        CurrentAccessLevel = lvlOperator;
        MnemoMode = 0;
        Form_Work = new TForm_Work;
        Form_Connection = new TForm_Connection;
        Form_Connection->Timer_NotCriticalMsgs->setInterval(5000);
        const int i = TOslRack::Create(QStringLiteral("127.0.0.1"), fake.ControlPort(),
                                       fake.TimePort(), Form_Work);
        RackList[static_cast<size_t>(i)]->ControlSocket->Open();
        if (!QTest::qWaitFor([&] { return RackList[0]->ConnectBox->isChecked(); }, 5000)) {
            state.SkipWithError("no access");
            return;
        }
        // "К работе" as the operator presses it: panels, polling, pictures.
        Form_Connection->tb_ToWorkClick();
        if (!QTest::qWaitFor([&] { return RackList[0]->Stations.size() == 48; }, 5000)) {
            state.SkipWithError("the stations did not come");
            return;
        }
        const QSize size = Form_Work->size();
        const double animating = CpuPercentWhileRunning(seconds);
        state.counters["stations"] = static_cast<double>(RackList[0]->Stations.size());
        Form_Work->FormClose();
        Form_Work->hide();

        QWidget idle;
        idle.resize(size);
        idle.show();
        const double idleCpu = CpuPercentWhileRunning(seconds);
        idle.hide();

        state.counters["work_window_cpu_percent"] = animating;
        state.counters["idle_window_cpu_percent"] = idleCpu;

        ReleaseRack(i);
        RackList.pop_back();
        delete Form_Connection;
        delete Form_Work;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

BENCHMARK(BM_PictureTickWithRepaint)->Arg(48)->Arg(4800)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnchangedLayout)->Arg(48)->Arg(4800)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectAll)->Arg(48)->Arg(4800)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimatingWorkWindowCpu)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    return RunWidgetBenchmarks(argc, argv);
}
