// A values reply decoded over the parameter grid and written into it, for
// files of growing size: the time per row should not grow with the count.
// And the table viewer filled with the bad-block table, beside a plain fill
// of a two-column grid with the same texts.
#include "AppState.h"
#include "ParamValues.h"
#include "ProgramFolder.h"
#include "Unit_SmallTable.h"
#include "Unit_StationData.h"
#include "WidgetBenchmarkMain.h"

#include <QByteArray>
#include <QTableWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// One header row plus 1024 data rows, the size the plain fill gives its grid.
constexpr int BadBlockRows = 1025;

void BM_DecodeAndFillParams(benchmark::State& state)
{
    // The program folder points at a temporary folder before the window is built. Row 0 is left
    // for the header, and rows 1 to count get a name, access rw and a type: int32 on odd rows,
    // float on even ones.
    const int count = static_cast<int>(state.range(0));
    QTemporaryDir folder;
    SetProgramFolder(folder.path());
    auto* w = new TForm_StationData;
    w->sg_StationParams->setRowCount(count + 1);
    for (int r = 1; r <= count; ++r) {
        w->SetParamCell(0, r, QStringLiteral("P%1").arg(r));
        w->SetParamCell(1, r, QStringLiteral("rw"));
        w->SetParamCell(2, r, r % 2 ? QStringLiteral("int32") : QStringLiteral("float"));
    }
    // Four payload bytes per row, each set to i × 31 truncated to a char so that neighbouring
    // values differ.
    QByteArray payload(count * 4, '\0');
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<char>(i * 31);
    const auto* bytes = reinterpret_cast<const uint8_t*>(payload.constData());

    for (auto _ : state) {
        const TParamValues values =
            DecodeParamValues(w->ParamRows(), bytes, static_cast<size_t>(payload.size()));
        w->ShowParamValues(values);
        // DoNotOptimize on Status keeps each decode from being dropped.
        benchmark::DoNotOptimize(values.Status);
    }
    state.counters["per_row"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The window is deleted before the program folder is cleared.
    delete w;
    SetProgramFolder(QString());
}

// Decodes a one-row, read-only table of type tab2 from 4096 equal bytes and returns a copy of the
// first decoded table.
TParamTable BadBlocks()
{
    std::vector<TParamRow> rows(1);
    rows[0].Name = QStringLiteral("Блоки");
    rows[0].Access = QStringLiteral("r");
    rows[0].Type = QStringLiteral("tab2");
    QByteArray payload(4096, '\x5A');
    const TParamValues v = DecodeParamValues(
        rows, reinterpret_cast<const uint8_t*>(payload.constData()), static_cast<size_t>(payload.size()));
    return *v.Tables[0];
}

void BM_ViewerFill(benchmark::State& state)
{
    const TParamTable table = BadBlocks();
    TForm_SmallTable viewer;
    for (auto _ : state)
        viewer.ShowTable(table);
}

// setRowCount keeps the same count after the first pass, and each setItem replaces the item
// already in its cell, so the grid does not grow. Rows 1 to 1024 get the index and Values[i]; row
// 0 stays empty.
void BM_PlainGridFill(benchmark::State& state)
{
    const TParamTable table = BadBlocks();
    QTableWidget grid(1, 2);
    for (auto _ : state) {
        grid.setRowCount(BadBlockRows);
        for (int i = 0; i + 1 < BadBlockRows; ++i) {
            grid.setItem(i + 1, 0, new QTableWidgetItem(QString::number(i)));
            grid.setItem(i + 1, 1, new QTableWidgetItem(table.Values[static_cast<size_t>(i)]));
        }
    }
}

} // namespace

BENCHMARK(BM_DecodeAndFillParams)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewerFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainGridFill)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return RunWidgetBenchmarks(argc, argv);
}
