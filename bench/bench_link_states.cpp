// Applying a station-state reply that changes nothing, for Clusters of
// growing size: the time per station should not grow with the count.
#include "AppState.h"
#include "ReplyHandlers.h"
#include "StationState.h"
#include "Unit_Work.h"
#include "Unit_container.h"
#include "WidgetBenchmarkMain.h"
#include "WorkEntryPoints.h"

#include <QByteArray>
#include <QScrollArea>

#include <benchmark/benchmark.h>

namespace {

QByteArray Reply(int count)
{
    QByteArray payload;
    payload.reserve(static_cast<qsizetype>(count) * static_cast<qsizetype>(StationStateSize));
    for (int k = 0; k < count; ++k) {
        TStationState s;
        // Numbers in no particular order, as a Cluster lists them.
        s.SetStationNumber((k * 7919) % count + 1);
        s.SetChargeLevel(30 + k % 70);
        s.SetCharging(k % 4 == 0 ? 0 : 1);
        s.SetRecordingState(static_cast<int8_t>(k % 3 == 0 ? 1 : 0));
        s.SetStationTime(1700000000 + k);
        s.SetSampleCount(1000 + k);
        s.SetInterfaceErrors(k % 10 == 0 ? 1u : 0u);
        payload += s.ToByteArray();
    }
    return payload;
}

void BM_UnchangedStationStates(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    CurrentAccessLevel = lvlOperator;
    MnemoMode = 0;
    Form_Work = new TForm_Work;
    const int i = TOslRack::Create(QStringLiteral("127.0.0.1"), 1, 1, Form_Work);
    BuildRackPanel(i, Form_Work->scrlB);
    const QByteArray payload = Reply(count);
    const auto* bytes = reinterpret_cast<const uint8_t*>(payload.constData());
    const auto length = static_cast<int32_t>(payload.size());
    // The first two replies add the stations and raise what alarms there are.
    OnStationStates(i, length, bytes);
    OnStationStates(i, length, bytes);
    if (RackList[static_cast<size_t>(i)]->Stations.size() != static_cast<size_t>(count))
        state.SkipWithError("stations were not all added");

    for (auto _ : state)
        OnStationStates(i, length, bytes);

    state.SetItemsProcessed(state.iterations() * count);
    state.counters["per_station"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);

    ReleaseRack(i);
    RackList.pop_back();
    delete Form_Work;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

BENCHMARK(BM_UnchangedStationStates)->Arg(48)->Arg(480)->Arg(4800)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return RunWidgetBenchmarks(argc, argv);
}
