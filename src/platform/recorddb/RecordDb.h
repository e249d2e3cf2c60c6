#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One field of a new database's field list; type 10 is text.
struct FieldInf
{
    std::string name; // GBK; a list is read up to its first entry with an empty name
    int type = 0;
    int width = 20; // bytes
};

// The record database engine: password-protected files of named fixed-width text fields, with one list of open
// databases and one current database, each with its current record.
//
// - Paths are the file system's own names (UTF-8), like every path of the program, and match byte for byte (Close,
//   IsOpen, MakeCurrent and the already-open check of Open): on Linux "Bobdata.edb" and "bobdata.edb" are two files,
//   the records of two accounts, and may be open at once.
// - Every field holds text, whatever its type number: a value longer than the field's width in bytes is cut to
//   the width, never leaving the first byte of a double-byte character at the end (so a cut can keep one byte
//   less than the width); a shorter value reads back as written; a value with a zero byte keeps what comes before
//   it. Callers that must not lose text check widths before writing.
// - A record marked deleted stays a record (counted, readable) until Purge removes it.
// - Reads give ""/0/-1 and writes do nothing (false) when no database is current or, for fields, when no record
//   is current (past the last record, or none at all).
// - While a database is open its content lives in memory; Close writes the file, only when something changed,
//   atomically: a failed write leaves the earlier file whole.
namespace RecordDb {

// Writes a new database file with the fields of the list and no records, replacing an existing file, in one write
// under the given password (the empty one by default). It is not left open. False on an empty list, more than 255
// fields, a width outside 1 to 1,048,576 bytes, or a failed write. A database open from that path stays open as it was,
// and a close with changes writes it over the new file.
bool Create(const std::string &path, const std::vector<FieldInf> &fields, const std::string &password = {});

// Opens the file and makes it current with its first record current. Fails on a wrong password, a damaged or
// missing file, leaving no database current; fails on a file already open, leaving that file open and the
// current database as it was.
bool Open(const std::string &path, const std::string &password);

// Reads every record of the file without opening it, for a caller that keeps the values in a form of its own: begin
// gets the number of records, then each gets every record in order (those marked deleted too), its values in field
// order as a read after Open gives them, valid during the call only. Fails as Open does (LastOpenFailure tells why),
// also on a file that is open; the current database stays as it was. A file that turns out damaged after some records
// were handed on fails all the same: the caller drops what it was given. The decrypted file is wiped and its memory
// given back to the system before the call returns.
bool ReadRecords(const std::string &path, const std::string &password,
                 const std::function<void(std::size_t count)> &begin,
                 const std::function<void(const std::vector<std::string_view> &values)> &each);

// Why the last Open or ReadRecords failed: the file could not be read at all (missing, a folder, an I/O error, larger
// than maxFileSize), or it was read and refused (a wrong password, a damaged file, a file already open); none after
// one that succeeded.
enum class OpenFailure { none, unreadable, rejected };
OpenFailure LastOpenFailure();
// True when the last Open or ReadRecords failed as unreadable because the file is larger than maxFileSize.
bool LastOpenTooLarge();

// The largest file Open and ReadRecords read: 1 GiB.
constexpr std::int64_t maxFileSize = std::int64_t{1} << 30;

bool IsOpen(const std::string &path);
bool MakeCurrent(const std::string &path); // fails, changing nothing, when the file is not open
std::string CurrentName();                 // the path the current database was opened with, "" when none

int RecordCount(); // every record, those marked deleted included
int FieldCount();
std::vector<FieldInf> Fields();
int FieldWidth(const std::string &name); // -1 when there is no such field

std::string ReadField(int fieldNo); // 1-based, of the current record
std::string ReadField(const std::string &name);
bool Next();             // the next record becomes current; false once past the last record
bool GoTo(int recordNo); // 1-based; false, changing nothing, out of range
bool AppendBlank();      // appends a record of empty fields and makes it current
bool WriteField(const std::string &name, const std::string &value);
bool WriteField(int fieldNo, const std::string &value);
bool MarkAllDeleted();
bool Purge(); // removes the marked records; the first remaining record becomes current

// Protects the current database with a new password from its next write on.
bool SetPassword(const std::string &password);

// Closes the database opened from path (the current one or another), writing it when something changed. Closing a
// database that is not open does nothing and succeeds. On a failed write the database is closed all the same, its
// changes are lost, the earlier file stays whole, and the result is false. After the current database is closed
// none is current.
bool Close(const std::string &path);
void CloseAll(); // closes every open database, writing those with changes

// Closes the database opened from path and writes it, changed or not, into another file (atomically, under the
// database's present password); the file it was opened from stays as it was. False when it was not open or the
// write failed.
bool CloseInto(const std::string &path, const std::string &targetPath);

// Closes the database opened from path without writing it: its changes are dropped and the file keeps what it held.
void Discard(const std::string &path);

// For sign-out and exit: forgets every cached file key (each is wiped once no open database uses it) and frees the
// wiped memory kept for later opens. Open databases stay open and can still be closed and written.
void ForgetKeys();

// Test seams. Argon2id limits for the files created or re-protected from now on in this process, which are also the
// most that a file's header may then ask for (the program keeps the defaults: opslimit 3 and memlimit 64 MiB for new
// files, headers asking for up to 16 and 256 MiB); and the bytes of a file for path whose payload is any given bytes,
// so that a fuzzer reaches the reading of the decrypted database image ("" when the key can't be made).
void SetKdfLimitsForTesting(unsigned long long opsLimit, std::size_t memLimit);
std::string SealPayloadForTesting(const std::string &path, const std::string &password, const std::string &payload);

} // namespace RecordDb
