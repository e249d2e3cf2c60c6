// Conversions between the program's GBK texts and Qt's strings, at the size the program makes them: one table
// cell's text, as every painted cell is converted, a screenful of cells at a time, and the other way for typed text.
// In memory: no key and no file.
//
// Run: build/bench/bench_Encoding

#include "BenchSupport.h"
#include "text/Encoding.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

// The texts of a screenful of the records table: 14 rows of ten cells, Chinese and ASCII mixed, short.
const std::vector<std::string> &ScreenOfCells()
{
    static const std::vector<std::string> cells = [] {
        std::vector<std::string> all;
        for (int row = 1; row <= 14; ++row) {
            const std::string n = std::to_string(row);
            for (const std::string &text :
                 {n, Gbk("腾讯QQ"), "user" + n, "Pw#" + n + "x9", "138" + std::to_string(10000000 + row),
                  "zhangsan" + n + "@example.com", Gbk("密保问题：小学名字"), Gbk("张三"),
                  "https://www.example.com/login?id=" + n, Gbk("打开网址")}) {
                all.push_back(text);
            }
        }
        return all;
    }();
    return cells;
}

void BM_PaintScreenOfCells(benchmark::State &state)
{
    const std::vector<std::string> &cells = ScreenOfCells();
    for (auto _ : state) {
        for (const std::string &cell : cells) {
            QString shown = FromGbk(cell);
            benchmark::DoNotOptimize(shown);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(cells.size()));
}
BENCHMARK(BM_PaintScreenOfCells);

// What an edit box does with typed text: checks that GBK holds it, then takes its GBK bytes.
void BM_TypedTextToGbk(benchmark::State &state)
{
    const QString typed = QString::fromUtf8("密保问题：小学名字 user42@example.com");
    for (auto _ : state) {
        bool held = GbkCanHold(typed);
        std::string gbk = ToGbk(typed);
        benchmark::DoNotOptimize(held);
        benchmark::DoNotOptimize(gbk);
    }
}
BENCHMARK(BM_TypedTextToGbk);

} // namespace

// A failed check fails the program, which BENCHMARK_MAIN does not do.
int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv);
}
