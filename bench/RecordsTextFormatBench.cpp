#include "BenchSupport.h"
#include "core/RecordsTextFormat.h"
#include "text/Encoding.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>

// Export of the whole table to the text file's bytes and import of those bytes back into rows, with values of the
// lengths real entries have and a few empty ones. In memory: no key, and no file is written or read
// (bench_TableCommands times the commands with their files).
namespace {

// Longer notes than most, and some empty values.
std::vector<RecordRow> TextRows(int count)
{
    std::vector<RecordRow> rows = BenchRows(count, {"网络游戏"});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i % 3 == 0) {
            rows[i].texts[3].clear();
        }
        rows[i].texts[5] = Gbk("主账号，绑定了手机和邮箱，二〇二三年注册");
        if (i % 5 == 0) {
            rows[i].texts[6].clear();
        }
    }
    return rows;
}

void BM_ExportRecordsText(benchmark::State &state)
{
    const std::vector<RecordRow> rows = TextRows(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string text = ExportRecordsText(rows);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ExportRecordsText)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ImportRecordsText(benchmark::State &state)
{
    const std::string text = ExportRecordsText(TextRows(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        ImportedRecords imported = ImportRecordsText(text);
        benchmark::DoNotOptimize(imported.rows.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ImportRecordsText)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

// A failed check fails the program, which BENCHMARK_MAIN does not do.
int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv);
}
