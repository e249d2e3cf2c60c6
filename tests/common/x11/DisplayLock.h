#pragma once

// Keyboard focus, key grabs and the lock keys belong to the whole X server, and CTest runs test programs side
// by side: a test that types or grabs holds this lock (an flock on a file named after the display) for its
// duration, so that no other test process types into its window or holds its key meanwhile.
class DisplayLock
{
public:
    DisplayLock();
    ~DisplayLock();
    DisplayLock(const DisplayLock &) = delete;
    DisplayLock &operator=(const DisplayLock &) = delete;

    bool Held() const { return fd >= 0; }

private:
    int fd = -1;
};
