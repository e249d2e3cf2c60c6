#include "platform/system/FileProbe.h"

#include <cerrno>
#include <sys/stat.h>

FileProbe ProbeFile(const std::string &path)
{
    FileProbe probe;
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0) {
        probe.error = errno;
        if (probe.error == ENOENT) {
            probe.status = FileProbe::Status::Missing;
        } else {
            // A path through a plain file names nothing that could ever be written.
            probe.status = probe.error == ENOTDIR ? FileProbe::Status::NotAFile : FileProbe::Status::Unreadable;
        }
        return probe;
    }
    probe.status = S_ISREG(info.st_mode) ? FileProbe::Status::File : FileProbe::Status::NotAFile;
    return probe;
}
