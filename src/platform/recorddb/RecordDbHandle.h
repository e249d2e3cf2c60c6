#pragma once

#include <string>

// A database opened from one file that is closed on every way out of the routine that opened it: a handle that goes
// out of scope with its database still open discards it (the changes dropped, the file as it was, the decrypted
// records freed), so that an early return can never leave records in memory until the process ends. Close writes
// the changes. The engine's own rules stay as they are: the open database is in the engine's list and current, and
// an open of a file that is already open fails, leaving that database alone.
class RecordDbHandle
{
public:
    // Opens the file as RecordDb::Open does; an empty handle when that fails (RecordDb::LastOpenFailure tells why).
    static RecordDbHandle Open(const std::string &path, const std::string &password);

    // Made where it is used (Open returns it in place): never copied or moved, so only one handle discards.
    RecordDbHandle(const RecordDbHandle &) = delete;
    RecordDbHandle &operator=(const RecordDbHandle &) = delete;
    ~RecordDbHandle();

    // True while the database it opened is open through it.
    explicit operator bool() const { return !path.empty(); }

    // RecordDb::Close: writes the changes; false when the write failed (the database is closed all the same).
    bool Close();
    // RecordDb::CloseInto: writes the database into another file; the file it was opened from stays as it was.
    bool CloseInto(const std::string &targetPath);

private:
    explicit RecordDbHandle(std::string openedPath) : path(std::move(openedPath)) {}
    std::string Release();

    std::string path; // empty once closed or discarded, or when the open failed
};
