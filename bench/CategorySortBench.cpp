#include "core/CategorySort.h"
#include "text/Encoding.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

// The records table's sort at the sizes of a large personal list and beyond. Categories mix Chinese names, ASCII
// names of both cases and a few that fall under no letter; each iteration sorts the other way, as the sort
// command alternates, so every pass really moves rows.
namespace {

std::vector<RecordRow> BenchRows(int count)
{
    const char *categories[] = {"网络游戏", "QQ",     "qq邮箱", "腾讯", "张三", "爱奇艺", "百度", "淘宝", "银行卡",
                                "Steam",    "github", "微博",   "优酷", "工作", "（旧）", "欧洲", "邮箱"};
    std::vector<RecordRow> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        RecordRow row;
        row.texts = {ConvertUtf8ToGbk(categories[i % std::size(categories)]),
                     "player" + n,
                     "Xk9#p" + n + "vQ2!",
                     "1380013" + std::to_string(1000 + i % 9000),
                     "player" + n + "@example.com",
                     Gbk("主账号，绑定了手机和邮箱"),
                     Gbk("张三的备用账号") + n,
                     "https://www.example.com/account/login?from=" + n};
        rows.push_back(std::move(row));
    }
    return rows;
}

void BM_SortRowsByCategory(benchmark::State &state)
{
    std::vector<RecordRow> rows = BenchRows(static_cast<int>(state.range(0)));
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
