#include "platform/system/WholeFileRead.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool ReadExactly(int fd, void *into, std::size_t count)
{
    auto *bytes = static_cast<char *>(into);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(fd, bytes + done, count - done);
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

WholeFileRead ReadWholeFileUpTo(const std::string &path, std::int64_t maxBytes)
{
    WholeFileRead read;
    // Without blocking: a FIFO or a device put in a file's place would hold the open for good. Only a regular file
    // is read, and for one the flag changes nothing.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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
    // A short read is an error here, not an end, since the size came from fstat.
    const bool complete = ReadExactly(fd, read.bytes.data(), read.bytes.size());
    ::close(fd);
    if (!complete) {
        read.bytes.clear();
        return read;
    }
    read.status = WholeFileRead::Status::Read;
    return read;
}
