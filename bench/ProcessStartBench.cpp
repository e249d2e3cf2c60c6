// The start as a user meets it: the program's executable started afresh on a virtual display (its own Xvfb) in a
// folder that already holds an account, until its sign-in window is mapped on the screen; beside it the floor, a
// bare Qt program of the same build (this one, started with --floor-window) that maps a window of the same size
// with the same kinds of controls, Chinese texts and font. The folders are made with the program's own key settings
// (DL.edb and the records file under Argon2id at opslimit 3 and 64 MiB, the sign-in password hashed at libsodium's
// interactive setting, opslimit 2 and 64 MiB) just before they are timed, so their files are in the page cache. Every
// start derives its keys afresh, as a new process has none cached.
//
// BM_ProcessSignInToFilledTable starts the program in a folder where alice is signed in automatically, until the
// records are in the table, and reports the most memory the process held (peak_MB, its resident high-water mark, of
// which some 36 MiB are pages of shared libraries and of the font, mapped from their files). It includes the start, the
// check of DL.edb, the sign-in's password check and the records file's key (three Argon2id runs) and the load, but not
// the main window's deliberate pause before it fills the table: that is part of the program, not of its work, and is
// left out of the time (see fillPause). BM_InProcessSignInToFilledTable does the same work inside this process, on
// the same display, after Qt has started here once: the two times' ratio is what a start of the process costs. Both
// check every run once its clock has stopped: the records table showed every record when the splash was hidden, or
// the benchmark fails (a partial load must not look faster). In this process the probe (probe/ShownRowsProbe.h) sees
// the table; into the program's process it is preloaded as a small library, which costs that process the loading of
// one more library and a test of each event's type.
//
// Run: build/bench/bench_ProcessStart --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "BenchSupport.h"
#include "ShownRowsProbe.h"
#include "app/Program.h"
#include "app/ProgramEntry.h"
#include "core/AccountsDatabase.h"
#include "core/AppState.h"
#include "core/CredentialCodec.h"
#include "core/Environment.h"
#include "core/Paths.h"
#include "core/RecordsStore.h"
#include "core/SessionSecrets.h"
#include "core/Settings.h"
#include "platform/kit/KitSkin.h"
#include "platform/net/CurlWebClient.h"
#include "platform/recorddb/KeyCache.h"
#include "platform/recorddb/RecordDb.h"
#include "platform/system/RecordingServices.h"
#include "text/Encoding.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <X11/Xlib.h>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto timeout = std::chrono::seconds(60);

// The main window's deliberate pause between the load of the records and the filling of the table
// (WaitProcessingEvents(500) in MainWindow::LoadRecordsAtStart), left out of the sign-in figures. The pause lasts at
// least that long, so the figures never flatter the work: a pause that ends late counts its lateness as work. What the
// event loop does during the pause (the first paint of the empty main window and the splash) is left out with it; the
// program would do it after the table is filled without the pause, and the clock stops at the fill.
constexpr Clock::duration fillPause = std::chrono::milliseconds(500);

// The moment an awaited event was seen, and the window it was about.
struct Seen
{
    Clock::time_point time;
    Window window = 0;
};

Window WindowOf(const XEvent &event)
{
    switch (event.type) {
    case MapNotify:
        return event.xmap.window;
    case UnmapNotify:
        return event.xunmap.window;
    default:
        return event.xany.window;
    }
}

std::string selfPath;

// An Xvfb of our own for the life of the benchmark program, and a connection to it that sees every window mapped.
class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            return;
        }
        server = ::fork();
        if (server == 0) {
            ::dup2(pipeFds[1], 3);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset",
                     static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        char number[16] = {};
        pollfd ready{pipeFds[0], POLLIN, 0};
        if (server > 0 && ::poll(&ready, 1, 10000) == 1 && ::read(pipeFds[0], number, sizeof(number) - 1) > 0) {
            name = ":" + std::string(number, std::strcspn(number, "\n"));
            display = XOpenDisplay(name.c_str());
        }
        ::close(pipeFds[0]);
        if (display) {
            XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
            XSync(display, False);
        }
    }

    ~VirtualDisplay()
    {
        if (display) {
            XCloseDisplay(display);
        }
        if (server > 0) {
            ::kill(server, SIGTERM);
            ::waitpid(server, nullptr, 0);
        }
    }

    bool Ready() const { return display != nullptr; }
    const std::string &Name() const { return name; }

    // Drops what earlier programs left in the queue.
    void Drain()
    {
        XSync(display, False);
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
    }

    // Waits for the event that done recognizes; when it was seen and its window, or nothing after the time-out.
    std::optional<Seen> WaitFor(Clock::time_point start, const std::function<bool(const XEvent &)> &done)
    {
        const int fd = ConnectionNumber(display);
        while (Clock::now() - start < timeout) {
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (done(event)) {
                    return Seen{Clock::now(), WindowOf(event)};
                }
            }
            pollfd readable{fd, POLLIN, 0};
            ::poll(&readable, 1, 100);
        }
        return std::nullopt;
    }

