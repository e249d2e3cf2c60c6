#pragma once

#include <cstdint>
#include <string>

// Reads a file whole into memory, refusing one larger than a limit so that a wrong choice (a disc image, say)
// cannot exhaust the memory.
struct WholeFileRead
{
    enum class Status {
        Read,
        Unreadable, // missing, a folder, or a read error
        TooLarge,
    };
    Status status = Status::Unreadable;
    std::string bytes;
};

WholeFileRead ReadWholeFileUpTo(const std::string &path, std::int64_t maxBytes);
