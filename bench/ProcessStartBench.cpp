// The start as a user meets it: the program's executable started afresh on a virtual display (its own Xvfb) in a
// folder that already holds an account, until its sign-in window is mapped on the screen; beside it the floor, a
// bare Qt program of the same build (this one, started with --floor-window) that maps a window of the same size
// with the same kinds of controls, Chinese texts and font. The key settings are the program's own.
//
// Run: build/bench/bench_ProcessStart --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "BenchSupport.h"
#include "core/AccountsDatabase.h"
#include "core/AppState.h"
#include "platform/kit/KitSkin.h"
#include "platform/system/RecordingServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto mapTimeout = std::chrono::seconds(20);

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

    // Waits for a top-level window to be mapped; the moment it was seen, or nothing after the time-out.
    std::optional<Clock::time_point> WaitForMap(Clock::time_point start)
    {
        const int fd = ConnectionNumber(display);
        while (Clock::now() - start < mapTimeout) {
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == MapNotify) {
                    return Clock::now();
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

// Starts path with the arguments on the virtual display, the program's folder set, and times it to its first mapped
// window; the process is killed afterwards.
void TimeToFirstWindow(benchmark::State &bench, const std::string &path, const char *argument,
                       const std::string &folder)
{
    VirtualDisplay &screen = Screen();
    if (!screen.Ready()) {
        bench.SkipWithError("no Xvfb");
        return;
    }
    for (auto _ : bench) {
        screen.Drain();
        const Clock::time_point start = Clock::now();
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("DISPLAY", screen.Name().c_str(), 1);
            ::setenv("QT_QPA_PLATFORM", "xcb", 1);
            ::setenv("VODIVIV_HOME", folder.c_str(), 1);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl(path.c_str(), path.c_str(), argument, static_cast<char *>(nullptr));
            ::_exit(127);
        }
        const auto mapped = child > 0 ? screen.WaitForMap(start) : std::nullopt;
        if (child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        if (!mapped) {
            bench.SkipWithError("no window was mapped");
            break;
        }
        bench.SetIterationTime(std::chrono::duration<double>(*mapped - start).count());
    }
}

void BM_ProcessStartToSignInWindow(benchmark::State &bench)
{
    AccountFolder folder;
    // VODIVIV_EXECUTABLE names another build to weigh, an older one say.
    const char *other = std::getenv("VODIVIV_EXECUTABLE");
    TimeToFirstWindow(bench, other ? other : VODIVIV_EXECUTABLE, nullptr, folder.state.programFolder);
}
BENCHMARK(BM_ProcessStartToSignInWindow)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ProcessStartFloor(benchmark::State &bench)
{
    QTemporaryDir dir;
    TimeToFirstWindow(bench, selfPath, "--floor-window", dir.path().toStdString());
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