private:
    pid_t server = -1;
    Display *display = nullptr;
    std::string name;
};

VirtualDisplay &Screen()
{
    static VirtualDisplay screen;
    return screen;
}

// A program folder with the account "alice" / "secret1", made with the program's own key settings.
struct AccountFolder
{
    QTemporaryDir dir;
    RecordingServices services;
    AppState state;

    AccountFolder()
    {
        state.programFolder = dir.path().toStdString();
        state.executablePath = state.programFolder + "/Vodiviv";
        state.services = &services;
        FirstRunSetup(state);
        RegisterAccount(state, "alice", "secret1");
    }
};

// The same with records entries in alice's records file, and alice remembered with her password and signed in
// automatically at the start.
struct SignedInFolder : AccountFolder
{
    bool filled = false; // the records are in the file

    explicit SignedInFolder(int records)
    {
        state.signedIn.account = "alice";
        state.signedIn.passwordPrefix = "secret1";
        filled = FillSignedInRecords(state, records);
        Settings::SetRememberAccount(state, true);
        Settings::SetRememberedAccount(state, "alice");
        Settings::SetRememberPassword(state, true);
        Settings::SetRememberedPasswordCode(state, EncodeCredential("secret1"));
        Settings::SetAutoSignIn(state, true);
    }
};

// The first window mapped.
std::function<bool(const XEvent &)> FirstMap()
{
    return [](const XEvent &event) { return event.type == MapNotify; };
}

// The table filled: the program maps the sign-in window, then the main window and the splash that it hides once
// the records are in the table; so the first window other than the first one to be unmapped.
std::function<bool(const XEvent &)> TableFilled()
{
    return [first = Window{0}](const XEvent &event) mutable {
        if (event.type == MapNotify && first == 0) {
            first = event.xmap.window;
        }
        return event.type == UnmapNotify && first != 0 && event.xunmap.window != first;
    };
}

// This process's environment with the given variables set, made before a fork: this process may run Qt's threads, so
// the child calls nothing but what is safe after a fork.
class ChildEnvironment
{
public:
    explicit ChildEnvironment(const std::vector<std::pair<std::string, std::string>> &set)
    {
        for (char **entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            const bool replaced = std::any_of(set.begin(), set.end(), [&](const auto &variable) {
                return text.compare(0, variable.first.size() + 1, variable.first + "=") == 0;
            });
            if (!replaced) {
                texts.push_back(text);
            }
        }
        for (const auto &[name, value] : set) {
            texts.push_back(name + "=" + value);
        }
        for (std::string &text : texts) {
            pointers.push_back(text.data());
        }
        pointers.push_back(nullptr);
    }

    char **Get() { return pointers.data(); }

private:
    std::vector<std::string> texts;
    std::vector<char *> pointers;
};

// The most memory the process has held since it started its executable (VmHWM of the executable's own memory); 0 when
// it can't be read. Not the ru_maxrss that wait4 reports: that counts the copy of this process that the fork made
// before the executable replaced it, and this process may hold more than the program.
long PeakResidentKiB(pid_t pid)
{
    FILE *status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    char line[256];
    long kib = 0;
    while (status && std::fgets(line, sizeof(line), status)) {
        std::sscanf(line, "VmHWM: %ld kB", &kib);
    }
    if (status) {
        std::fclose(status);
    }
    return kib;
}

