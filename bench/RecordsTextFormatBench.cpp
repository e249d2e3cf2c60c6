#include "core/RecordsTextFormat.h"
#include "text/Encoding.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>

// Export of the whole table to the text file's bytes and import of those bytes back into rows, with values of the
// lengths real entries have and a few empty ones.
namespace {

std::vector<RecordRow> BenchRows(int count)
{
    std::vector<RecordRow> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        RecordRow row;
        row.texts = {Gbk("网络游戏"),
                     "player" + n,
                     "Xk9#p" + n + "vQ2!",
                     i % 3 == 0 ? "" : "1380013" + std::to_string(1000 + i % 9000),
                     "player" + n + "@example.com",
                     Gbk("主账号，绑定了手机和邮箱，二〇二三年注册"),
                     i % 5 == 0 ? "" : Gbk("张三的备用账号") + n,
                     "https://www.example.com/account/login?from=" + n};
        rows.push_back(std::move(row));
    }
    return rows;
}

void BM_ExportRecordsText(benchmark::State &state)
{
    const std::vector<RecordRow> rows = BenchRows(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string text = ExportRecordsText(rows);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ExportRecordsText)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ImportRecordsText(benchmark::State &state)
{
    const std::string text = ExportRecordsText(BenchRows(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        ImportedRecords imported = ImportRecordsText(text);
        benchmark::DoNotOptimize(imported.rows.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ImportRecordsText)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
