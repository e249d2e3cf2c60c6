#include "platform/recorddb/RecordTree.h"

#include "platform/recorddb/SecretBuffer.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t leafHeaderSize = 8;
constexpr std::size_t interiorHeaderSize = 12;
constexpr unsigned char leafFlag = 0x0D;
constexpr unsigned char interiorFlag = 0x05;
// Record serial types: NULL, the integers 0 and 1, and a BLOB of n bytes as 12 + 2n.
constexpr std::uint64_t nullType = 0;
constexpr std::uint64_t zeroType = 8;
constexpr std::uint64_t oneType = 9;
constexpr std::uint64_t blobType = 12;

// SQLite's variable-length integers (big-endian groups of 7 bits), for the values met here (below 2^56).
std::size_t VarintSize(std::uint64_t value)
{
    std::size_t size = 1;
    for (; value >= 0x80; value >>= 7) {
        ++size;
    }
    return size;
}

unsigned char *PutVarint(unsigned char *out, std::uint64_t value)
{
    const std::size_t size = VarintSize(value);
    for (std::size_t i = size; i-- > 0; value >>= 7) {
        out[i] = static_cast<unsigned char>((value & 0x7F) | (i + 1 == size ? 0 : 0x80));
    }
    return out + size;
}

void Put16(unsigned char *out, std::size_t value)
{
    out[0] = static_cast<unsigned char>(value >> 8);
    out[1] = static_cast<unsigned char>(value);
}

void Put32(unsigned char *out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<unsigned char>(value >> (8 * (3 - i)));
    }
}

// A B-tree page's header; a content area starting at 65,536 is written as 0.
void PutPageHeader(unsigned char *page, unsigned char flag, std::size_t cells, std::size_t contentStart)
{
    page[0] = flag;
    Put16(page + 1, 0); // no freeblock
    Put16(page + 3, cells);
    Put16(page + 5, contentStart == 65536 ? 0 : contentStart);
    page[7] = 0; // no fragmented bytes
}

} // namespace

RecordTree::RecordTree(const RecordTable &recordTable, std::size_t pageBytes, std::size_t usableBytes)
    : table(recordTable), pageSize(pageBytes), usableSize(usableBytes)
{
    const auto count = static_cast<std::size_t>(table.RecordCount());
    payloads.reserve(count);
    headers.reserve(count);
    Values values;
    for (std::size_t record = 0; record < count; ++record) {
        GetValues(record, values);
        std::size_t types = 2; // the rowid alias and the deletion mark take one byte each
        std::size_t body = 0;
        for (std::string_view value : values) {
            types += VarintSize(blobType + 2 * value.size());
            body += value.size();
        }
        // The header's size counts its own varint.
        std::size_t header = types + 1;
        while (types + VarintSize(header) != header) {
            header = types + VarintSize(header);
        }
        headers.push_back(static_cast<std::uint16_t>(header));
        payloads.push_back(static_cast<std::uint32_t>(header + body));
    }
    const std::size_t leafRoom = usableSize - leafHeaderSize;
    std::size_t used = 0;
    for (std::size_t record = 0; record < count; ++record) {
        const std::size_t cell = CellSize(record) + 2; // and its pointer
        if (record == 0 || used + cell > leafRoom) {
            leafStarts.push_back(record);
            used = 0;
        }
        used += cell;
        overflowPages += OverflowPages(payloads[record]);
    }
    const std::size_t leaves = leafStarts.size();
    leafStarts.push_back(count);
    // An interior cell is a 4-byte child page and the child's last rowid; the last child needs no cell.
    childrenPerInterior = (usableSize - interiorHeaderSize) / (2 + 4 + VarintSize(count)) + 1;
    std::size_t interiors = 0;
    for (std::size_t level = leaves; level > 1;) {
        level = (level + childrenPerInterior - 1) / childrenPerInterior;
        interiors += level;
    }
    // The top page, a leaf or an interior page, is the root.
    extraPages = leaves + interiors + overflowPages - (leaves > 0 ? 1 : 0);
}

