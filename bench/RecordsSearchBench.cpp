// The search strip over a large table, as the user runs it: the real main window's table filled with N entries,
// the strip's search (row texts built from the table's cells, matched, the first match selected) and its next and
// previous steps (selection moved, row scrolled into view, the view brought up to date). The table is filled in memory
// before the clock starts: no key and no file.
//
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_RecordsSearch

#include "BenchSupport.h"
#include "app/Program.h"
#include "core/AppState.h"
#include "platform/kit/KitEditBox.h"
#include "platform/kit/KitTable.h"
#include "platform/kit/KitTestSeam.h"
#include "records/MainWindow.h"
#include "records/RecordsTable.h"
#include "records/SearchStrip.h"
#include "text/Encoding.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The program's windows without their creation handlers: a main window whose table holds the rows, and its strip.
struct SearchSetup
{
    explicit SearchSetup(int rowCount)
        : program(state, [] {}), main(std::make_unique<MainWindow>(state, program)),
          strip(std::make_unique<SearchStrip>(state, program, main.get()))
    {
        SetUpRecordsTable(*main->Table());
        AppendRowsToTable(*main->Table(), *main->Records(), BenchRows(rowCount, {"网络游戏"}));
        QApplication::processEvents();
        keywordBox = strip->findChild<KitEditBox *>(QString::fromUtf8(SearchStripNames::keywordBox));
    }

    AppState state;
    Program program;
    std::unique_ptr<MainWindow> main;
    std::unique_ptr<SearchStrip> strip;
    KitEditBox *keywordBox = nullptr;
};

// A keyword that no row holds (every row text is read to its end), and one that every row holds near its end.
void BM_Search(benchmark::State &state, const char *keyword, bool everyRow)
{
    SearchSetup setup(static_cast<int>(state.range(0)));
    setup.keywordBox->SetText(keyword);
    for (auto _ : state) {
        setup.strip->SearchTable();
        KitTestSeam::ClearShown();
    }
    if (setup.state.search.matches.size() != (everyRow ? static_cast<std::size_t>(state.range(0)) : 0u)) {
        state.SkipWithError("unexpected number of matches");
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK_CAPTURE(BM_Search, NoMatch, "zq#none", false)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK_CAPTURE(BM_Search, EveryRow, "login?from=", true)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// One step after a search that found every row, with the view brought up to date as the next event-loop turn does.
void BM_Step(benchmark::State &state, bool next)
{
    SearchSetup setup(static_cast<int>(state.range(0)));
    setup.keywordBox->SetText("login?from=");
    setup.strip->SearchTable();
    for (auto _ : state) {
        if (next) {
            setup.strip->ShowNextMatch();
        } else {
            setup.strip->ShowPreviousMatch();
        }
        QApplication::processEvents();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK_CAPTURE(BM_Step, Next, true)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Step, Previous, false)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

// The windows need a QApplication, which BENCHMARK_MAIN cannot make; the strip's boxes answer through the seam.
int main(int argc, char **argv)
{
    UseOffscreenUnlessSet();
    QApplication app(argc, argv);
    KitTestSeam::Enable();
    return RunBenchmarks(argc, argv);
}
