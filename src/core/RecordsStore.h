#pragma once

#include "core/RecordRow.h"

#include <array>
#include <string>
#include <vector>

struct AppState;
struct SignedInUser;

// The signed-in account's records database: made at registration, read whole into rows, and rewritten whole
// from rows by a save.

struct RecordField
{
    const char *name;  // field name in the file (UTF-8)
    const char *title; // column title in the table (UTF-8)
    int width;         // field width in bytes
    int columnWidth;   // column width in pixels
};

// The eight fields of an entry, in file order (the order of RecordRow::texts).
const std::array<RecordField, RecordRow::textCount> &RecordFields();

// Why a records file could not be read at all: the system could not look at it or read it, or something other than a
// regular file stands in its place; or it is a regular file larger than the record engine reads.
enum class RecordsFileFault { unreadable, tooLarge };

// The start of every message about a records file that could not be read at all (GBK):
// "无法读取本账号的记录文件“<path>”（磁盘或文件系统出错，或它不是普通文件）", or for a file too large
// "本账号的记录文件“<path>”太大（超过1GB），无法读取".
std::string UnreadableRecordsFileText(const std::string &path, RecordsFileFault fault);

// "太大（超过1GB），无法读取": what follows the name of a records file larger than the record engine reads (GBK).
std::string RecordsFileTooLargeText();

// Makes an empty records database at path with its eight fields, written once, already under key. False when
// the file could not be written.
bool CreateRecordsDatabase(const std::string &path, const std::string &key);

struct RecordsLoad
{
    enum class Status {
        Loaded,
        Missing,    // there is no records file: the table starts empty, and the first save makes the file
        Unreadable, // the file was read and does not open with the records key (damaged, or under another key)
        // The system could not tell whether the file exists, or could not read it, or something other than a regular
        // file stands in its place.
        FileError,
    };
    Status status = Status::Missing;
    RecordsFileFault fault = RecordsFileFault::unreadable; // with FileError: why
    std::vector<RecordRow> rows;
};

// The records of the user's file, each as a row.
RecordsLoad LoadRecordRows(const AppState &state, const SignedInUser &user);

struct RecordsSave
{
    enum class Status {
        Saved,
        Overlong,    // a value does not fit its field; message names row and column; nothing was written
        Unreadable,  // the records file was read and does not open with the records key; it was left as it was
        WriteFailed, // the file could not be written; the earlier file is whole
        FileError,   // the file could not be looked at or read, or is not a regular file; nothing written
        // A change of password of this account was stopped half-way (another copy of the program ended during it);
        // nothing was written: the next sign-in finishes or undoes the change first.
        ChangePending,
    };
    Status status = Status::Saved;
    RecordsFileFault fault = RecordsFileFault::unreadable; // with FileError: why
    std::string message;                                   // GBK, for Overlong
};

// Rewrites the records database from the rows in one atomic write, under the account's records lock, so that a
// change of password in another copy of the program never interleaves with it. A records file that is missing is
// made again first (empty, under the records key).
RecordsSave SaveRecordRows(const AppState &state, const SignedInUser &user, const std::vector<RecordRow> &rows);
