// The interposer preloaded into a small child program that saves a file in a folder and reads it back: counted
// calls, a failed call, a short write, a kill before a call and a FIFO put in a file's place must each show in the
// child and in the files.
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Fields = std::vector<std::string>;

// The child's steps, in order, one counted call each.
struct Step
{
    const char *label;  // the child's name of the step when it fails
    const char *call;   // the call the log names
    const char *name;   // the file in the folder it is made on, or null for the descriptor of the last open
    const char *name2;  // the new name of a rename
    const char *result; // the result the log gives, or null for a descriptor
    long aSize;         // the sizes of the files a and b once the step is done; -1 for a missing file
    long bSize;
};

const Step steps[] = {
    {"stat a", "stat", "a", nullptr, "-1 ENOENT", -1, -1}, // call 1
    {"open a", "open", "a", nullptr, nullptr, 0, -1},      // call 2
    {"write", "write", nullptr, nullptr, "10", 10, -1},    // call 3
    {"fsync", "fsync", nullptr, nullptr, "0", 10, -1},     // call 4
    {"close a", "close", nullptr, nullptr, "0", 10, -1},   // call 5
    {"rename", "rename", "a", "b", "0", -1, 10},           // call 6
    {"open b", "open", "b", nullptr, nullptr, -1, 10},     // call 7
    {"read", "read", nullptr, nullptr, "10", -1, 10},      // call 8
    {"close b", "close", nullptr, nullptr, "0", -1, 10},   // call 9
};
constexpr int stepCount = int(std::size(steps));

struct Exit
{
    int status = -1;
    std::string output; // stdout and stderr
};

class FaultFsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/faultfs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        dir = root + "/work";
        outside = root + "/outside";
        log = root + "/log";
        std::ofstream(outside) << "not counted";
        Reset();
    }

    void TearDown() override { fs::remove_all(root); }

    void Reset()
    {
        fs::remove_all(dir);
        fs::remove(log);
        fs::create_directory(dir);
    }

    // The variables for the folder, the log and the given ones; no variable for the folder when dirValue is null.
    Fields Environment(const Fields &more, const char *dirValue = "") const
    {
        Fields environment{std::string("LD_PRELOAD=") + VODIVIV_FAULTFS, "VODIVIV_FAULT_LOG=" + log};
        if (dirValue != nullptr) {
            environment.push_back("VODIVIV_FAULT_DIR=" + (*dirValue != '\0' ? std::string(dirValue) : dir));
        }
        environment.insert(environment.end(), more.begin(), more.end());
        return environment;
    }

    // Runs the child on folder (the work folder when empty) from the temporary root as current folder.
    Exit Run(const Fields &environment, const std::string &folder = {}) const
    {
        const std::string childFolder = folder.empty() ? dir : folder;
        std::vector<char *> argv{const_cast<char *>(VODIVIV_FAULTFS_CHILD), const_cast<char *>(childFolder.c_str()),
                                 const_cast<char *>(outside.c_str()), nullptr};
        std::vector<char *> envp;
        for (const std::string &variable : environment) {
            envp.push_back(const_cast<char *>(variable.c_str()));
        }
        envp.push_back(nullptr);

        int pipeFds[2];
        EXPECT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, root.c_str());
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);

        Exit exit;
        char buffer[512];
        for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
            exit.output.append(buffer, size_t(got));
        }
        close(pipeFds[0]);
        EXPECT_EQ(waitpid(pid, &exit.status, 0), pid);
        return exit;
    }

    std::vector<Fields> LogLines() const
    {
        std::vector<Fields> lines;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) {
            Fields fields;
            std::istringstream split(line);
            for (std::string field; std::getline(split, field, '\t');) {
                fields.push_back(field);
            }
            lines.push_back(fields);
        }
        return lines;
    }

    long SizeOf(const char *name) const
    {
        struct stat info;
        return stat((dir + "/" + name).c_str(), &info) == 0 ? long(info.st_size) : -1;
    }

    // The files as the steps before number leave them.
    void ExpectFilesBefore(int number) const
    {
        const long aSize = number > 1 ? steps[number - 2].aSize : -1;
        const long bSize = number > 1 ? steps[number - 2].bSize : -1;
        EXPECT_EQ(SizeOf("a"), aSize);
        EXPECT_EQ(SizeOf("b"), bSize);
    }

    std::string TargetOf(const Step &step, const std::string &folder) const
    {
        std::string target = folder + "/" + step.name;
        return step.name2 != nullptr ? target + " -> " + folder + "/" + step.name2 : target;
    }

    std::string root;
    std::string dir;
    std::string outside;
    std::string log;
};

bool ExitedWith(const Exit &exit, int code)
{
    return WIFEXITED(exit.status) && WEXITSTATUS(exit.status) == code;
}

bool KilledBy(const Exit &exit, int signal)
{
    return WIFSIGNALED(exit.status) && WTERMSIG(exit.status) == signal;
}

