#pragma once

#include "platform/recorddb/RecordTable.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

// The payload of a record file: a serialized SQLite database with a table "fields" (no, name, type, width) and a
// table "records" (no, deleted, f1 ... fn), field values and names as BLOBs since they are GBK bytes, not UTF-8.
namespace RecordImage {

// The page size of the images built (those read back may have any).
constexpr std::size_t defaultPageSize = 4096;

// Builds the serialized database and hands it to use, which may read and overwrite it (encrypt it in place) only
// during the call; the buffer is wiped afterwards. False when SQLite fails (out of memory) or the image would pass
// 1 GiB, else what use returns. The page size is one SQLite accepts (a power of two from 512 to 65,536).
bool Build(const RecordTable &table, const std::function<bool(char *image, std::size_t size)> &use,
           std::size_t pageSize = defaultPageSize);

// Takes one record as it is read: its values in field order as the image holds them (not fitted to the widths), valid
// during the call only, and its deletion mark.
using EachRecord = std::function<void(const std::vector<std::string_view> &values, bool deleted)>;

// Reads a serialized database as this engine writes it: begin gets its field list and its number of records, then
// each every record in order. False when it is not such a database, also after some records were handed on. The
// image is read in place (SQLite needs a writable buffer even to read it) and stays unchanged.
bool Read(char *image, std::size_t size,
          const std::function<void(std::vector<FieldInf> fields, std::size_t count)> &begin, const EachRecord &each);

// The table held by a serialized database; nullopt when it is not one this engine wrote. The image is read in
// place (SQLite needs a writable buffer even to read it) and stays unchanged.
std::optional<RecordTable> Parse(char *image, std::size_t size);

} // namespace RecordImage
