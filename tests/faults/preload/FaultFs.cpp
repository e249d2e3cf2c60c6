// vodiviv_faultfs: the LD_PRELOAD library of the fault-injection sweep. It stands in front of libc's file-system
// calls and, for the calls that concern one folder, counts them, fails one of them or kills the process just
// before one, so that a step of the program can be broken at every call it makes on its files.
//
// Read once at load time:
//   VODIVIV_FAULT_DIR    absolute folder; without it the library does nothing. A call counts when its path (made
//                        absolute against the current folder, no symlinks resolved) is the folder or lies under
//                        it, when the *at() directory descriptor of a relative path is tracked, or when its
//                        descriptor is tracked: returned by a counted open, creat or mkstemp (or a dup of one),
//                        until closed.
//   VODIVIV_FAULT_MODE   count (default), fail (call N fails without being made; close is made, then fails),
//                        short (write-like call N writes half of its bytes), kill (SIGKILL just before call N),
//                        readonly (every call that would change the folder or a file in it fails without being
//                        made, as on a read-only file system: an open for writing or creating, a write, a rename, a
//                        removal ...; the rest is made),
//                        fifo (call N, an open for reading only, finds a FIFO where it names a regular file:
//                        the file is removed and the FIFO made just before the call, as if someone swapped them
//                        between the program's check and its open).
//   VODIVIV_FAULT_AT     N, 1-based among the counted calls; not used by readonly.
//   VODIVIV_FAULT_ERRNO  the errno of "fail": EIO (default), ENOSPC or a number.
//   VODIVIV_FAULT_LOG    file that gets "N<TAB>call<TAB>path or fd<TAB>result[<TAB>injected]" per counted call,
//                        and "total<TAB>N" at exit in count mode.
// A setting it cannot use ends the process with SIGABRT and a message, rather than a sweep that tests nothing.
//
// A test program that preloads the library into itself sets the same from its own code instead, for one stretch of
// its run at a time: vodiviv_faultfs_arm (found with dlsym) starts counting anew, vodiviv_faultfs_disarm stops.

// The library defines the routines that fortified headers turn into inline wrappers.
#undef _FORTIFY_SOURCE

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <iterator>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <type_traits>
#include <unistd.h>

extern "C" {
// The fortified entry points, declared by the headers only when fortification is on.
int __open_2(const char *path, int flags);
int __open64_2(const char *path, int flags);
int __openat_2(int dirFd, const char *path, int flags);
int __openat64_2(int dirFd, const char *path, int flags);
ssize_t __read_chk(int fd, void *buffer, size_t count, size_t bufferSize);
}

