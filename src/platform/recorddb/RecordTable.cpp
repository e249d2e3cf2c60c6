/*
 * Keeps an open table in memory: every value sits in one growing buffer, and each record has
 * FieldCount() cells that point into it. A rewrite appends the new value and leaves the old bytes
 * behind as waste. Write counts that waste and compacts through MoveLiveValues once it is large;
 * Purge uses the same rebuild to drop deleted records. The position runs from 0 to RecordCount(),
 * where RecordCount() means past the last record, and Read and Write do nothing there.
 */
#include "platform/recorddb/RecordTable.h"

#include "text/GbkString.h"

#include <utility>

RecordTable::RecordTable(std::vector<FieldInf> fieldList) : fields(std::move(fieldList)) {}

int RecordTable::FieldNumber(std::string_view name) const
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name == name) {
            // With duplicate names, the first match wins.
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

RecordTable::Cell RecordTable::Store(std::string_view value)
{
    Cell cell;
    cell.offset = bytes.Size();
    cell.length = value.size();
    bytes.Append(value);
    liveBytes += value.size();
    return cell;
}

void RecordTable::AddLoadedRecord(const std::vector<std::string_view> &recordValues, bool isDeleted)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Missing trailing values are stored empty, and values beyond the field count are ignored.
        std::string_view value = i < recordValues.size() ? recordValues[i] : std::string_view();
        cells.push_back(Store(FitToWidth(value, fields[i].width)));
    }
    deleted.push_back(isDeleted ? 1 : 0);
}

void RecordTable::Reserve(std::size_t recordCount, std::size_t valueBytes)
{
    cells.reserve(recordCount * fields.size());
    deleted.reserve(recordCount);
    bytes.Reserve(valueBytes);
}

std::string RecordTable::Read(int fieldNo) const
{
    if (!HasCurrentRecord() || fieldNo < 1 || fieldNo > FieldCount()) {
        return {};
    }
    return std::string(Value(position, fieldNo));
}

bool RecordTable::Next()
{
    if (HasCurrentRecord()) {
        ++position;
    }
    return HasCurrentRecord();
}

bool RecordTable::GoTo(int recordNo)
{
    if (recordNo < 1 || recordNo > RecordCount()) {
        return false;
    }
    position = static_cast<std::size_t>(recordNo - 1);
    return true;
}

void RecordTable::Rewind()
{
    position = 0;
}

void RecordTable::AppendBlank()
{
    // The new cells have zero offset and length, so each field reads as empty.
    cells.resize(cells.size() + fields.size());
    deleted.push_back(0);
    position = deleted.size() - 1;
    changed = true;
}

bool RecordTable::Write(int fieldNo, std::string_view value)
{
    if (!HasCurrentRecord() || fieldNo < 1 || fieldNo > FieldCount()) {
        return false;
    }
    const auto field = static_cast<std::size_t>(fieldNo - 1);
    std::string_view stored = FitToWidth(value, fields[field].width);
    // An unchanged stored value adds no bytes and leaves the changed flag as it was.
    if (stored == Value(position, fieldNo)) {
        return true;
    }
    Cell &cell = cells[position * fields.size() + field];
    // The old bytes stay in the buffer and count as waste until a compaction.
    wasted += cell.length;
    liveBytes -= cell.length;
    cell = Store(stored);
    changed = true;
    CompactIfWasteful();
    return true;
}

void RecordTable::MarkAllDeleted()
{
    for (auto &mark : deleted) {
        // The table counts as changed only if some record was not marked yet, so an empty table
        // stays unchanged.
        changed = changed || mark == 0;
        mark = 1;
    }
}

// Copies the values of the records kept into a fresh buffer, record after record, and drops the old one (wiped).
void RecordTable::MoveLiveValues(bool keepDeleted)
{
    const std::size_t width = fields.size();
    std::size_t keptSize = 0;
    for (std::size_t record = 0; record < deleted.size(); ++record) {
        // The loop condition skips the cells of dropped records, so the reserved size matches what
        // the second loop copies.
        for (std::size_t i = 0; (keepDeleted || !deleted[record]) && i < width; ++i) {
            keptSize += cells[record * width + i].length;
        }
    }
    SecretBuffer keptBytes;
    keptBytes.Reserve(keptSize);
    std::vector<Cell> keptCells;
    std::vector<unsigned char> keptMarks;
    for (std::size_t record = 0; record < deleted.size(); ++record) {
        if (deleted[record] && !keepDeleted) {
            continue;
        }
        for (std::size_t i = 0; i < width; ++i) {
            const std::string_view value = Value(record, static_cast<int>(i) + 1);
            Cell cell;
            cell.offset = keptBytes.Size();
            cell.length = value.size();
            keptCells.push_back(cell);
            keptBytes.Append(value);
        }
        keptMarks.push_back(deleted[record]);
    }
    bytes = std::move(keptBytes);
    liveBytes = bytes.Size();
    cells = std::move(keptCells);
    deleted = std::move(keptMarks);
    wasted = 0;
}

void RecordTable::Purge()
{
    const std::size_t before = deleted.size();
    MoveLiveValues(false);
    // Only removed records count as a change; the position goes back to 0 because record indexes
    // shift.
    changed = changed || deleted.size() != before;
    position = 0;
}

// Rewriting fields over and over leaves the old values behind; once they outweigh the live ones, drop them.
void RecordTable::CompactIfWasteful()
{
    // Compaction runs only when waste is at least 65,536 bytes and at least the live bytes. For
    // example, 70,000 wasted against 50,000 live compacts, while 40,000 wasted never does.
    if (wasted < (1U << 16) || wasted < liveBytes) {
        return;
    }
    MoveLiveValues(true);
}

std::string_view RecordTable::FitToWidth(std::string_view value, int width)
{
    value = value.substr(0, value.find('\0'));
    const auto limit = static_cast<std::size_t>(width < 0 ? 0 : width);
    if (value.size() <= limit) {
        return value;
    }
    // Step character by character so that a cut never keeps a lone lead byte.
    std::size_t end = 0;
    while (end < limit) {
        std::size_t step = IsLeadByte(static_cast<unsigned char>(value[end])) ? 2 : 1;
        // Example: with width 3, "ab" followed by a double-byte character stops at 2, since the
        // character would need bytes 2 and 3.
        if (end + step > limit) {
            break;
        }
        end += step;
    }
    return value.substr(0, end);
}
