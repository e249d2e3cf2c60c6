#pragma once

#include <csignal>
#include <sys/resource.h>

// Makes this process's writes fail as on a full disk, without root: no file may grow past a number of bytes
// (RLIMIT_FSIZE), and SIGXFSZ is ignored so that a write past the limit fails with EFBIG instead of ending the
// process. Only the soft limit is lowered, so the old limit can always be put back: by Lift() or at the end of the
// scope.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    // False when the limit could not be set; a test must not go on then.
    bool IsActive() const { return active; }
    void Lift();

private:
    struct rlimit savedLimit = {};
    struct sigaction savedAction = {};
    bool active = false;
};
