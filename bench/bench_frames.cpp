// Frame assembler throughput on a stream of 48-station replies, beside a plain
// memcpy of the same stream in the same run.
#include "FrameAssembler.h"
#include "Protocol.h"
#include "StationState.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Each reply holds 48 station records and the stream repeats one reply 64 times, so one pass over
// the stream must give exactly 64 frames.
constexpr int StationsPerReply = 48;
constexpr int RepliesPerStream = 64;
constexpr size_t ReadSize = 4096; // what one socket read typically hands over

// Built once on first use and shared by both benchmarks, so they measure the same bytes: one reply
// frame around 48 × StationStateSize equal bytes, appended 64 times.
const QByteArray& Stream()
{
    static const QByteArray stream = [] {
        QByteArray payload(StationsPerReply * static_cast<int>(StationStateSize), '\x33');
        const QByteArray frame = EncodeReplyFrame(rplStationStates, payload);
        QByteArray s;
        for (int i = 0; i < RepliesPerStream; ++i)
            s += frame;
        return s;
    }();
    return stream;
}

void BM_FrameAssembler(benchmark::State& state)
{
    const QByteArray& s = Stream();
    FrameAssembler a(FrameDirection::ToClient);
    size_t frames = 0;
    for (auto _ : state) {
        // Slices of at most 4096 bytes cut frames apart, so the assembler must keep a partial
        // frame between Append calls; the last slice takes only what is left.
        for (qsizetype off = 0; off < s.size(); off += ReadSize) {
            const size_t n = std::min<size_t>(ReadSize, static_cast<size_t>(s.size() - off));
            a.Append(s.constData() + off, n);
            FrameView f;
            // Every whole frame is drained before the next slice goes in.
            while (a.Next(f) == FrameAssembler::Result::Frame) {
                benchmark::DoNotOptimize(f.Payload);
                ++frames;
            }
        }
    }
    // The assembler lives across iterations, so the count is checked once at the end: 10
    // iterations must give 640 frames.
    if (frames != static_cast<size_t>(state.iterations()) * RepliesPerStream)
        state.SkipWithError("frames lost");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * s.size());
}
BENCHMARK(BM_FrameAssembler);

// The same slicing, copied into one reused 4096-byte buffer; ClobberMemory keeps the copies from
// being dropped.
void BM_Memcpy(benchmark::State& state)
{
    const QByteArray& s = Stream();
    std::vector<char> dst(ReadSize);
    for (auto _ : state) {
        for (qsizetype off = 0; off < s.size(); off += ReadSize) {
            const size_t n = std::min<size_t>(ReadSize, static_cast<size_t>(s.size() - off));
            std::memcpy(dst.data(), s.constData() + off, n);
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * s.size());
}
BENCHMARK(BM_Memcpy);

} // namespace

BENCHMARK_MAIN();