// What the probe preloaded into the program's process reports (libvodiviv_shown_rows_probe, see ShownRowsProbe): a
// line "<window> <rows>" for each window of the program hidden, read from a pipe whose write end the program inherits.
class ProbeReports
{
public:
    ProbeReports()
    {
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            fds[0] = fds[1] = -1;
        }
    }

    ~ProbeReports()
    {
        for (const int fd : fds) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }

    ProbeReports(const ProbeReports &) = delete;
    ProbeReports &operator=(const ProbeReports &) = delete;

    bool Ready() const { return fds[0] >= 0; }

    // The end a started program writes to; it must be kept open across its exec.
    int WriteEnd() const { return fds[1]; }

    // Drops what earlier programs wrote.
    void Drain()
    {
        while (ReadSome(0)) {
        }
        lines.clear();
    }

    // The rows the records table showed when window was hidden; nothing when no report of it comes within ten seconds
    // (the program may be busy a while before its event loop turns: a key derivation, say).
    std::optional<int> RowsAt(Window window)
    {
        const Clock::time_point start = Clock::now();
        for (;;) {
            std::size_t end = 0;
            while ((end = lines.find('\n')) != std::string::npos) {
                unsigned long reported = 0;
                int rows = 0;
                const bool parsed = std::sscanf(lines.substr(0, end).c_str(), "%lu %d", &reported, &rows) == 2;
                lines.erase(0, end + 1);
                if (parsed && reported == window) {
                    return rows;
                }
            }
            if (Clock::now() - start > std::chrono::seconds(10)) {
                return std::nullopt;
            }
            ReadSome(100);
        }
    }

private:
    // Reads what has come within the time-out (milliseconds); false when nothing came.
    bool ReadSome(int timeoutMs)
    {
        pollfd readable{fds[0], POLLIN, 0};
        char buffer[4096];
        if (::poll(&readable, 1, timeoutMs) != 1) {
            return false;
        }
        const ssize_t got = ::read(fds[0], buffer, sizeof(buffer));
        if (got <= 0) {
            return false;
        }
        lines.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    int fds[2] = {-1, -1};
    std::string lines;
};

// A sign-in run's check: the table showed every record when the clock stopped. False, with the benchmark's error set,
// when it showed fewer (a partial load must fail, not look faster) or its rows were never reported.
bool ShowedEveryRecord(benchmark::State &bench, std::optional<int> shown, int records)
{
    if (shown == records) {
        return true;
    }
    const std::string error =
        shown ? "the table showed " + std::to_string(*shown) + " rows of " + std::to_string(records) + " records"
              : std::string("the table's rows were never reported");
    bench.SkipWithError(error.c_str());
    return false;
}

