// Loading records into the kit table the way the main window does: per row an append, the number and link
// cells without repaint, the eight record texts, a scroll to the new row and a repaint; then one event-loop
// turn, in which the view learns of the rows and paints. The texts are in memory before the clock starts: no key and
// no file.
//
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_KitTable

#include "BenchSupport.h"
#include "platform/kit/KitTable.h"
#include "text/Encoding.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int fieldsPerRecord = 8;
constexpr int largestLoad = 100000;

// Resident memory of the process now, in MiB.
double ResidentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

double PeakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Record texts as a load reads them from the records database: GBK, Chinese and ASCII, of realistic lengths.
const std::vector<std::string> &RecordTexts()
{
    static const std::vector<std::string> texts = [] {
        const std::string categories[] = {Gbk("腾讯QQ"),   Gbk("淘宝"),     Gbk("百度网盘"), "Steam",
                                          Gbk("招商银行"), Gbk("网易邮箱"), "GitHub"};
        const std::string notes[] = {Gbk("实名认证已完成"), Gbk("密保问题：小学名字"), "", Gbk("张三的备用号")};
        std::vector<std::string> all;
        all.reserve(static_cast<size_t>(largestLoad) * fieldsPerRecord);
        for (int i = 0; i < largestLoad; ++i) {
            const std::string n = std::to_string(i);
            all.push_back(categories[i % 7]);
            all.push_back("user" + n);
            all.push_back("Pw#" + n + "x9");
            all.push_back("138" + std::to_string(10000000 + i));
            all.push_back("zhangsan" + n + "@example.com");
            all.push_back(notes[i % 4]);
            all.push_back(Gbk("张三"));
            all.push_back("https://www.example.com/login?id=" + n);
        }
        return all;
    }();
    return texts;
}

std::unique_ptr<KitTable> MakeRecordsTable()
{
    auto table = std::make_unique<KitTable>(nullptr, QStringLiteral("table"), QRect(32, 30, 1040, 420));
    const char *titles[] = {"序号",     "账号类别",      "账号",          "密码", "绑定手机号",
                            "绑定邮箱", "账号信息备注1", "账号信息备注2", "网址", " "};
    const int widths[] = {50, 100, 100, 120, 100, 120, 150, 100, 120, 70};
    for (int column = 0; column < 10; ++column) {
        table->InsertColumn(widths[column], ConvertUtf8ToGbk(titles[column]), column == 9 ? KitTable::LinkColumn : 0);
    }
    table->SetRowHeight(30);
    table->show();
    QApplication::processEvents();
    return table;
}

// Fills the table as a load of `rows` records does and lets the view catch up; false when it did not.
bool LoadRows(KitTable &table, int rows)
{
    const std::vector<std::string> &texts = RecordTexts();
    const std::string &link = Gbk("打开网址");
    for (int i = 0; i < rows; ++i) {
        const int row = table.AppendRow();
        table.SetCellText(row, 1, std::to_string(row), false);
        table.SetCellText(row, 10, link, false);
        for (int field = 0; field < fieldsPerRecord; ++field) {
            table.SetCellText(row, field + 2, texts[static_cast<size_t>(i) * fieldsPerRecord + field]);
        }
        table.EnsureVisible(row);
        table.Refresh();
    }
    table.Refresh();
    QApplication::processEvents();
    return table.model()->rowCount() == rows && table.VerticalScrollOffset() > 0;
}

void BM_LoadRows(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    double tableMiB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<KitTable> table = MakeRecordsTable();
        const double before = ResidentMiB();
        state.ResumeTiming();

        const bool loaded = LoadRows(*table, rows);

        state.PauseTiming();
        tableMiB = ResidentMiB() - before;
        if (!loaded) {
            state.SkipWithError("the view did not receive the rows or did not scroll to the last");
        }
        table.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["peak_rss_MiB"] = PeakResidentMiB();
    // Growth of the resident set during the load; only the first load of a process takes fresh memory, later
    // ones reuse what an earlier table freed and show little or none.
    state.counters["rss_growth_MiB"] = tableMiB;
}

// The first load of the process, on memory not touched before, as a user's load after sign-in is.
BENCHMARK(BM_LoadRows)->Name("BM_FirstLoad")->Arg(largestLoad)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRows)->Arg(1000)->Arg(10000)->Arg(largestLoad)->Unit(benchmark::kMillisecond);

} // namespace

// The table needs a QApplication, which BENCHMARK_MAIN cannot make.
int main(int argc, char **argv)
{
    UseOffscreenUnlessSet();
    QApplication app(argc, argv);
    RecordTexts(); // built before measuring, as a load reads all records before filling the table
    return RunBenchmarks(argc, argv);
}