namespace {

enum class Mode { Count, Fail, Short, Kill, ReadOnly, Fifo };
enum class Action { Pass, Fail, Short, Kill, Fifo };

struct Settings
{
    // Set last and cleared first, so that a call on another thread never sees the rest half-changed.
    std::atomic<bool> active = false;
    Mode mode = Mode::Count;
    long at = 0;
    int error = EIO;
    char dir[PATH_MAX] = {};
    size_t dirLength = 0;
    int logFd = -1;
};

// Written once by the load-time constructor, before the program runs; read-only afterwards.
Settings settings;
std::atomic<long> counter{0};

// Descriptors beyond this are never tracked; a process of this program stays far below it.
constexpr int maxTrackedFd = 65536;
std::atomic<bool> trackedFds[maxTrackedFd] = {};

// Set while dlsym runs on this thread: if it calls back into an interposed function, that call fails rather
// than recursing.
thread_local bool resolving = false;

template <typename R> R Failure()
{
    if constexpr (std::is_pointer_v<R>) {
        return nullptr;
    } else {
        return R(-1);
    }
}

template <typename F> struct Unavailable;
template <typename R, bool NoThrow, typename... A> struct Unavailable<R(A...) noexcept(NoThrow)>
{
    static R Call(A...) noexcept(NoThrow)
    {
        errno = ENOSYS;
        return Failure<R>();
    }
};
template <typename R, bool NoThrow, typename... A> struct Unavailable<R(A..., ...) noexcept(NoThrow)>
{
    static R Call(A..., ...) noexcept(NoThrow)
    {
        errno = ENOSYS;
        return Failure<R>();
    }
};

// The definition that the interposed one hides, looked up on first use.
template <typename F> F *Next(std::atomic<void *> &slot, const char *name)
{
    void *found = slot.load(std::memory_order_acquire);
    if (found == nullptr && !resolving) {
        resolving = true;
        found = dlsym(RTLD_NEXT, name);
        resolving = false;
        slot.store(found, std::memory_order_release);
    }
    if (found == nullptr) {
        return &Unavailable<F>::Call;
    }
    return reinterpret_cast<F *>(found);
}

#define NEXT(name)                                                                                                     \
    Next<decltype(::name)>(                                                                                            \
        []() -> std::atomic<void *> & {                                                                                \
            static std::atomic<void *> slot{nullptr};                                                                  \
            return slot;                                                                                               \
        }(),                                                                                                           \
        #name)

bool IsTracked(int fd)
{
    return fd >= 0 && fd < maxTrackedFd && trackedFds[fd].load();
}

void Track(int fd, bool tracked)
{
    if (fd >= 0 && fd < maxTrackedFd) {
        trackedFds[fd].store(tracked);
    }
}

bool InDir(const char *absolute)
{
    return std::strncmp(absolute, settings.dir, settings.dirLength) == 0 &&
           (absolute[settings.dirLength] == '\0' || absolute[settings.dirLength] == '/');
}

bool Concerns(int dirFd, const char *path)
{
    if (!settings.active || path == nullptr) {
        return false;
    }
    if (path[0] == '/') {
        return InDir(path);
    }
    if (dirFd != AT_FDCWD) {
        return IsTracked(dirFd);
    }
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) {
        return false;
    }
    char absolute[2 * PATH_MAX];
    std::snprintf(absolute, sizeof absolute, "%s/%s", cwd, path);
    return InDir(absolute);
}

// What a call is made on: a descriptor, or one or two paths (relative ones to fd when it is not AT_FDCWD).
struct Target
{
    bool counts = false;
    int fd = AT_FDCWD;
    const char *path = nullptr;
    const char *path2 = nullptr;
};

Target FdTarget(int fd)
{
    return {settings.active && IsTracked(fd), fd, nullptr, nullptr};
}

Target PathTarget(int dirFd, const char *path)
{
    return {Concerns(dirFd, path), dirFd, path, nullptr};
}

Target PathsTarget(int dirFd, const char *path, int dirFd2, const char *path2)
{
    return {Concerns(dirFd, path) || Concerns(dirFd2, path2), dirFd, path, path2};
}

struct Call
{
    const char *name;
    bool shortable = false; // a write-like call of more than one byte
    bool closes = false;    // the descriptor is released even when the call fails
    bool changes = false;   // it would change the folder or a file in it
    bool reads = false;     // an open for reading only, by a path
};

// One line of the log, cut to its buffer.
class LogLine
{
public:
    __attribute__((format(printf, 2, 3))) void Add(const char *format, ...)
    {
        va_list args;
        va_start(args, format);
        const int added = std::vsnprintf(text + length, sizeof text - length, format, args);
        va_end(args);
        if (added > 0) {
            length = std::min(sizeof text - 1, length + static_cast<size_t>(added));
        }
    }

    void AddErrno(int error)
    {
        const char *name = strerrorname_np(error);
        if (name != nullptr) {
            Add(" %s", name);
        } else {
            Add(" %d", error);
        }
    }

    void AddResult(long result, int error)
    {
        Add("%ld", result);
        if (result == -1) {
            AddErrno(error);
        }
    }

    void AddResult(const void *result, int error)
    {
        if (result != nullptr) {
            Add("ok");
        } else {
            Add("NULL");
            AddErrno(error);
        }
    }

    void AddTarget(const Target &target)
    {
        if (target.path == nullptr) {
            Add("fd %d", target.fd);
            return;
        }
        if (target.fd >= 0 && target.path[0] != '/') {
            Add("fd %d:", target.fd);
        }
        Add("%s", target.path);
        if (target.path2 != nullptr) {
            Add(" -> %s", target.path2);
        }
    }