std::string Numbered(const char *name, int number)
{
    return std::string(name) + "=" + std::to_string(number);
}

TEST_F(FaultFsTest, CountsEveryCallOnTheFolderInOrderAndNothingOutside)
{
    const struct
    {
        const char *what;
        std::string dirValue; // VODIVIV_FAULT_DIR
        std::string folder;   // the child's argument, as the log shows it
    } cases[] = {
        {"absolute paths", dir, dir},
        {"paths relative to the current folder", dir, "work"},
        {"folder set with a trailing slash", dir + "/", dir},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        const Exit exit = Run(Environment({"VODIVIV_FAULT_MODE=count"}, c.dirValue.c_str()), c.folder);
        EXPECT_TRUE(ExitedWith(exit, 0)) << exit.output;
        EXPECT_EQ(exit.output, "ok\n");

        const std::vector<Fields> lines = LogLines();
        ASSERT_EQ(lines.size(), size_t(stepCount + 1));
        std::string fd;
        for (int i = 0; i < stepCount; ++i) {
            const Step &step = steps[i];
            SCOPED_TRACE(step.label);
            ASSERT_EQ(lines[i].size(), 4u);
            EXPECT_EQ(lines[i][0], std::to_string(i + 1));
            EXPECT_EQ(lines[i][1], step.call);
            EXPECT_EQ(lines[i][2], step.name != nullptr ? TargetOf(step, c.folder) : "fd " + fd);
            if (step.result != nullptr) {
                EXPECT_EQ(lines[i][3], step.result);
            } else {
                fd = lines[i][3];
                EXPECT_GE(std::stoi(fd), 0);
            }
        }
        EXPECT_EQ(lines[stepCount], (Fields{"total", std::to_string(stepCount)}));
        for (const Fields &line : lines) {
            for (const std::string &field : line) {
                EXPECT_EQ(field.find("outside"), std::string::npos);
            }
        }
    }
}

TEST_F(FaultFsTest, CountsNothingForAnotherFolderOrWithoutOne)
{
    const std::string sibling = root + "/wor"; // a prefix of the work folder's path, not a folder above it
    const struct
    {
        const char *what;
        const char *dirValue;
        Fields more;
        const char *log; // null when there must be no log at all
    } cases[] = {
        {"a folder named like the start of the work folder", sibling.c_str(), {}, "total\t0\n"},
        {"no folder, though told to fail the first call",
         nullptr,
         {"VODIVIV_FAULT_MODE=fail", "VODIVIV_FAULT_AT=1"},
         nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        const Exit exit = Run(Environment(c.more, c.dirValue));
        EXPECT_TRUE(ExitedWith(exit, 0)) << exit.output;
        EXPECT_EQ(exit.output, "ok\n");
        std::ostringstream logText;
        logText << std::ifstream(log).rdbuf();
        EXPECT_EQ(fs::exists(log), c.log != nullptr);
        EXPECT_EQ(logText.str(), c.log != nullptr ? c.log : "");
    }
}

TEST_F(FaultFsTest, FailsEachCallWithoutMakingIt)
{
    const struct
    {
        const char *setting; // VODIVIV_FAULT_ERRNO
        const char *name;
    } errors[] = {{"EIO", "EIO"}, {"ENOSPC", "ENOSPC"}, {"28", "ENOSPC"}};
    for (const auto &error : errors) {
        for (int number = 1; number <= stepCount; ++number) {
            const Step &step = steps[number - 1];
            SCOPED_TRACE(std::string(error.setting) + " at " + step.label);
            Reset();
            const Exit exit = Run(Environment({"VODIVIV_FAULT_MODE=fail", Numbered("VODIVIV_FAULT_AT", number),
                                               std::string("VODIVIV_FAULT_ERRNO=") + error.setting}));
            EXPECT_TRUE(ExitedWith(exit, 1)) << exit.output;
            EXPECT_EQ(exit.output, std::string(step.label) + ": " + error.name + "\n");
            ExpectFilesBefore(number);

            const std::vector<Fields> lines = LogLines();
            ASSERT_EQ(lines.size(), size_t(number));
            EXPECT_EQ(lines.back(), (Fields{std::to_string(number), step.call, lines.back()[2],
                                            std::string("-1 ") + error.name, "injected"}));
        }
    }
}

TEST_F(FaultFsTest, ShortensOnlyAWrite)
{
    const struct
    {
        int number;
        int code;
        const char *output;
        long aSize;
        long bSize;
    } cases[] = {
        {3, 1, "write: short 5\n", 5, -1}, // the write of 10 bytes
        {1, 0, "ok\n", -1, 10},            // a stat
        {8, 0, "ok\n", -1, 10},            // a read
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(steps[c.number - 1].label);
        Reset();
        const Exit exit = Run(Environment({"VODIVIV_FAULT_MODE=short", Numbered("VODIVIV_FAULT_AT", c.number)}));
        EXPECT_TRUE(ExitedWith(exit, c.code)) << exit.output;
        EXPECT_EQ(exit.output, c.output);
        EXPECT_EQ(SizeOf("a"), c.aSize);
        EXPECT_EQ(SizeOf("b"), c.bSize);

        const std::vector<Fields> lines = LogLines();
        ASSERT_GE(lines.size(), size_t(c.number));
        const Fields &line = lines[c.number - 1];
        EXPECT_EQ(line.size(), c.code == 1 ? 5u : 4u);
        EXPECT_EQ(line.back(), c.code == 1 ? "injected" : steps[c.number - 1].result);
    }
}

TEST_F(FaultFsTest, KillsJustBeforeEachCall)
{
    for (int number = 1; number <= stepCount; ++number) {
        const Step &step = steps[number - 1];
        SCOPED_TRACE(step.label);
        Reset();
        const Exit exit = Run(Environment({"VODIVIV_FAULT_MODE=kill", Numbered("VODIVIV_FAULT_AT", number)}));
        EXPECT_TRUE(KilledBy(exit, SIGKILL)) << exit.status;
        EXPECT_EQ(exit.output, "");
        ExpectFilesBefore(number);

        const std::vector<Fields> lines = LogLines();
        ASSERT_EQ(lines.size(), size_t(number));
        EXPECT_EQ(lines.back(), (Fields{std::to_string(number), step.call, lines.back()[2], "kill", "injected"}));
    }
}

// As on a read-only file system: the look at a missing file is made, the open that would make it fails.
TEST_F(FaultFsTest, ReadOnlyFailsWhatWouldChangeTheFolderAndNothingElse)
{
    const Exit exit = Run(Environment({"VODIVIV_FAULT_MODE=readonly", "VODIVIV_FAULT_ERRNO=30"}));
    EXPECT_TRUE(ExitedWith(exit, 1)) << exit.output;
    EXPECT_EQ(exit.output, "open a: EROFS\n");
    ExpectFilesBefore(1);
    const std::vector<Fields> lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (Fields{"1", "stat", dir + "/a", "-1 ENOENT"}));
    EXPECT_EQ(lines[1], (Fields{"2", "open", dir + "/a", "-1 EROFS", "injected"}));
}

