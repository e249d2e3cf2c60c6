#pragma once

#include "core/PasswordMask.h"
#include "core/RecordRow.h"

#include <string>
#include <vector>

class KitTable;
struct AppState;

// The records table of the main window as rows of entries: column 1 the row number, columns 2 to 9 the eight
// texts of an entry, column 10 the open-address link.
constexpr int numberColumn = 1;
constexpr int firstFieldColumn = 2;
constexpr int passwordColumn = 4;
constexpr int addressColumn = 9;
constexpr int linkColumn = 10;

// What the password column shows while the passwords are hidden.
inline constexpr const char *maskedPassword = maskedPasswordText;

// The ten columns (number, the eight fields, the open-address link) and the row height of 30.
void SetUpRecordsTable(KitTable &table);

// Appends the rows to the table. With hiddenPasswords given, each row's password goes there (the list is
// emptied first when the table is empty) and the cell shows asterisks.
void AppendRowsToTable(KitTable &table, std::vector<RecordRow> rows, std::vector<std::string> *hiddenPasswords);

// The table's rows as entries, columns 2 to 9, as the cells hold them.
std::vector<RecordRow> RowsOfTable(const KitTable &table);

// Writes every row's number into column 1.
void RenumberRows(KitTable &table);

// The texts of one column, row 1 first, and the way back.
std::vector<std::string> ColumnTexts(const KitTable &table, int column);
void SetColumnTexts(KitTable &table, int column, std::vector<std::string> texts);

// Overwrites the texts of rows before they are freed: they hold passwords.
void WipeRows(std::vector<RecordRow> &rows);

// "无法读取本账号的记录文件“<path>”（磁盘或文件系统出错）": the start of every message about a records file the system
// could not look at or read (GBK).
std::string UnreadableRecordsFileText(const AppState &state);
