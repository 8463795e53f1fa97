// The wait for a Cluster's confirmation: what an unanswered wait costs the
// processor while it runs, and how soon a wait returns once the reply is in,
// beside a bare socket round trip to the same fake Cluster.
#include "WidgetBenchmarkMain.h"
#include "AppState.h"
#include "ClientStartup.h"
#include "ClusterSocket.h"
#include "FakeCluster.h"
#include "OperationDispatch.h"
#include "ReplyWait.h"
#include "ScriptedPrompts.h"
#include "Unit_StationData.h"
#include "Unit_Timeout.h"
#include "Unit_Work.h"
#include "Unit_container.h"
#include "WorkEntryPoints.h"

#include <QApplication>
#include <QEventLoop>
#include <QScrollArea>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include <sys/resource.h>

namespace {

constexpr int UnansweredWaitMs = 10000;

double ProcessCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// One Cluster at a fake, connected and granted, with a row for station 3.
struct TBench {
    FakeCluster Fake;
    int Rack = -1;
    ScriptedPrompts Prompted;

    bool Open()
    {
        Prompted.AllowBalloons();
        CurrentAccessLevel = lvlOperator;
        Form_Work = new TForm_Work;
        Form_Work->Timer_BufferChecker->stop();
        Form_StationData = new TForm_StationData;
        Form_Timeout = new TForm_Timeout;
        if (!Fake.Start())
            return false;
        Rack = TOslRack::Create(QStringLiteral("127.0.0.1"), Fake.ControlPort(), Fake.TimePort(),
                                Form_Work);
        RackList[static_cast<size_t>(Rack)]->ControlSocket->Open();
        if (!Fake.WaitForReceived(CommandCodeBase + cmdRequestAccess))
            return false;
        BuildRackPanel(Rack, Form_Work->scrlB);
        Form_StationData->SetStatusCell(scCluster, 1, QStringLiteral("1"));
        Form_StationData->SetStatusCell(scStations, 1, QStringLiteral("3,"));
        const uint32_t code = CommandCodeBase + cmdSearchStations;
        Fake.SetAnswer(code, [code](const FakeCluster::Frame&) {
            TStationState s;
            s.SetStationNumber(3);
            return std::vector<QByteArray>{
                EncodeReplyFrame(code, FakeCluster::StatesPayload({s}))};
        });
        return true;
    }

