#pragma once

#include <string>

// An exclusive advisory lock (flock) on a lock file, held from construction to destruction, so that two copies of
// the program on one folder take turns at a read-modify-write of a shared file. The lock file is made with mode
// 0600 when missing. Waits while another process holds the lock.
class FileLock
{
public:
    explicit FileLock(const std::string &lockPath);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // False when the lock file could not be opened or locked; the caller must not go on then.
    bool IsHeld() const { return fd >= 0; }

private:
    int fd = -1;
};