void RecordTree::GetValues(std::size_t record, Values &values) const
{
    values.resize(static_cast<std::size_t>(table.FieldCount()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = table.Value(record, static_cast<int>(i) + 1);
    }
}

// Payload size, rowid, the part of the payload kept on the leaf and the first overflow page when there is one.
std::size_t RecordTree::CellSize(std::size_t record) const
{
    const std::size_t payload = payloads[record];
    const std::size_t local = LocalSize(payload);
    return VarintSize(payload) + VarintSize(record + 1) + local + (local < payload ? 4 : 0);
}

// SQLite's rule for the part of a payload kept on a table leaf; the rest goes to overflow pages.
std::size_t RecordTree::LocalSize(std::size_t payload) const
{
    const std::size_t maxLocal = usableSize - 35;
    if (payload <= maxLocal) {
        return payload;
    }
    const std::size_t minLocal = (usableSize - 12) * 32 / 255 - 23;
    const std::size_t local = minLocal + (payload - minLocal) % (usableSize - 4);
    return local <= maxLocal ? local : minLocal;
}

std::size_t RecordTree::OverflowPages(std::size_t payload) const
{
    const std::size_t spilled = payload - LocalSize(payload);
    return (spilled + usableSize - 5) / (usableSize - 4);
}

unsigned char *RecordTree::Page(unsigned char *image, std::uint32_t page) const
{
    return image + static_cast<std::size_t>(page - 1) * pageSize;
}

// The row's header (its size, then the serial type of each column) and its values.
unsigned char *RecordTree::WriteRecord(unsigned char *out, std::size_t record, const Values &values) const
{
    out = PutVarint(out, headers[record]);
    *out++ = static_cast<unsigned char>(nullType);
    *out++ = static_cast<unsigned char>(table.IsDeleted(record) ? oneType : zeroType);
    for (std::string_view value : values) {
        out = PutVarint(out, blobType + 2 * value.size());
    }
    for (std::string_view value : values) {
        if (!value.empty()) {
            std::memcpy(out, value.data(), value.size());
            out += value.size();
        }
    }
    return out;
}

// A record too long for its leaf: the row is put together once (in a wiped buffer), its first part stays in the
// cell and the rest goes down a chain of overflow pages.
void RecordTree::WriteSpilledCell(unsigned char *cell, std::size_t record, const Values &values, unsigned char *image,
                                  std::uint32_t &nextOverflow) const
{
    const std::size_t payload = payloads[record];
    SecretBuffer whole;
    whole.Resize(payload);
    const auto *from = reinterpret_cast<const unsigned char *>(whole.Data());
    WriteRecord(reinterpret_cast<unsigned char *>(whole.Data()), record, values);
    const std::size_t local = LocalSize(payload);
    std::memcpy(cell, from, local);
    Put32(cell + local, nextOverflow);
    const std::size_t room = usableSize - 4;
    for (std::size_t done = local; done < payload;) {
        unsigned char *page = Page(image, nextOverflow++);
        const std::size_t part = std::min(room, payload - done);
        Put32(page, done + part < payload ? nextOverflow : 0);
        std::memcpy(page + 4, from + done, part);
        std::memset(page + 4 + part, 0, pageSize - 4 - part);
        done += part;
    }
}

// Records first .. end - 1 on one leaf: cell pointers after the header, cells from the end of the usable room
// down, nothing but zeros between them.
void RecordTree::WriteLeaf(unsigned char *page, std::size_t first, std::size_t end, unsigned char *image,
                           std::uint32_t &nextOverflow) const
{
    std::size_t contentStart = usableSize;
    Values values;
    for (std::size_t record = first; record < end; ++record) {
        GetValues(record, values);
        const std::size_t cellSize = CellSize(record);
        contentStart -= cellSize;
        Put16(page + leafHeaderSize + 2 * (record - first), contentStart);
        unsigned char *out = PutVarint(PutVarint(page + contentStart, payloads[record]), record + 1);
        if (LocalSize(payloads[record]) < payloads[record]) {
            WriteSpilledCell(out, record, values, image, nextOverflow);
        } else {
            WriteRecord(out, record, values);
        }
    }
    const std::size_t pointersEnd = leafHeaderSize + 2 * (end - first);
    PutPageHeader(page, leafFlag, end - first, contentStart);
    std::memset(page + pointersEnd, 0, contentStart - pointersEnd);
    std::memset(page + usableSize, 0, pageSize - usableSize);
}

// One level of interior pages over children, spread evenly so that each page has at least two; a single page is
// the root.
std::vector<RecordTree::Child> RecordTree::WriteInterior(const std::vector<Child> &children, unsigned char *image,
                                                         std::uint32_t rootPage, std::uint32_t &nextPage) const
{
    const std::size_t pages = (children.size() + childrenPerInterior - 1) / childrenPerInterior;
    std::vector<Child> parents;
    std::size_t next = 0;
    for (std::size_t i = 0; i < pages; ++i) {
        const std::size_t take = children.size() / pages + (i < children.size() % pages ? 1 : 0);
        const std::uint32_t pageNo = pages == 1 ? rootPage : nextPage++;
        unsigned char *page = Page(image, pageNo);
        std::size_t contentStart = usableSize;
        for (std::size_t c = 0; c + 1 < take; ++c) {
            const Child &child = children[next + c];
            const std::size_t cellSize = 4 + VarintSize(child.lastRowid);
            contentStart -= cellSize;
            Put16(page + interiorHeaderSize + 2 * c, contentStart);
            Put32(page + contentStart, child.page);
            PutVarint(page + contentStart + 4, child.lastRowid);
        }
        const Child &last = children[next + take - 1];
        PutPageHeader(page, interiorFlag, take - 1, contentStart);
        Put32(page + 8, last.page);
        const std::size_t pointersEnd = interiorHeaderSize + 2 * (take - 1);
        std::memset(page + pointersEnd, 0, contentStart - pointersEnd);
        std::memset(page + usableSize, 0, pageSize - usableSize);
        parents.push_back({pageNo, last.lastRowid});
        next += take;
    }
    return parents;
}

void RecordTree::Write(unsigned char *image, std::uint32_t rootPage, std::uint32_t firstPage) const
{
    const std::size_t leaves = leafStarts.size() - 1;
    if (leaves == 0) {
        WriteLeaf(Page(image, rootPage), 0, 0, image, firstPage);
        return;
    }
    // Leaves first, then the overflow pages, then the interior pages.
    std::uint32_t nextOverflow = leaves == 1 ? firstPage : firstPage + static_cast<std::uint32_t>(leaves);
    std::vector<Child> level;
    level.reserve(leaves);
    for (std::size_t leaf = 0; leaf < leaves; ++leaf) {
        const std::uint32_t pageNo = leaves == 1 ? rootPage : firstPage + static_cast<std::uint32_t>(leaf);
        WriteLeaf(Page(image, pageNo), leafStarts[leaf], leafStarts[leaf + 1], image, nextOverflow);
        level.push_back({pageNo, leafStarts[leaf + 1]});
    }
    std::uint32_t nextPage = nextOverflow;
    while (level.size() > 1) {
        level = WriteInterior(level, image, rootPage, nextPage);
    }
}