    ~TBench()
    {
        while (!RackList.empty()) {
            ReleaseRack(static_cast<int>(RackList.size()) - 1);
            RackList.pop_back();
        }
        delete Form_Timeout;
        Form_Timeout = nullptr;
        delete Form_StationData;
        delete Form_Work;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// The process's CPU time over the wall time of unanswered waits, as a share.
void MeasureUnansweredWaits(benchmark::State& state, int rack)
{
    SetConfirmationTimeoutMs(UnansweredWaitMs);
    const QByteArray payload = EncodeStationNumbers({3});
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        const double cpu0 = ProcessCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        if (WaitForConfirmation(rack, cmdSearchStations, payload, 1, true) !=
            TConfirmation::NotAnswered)
            state.SkipWithError("the wait was answered");
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpu += ProcessCpuSeconds() - cpu0;
    }
    state.counters["cpu_over_wall_percent"] = 100.0 * cpu / wall;
    SetConfirmationTimeoutMs(0);
}

void BM_UnansweredWaitCpuShare(benchmark::State& state)
{
    TBench b;
    if (!b.Open()) {
        state.SkipWithError("fake Cluster not reached");
        return;
    }
    b.Fake.SetFault(FakeCluster::Fault::Silent);
    MeasureUnansweredWaits(state, b.Rack);
}

// The same wait as the operator sees it: the program's style and style
// sheet, the work window up but disabled with its buffer checker running, the
// station-data window on its operations page and the waiting window on top,
// all painted. Run it under a display (QT_QPA_PLATFORM=xcb under xvfb-run) to
// count what drawing on it costs.
void BM_UnansweredWaitWindowsShownCpuShare(benchmark::State& state)
{
    ApplyClientLook(*qApp);
    TBench b;
    if (!b.Open()) {
        state.SkipWithError("fake Cluster not reached");
        return;
    }
    b.Fake.SetFault(FakeCluster::Fault::Silent);
    Form_Work->Timer_BufferChecker->start();
    Form_Work->show();
    Form_Work->setEnabled(false);
    Form_StationData->show();
    if (!QTest::qWaitForWindowExposed(Form_StationData))
        state.SkipWithError("the station-data window was never shown");
    MeasureUnansweredWaits(state, b.Rack);
}

void BM_ReplyToReturn(benchmark::State& state)
{
    TBench b;
    if (!b.Open()) {
        state.SkipWithError("fake Cluster not reached");
        return;
    }
    SetConfirmationTimeoutMs(UnansweredWaitMs);
    const QByteArray payload = EncodeStationNumbers({3});
    // From the reply's handling to the wait's return, waiting window closed.
    std::chrono::steady_clock::time_point replied;
    const auto watch = QObject::connect(&Link(), &LinkEvents::ReplyStatusChanged,
                                        [&](int) { replied = std::chrono::steady_clock::now(); });
    double afterReply = 0;
    for (auto _ : state) {
        if (WaitForConfirmation(b.Rack, cmdSearchStations, payload, 1, true) !=
            TConfirmation::Answered)
            state.SkipWithError("the wait was not answered");
        afterReply +=
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - replied)
                .count();
    }
    QObject::disconnect(watch);
    state.counters["reply_to_return_us"] =
        afterReply / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    SetConfirmationTimeoutMs(0);
}

// The shared core alone: no waiting window, no row, no bar.
void BM_CoreReplyToReturn(benchmark::State& state)
{
    TBench b;
    if (!b.Open()) {
        state.SkipWithError("fake Cluster not reached");
        return;
    }
    const QByteArray payload = EncodeStationNumbers({3});
    TWaitOptions options;
    options.TimeoutMs = UnansweredWaitMs;
    for (auto _ : state) {
        if (SendAndAwaitReply(b.Rack, cmdSearchStations, payload.constData(),
                              static_cast<int32_t>(payload.size()),
                              options) != TWaitResult::Answered)
            state.SkipWithError("the wait was not answered");
    }
}

// The same command and reply on a bare socket: written, then a local event
// loop until the whole reply frame has been read.
void BM_PlainReadyReadRoundTrip(benchmark::State& state)
{
    TBench b;
    if (!b.Open()) {
        state.SkipWithError("fake Cluster not reached");
        return;
    }
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, b.Fake.ControlPort());
    if (!socket.waitForConnected(3000)) {
        state.SkipWithError("no connection");
        return;
    }
    const QByteArray frame = EncodeCommandFrame(cmdSearchStations, EncodeStationNumbers({3}));
    TStationState s;
    s.SetStationNumber(3);
    const qsizetype replySize =
        EncodeReplyFrame(CommandCodeBase + cmdSearchStations, FakeCluster::StatesPayload({s}))
            .size();
    QByteArray got;
    for (auto _ : state) {
        got.clear();
        QEventLoop loop;
        QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
            got += socket.readAll();
            if (got.size() >= replySize)
                loop.quit();
        });
        QTimer::singleShot(UnansweredWaitMs, &loop, &QEventLoop::quit);
        socket.write(frame);
        loop.exec();
        if (got.size() < replySize)
            state.SkipWithError("no reply");
    }
}

} // namespace

BENCHMARK(BM_UnansweredWaitCpuShare)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnansweredWaitWindowsShownCpuShare)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplyToReturn)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CoreReplyToReturn)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainReadyReadRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return RunWidgetBenchmarks(argc, argv);
}
