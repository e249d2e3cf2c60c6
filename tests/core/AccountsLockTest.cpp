#include "TestSupport.h"
#include "core/AccountsDatabase.h"
#include "core/AppState.h"
#include "core/Paths.h"
#include "platform/recorddb/RecordDb.h"
#include "platform/system/FileLock.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
// Only a guard against a hang: a registration takes well under a second.
constexpr auto patience = std::chrono::seconds(60);

// Child processes of one test that start their work together when the test opens the gate; any still running at
// the end are killed, so a failed test leaves none behind.
class Children
{
public:
    Children() { gateReady = ::pipe(gate) == 0; }
    ~Children()
    {
        CloseGate(); // a child still at the gate reads the end of the pipe and does nothing
        for (pid_t pid : running) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    // Runs work in a new process once the gate is open; the process ends with exit code 0 when work returned true
    // and 1 otherwise.
    template <class Work> pid_t Start(Work work)
    {
        const pid_t pid = gateReady ? ::fork() : -1;
        if (pid == 0) {
            ::close(gate[1]);
            char go = 0;
            const bool opened = ::read(gate[0], &go, 1) == 1;
            ::_exit(opened && work() ? 0 : 1);
        }
        if (pid > 0) {
            running.insert(pid);
        }
        return pid;
    }

    // Lets every child go at once: one byte each.
    bool OpenGate()
    {
        const std::string go(running.size(), 'g');
        const bool opened = gateReady && ::write(gate[1], go.data(), go.size()) == static_cast<ssize_t>(go.size());
        CloseGate();
        return opened;
    }

    bool IsRunning(pid_t pid)
    {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == 0) {
            return true;
        }
        running.erase(pid);
        return false;
    }

    // The exit code, or -1 when the process did not end normally before the deadline.
    int Wait(pid_t pid, Clock::time_point deadline)
    {
        while (Clock::now() < deadline) {
            int status = 0;
            const pid_t ended = ::waitpid(pid, &status, WNOHANG);
            if (ended == pid) {
                running.erase(pid);
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

private:
    void CloseGate()
    {
        if (gateReady) {
            ::close(gate[0]);
            ::close(gate[1]);
            gateReady = false;
        }
    }

    std::set<pid_t> running;
    int gate[2] = {-1, -1};
    bool gateReady = false;
};

// True when the kernel's lock table shows the process waiting for a flock on the file with this inode.
bool WaitsForLock(pid_t pid, ino_t inode)
{
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream words(line);
        std::string id, arrow, kind, advisory, access, owner, device;
        words >> id >> arrow >> kind >> advisory >> access >> owner >> device;
        const std::string inodeSuffix = ":" + std::to_string(inode);
        if (arrow == "->" && kind == "FLOCK" && owner == std::to_string(pid) && device.size() > inodeSuffix.size() &&
            device.compare(device.size() - inodeSuffix.size(), inodeSuffix.size(), inodeSuffix) == 0) {
            return true;
        }
    }
    return false;
}

std::set<std::string> AccountsIn(const AppState &state)
{
    std::set<std::string> names;
    const std::string path = AccountsDatabasePath(state);
    if (!RecordDb::Open(path, state.accountsKey)) {
        return names;
    }
    for (int i = 1; i <= RecordDb::RecordCount(); ++i) {
        RecordDb::GoTo(i);
        names.insert(RecordDb::ReadField(1));
    }
    RecordDb::Discard(path);
    return names;
}

// Two copies of the program on one folder register different accounts at the same moment. While this test holds
// the accounts lock both must wait for it, leaving DL.edb alone; once it is free they take turns, and both
// accounts end up in DL.edb. The children are made before the lock is taken: a child made later would share the
// held lock's open file and keep it held.
TEST(AccountsLock, TwoProcessesRegisteringAtOnceBothEndUpInTheAccountsDatabase)
{
    TempFolder folder;
    AppState state;
    state.programFolder = folder.Path();
    state.now = [] { return QDateTime(QDate(2026, 12, 14), QTime(5, 10, 59)); };
    ASSERT_EQ(FirstRunSetup(state).status, FirstRunResult::Status::Ready);
    const std::string before = ReadWholeFile(AccountsDatabasePath(state));

    Children children;
    std::vector<pid_t> pids;
    for (const char *account : {"alice", "bob"}) {
        const pid_t pid = children.Start([&state, account] {
            return RegisterAccount(state, account, "secret1").status == RegistrationResult::Status::Added;
        });
        ASSERT_GT(pid, 0);
        pids.push_back(pid);
    }
    {
        FileLock held(AccountsLockPath(state));
        ASSERT_TRUE(held.IsHeld());
        struct stat lockFile = {};
        ASSERT_EQ(::stat(AccountsLockPath(state).c_str(), &lockFile), 0);
        ASSERT_TRUE(children.OpenGate());
        const auto deadline = Clock::now() + patience;
        bool bothWaiting = false;
        while (!bothWaiting && Clock::now() < deadline) {
            for (pid_t pid : pids) {
                ASSERT_TRUE(children.IsRunning(pid)) << "a registration ended while the lock was held";
            }
            bothWaiting = WaitsForLock(pids[0], lockFile.st_ino) && WaitsForLock(pids[1], lockFile.st_ino);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(bothWaiting);
        EXPECT_EQ(ReadWholeFile(AccountsDatabasePath(state)), before);
    }

    const auto deadline = Clock::now() + patience;
    for (pid_t pid : pids) {
        EXPECT_EQ(children.Wait(pid, deadline), 0) << pid;
    }
    EXPECT_EQ(AccountsIn(state), (std::set<std::string>{"alice", "bob"}));
}

} // namespace