    void WriteTo(int fd)
    {
        length = std::min(length, sizeof text - 2);
        text[length++] = '\n';
        NEXT(write)(fd, text, length);
    }

private:
    char text[3 * PATH_MAX];
    size_t length = 0;
};

template <typename R> void Log(long number, const Call &call, const Target &target, R result, bool injected)
{
    if (settings.logFd < 0) {
        return;
    }
    const int error = errno;
    LogLine line;
    line.Add("%ld\t%s\t", number, call.name);
    line.AddTarget(target);
    line.Add("\t");
    if constexpr (std::is_same_v<R, const char *>) {
        line.Add("%s", result);
    } else {
        line.AddResult(result, error);
    }
    if (injected) {
        line.Add("\tinjected");
    }
    line.WriteTo(settings.logFd);
    errno = error;
}

Action ActionAt(long number, const Call &call)
{
    if (settings.mode == Mode::ReadOnly) {
        return call.changes ? Action::Fail : Action::Pass;
    }
    if (number != settings.at) {
        return Action::Pass;
    }
    switch (settings.mode) {
    case Mode::Fail:
        return Action::Fail;
    case Mode::Short:
        return call.shortable ? Action::Short : Action::Pass;
    case Mode::Kill:
        return Action::Kill;
    case Mode::Count:
    case Mode::Fifo:
        return call.reads ? Action::Fifo : Action::Pass;
    case Mode::ReadOnly:
        break;
    }
    return Action::Pass;
}

// Puts a FIFO in the place of the regular file that the call names; false when no regular file is there.
bool ReplaceByFifo(const Target &target)
{
    struct stat info;
    return target.path != nullptr && NEXT(fstatat)(target.fd, target.path, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(info.st_mode) && NEXT(unlinkat)(target.fd, target.path, 0) == 0 &&
           mkfifoat(target.fd, target.path, 0600) == 0;
}

// Makes the call through op (op(true) for a short write), counting, logging and breaking it as set.
template <typename R, typename Op> R Intercept(const Call &call, const Target &target, Op op)
{
    if (!target.counts) {
        return op(false);
    }
    const long number = counter.fetch_add(1) + 1;
    Action action = ActionAt(number, call);
    if (action == Action::Fifo && !ReplaceByFifo(target)) {
        action = Action::Pass;
    }
    if (action == Action::Kill) {
        Log(number, call, target, "kill", true);
        raise(SIGKILL);
    }
    R result;
    if (action == Action::Fail) {
        if (call.closes) {
            op(false);
        }
        result = Failure<R>();
        errno = settings.error;
    } else {
        result = op(action == Action::Short);
    }
    Log(number, call, target, result, action != Action::Pass);
    return result;
}

template <typename F, typename... A> auto Forward(const char *name, const Target &target, F *real, A... args)
{
    using R = decltype(real(args...));
    return Intercept<R>({.name = name}, target, [&](bool) { return real(args...); });
}

// A call that changes the folder or a file in it.
template <typename F, typename... A> auto Change(const char *name, const Target &target, F *real, A... args)
{
    using R = decltype(real(args...));
    return Intercept<R>({.name = name, .changes = true}, target, [&](bool) { return real(args...); });
}

bool ReadsOnly(int flags)
{
    return (flags & O_ACCMODE) == O_RDONLY;
}

// An open, creat or mkstemp; changes tells whether it may write, make or empty a file, reads whether it opens for
// reading only.
template <typename F, typename... A>
int Open(const char *name, bool changes, bool reads, const Target &target, F *real, A... args)
{
    const Call call{.name = name, .changes = changes, .reads = reads};
    const int fd = Intercept<int>(call, target, [&](bool) { return real(args...); });
    Track(fd, target.counts);
    return fd;
}

template <typename F, typename... A> int Close(const char *name, int fd, F *real, A... args)
{
    const Target target = FdTarget(fd);
    // Before the call: once it is made, another thread may get the same number from an open.
    Track(fd, false);
    return Intercept<int>({.name = name, .closes = true}, target, [&](bool) { return real(args...); });
}

template <typename F, typename... A> int Duplicate(const char *name, int fd, int copy, F *real, A... args)
{
    Target target = FdTarget(fd);
    target.counts = target.counts || (settings.active && IsTracked(copy));
    const bool tracked = IsTracked(fd);
    const int result = Forward(name, target, real, args...);
    Track(result, tracked);
    return result;
}

template <typename F> ssize_t Write(const char *name, int fd, size_t count, F write)
{
    return Intercept<ssize_t>({.name = name, .shortable = count > 1, .changes = true}, FdTarget(fd),
                              [&](bool shorten) { return write(shorten ? count / 2 : count); });
}

bool NeedsMode(int flags)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

// An open that may write, make or empty a file.
bool OpenChanges(int flags)
{
    return (flags & O_ACCMODE) != O_RDONLY || (flags & O_TRUNC) != 0 || NeedsMode(flags);
}

[[noreturn]] void Refuse(const char *what, const char *value)
{
    char message[PATH_MAX + 128];
    const int length = std::snprintf(message, sizeof message, "vodiviv_faultfs: %s: %s\n", what, value);
    NEXT(write)(STDERR_FILENO, message, static_cast<size_t>(std::clamp(length, 0, int(sizeof message) - 1)));
    std::abort();
}

void ReadDir(const char *dir)
{
    if (dir[0] != '/' || std::strlen(dir) >= sizeof settings.dir) {
        Refuse("VODIVIV_FAULT_DIR is not an absolute folder", dir);
    }
    std::strcpy(settings.dir, dir);
    settings.dirLength = std::strlen(dir);
    while (settings.dirLength > 0 && settings.dir[settings.dirLength - 1] == '/') {
        settings.dir[--settings.dirLength] = '\0';
    }
}

long PositiveNumber(const char *text)
{
    if (text == nullptr) {
        return 0;
    }
    char *end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && value > 0 ? value : 0;
}

void ReadMode(const char *mode, const char *at)
{
    static constexpr struct
    {
        const char *name;
        Mode mode;
    } modes[] = {{"count", Mode::Count}, {"fail", Mode::Fail},         {"short", Mode::Short},
                 {"kill", Mode::Kill},   {"readonly", Mode::ReadOnly}, {"fifo", Mode::Fifo}};
    const char *name = mode != nullptr ? mode : "count";
    const auto *found =
        std::find_if(std::begin(modes), std::end(modes), [&](const auto &m) { return std::strcmp(m.name, name) == 0; });
    if (found == std::end(modes)) {
        Refuse("VODIVIV_FAULT_MODE is not count, fail, short, kill, readonly or fifo", name);
    }
    settings.mode = found->mode;
    settings.at = PositiveNumber(at);
    if (settings.mode != Mode::Count && settings.mode != Mode::ReadOnly && settings.at == 0) {
        Refuse("VODIVIV_FAULT_AT is not a call number", at != nullptr ? at : "(unset)");
    }
}

void ReadErrno(const char *error)
{
    if (error == nullptr || std::strcmp(error, "EIO") == 0) {
        settings.error = EIO;
    } else if (std::strcmp(error, "ENOSPC") == 0) {
        settings.error = ENOSPC;
    } else if ((settings.error = static_cast<int>(PositiveNumber(error))) == 0) {
        Refuse("VODIVIV_FAULT_ERRNO is not EIO, ENOSPC or a number", error);
    }
}

void OpenLog(const char *path)
{
    if (path == nullptr || *path == '\0') {
        return;
    }
    settings.logFd = NEXT(open)(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (settings.logFd < 0) {
        Refuse("VODIVIV_FAULT_LOG cannot be opened", path);
    }
}

__attribute__((constructor)) void Load()
{
    const char *dir = std::getenv("VODIVIV_FAULT_DIR");
    if (dir == nullptr || *dir == '\0') {
        return;
    }
    ReadDir(dir);
    ReadMode(std::getenv("VODIVIV_FAULT_MODE"), std::getenv("VODIVIV_FAULT_AT"));
    ReadErrno(std::getenv("VODIVIV_FAULT_ERRNO"));
    OpenLog(std::getenv("VODIVIV_FAULT_LOG"));
    settings.active = true;
}

__attribute__((destructor)) void Unload()
{
    if (settings.active && settings.mode == Mode::Count && settings.logFd >= 0) {
        LogLine line;
        line.Add("total\t%ld", counter.load());
        line.WriteTo(settings.logFd);
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) void vodiviv_faultfs_arm(const char *dir, const char *mode, long at,
                                                                           int error)
{
    settings.active = false;
    ReadDir(dir);
    char number[32];
    std::snprintf(number, sizeof number, "%ld", at);
    ReadMode(mode, number);
    settings.error = error;
    counter = 0;
    settings.active = true;
}

// The number of calls counted since the last arming.
extern "C" __attribute__((visibility("default"))) long vodiviv_faultfs_disarm()
{
    settings.active = false;
    return counter.load();
}

// Opening.

extern "C" int open(const char *path, int flags, ...)
{
    mode_t mode = 0;
    if (NeedsMode(flags)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    return Open("open", OpenChanges(flags), ReadsOnly(flags), PathTarget(AT_FDCWD, path), NEXT(open), path, flags,
                mode);
}

extern "C" int open64(const char *path, int flags, ...)
{
    mode_t mode = 0;
    if (NeedsMode(flags)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    return Open("open64", OpenChanges(flags), ReadsOnly(flags), PathTarget(AT_FDCWD, path), NEXT(open64), path, flags,
                mode);
}

extern "C" int openat(int dirFd, const char *path, int flags, ...)
{
    mode_t mode = 0;
    if (NeedsMode(flags)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    return Open("openat", OpenChanges(flags), ReadsOnly(flags), PathTarget(dirFd, path), NEXT(openat), dirFd, path,
                flags, mode);
}

extern "C" int openat64(int dirFd, const char *path, int flags, ...)
{
    mode_t mode = 0;
    if (NeedsMode(flags)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    return Open("openat64", OpenChanges(flags), ReadsOnly(flags), PathTarget(dirFd, path), NEXT(openat64), dirFd, path,
                flags, mode);
}

extern "C" int __open_2(const char *path, int flags)
{
    return Open("__open_2", OpenChanges(flags), ReadsOnly(flags), PathTarget(AT_FDCWD, path), NEXT(__open_2), path,
                flags);
}

extern "C" int __open64_2(const char *path, int flags)
{
    return Open("__open64_2", OpenChanges(flags), ReadsOnly(flags), PathTarget(AT_FDCWD, path), NEXT(__open64_2), path,
                flags);
}

extern "C" int __openat_2(int dirFd, const char *path, int flags)
{
    return Open("__openat_2", OpenChanges(flags), ReadsOnly(flags), PathTarget(dirFd, path), NEXT(__openat_2), dirFd,
                path, flags);
}

extern "C" int __openat64_2(int dirFd, const char *path, int flags)
{
    return Open("__openat64_2", OpenChanges(flags), ReadsOnly(flags), PathTarget(dirFd, path), NEXT(__openat64_2),
                dirFd, path, flags);
}

extern "C" int creat(const char *path, mode_t mode)
{
    return Open("creat", true, false, PathTarget(AT_FDCWD, path), NEXT(creat), path, mode);
}

extern "C" int creat64(const char *path, mode_t mode)
{
    return Open("creat64", true, false, PathTarget(AT_FDCWD, path), NEXT(creat64), path, mode);
}

extern "C" int mkstemp(char *pattern)
{
    return Open("mkstemp", true, false, PathTarget(AT_FDCWD, pattern), NEXT(mkstemp), pattern);
}

extern "C" int mkstemp64(char *pattern)
{
    return Open("mkstemp64", true, false, PathTarget(AT_FDCWD, pattern), NEXT(mkstemp64), pattern);
}

extern "C" int mkostemp(char *pattern, int flags)
{
    return Open("mkostemp", true, false, PathTarget(AT_FDCWD, pattern), NEXT(mkostemp), pattern, flags);
}

extern "C" int mkostemp64(char *pattern, int flags)
{
    return Open("mkostemp64", true, false, PathTarget(AT_FDCWD, pattern), NEXT(mkostemp64), pattern, flags);
}

extern "C" FILE *fopen(const char *path, const char *mode)
{
    const Target target = PathTarget(AT_FDCWD, path);
    return std::strpbrk(mode, "wa+") != nullptr ? Change("fopen", target, NEXT(fopen), path, mode)
                                                : Forward("fopen", target, NEXT(fopen), path, mode);
}

extern "C" FILE *fopen64(const char *path, const char *mode)
{
    const Target target = PathTarget(AT_FDCWD, path);
    return std::strpbrk(mode, "wa+") != nullptr ? Change("fopen64", target, NEXT(fopen64), path, mode)
                                                : Forward("fopen64", target, NEXT(fopen64), path, mode);
}

extern "C" DIR *opendir(const char *path)
{
    return Forward("opendir", PathTarget(AT_FDCWD, path), NEXT(opendir), path);
}

extern "C" DIR *fdopendir(int fd)
{
    return Forward("fdopendir", FdTarget(fd), NEXT(fdopendir), fd);
}

// Closing and duplicating.

extern "C" int close(int fd)
{
    return Close("close", fd, NEXT(close), fd);
}

extern "C" int closedir(DIR *dir)
{
    return Close("closedir", dirfd(dir), NEXT(closedir), dir);
}

extern "C" int dup(int fd) noexcept
{
    return Duplicate("dup", fd, -1, NEXT(dup), fd);
}

extern "C" int dup2(int fd, int copy) noexcept
{
    return Duplicate("dup2", fd, copy, NEXT(dup2), fd, copy);
}

extern "C" int dup3(int fd, int copy, int flags) noexcept
{
    return Duplicate("dup3", fd, copy, NEXT(dup3), fd, copy, flags);
}

// Reading and writing.

extern "C" ssize_t read(int fd, void *buffer, size_t count)
{
    return Forward("read", FdTarget(fd), NEXT(read), fd, buffer, count);
}

extern "C" ssize_t __read_chk(int fd, void *buffer, size_t count, size_t bufferSize)
{
    return Forward("__read_chk", FdTarget(fd), NEXT(__read_chk), fd, buffer, count, bufferSize);
}

extern "C" ssize_t pread(int fd, void *buffer, size_t count, off_t offset)
{
    return Forward("pread", FdTarget(fd), NEXT(pread), fd, buffer, count, offset);
}

extern "C" ssize_t pread64(int fd, void *buffer, size_t count, off64_t offset)
{
    return Forward("pread64", FdTarget(fd), NEXT(pread64), fd, buffer, count, offset);
}

extern "C" ssize_t write(int fd, const void *buffer, size_t count)
{
    auto *real = NEXT(write);
    return Write("write", fd, count, [&](size_t part) { return real(fd, buffer, part); });
}

extern "C" ssize_t pwrite(int fd, const void *buffer, size_t count, off_t offset)
{
    auto *real = NEXT(pwrite);
    return Write("pwrite", fd, count, [&](size_t part) { return real(fd, buffer, part, offset); });
}

extern "C" ssize_t pwrite64(int fd, const void *buffer, size_t count, off64_t offset)
{
    auto *real = NEXT(pwrite64);
    return Write("pwrite64", fd, count, [&](size_t part) { return real(fd, buffer, part, offset); });
}

extern "C" ssize_t writev(int fd, const struct iovec *pieces, int pieceCount)
{
    auto *real = NEXT(writev);
    size_t count = 0;
    for (int i = 0; pieceCount <= IOV_MAX && i < pieceCount; ++i) {
        count += pieces[i].iov_len;
    }
    return Write("writev", fd, count, [&](size_t part) {
        if (part == count) {
            return real(fd, pieces, pieceCount);
        }
        // The first pieces, the last one cut, that hold exactly part bytes.
        iovec kept[IOV_MAX];
        int keptCount = 0;
        for (size_t left = part; left > 0; ++keptCount) {
            kept[keptCount] = pieces[keptCount];
            kept[keptCount].iov_len = std::min(left, kept[keptCount].iov_len);
            left -= kept[keptCount].iov_len;
        }
        return real(fd, kept, keptCount);
    });
}

extern "C" int fsync(int fd)
{
    return Forward("fsync", FdTarget(fd), NEXT(fsync), fd);
}

extern "C" int fdatasync(int fd)
{
    return Forward("fdatasync", FdTarget(fd), NEXT(fdatasync), fd);
}

extern "C" int syncfs(int fd) noexcept
{
    return Forward("syncfs", FdTarget(fd), NEXT(syncfs), fd);
}

extern "C" int ftruncate(int fd, off_t length) noexcept
{
    return Change("ftruncate", FdTarget(fd), NEXT(ftruncate), fd, length);
}

extern "C" int ftruncate64(int fd, off64_t length) noexcept
{
    return Change("ftruncate64", FdTarget(fd), NEXT(ftruncate64), fd, length);
}

extern "C" int fchmod(int fd, mode_t mode) noexcept
{
    return Change("fchmod", FdTarget(fd), NEXT(fchmod), fd, mode);
}

extern "C" int flock(int fd, int operation) noexcept
{
    return Forward("flock", FdTarget(fd), NEXT(flock), fd, operation);
}

// Names.

extern "C" int rename(const char *from, const char *to) noexcept
{
    return Change("rename", PathsTarget(AT_FDCWD, from, AT_FDCWD, to), NEXT(rename), from, to);
}

extern "C" int renameat(int fromDirFd, const char *from, int toDirFd, const char *to) noexcept
{
    return Change("renameat", PathsTarget(fromDirFd, from, toDirFd, to), NEXT(renameat), fromDirFd, from, toDirFd, to);
}

extern "C" int renameat2(int fromDirFd, const char *from, int toDirFd, const char *to, unsigned flags) noexcept
{
    return Change("renameat2", PathsTarget(fromDirFd, from, toDirFd, to), NEXT(renameat2), fromDirFd, from, toDirFd, to,
                  flags);
}

extern "C" int link(const char *from, const char *to) noexcept
{
    return Change("link", PathsTarget(AT_FDCWD, from, AT_FDCWD, to), NEXT(link), from, to);
}

extern "C" int linkat(int fromDirFd, const char *from, int toDirFd, const char *to, int flags) noexcept
{
    return Change("linkat", PathsTarget(fromDirFd, from, toDirFd, to), NEXT(linkat), fromDirFd, from, toDirFd, to,
                  flags);
}

extern "C" int unlink(const char *path) noexcept
{
    return Change("unlink", PathTarget(AT_FDCWD, path), NEXT(unlink), path);
}

extern "C" int unlinkat(int dirFd, const char *path, int flags) noexcept
{
    return Change("unlinkat", PathTarget(dirFd, path), NEXT(unlinkat), dirFd, path, flags);
}

extern "C" int mkdir(const char *path, mode_t mode) noexcept
{
    return Change("mkdir", PathTarget(AT_FDCWD, path), NEXT(mkdir), path, mode);
}

// Status.

extern "C" int stat(const char *path, struct stat *status) noexcept
{
    return Forward("stat", PathTarget(AT_FDCWD, path), NEXT(stat), path, status);
}

extern "C" int stat64(const char *path, struct stat64 *status) noexcept
{
    return Forward("stat64", PathTarget(AT_FDCWD, path), NEXT(stat64), path, status);
}

extern "C" int lstat(const char *path, struct stat *status) noexcept
{
    return Forward("lstat", PathTarget(AT_FDCWD, path), NEXT(lstat), path, status);
}

extern "C" int lstat64(const char *path, struct stat64 *status) noexcept
{
    return Forward("lstat64", PathTarget(AT_FDCWD, path), NEXT(lstat64), path, status);
}

extern "C" int fstat(int fd, struct stat *status) noexcept
{
    return Forward("fstat", FdTarget(fd), NEXT(fstat), fd, status);
}

extern "C" int fstat64(int fd, struct stat64 *status) noexcept
{
    return Forward("fstat64", FdTarget(fd), NEXT(fstat64), fd, status);
}

extern "C" int fstatat(int dirFd, const char *path, struct stat *status, int flags) noexcept
{
    return Forward("fstatat", PathTarget(dirFd, path), NEXT(fstatat), dirFd, path, status, flags);
}

extern "C" int fstatat64(int dirFd, const char *path, struct stat64 *status, int flags) noexcept
{
    return Forward("fstatat64", PathTarget(dirFd, path), NEXT(fstatat64), dirFd, path, status, flags);
}

extern "C" int statx(int dirFd, const char *path, int flags, unsigned mask, struct statx *status) noexcept
{
    return Forward("statx", PathTarget(dirFd, path), NEXT(statx), dirFd, path, flags, mask, status);
}

extern "C" int access(const char *path, int how) noexcept
{
    return Forward("access", PathTarget(AT_FDCWD, path), NEXT(access), path, how);
}

extern "C" int faccessat(int dirFd, const char *path, int how, int flags) noexcept
{
    return Forward("faccessat", PathTarget(dirFd, path), NEXT(faccessat), dirFd, path, how, flags);
}
