// Drawing a data part on the charts against a plain read of the same file:
// the time per sample should not grow with the part, and the averaging
// should cost little beside the reading itself.
#include "WidgetBenchmarkMain.h"
#include "AppState.h"
#include "DataCharts.h"
#include "ProgramFolder.h"
#include "Unit_StationData.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A slow sine with a step now and then, at 1000 Hz.
bool WritePart(const QString& path, int64_t samples)
{
    // Samples are built in batches of 65536 in one reused buffer and written as they fill, so
    // memory stays fixed whatever the file size.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    constexpr int64_t Batch = 1 << 16;
    QByteArray bytes(static_cast<qsizetype>(Batch * DataSampleSize), '\0');
    for (int64_t i = 0; i < samples; i += Batch) {
        // Both sizes used here, 1048576 and 10485760, are whole multiples of the batch (16 and 160
        // batches). Only n samples are written, so a short last batch would not carry stale bytes.
        const int64_t n = std::min(Batch, samples - i);
        for (int64_t k = 0; k < n; ++k) {
            const int64_t s = i + k;
            // The value is a sine plus 0.5 on every odd block of 100000 samples: s = 150000 falls
            // in block 1 and gets the step. Time starts at 45352.5 and grows by 1/86400000 per
            // sample.
            const float v = static_cast<float>(std::sin(s * 1e-4)) + ((s / 100000) % 2 ? 0.5f : 0.0f);
            PutDataSample({45352.5 + s / 86400000.0, v},
                          reinterpret_cast<uint8_t*>(bytes.data()) + k * DataSampleSize);
        }
        // A short write fails the whole part, and TPartFile then clears its path.
        if (f.write(bytes.constData(), n * static_cast<int64_t>(DataSampleSize)) !=
            n * static_cast<int64_t>(DataSampleSize))
            return false;
    }
    return true;
}

// dir is declared before path, so it already exists when path's initializer asks it for a file
// name; an empty path means the part could not be written, and the file goes away with the folder.
struct TPartFile {
    QTemporaryDir dir;
    QString path;
    explicit TPartFile(int64_t samples) : path(dir.filePath(QStringLiteral("0.tmp")))
    {
        if (!WritePart(path, samples))
            path.clear();
    }
};

void BM_RenderAllData(benchmark::State& state)
{
    const int64_t samples = state.range(0);
    TPartFile part(samples);
    if (part.path.isEmpty()) {
        state.SkipWithError("the part could not be written");
        return;
    }
    // The program folder is set before the window is built; the one line reads the part and gets
    // the range -1.0 to 1.5, which covers the sine (±1) plus the 0.5 step.
    SetProgramFolder(part.dir.path());
    auto* w = new TForm_StationData;
    TChLine line;
    line.DataStream = std::make_unique<QFile>(part.path);
    line.DataStream->open(QIODevice::ReadOnly);
    line.ValueMin = -1.0;
    line.ValueMax = 1.5;
    w->ChLines.push_back(std::move(line));

    // Each iteration reads and draws the whole file.
    for (auto _ : state)
        w->RenderAllData();

    state.counters["per_sample"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(samples),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The lines, and with them the open stream, are cleared before the window is deleted.
    w->ChLines.clear();
    delete w;
    SetProgramFolder(QString());
}

// The same file read in the same pieces, each value looked at once.
void BM_PlainRead(benchmark::State& state)
{
    const int64_t samples = state.range(0);
    TPartFile part(samples);
    if (part.path.isEmpty()) {
        state.SkipWithError("the part could not be written");
        return;
    }
    // One QFile and one chunk buffer serve every iteration; the callback receives each piece as a
    // pointer and a sample count and adds up the values.
    QFile f(part.path);
    f.open(QIODevice::ReadOnly);
    QByteArray chunk;
    for (auto _ : state) {
        double sum = 0.0;
        ReadDataPieces(f, chunk, [&](const uint8_t* p, size_t count) {
            for (size_t i = 0; i < count; ++i)
                sum += DataSampleAt(p + i * DataSampleSize).Value;
        });
        // DoNotOptimize on the sum keeps the reads from being dropped.
        benchmark::DoNotOptimize(sum);
    }
    state.counters["per_sample"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(samples),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

// 1048576 against 10485760 samples: ten times the data, where the per-sample time should stay
// flat.
BENCHMARK(BM_RenderAllData)->Arg(1048576)->Arg(10485760)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Arg(1048576)->Arg(10485760)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunWidgetBenchmarks(argc, argv);
}
