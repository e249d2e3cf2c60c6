#include "platform/system/AtomicFile.h"

#include "platform/system/FileMoves.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view temporaryMark = ".vdvtmp-";
constexpr std::size_t temporarySuffixLength = 8;

bool WriteWhole(int fd, std::string_view bytes)
{
    const char *at = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        at += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string NameOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RandomSuffix()
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char noise[temporarySuffixLength] = {};
    if (::getrandom(noise, sizeof(noise), 0) != static_cast<ssize_t>(sizeof(noise))) {
        // Without randomness a name made of the process and a count still differs at each try; linkat and O_EXCL
        // refuse a name that exists all the same.
        static unsigned count = 0;
        const unsigned long seed = (static_cast<unsigned long>(::getpid()) << 16) ^ ++count;
        for (std::size_t i = 0; i < sizeof(noise); ++i) {
            noise[i] = static_cast<unsigned char>(seed >> (4 * i));
        }
    }
    std::string suffix;
    for (unsigned char byte : noise) {
        suffix += letters[byte % (sizeof(letters) - 1)];
    }
    return suffix;
}

std::string TemporaryNameFor(const std::string &path)
{
    return path + std::string(temporaryMark) + RandomSuffix();
}

// A temporary that is being written: its descriptor, locked, and its name once it has one.
struct Temporary
{
    int fd = -1;
    std::string name;
};

// Linking an unnamed file into the folder needs /proc (linkat with AT_EMPTY_PATH needs a capability).
bool CanNameUnnamedFiles()
{
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

// An unnamed file in the folder where the file system offers one; otherwise a named one made with O_EXCL.
Temporary OpenTemporary(const std::string &path)
{
    Temporary temporary;
    if (CanNameUnnamedFiles()) {
        temporary.fd = ::open(FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (temporary.fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
            return temporary;
        }
    }
    for (int attempt = 0; attempt < 10 && temporary.fd < 0; ++attempt) {
        temporary.name = TemporaryNameFor(path);
        temporary.fd =
            ::open(temporary.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
        if (temporary.fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (temporary.fd < 0) {
        temporary.name.clear();
    }
    return temporary;
}

// Gives a complete unnamed file its temporary name, so that it can be renamed over the old file.
bool NameTemporary(Temporary &temporary, const std::string &path)
{
    if (!temporary.name.empty()) {
        return true;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(temporary.fd);
    for (int attempt = 0; attempt < 10; ++attempt) {
        const std::string name = TemporaryNameFor(path);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporary.name = name;
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

bool FillTemporary(int fd, std::initializer_list<std::string_view> pieces)
{
    // The lock tells other copies of the program that this temporary is in use; fchmod makes the mode exactly 0600
    // whatever the umask.
    bool ok = ::flock(fd, LOCK_EX) == 0 && ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    for (std::string_view piece : pieces) {
        ok = ok && WriteWhole(fd, piece);
    }
    return ok && ::fsync(fd) == 0;
}

// Removes one temporary when no running write holds its lock.
bool RemoveIfStale(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT; // already gone: another copy removed it or renamed it into place
    }
    struct stat info = {};
    bool removed = true;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        removed = ::unlink(path.c_str()) == 0 || errno == ENOENT;
    }
    ::close(fd);
    return removed;
}

} // namespace

bool IsAtomicWriteTemporary(std::string_view fileName)
{
    const std::size_t mark = fileName.rfind(temporaryMark);
    if (mark == std::string_view::npos || mark == 0 ||
        fileName.size() != mark + temporaryMark.size() + temporarySuffixLength) {
        return false;
    }
    for (char c : fileName.substr(mark + temporaryMark.size())) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return true;
}

bool RemoveStaleTemporaries(const std::string &folder)
{
    DIR *listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        return false;
    }
    bool allRemoved = true;
    while (const dirent *entry = ::readdir(listing)) {
        if (IsAtomicWriteTemporary(entry->d_name)) {
            allRemoved = RemoveIfStale(folder + "/" + entry->d_name) && allRemoved;
        }
    }
    ::closedir(listing);
    return allRemoved;
}

void RemoveStaleTemporariesOf(const std::string &path)
{
    const std::string folder = FolderOf(path);
    const std::string prefix = NameOf(path) + std::string(temporaryMark);
    DIR *listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        return;
    }
    while (const dirent *entry = ::readdir(listing)) {
        const std::string_view name(entry->d_name);
        if (name.substr(0, prefix.size()) == prefix && IsAtomicWriteTemporary(name)) {
            RemoveIfStale(folder + "/" + std::string(name));
        }
    }
    ::closedir(listing);
}

bool WriteFileAtomically(const std::string &path, std::initializer_list<std::string_view> pieces)
{
    if (path.empty() || path.back() == '/') {
        return false;
    }
    RemoveStaleTemporariesOf(path);
    Temporary temporary = OpenTemporary(path);
    if (temporary.fd < 0) {
        return false;
    }
    const bool ok = FillTemporary(temporary.fd, pieces) && NameTemporary(temporary, path) &&
                    ::rename(temporary.name.c_str(), path.c_str()) == 0;
    if (!ok && !temporary.name.empty()) {
        ::unlink(temporary.name.c_str());
    }
    // Closed only now, so that the lock covers the named temporary until it is renamed. The content is on disk
    // already (fsync), so a failing close cannot make a complete file short.
    ::close(temporary.fd);
    if (ok) {
        SyncFolder(FolderOf(path));
    }
    return ok;
}
