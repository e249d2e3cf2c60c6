/*
 * Path helpers for replacing files on disk. FolderOf finds the folder that RenameDurably syncs
 * after its rename, and RenameWithoutReplacing refuses any target name that already exists.
 */
#include "platform/system/FileMoves.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

std::string FolderOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // For example, "/a" gives "/" and "a/b/c" gives "a/b".
    return slash == 0 ? "/" : path.substr(0, slash);
}

void SyncFolder(const std::string &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool RenameWithoutReplacing(const std::string &from, const std::string &to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // A file system without RENAME_NOREPLACE: link refuses an existing name just as well.
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // After a successful link the file has both names until the unlink removes the old one; a
    // failed unlink returns false with both names still there.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    return ::unlink(from.c_str()) == 0;
}

bool RenameDurably(const std::string &from, const std::string &to)
{
    if (::rename(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    SyncFolder(FolderOf(to));
    return true;
}
