#include "FifoOpenGuard.h"

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far beyond any step of a test, even on a loaded machine with the sanitizers: a step that is not over by then is
// held.
constexpr std::chrono::seconds patience{15};
constexpr std::chrono::milliseconds retry{50};

// Opens the FIFO at path for writing, which lets an open for reading that waits on it return; true when a reader
// was there (one that waits, or one that has it open).
bool ReleaseReader(const std::string &path)
{
    struct stat info = {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISFIFO(info.st_mode)) {
        return false;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false; // ENXIO: no reader
    }
    ::close(fd);
    return true;
}

} // namespace

FifoOpenGuard::FifoOpenGuard(std::vector<std::string> fifoPaths)
    : paths(std::move(fifoPaths)), watcher([this] { Watch(); })
{
}

FifoOpenGuard::~FifoOpenGuard()
{
    Blocked();
}

bool FifoOpenGuard::Blocked()
{
    {
        std::lock_guard lock(mutex);
        over = true;
    }
    ended.notify_all();
    if (watcher.joinable()) {
        watcher.join();
    }
    return blocked;
}

void FifoOpenGuard::Watch()
{
    std::unique_lock lock(mutex);
    for (std::chrono::milliseconds wait = patience; !ended.wait_for(lock, wait, [this] { return over; });
         wait = retry) {
        lock.unlock();
        bool released = false;
        for (const std::string &path : paths) {
            released = ReleaseReader(path) || released;
        }
        lock.lock();
        blocked = blocked || released;
    }
}
