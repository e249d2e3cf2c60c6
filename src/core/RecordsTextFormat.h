#pragma once

#include "core/RecordRow.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The plain text file that carries table rows between accounts and program versions. Each row is its eight texts
// in RecordRow order, each followed by "--", the row ended by CR LF; an empty text is written as two spaces;
// nothing is quoted or escaped; no header, no byte-order mark; the bytes are the table's GBK bytes as they are.

// The whole file for rows, in order; "" for no rows.
std::string ExportRecordsText(const std::vector<RecordRow> &rows);

struct ImportedRecords
{
    std::vector<RecordRow> rows;
    std::size_t droppedValues = 0; // values after the last whole group of eight, left out
    bool wellFormedGbk = true;     // false when the file's text holds bytes that are not GBK (shown garbled)
};

// Rows from a file's bytes. The text ends at the first zero byte; every CR LF is removed (a lone CR or LF stays);
// the rest is split at "--" (never from the second byte of a double-byte character; an empty value between two
// separators counts, nothing after the last one does), and every eight values in a row make a row. Values are
// taken as they are: two spaces stay two spaces, and a value longer than its database field is kept whole so
// that the save can name it.
ImportedRecords ImportRecordsText(std::string_view fileBytes);
