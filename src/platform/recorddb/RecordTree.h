#pragma once

#include "platform/recorddb/RecordTable.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The records of a table as the pages of an SQLite table B-tree, written straight from the table: the row of record
// i has rowid i + 1 and the columns (NULL for the rowid alias, the deletion mark, one BLOB per field), exactly what
// an INSERT of that row would store. Leaves are filled in record order as far as they go, overflow pages take what a
// long record does not keep on its leaf, and interior pages above the leaves lead to them. Writing the pages is a
// copy of the values and a few bytes around each, where inserting them through SQLite costs a statement per batch
// and a B-tree descent per row.
class RecordTree
{
public:
    // Lays the records out on pages of pageSize bytes, of which usableSize are used (the rest is reserved).
    RecordTree(const RecordTable &table, std::size_t pageSize, std::size_t usableSize);

    // The pages the tree takes besides its root page.
    std::size_t ExtraPages() const { return extraPages; }

    // Writes the tree into image, a whole database image in which the root page (1-based page number rootPage,
    // never page 1) and the ExtraPages() pages from firstPage on are the tree's to fill.
    void Write(unsigned char *image, std::uint32_t rootPage, std::uint32_t firstPage) const;

private:
    struct Child
    {
        std::uint32_t page;
        std::uint64_t lastRowid;
    };

    using Values = std::vector<std::string_view>;

    void GetValues(std::size_t record, Values &values) const;
    std::size_t LocalSize(std::size_t payload) const;
    std::size_t OverflowPages(std::size_t payload) const;
    std::size_t CellSize(std::size_t record) const;

    void WriteLeaf(unsigned char *page, std::size_t first, std::size_t end, unsigned char *image,
                   std::uint32_t &nextOverflow) const;
    unsigned char *WriteRecord(unsigned char *out, std::size_t record, const Values &values) const;
    void WriteSpilledCell(unsigned char *cell, std::size_t record, const Values &values, unsigned char *image,
                          std::uint32_t &nextOverflow) const;
    std::vector<Child> WriteInterior(const std::vector<Child> &children, unsigned char *image, std::uint32_t rootPage,
                                     std::uint32_t &nextPage) const;
    unsigned char *Page(unsigned char *image, std::uint32_t page) const;

    const RecordTable &table;
    std::size_t pageSize;
    std::size_t usableSize;
    std::size_t childrenPerInterior;
    std::vector<std::uint32_t> payloads; // the size of each record's row
    std::vector<std::uint16_t> headers;  // the size of the header of each record's row
    std::vector<std::size_t> leafStarts; // the first record of each leaf, then the record count
    std::size_t overflowPages = 0;
    std::size_t extraPages = 0;
};
