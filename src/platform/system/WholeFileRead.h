#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Reads a file whole into memory, refusing one larger than a limit so that a wrong choice (a disc image, say)
// cannot exhaust the memory. Only ENOENT makes a file missing; every other failure is an error.
struct WholeFileRead
{
    enum class Status {
        Read,
        Missing,    // the system said ENOENT
        Unreadable, // a folder, or an error while opening or reading
        TooLarge,
    };
    Status status = Status::Unreadable;
    std::string bytes;
};

WholeFileRead ReadWholeFileUpTo(const std::string &path, std::int64_t maxBytes);

// Reads exactly count bytes from an open file, going on after an interrupted call; false on an error or an early
// end of the file.
bool ReadExactly(int fd, void *into, std::size_t count);
