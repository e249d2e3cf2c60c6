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

// The same file for rowCount rows read one value at a time, so that a caller holding a table need not copy it into
// rows first: valueOf(r, t) gives text t (in RecordRow order) of row r, both counted from 0.
template <class ValueOf> std::string ExportRecordsTextOf(std::size_t rowCount, ValueOf valueOf)
{
    constexpr std::string_view separator = "--";
    constexpr std::string_view lineEnd = "\r\n";
    constexpr std::string_view emptyValue = "  ";
    std::size_t size = 0;
    for (std::size_t r = 0; r < rowCount; ++r) {
        for (std::size_t t = 0; t < RecordRow::textCount; ++t) {
            const std::string_view value = valueOf(r, t);
            size += (value.empty() ? emptyValue.size() : value.size()) + separator.size();
        }
        size += lineEnd.size();
    }
    std::string text;
    text.reserve(size); // one buffer: no partial copies of the passwords left in freed memory
    for (std::size_t r = 0; r < rowCount; ++r) {
        for (std::size_t t = 0; t < RecordRow::textCount; ++t) {
            const std::string_view value = valueOf(r, t);
            text += value.empty() ? emptyValue : value;
            text += separator;
        }
        text += lineEnd;
    }
    return text;
}

// Writes an export file in one atomic write, after removing what an export stopped by a crash left in that folder:
// such a leftover holds every password in the clear. False when the file could not be written; the file that was
// there stays as it was.
bool WriteExportFile(const std::string &path, std::string_view text);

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
// The same, working in the given buffer (no second copy of a large file); the buffer is wiped and emptied.
ImportedRecords ImportRecordsText(std::string &&fileBytes);
