// The demo Cluster's engine on loopback: the round trip of a 48-station state
// request, beside a plain TCP echo that answers the same 12-byte request with a
// reply of the same size in the same run; and what the server burns while its
// client sits idle.
//
// The window thread runs the event loop on the main thread, as in the program;
// the benchmarks run on a thread of their own and talk to it over sockets.
#include "Protocol.h"
#include "StationState.h"
#include "Unit1.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSpinBox>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

namespace {

constexpr int Stations = 48;
constexpr size_t ReplySize = FrameHeaderSize + Stations * StationStateSize;
constexpr int IdleSeconds = 10;

quint16 DemoPort = 0;

int ConnectLoopback(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool ReadExact(int fd, uint8_t* buf, size_t n)
{
    while (n) {
        const ssize_t r = ::recv(fd, buf, n, 0);
        if (r <= 0)
            return false;
        buf += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

bool WriteAll(int fd, const uint8_t* buf, size_t n)
{
    while (n) {
        const ssize_t w = ::send(fd, buf, n, MSG_NOSIGNAL);
        if (w <= 0)
            return false;
        buf += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// One request, one whole reply; false when the reply is not what was expected.
bool RoundTrip(int fd, const QByteArray& request, std::vector<uint8_t>& reply)
{
    if (!WriteAll(fd, reinterpret_cast<const uint8_t*>(request.constData()),
                  static_cast<size_t>(request.size())))
        return false;
    if (!ReadExact(fd, reply.data(), FrameHeaderSize))
        return false;
    const TFrameHeader h = DecodeFrameHeader(reply.data());
    if (h.Length < ReplyLengthBias || FrameHeaderSize + h.Length - ReplyLengthBias != reply.size())
        return false;
    return ReadExact(fd, reply.data() + FrameHeaderSize, h.Length - ReplyLengthBias);
}

void BM_DemoStatesRoundTrip(benchmark::State& state)
{
    const int fd = ConnectLoopback(DemoPort);
    if (fd < 0) {
        state.SkipWithError("cannot connect to the demo server");
        return;
    }
    const QByteArray request = EncodeCommandFrame(cmdGetStationStates);
    std::vector<uint8_t> reply(ReplySize);
    for (auto _ : state) {
        if (!RoundTrip(fd, request, reply)) {
            state.SkipWithError("bad reply");
            break;
        }
    }
    ::close(fd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ReplySize));
}
BENCHMARK(BM_DemoStatesRoundTrip)->Repetitions(5)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A blocking server thread that answers every 12-byte request with a reply of
// the demo's size: the floor that loopback TCP itself sets.
void BM_TcpEchoSameSize(benchmark::State& state)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);

    std::thread server([listener] {
        const int fd = ::accept(listener, nullptr, nullptr);
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::vector<uint8_t> reply(ReplySize, 0x33);
        EncodeFrameHeader(TFrameHeader{ReplyMagic, 0,
                                       static_cast<uint32_t>(ReplySize - FrameHeaderSize + 3),
                                       rplStationStates},
                          reply.data());
        uint8_t request[FrameHeaderSize];
        while (ReadExact(fd, request, sizeof request) && WriteAll(fd, reply.data(), reply.size())) {
        }
        ::close(fd);
    });

    const int fd = ConnectLoopback(ntohs(a.sin_port));
    const QByteArray request = EncodeCommandFrame(cmdGetStationStates);
    std::vector<uint8_t> reply(ReplySize);
    for (auto _ : state) {
        if (!RoundTrip(fd, request, reply)) {
            state.SkipWithError("bad reply");
            break;
        }
    }
    ::close(fd);
    server.join();
    ::close(listener);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ReplySize));
}
BENCHMARK(BM_TcpEchoSameSize)->Repetitions(5)->UseRealTime()->Unit(benchmark::kMicrosecond);

double CpuSeconds(clockid_t clock)
{
    timespec t{};
    ::clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU time of the process less this thread's own: the window thread and the
// worker, while the connected client says nothing.
void BM_DemoIdleCpu(benchmark::State& state)
{
    const int fd = ConnectLoopback(DemoPort);
    std::vector<uint8_t> reply(ReplySize);
    if (fd < 0 || !RoundTrip(fd, EncodeCommandFrame(cmdGetStationStates), reply)) {
        state.SkipWithError("cannot talk to the demo server");
        return;
    }
    double serverCpu = 0;
    for (auto _ : state) {
        const double process0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double own0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        std::this_thread::sleep_for(std::chrono::seconds(IdleSeconds));
        const double own1 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double process1 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        serverCpu += (process1 - process0) - (own1 - own0);
    }
    ::close(fd);
    const double wall = static_cast<double>(IdleSeconds) * static_cast<double>(state.iterations());
    state.counters["server_cpu_ms"] = serverCpu * 1000.0;
    state.counters["cpu_percent_of_core"] = 100.0 * serverCpu / wall;
}
BENCHMARK(BM_DemoIdleCpu)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    TDemoConfig config;
    config.ControlPort = 0;
    config.TimePort = 0;
    TForm1 form(config);
    if (!form.ListenError().isEmpty())
        return 1;
    form.se_turtles1->setValue(Stations);
    DemoPort = form.ControlPort();

    std::thread runner([&app] {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    app.exec();
    runner.join();
    return 0;
}