// Starts path with the argument on the virtual display, the program's folder set, and times it until done
// recognizes an event, less leaveOut; the process is killed afterwards. The counter peak_MB is the most memory the
// process held. With records given, each run is checked once its clock has stopped: the records table showed that
// many rows when the window whose event stopped the clock was hidden (the probe preloaded into the program tells).
void TimeProcess(benchmark::State &bench, const std::string &path, const char *argument, const std::string &folder,
                 const std::function<std::function<bool(const XEvent &)>()> &makeDone,
                 Clock::duration leaveOut = Clock::duration::zero(), std::optional<int> records = std::nullopt)
{
    VirtualDisplay &screen = Screen();
    if (!screen.Ready()) {
        bench.SkipWithError("no Xvfb");
        return;
    }
    ProbeReports reports;
    std::vector<std::pair<std::string, std::string>> variables = {
        {"DISPLAY", screen.Name()}, {"QT_QPA_PLATFORM", "xcb"}, {"VODIVIV_HOME", folder}};
    if (records) {
        if (!reports.Ready()) {
            bench.SkipWithError("no pipe for the probe's reports");
            return;
        }
        const char *preloaded = std::getenv("LD_PRELOAD"); // kept: the probe comes on top
        variables.emplace_back("LD_PRELOAD", std::string(VODIVIV_SHOWN_ROWS_PROBE) +
                                                 (preloaded && *preloaded ? std::string(":") + preloaded : ""));
        variables.emplace_back("VODIVIV_SHOWN_ROWS_FD", std::to_string(reports.WriteEnd()));
    }
    const int probeFd = records ? reports.WriteEnd() : -1;
    ChildEnvironment environment(variables);
    char *const arguments[] = {const_cast<char *>(path.c_str()), const_cast<char *>(argument), nullptr};
    long peakKiB = 0;
    for (auto _ : bench) {
        screen.Drain();
        reports.Drain();
        const Clock::time_point start = Clock::now();
        const pid_t child = ::fork();
        if (child == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            if (probeFd >= 0) {
                ::fcntl(probeFd, F_SETFD, 0);
            }
            ::execve(path.c_str(), arguments, environment.Get());
            ::_exit(127);
        }
        const auto done = child > 0 ? screen.WaitFor(start, makeDone()) : std::nullopt;
        std::optional<int> shown;
        if (child > 0) {
            peakKiB = std::max(peakKiB, PeakResidentKiB(child));
            if (done && records) {
                shown = reports.RowsAt(done->window);
            }
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        if (!done) {
            bench.SkipWithError("the program never got there");
            break;
        }
        if (records && !ShowedEveryRecord(bench, shown, *records)) {
            break;
        }
        bench.SetIterationTime(std::chrono::duration<double>(done->time - start - leaveOut).count());
    }
    bench.counters["peak_MB"] = static_cast<double>(peakKiB) / 1024.0;
}

// Until the sign-in window is mapped: no key is derived before (DL.edb's is derived once the window has been painted).
void BM_ProcessStartToSignInWindow(benchmark::State &bench)
{
    AccountFolder folder;
    // VODIVIV_EXECUTABLE names another build to weigh, an older one say.
    const char *other = std::getenv("VODIVIV_EXECUTABLE");
    TimeProcess(bench, other ? other : VODIVIV_EXECUTABLE, nullptr, folder.state.programFolder, FirstMap);
}
BENCHMARK(BM_ProcessStartToSignInWindow)->Unit(benchmark::kMillisecond)->UseManualTime();

// Three Argon2id runs: DL.edb's key, the sign-in password's check, the records file's key. Each run fails unless the
// table showed every record when the clock stopped.
void BM_ProcessSignInToFilledTable(benchmark::State &bench)
{
    const int records = static_cast<int>(bench.range(0));
    SignedInFolder folder(records);
    if (!folder.filled) {
        bench.SkipWithError("the records were not written");
        return;
    }
    const char *other = std::getenv("VODIVIV_EXECUTABLE");
    TimeProcess(bench, other ? other : VODIVIV_EXECUTABLE, nullptr, folder.state.programFolder, TableFilled, fillPause,
                records);
    bench.SetLabel("less the 500 ms pause");
}
BENCHMARK(BM_ProcessSignInToFilledTable)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// A Qt application of this process on the virtual display, made once, set up as the program's own.
bool InProcessApplication()
{
    static QApplication *app = [] {
        qputenv("DISPLAY", QByteArray::fromStdString(Screen().Name()));
        qputenv("QT_QPA_PLATFORM", "xcb");
        static int argc = 1;
        static char *argv[] = {selfPath.data(), nullptr};
        auto *made = new QApplication(argc, argv);
        SetUpApplication(*made);
        return made;
    }();
    return app != nullptr;
}

// One run of the program in this process: its time, and the rows the records table showed when the window whose
// event stopped the clock was hidden (nothing when that was never reported).
struct InProcessRun
{
    Clock::duration time;
    std::optional<int> shownRows;
};

// One run of the program inside this process, from its start in the folder, with no key cached as in a new process,
// until done recognizes an event on the screen; its time less leaveOut, or nothing after the time-out. Its windows
// and secrets are gone afterwards.
std::optional<InProcessRun> RunInProcess(const std::string &folder,
                                         const std::function<std::function<bool(const XEvent &)>()> &makeDone,
                                         Clock::duration leaveOut)
{
    VirtualDisplay &screen = Screen();
    screen.Drain();
    qputenv("VODIVIV_HOME", QByteArray::fromStdString(folder));
    AppState state;
    SetUpFromEnvironment(state, folder, folder + "/Vodiviv");
    RecordingServices services;
    state.services = &services;
    CurlWebClient web;
    state.web = &web;
    Program program(state, [] {});
    std::map<unsigned long, int> shownRows; // by window hidden
    ShownRowsProbe probe([&shownRows](unsigned long window, int rows) { shownRows[window] = rows; });
    qApp->installEventFilter(&probe);
    std::atomic<bool> finished = false;
    std::optional<Seen> done;
    const Clock::time_point start = Clock::now();
    // The screen is watched from a thread of its own, so that the moment is taken when the server tells it, as for a
    // process, and not when this thread's event loop lets go.
    std::thread watcher([&] {
        done = screen.WaitFor(start, makeDone());
        finished = true;
    });
    program.Start();
    while (!finished) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    watcher.join();
    // The probe reports once the event loop has turned after the window was hidden.
    const Clock::time_point stopped = Clock::now();
    while (done && !shownRows.count(done->window) && Clock::now() - stopped < std::chrono::seconds(10)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    DeleteRemainingWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WipeSessionSecrets(state);
    if (!done) {
        return std::nullopt;
    }
    const auto shown = shownRows.find(done->window);
    return InProcessRun{done->time - start - leaveOut,
                        shown == shownRows.end() ? std::nullopt : std::optional<int>(shown->second)};
}

// The same work as BM_ProcessSignInToFilledTable, in this process: what only a new process does on top of it (loading
// libraries and fonts, starting Qt, connecting to the display, touching fresh memory) is left out. One untimed run
// first, so that Qt has started. The services record instead of reaching the desktop, and no global hot key is taken;
// the program asks for them only after the clock has stopped. The same three Argon2id runs: each run forgets its keys
// at its end, so the next derives them again; the counter file_keys is the number of file keys each run derived
// (DL.edb's and the records file's; the password's check is not a file key), each time 2. Each run, the untimed one
// too, fails unless the table showed every record when the clock stopped.
void BM_InProcessSignInToFilledTable(benchmark::State &bench)
{
    if (!Screen().Ready() || !InProcessApplication()) {
        bench.SkipWithError("no Xvfb");
        return;
    }
    const int records = static_cast<int>(bench.range(0));
    SignedInFolder folder(records);
    if (!folder.filled) {
        bench.SkipWithError("the records were not written");
        return;
    }
    RecordDb::ForgetKeys();
    const auto first = RunInProcess(folder.state.programFolder, TableFilled, fillPause);
    if (!first) {
        bench.SkipWithError("the program never got there");
        return;
    }
    if (!ShowedEveryRecord(bench, first->shownRows, records)) {
        return;
    }
    int fileKeys = 0;
    for (auto _ : bench) {
        const int derivedBefore = KeyCache::DerivationCount();
        const auto run = RunInProcess(folder.state.programFolder, TableFilled, fillPause);
        fileKeys = KeyCache::DerivationCount() - derivedBefore;
        if (!run) {
            bench.SkipWithError("the program never got there");
            break;
        }
        if (!ShowedEveryRecord(bench, run->shownRows, records)) {
            break;
        }
        if (fileKeys != 2) {
            bench.SkipWithError("the run did not derive its two file keys");
            break;
        }
        bench.SetIterationTime(std::chrono::duration<double>(run->time).count());
    }
    bench.counters["file_keys"] = fileKeys;
    bench.SetLabel("less the 500 ms pause");
}
BENCHMARK(BM_InProcessSignInToFilledTable)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// No key and no file of the program: a bare Qt window.
void BM_ProcessStartFloor(benchmark::State &bench)
{
    QTemporaryDir dir;
    TimeProcess(bench, selfPath, "--floor-window", dir.path().toStdString(), FirstMap);
}
BENCHMARK(BM_ProcessStartFloor)->Unit(benchmark::kMillisecond)->UseManualTime();

// The floor: the sign-in window's size, controls and texts in plain Qt widgets, in the kit's font.
int FloorWindow(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setFont(QFont(QString::fromLatin1(kitFontFamily), 10));
    QWidget window;
    window.setWindowTitle(QStringLiteral("登录"));
    window.resize(350, 179);
    (new QLabel(QStringLiteral("账户："), &window))->setGeometry(22, 48, 56, 24);
    (new QLabel(QStringLiteral("密码："), &window))->setGeometry(22, 88, 56, 24);
    (new QLineEdit(&window))->setGeometry(67, 45, 168, 31);
    auto *password = new QLineEdit(&window);
    password->setGeometry(67, 85, 168, 31);
    password->setEchoMode(QLineEdit::Password);
    (new QPushButton(QStringLiteral("登录"), &window))->setGeometry(257, 43, 75, 33);
    (new QPushButton(QStringLiteral("新建用户"), &window))->setGeometry(257, 83, 75, 33);
    (new QCheckBox(QStringLiteral("保存账号"), &window))->setGeometry(34, 129, 103, 32);
    (new QCheckBox(QStringLiteral("保存密码"), &window))->setGeometry(137, 129, 103, 32);
    (new QCheckBox(QStringLiteral("自动登录"), &window))->setGeometry(239, 129, 103, 32);
    window.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--floor-window") == 0) {
        return FloorWindow(argc, argv);
    }
    char self[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
    selfPath = length > 0 ? std::string(self, static_cast<std::size_t>(length)) : std::string(argv[0]);
    return RunBenchmarks(argc, argv);
}
