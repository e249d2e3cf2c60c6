// Start to the sign-in window, sign-in to the filled table, and a save, on a folder made for each figure.
#include "BenchSupport.h"
#include "accounts/SignInWindow.h"
#include "app/Program.h"
#include "app/ProgramEntry.h"
#include "core/AccountsDatabase.h"
#include "core/AppState.h"
#include "core/Paths.h"
#include "core/RecordsStore.h"
#include "platform/kit/KitEditBox.h"
#include "platform/kit/KitTable.h"
#include "platform/kit/KitTestSeam.h"
#include "platform/recorddb/RecordDb.h"
#include "platform/recorddb/SecretBuffer.h"
#include "platform/system/RecordingServices.h"
#include "records/MainWindow.h"
#include "records/RecordsModel.h"
#include "records/RecordsTable.h"
#include "text/Encoding.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <optional>
#include <sys/resource.h>

namespace {

// A program folder with the account "alice" / "secret1" and a records database of the given size.
struct PreparedFolder
{
    QTemporaryDir dir;
    RecordingServices services;
    AppState state;
    Program program{state, [] {}};

    explicit PreparedFolder(int records)
    {
        state.programFolder = dir.path().toStdString();
        state.executablePath = state.programFolder + "/Vodiviv";
        state.services = &services;
        FirstRunSetup(state);
        RegisterAccount(state, "alice", "secret1");
        state.signedIn.account = "alice";
        state.signedIn.passwordPrefix = "secret1";
        FillSignedInRecords(state, records);
    }

    void CloseWindows()
    {
        DeleteRemainingWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// The resident memory now and its high-water mark since the last ResetPeakResident, from /proc/self/status.
struct Resident
{
    double nowMB = 0;
    double peakMB = 0;
};

Resident ResidentNow()
{
    Resident resident;
    FILE *status = std::fopen("/proc/self/status", "r");
    char line[256];
    long kib = 0;
    while (status && std::fgets(line, sizeof(line), status)) {
        if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) {
            resident.nowMB = static_cast<double>(kib) / 1024.0;
        } else if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) {
            resident.peakMB = static_cast<double>(kib) / 1024.0;
        }
    }
    if (status) {
        std::fclose(status);
    }
    return resident;
}

void ResetPeakResident()
{
    if (FILE *clear = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", clear);
        std::fclose(clear);
    }
}

void SetMemoryCounter(benchmark::State &bench)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    bench.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Notes when the window it watches has been painted: the moment the first event after its first paint reaches it
// (the paint itself reaches its children after it, so the paint event alone would stop the clock too soon).
class FirstPaint : public QObject
{
public:
    bool painted = false;
    std::optional<std::chrono::steady_clock::time_point> done;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (painted && !done && event->type() != QEvent::Paint) {
            done = std::chrono::steady_clock::now();
        }
        painted = painted || event->type() == QEvent::Paint;
        return QObject::eventFilter(watched, event);
    }
};

// What a user waits for at each start: from the program's start to the sign-in window painted. Every start begins
// with no key cached, as a new process does, so that a key derived before the window is drawn is measured too.
void BM_StartToSignInWindow(benchmark::State &bench)
{
    PreparedFolder folder(0);
    for (auto _ : bench) {
        RecordDb::ForgetKeys();
        FirstPaint paint;
        const auto start = std::chrono::steady_clock::now();
        folder.program.Start();
        QWidget *window = folder.program.Window(WindowId::SignIn);
        window->installEventFilter(&paint);
        // Something reaches the window after its paint at the latest when it is closed.
        for (int round = 0; round < 1000 && !paint.done; ++round) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        folder.CloseWindows();
        if (!paint.done) {
            bench.SkipWithError("the window was never painted");
            break;
        }
        bench.SetIterationTime(std::chrono::duration<double>(*paint.done - start).count());
    }
}
BENCHMARK(BM_StartToSignInWindow)->Unit(benchmark::kMillisecond)->UseManualTime();

