#include "BenchSupport.h"
#include "core/CategorySort.h"
#include "records/RecordsModel.h"
#include "text/Encoding.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

// The records table's sort at the sizes of a large personal list and beyond. Categories mix Chinese names, ASCII
// names of both cases and a few that fall under no letter; each iteration sorts the other way, as the sort
// command alternates, so every pass really moves rows. All in memory: no key and no file.
namespace {

// The sort of a vector of rows, SortRowsByCategory: the order worked out from the categories and every row moved to its
// place. The table does not sort this way (BM_SortRecordsTable times what it does).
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

// The records table's own sort, as the sort command runs it on the table's rows: the classes of the categories,
// the checks, the order, and the new order of the rows. The entries stay where they are; only the order in which
// the table shows them changes. The whole command, with the view brought up to date, is bench_TableCommands'
// BM_SortByCategory.
void BM_SortRecordsTable(benchmark::State &state)
{
    RecordsModel records;
    records.AppendRows(BenchRows(static_cast<int>(state.range(0)),
                                 {"网络游戏", "QQ", "qq邮箱", "腾讯", "张三", "爱奇艺", "百度", "淘宝", "银行卡",
                                  "Steam", "github", "微博", "优酷", "工作", "（旧）", "欧洲", "邮箱"}));
    bool descending = false;
    for (auto _ : state) {
        const std::vector<CategoryClass> classes = records.CategoryClasses();
        if (CheckSortableClasses(classes).refusal != SortRefusal::none ||
            !records.ReorderRows(CategorySortOrderOfClasses(classes, descending))) {
            state.SkipWithError("the sort was refused");
            break;
        }
        descending = !descending;
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SortRecordsTable)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

// A failed check fails the program, which BENCHMARK_MAIN does not do.
int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv);
}
