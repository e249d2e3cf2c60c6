/*
 * Holds an exclusive flock on a lock file for the object's lifetime. When the open or the lock
 * fails, fd stays -1 and IsHeld reports it.
 */
#include "platform/system/FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FileLock::FileLock(const std::string &lockPath)
{
    const int opened = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (opened < 0) {
        return;
    }
    int locked;
    do {
        // The call is retried only when a signal interrupts the wait.
        locked = ::flock(opened, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        ::close(opened);
        return;
    }
    fd = opened;
}

FileLock::~FileLock()
{
    if (fd >= 0) {
        ::close(fd); // closing the descriptor releases the lock
    }
}
