#pragma once

#include "platform/recorddb/RecordDb.h"
#include "platform/recorddb/SecretBuffer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The content of one open database: its fields, its records with their deletion marks, and the current record.
// Values are kept as stored (already fitted to their field's width), each located by an 8-byte cell (offset and
// length), record after record: a database of 100,000 records is then a few large blocks instead of 800,000 small
// strings, which makes loading, reading and saving it cheap. The buffer is wiped before its memory is freed or
// replaced.
class RecordTable
{
public:
    // Bounds of a field list, for new databases and for files read back alike.
    static constexpr int maxFields = 255;
    static constexpr int maxWidth = 1 << 20;

    RecordTable() = default;
    explicit RecordTable(std::vector<FieldInf> fields);

    const std::vector<FieldInf> &Fields() const { return fields; }
    int FieldCount() const { return static_cast<int>(fields.size()); }
    int FieldNumber(std::string_view name) const; // 1-based, 0 when there is no such field
    int RecordCount() const { return static_cast<int>(deleted.size()); }

    // Direct access by 0-based record index and 1-based field number, for saving; valid until the next change.
    std::string_view Value(std::size_t record, int fieldNo) const
    {
        const Cell &cell = cells[record * fields.size() + static_cast<std::size_t>(fieldNo - 1)];
        return std::string_view(bytes.Data() + cell.offset, cell.length);
    }
    bool IsDeleted(std::size_t record) const { return deleted[record] != 0; }
    std::size_t ValueBytes() const { return liveBytes; } // of all values together

    // Appends a record as read from a file (one value per field); values are fitted to the widths again, so that a
    // file can't break them.
    void AddLoadedRecord(const std::vector<std::string_view> &recordValues, bool isDeleted);
    void Reserve(std::size_t recordCount, std::size_t valueBytes);

    std::string Read(int fieldNo) const;
    bool Next();
    bool GoTo(int recordNo);
    void Rewind();
    void AppendBlank();
    bool Write(int fieldNo, std::string_view value);
    void MarkAllDeleted();
    void Purge();

    bool Changed() const { return changed; }

    // The stored form of a value: up to a zero byte, then cut to width bytes without splitting a double-byte
    // character.
    static std::string_view FitToWidth(std::string_view value, int width);

private:
    // 21 bits hold the widest field (maxWidth); 43 bits address 8 TiB.
    struct Cell
    {
        std::uint64_t offset : 43 = 0;
        std::uint64_t length : 21 = 0;
    };
    static_assert(sizeof(Cell) == 8);

    bool HasCurrentRecord() const { return position < deleted.size(); }
    Cell Store(std::string_view value);
    void MoveLiveValues(bool keepDeleted);
    void CompactIfWasteful();

    std::vector<FieldInf> fields;
    SecretBuffer bytes;                 // every value, one after another
    std::vector<Cell> cells;            // RecordCount() * FieldCount(), record after record
    std::vector<unsigned char> deleted; // one mark per record
    std::size_t liveBytes = 0;          // of the values the cells point at
    std::size_t wasted = 0;             // bytes of overwritten values still in bytes
    std::size_t position = 0;           // 0-based current record; RecordCount() when past the last one
    bool changed = false;
};
