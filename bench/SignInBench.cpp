// Start to the sign-in window, sign-in to the filled table, and a save, on a folder made for each figure.
#include "app/Accounts.h"
#include "app/AppState.h"
#include "app/ProgramEntry.h"
#include "app/SignInWindow.h"
#include "platform/kit/KitEditBox.h"
#include "platform/kit/KitTable.h"
#include "platform/kit/KitTestSeam.h"
#include "platform/recorddb/RecordDb.h"
#include "platform/system/RecordingServices.h"
#include "records/MainWindow.h"
#include "records/RecordsDatabase.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

// A program folder with the account "alice" / "secret1" and a records database of the given size.
struct PreparedFolder
{
    QTemporaryDir dir;
    RecordingServices services;
    AppState state;

    explicit PreparedFolder(int records)
    {
        state.programFolder = dir.path().toStdString();
        state.services = &services;
        state.quit = [] {};
        FirstRunSetup(state, nullptr);
        AppendAccount(state, "alice", "secret1");
        state.signedInAccount = "alice";
        state.passwordPrefix = "secret1";
        CreateRecordsDatabase(state);
        RecordDb::Open(state.RecordsDatabasePath(), state.RecordsKey());
        for (int i = 0; i < records; ++i) {
            RecordDb::AppendBlank();
            const std::string n = std::to_string(i);
            RecordDb::WriteField(1, Gbk("邮箱") + n);
            RecordDb::WriteField(2, "user" + n);
            RecordDb::WriteField(3, "pw" + n);
            RecordDb::WriteField(4, "1380000" + n);
            RecordDb::WriteField(5, "user" + n + "@example.invalid");
            RecordDb::WriteField(6, Gbk("备注一") + n);
            RecordDb::WriteField(7, Gbk("备注二"));
            RecordDb::WriteField(8, "https://example.invalid/" + n);
        }
        RecordDb::Close(state.RecordsDatabasePath());
    }

    void CloseWindows()
    {
        state.rowMenu.reset();
        state.maskedRowMenu.reset();
        for (QWidget *window : QApplication::topLevelWidgets()) {
            delete window;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

void SetMemoryCounter(benchmark::State &bench)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    bench.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_StartToSignInWindow(benchmark::State &bench)
{
    PreparedFolder folder(0);
    for (auto _ : bench) {
        StartProgram(folder.state);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(folder.state.signInWindow->isVisible());
        bench.PauseTiming();
        folder.CloseWindows();
        bench.ResumeTiming();
    }
}
BENCHMARK(BM_StartToSignInWindow)->Unit(benchmark::kMillisecond);

// From the sign-in click to every row in the table: two key derivations at most (the sign-in password check,
// the records file's key; the accounts file's key is cached after the first run), the window's 500 ms pause
// and the load.
void BM_SignInToFilledTable(benchmark::State &bench)
{
    const int records = static_cast<int>(bench.range(0));
    PreparedFolder folder(records);
    for (auto _ : bench) {
        bench.PauseTiming();
        StartProgram(folder.state);
        auto *signIn = static_cast<SignInWindow *>(folder.state.signInWindow.data());
        signIn->findChild<KitEditBox *>(QStringLiteral("编辑框EX_账户"))->SetText("alice");
        signIn->findChild<KitEditBox *>(QStringLiteral("编辑框EX_密码"))->SetText("secret1");
        bench.ResumeTiming();
        signIn->SignIn();
        auto *main = static_cast<MainWindow *>(folder.state.mainWindow.data());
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

void BM_SaveRecords(benchmark::State &bench)
{
    const int records = static_cast<int>(bench.range(0));
    PreparedFolder folder(records);
    KitTable table(nullptr, QStringLiteral("table"), QRect(0, 0, 800, 400));
    SetUpRecordsTable(table);
    LoadRecords(folder.state, table);
    for (auto _ : bench) {
        if (!SaveRecords(folder.state, table, nullptr)) {
            bench.SkipWithError("save failed");
            break;
        }
    }
}
BENCHMARK(BM_SaveRecords)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    KitTestSeam::Enable(); // boxes answer at once instead of waiting for a person
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
