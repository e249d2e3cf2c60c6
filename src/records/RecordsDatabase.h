#pragma once

#include "app/AppState.h"

#include <array>
#include <string>

class KitTable;
class QWidget;

// The signed-in account's records database and the records table of the main window. The table is the working
// copy: the file is read into it when the main window opens and by the read command, and rewritten whole from
// it by a save.

struct RecordField
{
    const char *name;  // field name in the file (UTF-8 literal, GBK at run time)
    const char *title; // column title in the table
    int width;         // field width in bytes
    int columnWidth;   // column width in pixels
};

// The eight fields of an entry, in file order; table columns 2 to 9.
const std::array<RecordField, 8> &RecordFields();

constexpr int numberColumn = 1;
constexpr int firstFieldColumn = 2;
constexpr int passwordColumn = 4;
constexpr int linkColumn = 10;

// The ten columns (number, the eight fields, the open-address link) and the row height of 30.
void SetUpRecordsTable(KitTable &table);

// Creates the signed-in account's records database with its eight fields under its password, unless the file
// exists: an existing records database is never changed.
bool CreateRecordsDatabase(const AppState &state);

// Appends every record to the table, passwords shown. False when the records database does not open.
bool LoadRecords(AppState &state, KitTable &table);

// Appends every record with the passwords hidden: each goes to hiddenPasswords, the cell shows asterisks.
bool LoadRecordsMasked(AppState &state, KitTable &table);

// Rewrites the records database from the table in one atomic write and clears changeCount. A cell longer than
// its field, a database that does not open or a failed write is told to the user; then nothing is written,
// changeCount stays, and the result is false.
bool SaveRecords(AppState &state, KitTable &table, QWidget *owner);
