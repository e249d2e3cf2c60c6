// The child of test_faultfs: a small save and read-back in the folder it is given, with a pipe and a read of a file
// outside it in the middle. Prints "ok", or the step that failed and its errno name, and exits 1.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char content[] = "0123456789";
constexpr size_t contentSize = sizeof content - 1;

int Failed(const char *step)
{
    const char *name = strerrorname_np(errno);
    std::printf("%s: %s\n", step, name != nullptr ? name : std::to_string(errno).c_str());
    return 1;
}

// Through descriptors that the closes before have just freed: a pipe gets the lowest free numbers without an open.
bool UseOutside(const char *path)
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        return false;
    }
    char buffer[64];
    bool done = write(pipeFds[1], "x", 1) == 1 && ::read(pipeFds[0], buffer, 1) == 1;
    done = close(pipeFds[0]) == 0 && close(pipeFds[1]) == 0 && done;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    done = ::read(fd, buffer, sizeof buffer) >= 0 && done;
    return close(fd) == 0 && done;
}

int Run(const std::string &dir, const char *outside)
{
    const std::string a = dir + "/a";
    const std::string b = dir + "/b";
    struct stat info;
    if (stat(a.c_str(), &info) == 0) {
        std::puts("stat a: exists");
        return 1;
    }
    if (errno != ENOENT) {
        return Failed("stat a");
    }
    int fd = open(a.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return Failed("open a");
    }
    const ssize_t written = write(fd, content, contentSize);
    if (written < 0) {
        return Failed("write");
    }
    if (written != ssize_t(contentSize)) {
        std::printf("write: short %zd\n", written);
        return 1;
    }
    if (fsync(fd) != 0) {
        return Failed("fsync");
    }
    if (close(fd) != 0) {
        return Failed("close a");
    }
    if (!UseOutside(outside)) {
        return Failed("outside");
    }
    if (rename(a.c_str(), b.c_str()) != 0) {
        return Failed("rename");
    }
    // Without blocking, as the program opens its files: a FIFO put in b's place reads as empty instead of holding
    // the child.
    fd = open(b.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return Failed("open b");
    }
    char buffer[64];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0) {
        return Failed("read");
    }
    if (got != ssize_t(contentSize) || std::memcmp(buffer, content, contentSize) != 0) {
        std::printf("read: %zd bytes, not the ones written\n", got);
        return 1;
    }
    if (close(fd) != 0) {
        return Failed("close b");
    }
    std::puts("ok");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER OUTSIDE-FILE\n", argv[0]);
        return 2;
    }
    return Run(argv[1], argv[2]);
}
