#pragma once

#include <string>

// What is at a path, told apart the way the program must: a file is missing only when the system says ENOENT.
// Any other failure to look (an I/O error, a denied search, no memory) is an error, never an absence, so that no
// step takes a file it could not see for one that is not there and writes over it.
struct FileProbe
{
    enum class Status {
        Missing,    // ENOENT
        File,       // a regular file
        NotAFile,   // a folder, something else that no file write can replace, or a path through a plain file
        Unreadable, // the system could not tell: error holds the errno
    };
    Status status = Status::Unreadable;
    int error = 0;
};

FileProbe ProbeFile(const std::string &path);
