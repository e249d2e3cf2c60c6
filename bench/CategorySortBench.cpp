#include "BenchSupport.h"
#include "core/CategorySort.h"
#include "text/Encoding.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

// The records table's sort at the sizes of a large personal list and beyond. Categories mix Chinese names, ASCII
// names of both cases and a few that fall under no letter; each iteration sorts the other way, as the sort
// command alternates, so every pass really moves rows.
namespace {

void BM_SortRowsByCategory(benchmark::State &state)
{
    std::vector<RecordRow> rows =
        BenchRows(static_cast<int>(state.range(0)),
                  {"网络游戏", "QQ", "qq邮箱", "腾讯", "张三", "爱奇艺", "百度", "淘宝", "银行卡", "Steam", "github",
                   "微博", "优酷", "工作", "（旧）", "欧洲", "邮箱"});
    bool descending = false;
    for (auto _ : state) {
        SortRowsByCategory(rows, descending);
        descending = !descending;
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SortRowsByCategory)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
