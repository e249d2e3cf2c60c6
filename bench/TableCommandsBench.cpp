// The main window's table commands at the sizes of a large personal list and beyond, run through the window's own
// routines on a real kit table (each measured with the event-loop turn in which the view catches up): hiding and
// showing the passwords, deleting selected rows with the renumbering, a new row, a cell edit, the category sort,
// and text export and import through the file dialogs' test seam. No key is involved: the table is filled in memory,
// and the export and import write and read a text file in a temporary folder, which stays in the page cache.
//
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_TableCommands

#include "BenchSupport.h"
#include "core/AppState.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitCheckBox.h"
#include "platform/kit/KitEditBox.h"
#include "platform/kit/KitTable.h"
#include "platform/kit/KitTestSeam.h"
#include "platform/system/RecordingServices.h"
#include "records/CellEditor.h"
#include "records/MainWindow.h"
#include "records/MainWindowState.h"
#include "records/RecordsModel.h"
#include "records/RecordsTable.h"
#include "records/RecordsTransfer.h"
#include "records/TableCommands.h"
#include "text/Encoding.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Categories in Chinese and in ASCII of both cases, so that the sort really moves rows.
std::vector<RecordRow> TableRows(int count)
{
    return BenchRows(count, {"网络游戏", "QQ", "qq邮箱", "腾讯", "张三", "爱奇艺", "百度", "淘宝", "银行卡", "Steam",
                             "github", "微博", "优酷", "工作", "欧洲", "邮箱"});
}

// The main window's table and the controls the commands use, without the rest of the program.
struct Bench
{
    QTemporaryDir folder;
    RecordingServices services;
    AppState state;
    QWidget window;
    MainWindowState windowState;
    RecordsModel *records = new RecordsModel;
    KitTable *table =
        new KitTable(&window, QString::fromUtf8(MainWindowNames::table), QRect(32, 30, 1040, 420), records);
    KitEditBox *editor =
        new KitEditBox(&window, QString::fromUtf8(MainWindowNames::cellEditor), QRect(256, 2, 328, 16));
    KitCheckBox *hideBox =
        new KitCheckBox(&window, QString::fromUtf8(MainWindowNames::hidePasswordsBox), "hide", QRect());
    KitButton *deleteButton = new KitButton(&window, QStringLiteral("delete"), "", QRect());
    KitButton *exportButton = new KitButton(&window, QStringLiteral("export"), "", QRect());
    KitButton *newRowButton = new KitButton(&window, QStringLiteral("new"), "", QRect());
    KitButton *readButton = new KitButton(&window, QStringLiteral("read"), "", QRect());
    TableCommands *commands;
    CellEditor *editing;
    RecordsTransfer *transfer;

    explicit Bench(int rows)
    {
        state.programFolder = folder.path().toStdString();
        state.services = &services;
        window.resize(1090, 538);
        SetUpRecordsTable(*table);
        commands =
            new TableCommands(state, windowState,
                              {&window, table, records, hideBox, deleteButton, exportButton, newRowButton, readButton});
        editing = new CellEditor(state, windowState, &window, table, editor);
        transfer = new RecordsTransfer(state, windowState, &window, table, records);
        window.show();
        Fill(rows);
    }
    void Fill(int rows)
    {
        table->DeleteAllRows();
        AppendRowsToTable(*table, *records, TableRows(rows));
        QApplication::processEvents();
    }
    std::string File(const char *name) const { return folder.filePath(QString::fromUtf8(name)).toStdString(); }
};

void Finish(benchmark::State &state, const Bench &bench)
{
    state.counters["rows"] = static_cast<double>(bench.table->RowCount());
    KitTestSeam::ClearShown();
}

void BM_HideAndShowPasswords(benchmark::State &state)
{
    Bench bench(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        bench.hideBox->SetChecked(true);
        bench.commands->ApplyPasswordMask();
        bench.hideBox->SetChecked(false);
        bench.commands->ApplyPasswordMask();
        QApplication::processEvents();
    }
    if (bench.table->CellText(1, passwordColumn) != "Xk9#p0vQ2!") {
        state.SkipWithError("the passwords did not come back");
    }
    Finish(state, bench);
}

// A tenth of the rows selected, spread over the table, then deleted and the rest renumbered.
void BM_DeleteSelectedRows(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    Bench bench(rows);
    for (auto _ : state) {
        state.PauseTiming();
        bench.Fill(rows);
        for (int row = 1; row <= rows; row += 10) {
            bench.table->SelectRow(row);
        }
        QApplication::processEvents();
        state.ResumeTiming();
        bench.commands->DeleteSelectedRows();
        QApplication::processEvents();
    }
    if (bench.table->RowCount() != rows - rows / 10 ||
        bench.table->CellText(bench.table->RowCount(), numberColumn) != std::to_string(bench.table->RowCount())) {
        state.SkipWithError("the rows were not deleted and renumbered");
    }
    Finish(state, bench);
}

