/*
 * Lowers the soft RLIMIT_FSIZE and makes SIGXFSZ ignored in the constructor, and undoes each step
 * already taken when a later one fails, so active is set only when both hold; Lift() restores both
 * just once.
 */
#include "FileSizeLimit.h"

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    if (::sigaction(SIGXFSZ, &ignore, &savedAction) != 0) {
        return;
    }
    if (::getrlimit(RLIMIT_FSIZE, &savedLimit) != 0) {
        ::sigaction(SIGXFSZ, &savedAction, nullptr);
        return;
    }
    struct rlimit lowered = savedLimit;
    // Capped at the hard limit, because setrlimit refuses a soft limit above it.
    lowered.rlim_cur = bytes < savedLimit.rlim_max ? bytes : savedLimit.rlim_max;
    if (::setrlimit(RLIMIT_FSIZE, &lowered) != 0) {
        ::sigaction(SIGXFSZ, &savedAction, nullptr);
        return;
    }
    active = true;
}

FileSizeLimit::~FileSizeLimit()
{
    Lift();
}

void FileSizeLimit::Lift()
{
    if (!active) {
        return;
    }
    ::setrlimit(RLIMIT_FSIZE, &savedLimit);
    ::sigaction(SIGXFSZ, &savedAction, nullptr);
    active = false;
}
