// The fault-injection sweep. Each step of the program that writes files (first start, registration, registration
// over a records file of that name that opens under the new key, a save, a change of password, a settings write, the
// start-at-login switch, an export) runs once to count its file-system calls on the program's folders; then, for
// every call N of that run, it runs again with call N failed (EIO, ENOSPC), cut short (a write), or with the process
// killed just before it. After each run a fresh process checks the invariants from the files alone (fault_step
// check): the step is told as failed or the new state is whole; the records are the old or the new rows, never a mix;
// exactly one password opens them; a records file that a registration keeps is byte for byte as it was; nothing is
// left with content; every file is 0600. Two copies of the program racing each other are checked the same way.
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <mutex>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

namespace fs = std::filesystem;

struct Process
{
    pid_t pid = -1;
};

// The environment of this process with the given variables set (and LD_PRELOAD dropped unless given).
std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string> &set)
{
    std::vector<std::string> env;
    for (char **e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        if (name != "LD_PRELOAD" && !name.starts_with("VODIVIV_FAULT") && set.count(name) == 0) {
            env.push_back(entry);
        }
    }
    for (const auto &[name, value] : set) {
        env.push_back(name + "=" + value);
    }
    return env;
}

Process Spawn(const std::vector<std::string> &args, const std::map<std::string, std::string> &set,
              const std::string &outputPath)
{
    std::vector<std::string> env = EnvironmentWith(set);
    std::vector<char *> argv;
    std::vector<char *> envp;
    for (const std::string &a : args) {
        argv.push_back(const_cast<char *>(a.c_str()));
    }
    argv.push_back(nullptr);
    for (std::string &e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    Process process;
    if (posix_spawn(&process.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        process.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return process;
}

// "killed" for SIGKILL, the first output line for a normal end, or what went wrong.
std::string Wait(const Process &process, const std::string &outputPath, int *exitCode = nullptr)
{
    int status = 0;
    if (process.pid < 0 || ::waitpid(process.pid, &status, 0) != process.pid) {
        return "crash: not started";
    }
    std::ifstream output(outputPath);
    std::string first;
    std::getline(output, first);
    if (exitCode != nullptr) {
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (WIFSIGNALED(status)) {
        return WTERMSIG(status) == SIGKILL ? "killed" : "crash: signal " + std::to_string(WTERMSIG(status));
    }
    if (WEXITSTATUS(status) != 0) {
        return "crash: exit " + std::to_string(WEXITSTATUS(status)) + " " + first;
    }
    return first;
}

std::string ReadAll(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A folder of the sweep: the fixture, its copies for each run, and the outputs beside them.
class Workspace
{
public:
    Workspace()
    {
        char pattern[] = "/tmp/vodiviv-sweep-XXXXXX";
        path = ::mkdtemp(pattern);
    }
    ~Workspace() { fs::remove_all(path); }
    std::string path;
};

struct Fault
{
    std::string mode; // fail, short or kill
    std::string error;
    int at = 0;
};

std::string ClassOf(const Fault &fault)
{
    return fault.mode == "fail" ? "fail " + fault.error : fault.mode;
}

std::map<std::string, std::string> StepEnvironment(const std::string &root)
{
    return {{"XDG_CONFIG_HOME", root + "/config"}, {"QT_QPA_PLATFORM", "offscreen"}};
}

// Runs the step on a copy of the fixture with the fault, then the check; "" when every invariant holds.
std::string RunCase(const std::string &step, const std::string &fixture, const std::string &work, const Fault &fault,
                    std::string &outcome)
{
    const std::string root = work + "/root";
    fs::remove_all(work);
    fs::create_directories(work);
    fs::copy(fixture, root, fs::copy_options::recursive);
    std::map<std::string, std::string> env = StepEnvironment(root);
    env["LD_PRELOAD"] = VODIVIV_FAULTFS;
    env["VODIVIV_FAULT_DIR"] = root;
    env["VODIVIV_FAULT_MODE"] = fault.mode;
    env["VODIVIV_FAULT_AT"] = std::to_string(fault.at);
    if (!fault.error.empty()) {
        env["VODIVIV_FAULT_ERRNO"] = fault.error;
    }
    outcome = Wait(Spawn({VODIVIV_FAULT_STEP, "run", step, root}, env, work + "/run.txt"), work + "/run.txt");
    if (outcome.starts_with("crash")) {
        return "the step crashed: " + outcome;
    }
    int exitCode = 0;
    const std::string checked = work + "/check.txt";
    Wait(Spawn({VODIVIV_FAULT_STEP, "check", step, root, outcome}, StepEnvironment(root), checked), checked, &exitCode);
    return exitCode == 0 ? "" : ReadAll(checked);
}

struct Tally
{
    int cases = 0;
    int toldSuccess = 0;
    int toldFailure = 0;
    int killed = 0;
    int broken = 0;
};

class FaultSweep : public ::testing::TestWithParam<const char *>
{
protected:
    // The calls of a clean run: for each number, the call's name.
    std::vector<std::string> CountCalls(const std::string &step, const std::string &fixture)
    {
        const std::string work = space.path + "/count";
        const std::string root = work + "/root";
        fs::create_directories(work);
        fs::copy(fixture, root, fs::copy_options::recursive);
        std::map<std::string, std::string> env = StepEnvironment(root);
        env["LD_PRELOAD"] = VODIVIV_FAULTFS;
        env["VODIVIV_FAULT_DIR"] = root;
        env["VODIVIV_FAULT_MODE"] = "count";
        env["VODIVIV_FAULT_LOG"] = work + "/calls.log";
        const std::string outcome =
            Wait(Spawn({VODIVIV_FAULT_STEP, "run", step, root}, env, work + "/run.txt"), work + "/run.txt");
        EXPECT_EQ(outcome, "success") << "the clean run of " << step;
        std::vector<std::string> calls;
        std::ifstream log(work + "/calls.log");
        for (std::string line; std::getline(log, line);) {
            std::istringstream fields(line);
            std::string number;
            std::string call;
            std::getline(fields, number, '\t');
            std::getline(fields, call, '\t');
            if (number != "total") {
                calls.push_back(call);
            }
        }
        return calls;
    }

    Workspace space;
};

TEST_P(FaultSweep, EveryFailedCallAndEveryKillLeavesTheOldOrTheNewStateWhole)
{
    const std::string step = GetParam();
    const std::string fixture = space.path + "/fixture";
    std::string prepared;
    ASSERT_EQ(Wait(Spawn({VODIVIV_FAULT_STEP, "prepare", step, fixture}, StepEnvironment(fixture),
                         space.path + "/prepare.txt"),
                   space.path + "/prepare.txt"),
              "");
    const std::vector<std::string> calls = CountCalls(step, fixture);
    ASSERT_GT(calls.size(), 3u);

    std::vector<Fault> faults;
    for (int n = 1; n <= static_cast<int>(calls.size()); ++n) {
        faults.push_back({"fail", "EIO", n});
        faults.push_back({"fail", "ENOSPC", n});
        faults.push_back({"kill", "", n});
        const std::string &call = calls[static_cast<std::size_t>(n - 1)];
        if (call == "write" || call == "pwrite" || call == "pwrite64" || call == "writev") {
            faults.push_back({"short", "", n});
        }
    }

    std::mutex guard;
    std::map<std::string, Tally> tallies;
    std::atomic<std::size_t> next{0};
    const unsigned workers = std::max(2u, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w) {
        pool.emplace_back([&, w] {
            const std::string work = space.path + "/w" + std::to_string(w);
            for (std::size_t i = next++; i < faults.size(); i = next++) {
                const Fault &fault = faults[i];
                std::string outcome;
                const std::string broken = RunCase(step, fixture, work, fault, outcome);
                std::lock_guard<std::mutex> lock(guard);
                Tally &tally = tallies[ClassOf(fault)];
                tally.cases += 1;
                tally.toldSuccess += outcome == "success";
                tally.toldFailure += outcome.starts_with("failure");
                tally.killed += outcome == "killed";
                if (!broken.empty()) {
                    tally.broken += 1;
                    ADD_FAILURE() << step << ", " << ClassOf(fault) << " at call " << fault.at << " ("
                                  << calls[static_cast<std::size_t>(fault.at - 1)] << "), told " << outcome << ":\n"
                                  << broken;
                }
            }
        });
    }
    for (std::thread &t : pool) {
        t.join();
    }
    std::cout << step << ": " << calls.size() << " calls in a clean run\n";
    for (const auto &[name, t] : tallies) {
        std::cout << "  " << name << ": " << t.cases << " cases, " << t.toldSuccess << " told success, "
                  << t.toldFailure << " told failure, " << t.killed << " killed, " << t.broken << " broken\n";
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, FaultSweep,
                         ::testing::Values("first-start", "register", "register-kept", "save", "change", "settings",
                                           "switch-on", "switch-off", "export"),
                         [](const auto &tested) {
                             std::string name = tested.param;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

// Two copies of the program started together on one folder, many times over: each pair of steps is checked as a
// sweep case is.
struct Race
{
    const char *name;
    const char *first;
    const char *second;
};

class TwoCopies : public ::testing::TestWithParam<Race>
{
};

TEST_P(TwoCopies, NeitherLosesTheOthersWorkNorIsToldSuccessFalsely)
{
    const Race &race = GetParam();
    Workspace space;
    for (int round = 0; round < 30; ++round) {
        const std::string root = space.path + "/r" + std::to_string(round);
        const std::string go = space.path + "/go" + std::to_string(round);
        ASSERT_EQ(Wait(Spawn({VODIVIV_FAULT_STEP, "prepare", "save", root}, StepEnvironment(root), root + ".prep"),
                       root + ".prep"),
                  "");
        std::map<std::string, std::string> env = StepEnvironment(root);
        env["VODIVIV_STEP_GO"] = go;
        const Process a = Spawn({VODIVIV_FAULT_STEP, "run", race.first, root}, env, root + ".a");
        const Process b = Spawn({VODIVIV_FAULT_STEP, "run", race.second, root}, env, root + ".b");
        std::ofstream(go).put('1');
        const std::string outcomeA = Wait(a, root + ".a");
        const std::string outcomeB = Wait(b, root + ".b");
        int exitCode = 0;
        const std::string checked = root + ".check";
        Wait(Spawn({VODIVIV_FAULT_STEP, "check", race.name, root, outcomeA, outcomeB}, StepEnvironment(root), checked),
             checked, &exitCode);
        EXPECT_EQ(exitCode, 0) << race.name << " round " << round << ", told " << outcomeA << " and " << outcomeB
                               << ":\n"
                               << ReadAll(checked);
    }
}

INSTANTIATE_TEST_SUITE_P(Races, TwoCopies,
                         ::testing::Values(Race{"race-change-save", "change", "save"},
                                           Race{"race-settings", "settings", "settings-prompt"},
                                           Race{"race-register", "register", "register-carol"},
                                           Race{"race-register-same", "register", "register"}),
                         [](const auto &tested) {
                             std::string name = tested.param.name;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

} // namespace
