/*
 * Wraps SQLite's default allocator so that every free, and every realloc, zeroes the old block
 * first; Install swaps the wrappers in once per process.
 */
#include "platform/recorddb/SqliteMemory.h"

#include <algorithm>
#include <cstring>
#include <sodium.h>
#include <sqlite3.h>

namespace {

sqlite3_mem_methods plain{};

void WipingFree(void *block)
{
    if (block) {
        sodium_memzero(block, static_cast<std::size_t>(plain.xSize(block)));
    }
    plain.xFree(block);
}

// Never realloc: it would leave the old block unwiped wherever it moved from.
void *WipingRealloc(void *block, int size)
{
    if (!block) {
        return plain.xMalloc(size);
    }
    // On failure the old block stays as it was and null is returned, as realloc does.
    void *moved = plain.xMalloc(size);
    if (moved) {
        std::memcpy(moved, block, static_cast<std::size_t>(std::min(plain.xSize(block), size)));
        WipingFree(block);
    }
    return moved;
}

bool Install()
{
    if (sodium_init() < 0 || sqlite3_config(SQLITE_CONFIG_GETMALLOC, &plain) != SQLITE_OK) {
        return false;
    }
    sqlite3_mem_methods wiping = plain;
    wiping.xFree = WipingFree;
    wiping.xRealloc = WipingRealloc;
    // Only free and realloc change; malloc and size still go to plain.
    return sqlite3_config(SQLITE_CONFIG_MALLOC, &wiping) == SQLITE_OK;
}

} // namespace

bool EnsureSqliteWipesMemory()
{
    static const bool installed = Install();
    return installed;
}