// Only an open for reading of a file that is there finds a FIFO in its place: the open of b, whose read then gets
// nothing. At every other call the child runs as without the interposer.
TEST_F(FaultFsTest, PutsAFifoOnlyWhereAFileIsOpenedForReading)
{
    constexpr int openB = 7;
    for (int number = 1; number <= stepCount; ++number) {
        const Step &step = steps[number - 1];
        SCOPED_TRACE(step.label);
        Reset();
        const Exit exit = Run(Environment({"VODIVIV_FAULT_MODE=fifo", Numbered("VODIVIV_FAULT_AT", number)}));
        struct stat info;
        ASSERT_EQ(lstat((dir + "/b").c_str(), &info), 0);
        const std::vector<Fields> lines = LogLines();
        // The child stops after the read that found nothing.
        ASSERT_EQ(lines.size(), size_t(number == openB ? openB + 1 : stepCount));
        if (number == openB) {
            EXPECT_TRUE(ExitedWith(exit, 1)) << exit.output;
            EXPECT_EQ(exit.output, "read: 0 bytes, not the ones written\n");
            EXPECT_TRUE(S_ISFIFO(info.st_mode));
            EXPECT_EQ(lines[number - 1].size(), 5u);
            EXPECT_EQ(lines[number - 1].back(), "injected");
        } else {
            EXPECT_TRUE(ExitedWith(exit, 0)) << exit.output;
            EXPECT_EQ(exit.output, "ok\n");
            EXPECT_TRUE(S_ISREG(info.st_mode));
            EXPECT_EQ(lines[number - 1].size(), 4u);
        }
    }
}

TEST_F(FaultFsTest, RefusesSettingsItCannotUse)
{
    const struct
    {
        const char *what;
        const char *dirValue;
        Fields more;
    } cases[] = {
        {"unknown mode", "", {"VODIVIV_FAULT_MODE=often", "VODIVIV_FAULT_AT=1"}},
        {"no call number", "", {"VODIVIV_FAULT_MODE=kill"}},
        {"call number zero", "", {"VODIVIV_FAULT_MODE=fail", "VODIVIV_FAULT_AT=0"}},
        {"unknown errno", "", {"VODIVIV_FAULT_MODE=fail", "VODIVIV_FAULT_AT=1", "VODIVIV_FAULT_ERRNO=EBUSY"}},
        {"relative folder", "work", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        const Exit exit = Run(Environment(c.more, c.dirValue));
        EXPECT_TRUE(KilledBy(exit, SIGABRT)) << exit.status;
        EXPECT_EQ(exit.output.rfind("vodiviv_faultfs: ", 0), 0u) << exit.output;
        ExpectFilesBefore(1);
    }
}

} // namespace
