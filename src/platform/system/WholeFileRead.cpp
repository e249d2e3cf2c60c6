#include "platform/system/WholeFileRead.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads exactly size bytes; a short read is an error here, not an end, since the size came from fstat.
bool ReadExactly(int fd, std::string &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace

WholeFileRead ReadWholeFileUpTo(const std::string &path, std::int64_t maxBytes)
{
    WholeFileRead read;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        read.status = errno == ENOENT ? WholeFileRead::Status::Missing : WholeFileRead::Status::Unreadable;
        return read;
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return read;
    }
    if (info.st_size > maxBytes) {
        ::close(fd);
        read.status = WholeFileRead::Status::TooLarge;
        return read;
    }
    read.bytes.resize(static_cast<std::size_t>(info.st_size));
    const bool complete = ReadExactly(fd, read.bytes);
    ::close(fd);
    if (!complete) {
        read.bytes.clear();
        return read;
    }
    read.status = WholeFileRead::Status::Read;
    return read;
}