// From the start until a sign-in may begin: the window drawn and the check of DL.edb answered (one derivation).
void BM_StartToSignInReady(benchmark::State &bench)
{
    PreparedFolder folder(0);
    for (auto _ : bench) {
        bench.PauseTiming();
        RecordDb::ForgetKeys();
        bench.ResumeTiming();
        folder.program.Start();
        auto *window = static_cast<SignInWindow *>(folder.program.Window(WindowId::SignIn));
        for (int round = 0; round < 1000 && !window->AccountsCheckAnswered(); ++round) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        if (!window->AccountsCheckAnswered()) {
            bench.SkipWithError("the check never answered");
            break;
        }
        bench.PauseTiming();
        folder.CloseWindows();
        bench.ResumeTiming();
    }
}
BENCHMARK(BM_StartToSignInReady)->Unit(benchmark::kMillisecond);

// From the sign-in click to every row in the table: two key derivations at most (the sign-in password check,
// the records file's key; the accounts file's key is cached after the first run), the window's 500 ms pause
// and the load.
void BM_SignInToFilledTable(benchmark::State &bench)
{
    const int records = static_cast<int>(bench.range(0));
    PreparedFolder folder(records);
    for (auto _ : bench) {
        bench.PauseTiming();
        folder.program.Start();
        auto *signIn = static_cast<SignInWindow *>(folder.program.Window(WindowId::SignIn));
        signIn->findChild<KitEditBox *>(QString::fromUtf8(SignInWindowNames::accountBox))->SetText("alice");
        signIn->findChild<KitEditBox *>(QString::fromUtf8(SignInWindowNames::passwordBox))->SetText("secret1");
        bench.ResumeTiming();
        signIn->SignIn();
        auto *main = static_cast<MainWindow *>(folder.program.Window(WindowId::Main));
        QCoreApplication::processEvents();
        if (!main || main->Table()->RowCount() != records) {
            bench.SkipWithError("the table was not filled");
            break;
        }
        bench.PauseTiming();
        folder.CloseWindows();
        bench.ResumeTiming();
    }
    SetMemoryCounter(bench);
}
BENCHMARK(BM_SignInToFilledTable)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The load that fills the table at sign-in, with its key cached: the file read, decrypted and turned into rows. The
// counters are the resident memory the load added at its most (load_peak_MB, the rows it returns included) and what
// stays of it while the rows are held (rows_MB). Each load starts as the first one of a process does: the engine
// keeps no block of an earlier load and the allocator's free pages have gone back to the system, so that each figure
// counts the pages the load needs, not those an earlier one left.
void BM_LoadRecordRows(benchmark::State &bench)
{
    const int records = static_cast<int>(bench.range(0));
    PreparedFolder folder(records);
    double peakMB = 0;
    double rowsMB = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        SecretBuffer::ReleaseSpares();
        malloc_trim(0);
        ResetPeakResident();
        const Resident before = ResidentNow();
        bench.ResumeTiming();
        RecordsLoad load = LoadRecordRows(folder.state, folder.state.signedIn);
        bench.PauseTiming();
        const Resident after = ResidentNow();
        peakMB = std::max(peakMB, after.peakMB - before.nowMB);
        rowsMB = std::max(rowsMB, after.nowMB - before.nowMB);
        if (load.rows.size() != static_cast<std::size_t>(records)) {
            bench.SkipWithError("the rows were not read");
            break;
        }
        load = {};
        bench.ResumeTiming();
    }
    bench.counters["load_peak_MB"] = peakMB;
    bench.counters["rows_MB"] = rowsMB;
}
BENCHMARK(BM_LoadRecordRows)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SaveRecords(benchmark::State &bench)
{
    const int records = static_cast<int>(bench.range(0));
    PreparedFolder folder(records);
    auto *rowsModel = new RecordsModel;
    KitTable table(nullptr, QStringLiteral("table"), QRect(0, 0, 800, 400), rowsModel);
    SetUpRecordsTable(table);
    AppendRowsToTable(table, *rowsModel, LoadRecordRows(folder.state, folder.state.signedIn).rows);
    for (auto _ : bench) {
        std::vector<RecordRow> rows = rowsModel->Rows();
        const RecordsSave save = SaveRecordRows(folder.state, folder.state.signedIn, rows);
        WipeRows(rows);
        if (save.status != RecordsSave::Status::Saved) {
            bench.SkipWithError("save failed");
            break;
        }
    }
}
BENCHMARK(BM_SaveRecords)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    UseOffscreenUnlessSet();
    QApplication app(argc, argv);
    KitTestSeam::Enable(); // boxes answer at once instead of waiting for a person
    return RunBenchmarks(argc, argv);
}
