#include "platform/recorddb/SecretBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sodium.h>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Blocks of buffers that went, wiped, kept for the next buffers: a file of 100,000 records is read into and loaded
// from some tens of megabytes, and fresh memory costs a page fault per page on every open. One block at most, and
// none larger than a file the engine reads.
struct Spare
{
    char *bytes;
    std::size_t capacity;
};
// One block, the largest: the file read at the next open or the image built at the next save takes it. A second one
// (the values loaded) bought no speed, as the allocator hands the same memory back anyway, but stayed resident
// while the table was filled.
constexpr std::size_t maxSpares = 1;
constexpr std::size_t maxSpareSize = std::size_t{1} << 30;
// The whole pages of a wiped block that is about to be freed are given back to the system: the allocator keeps a
// freed block of some megabytes resident in its heap once blocks of that size have come and gone. Nothing but the
// buffer's own bytes lies in them, and a page given back reads as zeros, as the wiped page did.
void GiveBackPages(char *bytes, std::size_t capacity)
{
    static const auto pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(bytes);
    const std::uintptr_t first = (start + pageSize - 1) / pageSize * pageSize;
    const std::uintptr_t end = (start + capacity) / pageSize * pageSize;
    if (end > first) {
        ::madvise(reinterpret_cast<void *>(first), end - first, MADV_DONTNEED);
    }
}

// Never destroyed: buffers of open databases may still go while the process exits.
std::vector<Spare> &Spares()
{
    static auto *spares = new std::vector<Spare>();
    return *spares;
}

// The smallest kept block of at least wanted bytes; nullptr when none.
char *TakeSpare(std::size_t wanted, std::size_t &capacity)
{
    std::vector<Spare> &spares = Spares();
    auto best = spares.end();
    for (auto it = spares.begin(); it != spares.end(); ++it) {
        if (it->capacity >= wanted && (best == spares.end() || it->capacity < best->capacity)) {
            best = it;
        }
    }
    if (best == spares.end()) {
        return nullptr;
    }
    char *bytes = best->bytes;
    capacity = best->capacity;
    spares.erase(best);
    return bytes;
}

// Keeps a wiped block, dropping the smallest one when there are too many.
void GiveSpare(char *bytes, std::size_t capacity)
{
    if (capacity > maxSpareSize) {
        std::free(bytes);
        return;
    }
    std::vector<Spare> &spares = Spares();
    spares.push_back({bytes, capacity});
    if (spares.size() > maxSpares) {
        auto smallest = spares.begin();
        for (auto it = spares.begin(); it != spares.end(); ++it) {
            smallest = it->capacity < smallest->capacity ? it : smallest;
        }
        std::free(smallest->bytes);
        spares.erase(smallest);
    }
}

} // namespace

SecretBuffer::~SecretBuffer()
{
    Clear();
}

SecretBuffer::SecretBuffer(SecretBuffer &&other) noexcept
    : bytes(std::exchange(other.bytes, nullptr)), size(std::exchange(other.size, 0)),
      capacity(std::exchange(other.capacity, 0))
{
}

SecretBuffer &SecretBuffer::operator=(SecretBuffer &&other) noexcept
{
    if (this != &other) {
        Clear();
        bytes = std::exchange(other.bytes, nullptr);
        size = std::exchange(other.size, 0);
        capacity = std::exchange(other.capacity, 0);
    }
    return *this;
}

void SecretBuffer::Reserve(std::size_t wanted)
{
    if (wanted <= capacity) {
        return;
    }
    // Not realloc: it would free the old block without wiping it.
    std::size_t grownCapacity = wanted;
    char *grown = TakeSpare(wanted, grownCapacity);
    if (!grown) {
        grown = static_cast<char *>(std::malloc(wanted));
    }
    if (!grown) {
        throw std::bad_alloc();
    }
    if (size > 0) {
        std::memcpy(grown, bytes, size);
    }
    const std::size_t kept = size;
    Clear();
    bytes = grown;
    size = kept;
    capacity = grownCapacity;
}

void SecretBuffer::Resize(std::size_t count)
{
    Reserve(count);
    if (count < size) {
        sodium_memzero(bytes + count, size - count);
    }
    size = count;
}

void SecretBuffer::Append(std::string_view value)
{
    if (value.empty()) {
        return;
    }
    if (size + value.size() > capacity) {
        // A value from this buffer itself moves with it when it grows.
        const bool own = Contains(value);
        const std::size_t from = own ? static_cast<std::size_t>(value.data() - bytes) : 0;
        Reserve(std::max(size + value.size(), capacity + capacity / 2 + 4096));
        if (own) {
            value = std::string_view(bytes + from, value.size());
        }
    }
    std::memcpy(bytes + size, value.data(), value.size());
    size += value.size();
}

void SecretBuffer::ReleaseSpares()
{
    for (const Spare &spare : Spares()) {
        std::free(spare.bytes);
    }
    Spares().clear();
}

void SecretBuffer::Free()
{
    if (bytes) {
        sodium_memzero(bytes, size);
        GiveBackPages(bytes, capacity);
        std::free(bytes);
    }
    bytes = nullptr;
    size = 0;
    capacity = 0;
}

void SecretBuffer::Clear()
{
    if (bytes) {
        sodium_memzero(bytes, size);
        GiveSpare(bytes, capacity);
    }
    bytes = nullptr;
    size = 0;
    capacity = 0;
}
