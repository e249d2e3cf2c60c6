#include "platform/recorddb/SecretBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sodium.h>
#include <sys/mman.h>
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
// Blocks from this size on are mapped from the system and unmapped when freed, so that their memory is given back at
// once; the allocator would keep a freed block of some megabytes resident in its heap.
constexpr std::size_t mappedSize = std::size_t{1} << 20;

char *Allocate(std::size_t capacity)
{
    if (capacity < mappedSize) {
        return static_cast<char *>(std::malloc(capacity));
    }
    void *block = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : static_cast<char *>(block);
}

// The block must hold nothing any more (wiped).
void Deallocate(char *bytes, std::size_t capacity)
{
    if (capacity < mappedSize) {
        std::free(bytes);
    } else {
        ::munmap(bytes, capacity);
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
        Deallocate(bytes, capacity);
        return;
    }
    std::vector<Spare> &spares = Spares();
    spares.push_back({bytes, capacity});
    if (spares.size() > maxSpares) {
        auto smallest = spares.begin();
        for (auto it = spares.begin(); it != spares.end(); ++it) {
            smallest = it->capacity < smallest->capacity ? it : smallest;
        }
        Deallocate(smallest->bytes, smallest->capacity);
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
        grown = Allocate(wanted);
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
        Deallocate(spare.bytes, spare.capacity);
    }
    Spares().clear();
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

void SecretBuffer::Free()
{
    if (bytes) {
        sodium_memzero(bytes, size);
        Deallocate(bytes, capacity);
    }
    bytes = nullptr;
    size = 0;
    capacity = 0;
}
