#pragma once

#include "core/RecordRow.h"

#include <string>
#include <vector>

class KitTable;
class RecordsModel;

// The records table of the main window as rows of entries: column 1 the row number, columns 2 to 9 the eight
// texts of an entry, column 10 the open-address link.
constexpr int numberColumn = 1;
constexpr int firstFieldColumn = 2;
constexpr int passwordColumn = 4;
constexpr int addressColumn = 9;
constexpr int linkColumn = 10;

// The ten columns (number, the eight fields, the open-address link) and the row height of 30.
void SetUpRecordsTable(KitTable &table);

// Appends the entries as rows after the last one and scrolls the last row into view.
void AppendRowsToTable(KitTable &table, RecordsModel &records, std::vector<RecordRow> rows);

// Overwrites the texts of rows before they are freed: they hold passwords.
void WipeRows(std::vector<RecordRow> &rows);