// The view learns of the change (the table's queued sync: insertion notice, layout, scroll) but does not paint.
void CatchUpWithoutPainting(const Bench &bench)
{
    QCoreApplication::sendPostedEvents(bench.table, QEvent::MetaCall);
}

// The command and the view's catching up; with painted set also the repaint of the window that follows, which
// costs the same at any row count.
void BM_NewRow(benchmark::State &state)
{
    Bench bench(static_cast<int>(state.range(0)));
    const bool painted = state.range(1) != 0;
    for (auto _ : state) {
        bench.commands->AddEmptyRow();
        if (painted) {
            QApplication::processEvents();
        } else {
            CatchUpWithoutPainting(bench);
        }
    }
    if (bench.table->model()->rowCount() != bench.table->RowCount()) {
        state.SkipWithError("the view did not learn of the new rows");
    }
    Finish(state, bench);
}

// The editor opened over a cell of the last row (in view), a change typed and committed.
void BM_CellEdit(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    const bool painted = state.range(1) != 0;
    Bench bench(rows);
    bench.windowState.currentRow = rows;
    bench.windowState.currentColumn = 3;
    int edit = 0;
    for (auto _ : state) {
        bench.editing->PlaceCellEditor(rows, 3, bench.table->CellText(rows, 3));
        bench.editor->SetText("edited" + std::to_string(++edit));
        bench.editing->CommitCellEditor();
        if (painted) {
            QApplication::processEvents();
        } else {
            CatchUpWithoutPainting(bench);
        }
    }
    if (bench.table->CellText(rows, 3) != "edited" + std::to_string(edit)) {
        state.SkipWithError("the edit did not reach the cell");
    }
    Finish(state, bench);
}

// Each pass sorts the other way, as the command alternates, so every pass moves rows.
void BM_SortByCategory(benchmark::State &state)
{
    Bench bench(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        bench.commands->SortByCategory();
        QApplication::processEvents();
    }
    if (!KitTestSeam::Shown().empty()) {
        state.SkipWithError("the sort was refused");
    }
    Finish(state, bench);
}

void BM_ExportRecords(benchmark::State &state)
{
    Bench bench(static_cast<int>(state.range(0)));
    const std::string path = bench.File("export.txt");
    for (auto _ : state) {
        KitTestSeam::SetNextFileName(path);
        if (!bench.transfer->ExportRecords()) {
            state.SkipWithError("the export failed");
        }
        KitTestSeam::ClearShown();
    }
    Finish(state, bench);
}

void BM_ImportRecords(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    Bench bench(rows);
    const std::string path = bench.File("import.txt");
    KitTestSeam::SetNextFileName(path);
    bench.transfer->ExportRecords();
    for (auto _ : state) {
        state.PauseTiming();
        bench.table->DeleteAllRows();
        QApplication::processEvents();
        KitTestSeam::SetNextFileName(path);
        state.ResumeTiming();
        bench.transfer->ImportRecords();
        QApplication::processEvents();
    }
    if (bench.table->RowCount() != rows) {
        state.SkipWithError("the import did not give the rows back");
    }
    Finish(state, bench);
}

#define TABLE_SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)

BENCHMARK(BM_HideAndShowPasswords) TABLE_SIZES;
BENCHMARK(BM_DeleteSelectedRows) TABLE_SIZES;
#define TABLE_SIZES_PAINTED                                                                                            \
    ->ArgNames({"rows", "painted"})->ArgsProduct({{1000, 10000, 100000}, {0, 1}})->Unit(benchmark::kMicrosecond)

BENCHMARK(BM_NewRow) TABLE_SIZES_PAINTED;
BENCHMARK(BM_CellEdit) TABLE_SIZES_PAINTED;
BENCHMARK(BM_SortByCategory) TABLE_SIZES;
BENCHMARK(BM_ExportRecords) TABLE_SIZES;
BENCHMARK(BM_ImportRecords) TABLE_SIZES;

} // namespace

// The table needs a QApplication, which BENCHMARK_MAIN cannot make; boxes and dialogs answer through the seam.
int main(int argc, char **argv)
{
    UseOffscreenUnlessSet();
    QApplication app(argc, argv);
    KitTestSeam::Enable();
    return RunBenchmarks(argc, argv);
}
