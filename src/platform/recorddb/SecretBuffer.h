#pragma once

#include <cstddef>
#include <string_view>

// A growable byte buffer for decrypted record values: every byte it held is wiped (sodium_memzero) before its memory
// is freed or replaced, when it grows, is cleared, is assigned over or goes. Move-only, so that no copy is left
// behind unwiped. Allocation failure throws std::bad_alloc, as a standard container's does. The memory of a buffer
// that went is kept, wiped, for the next ones (the largest block), so that opening a large file again touches no fresh
// pages.
class SecretBuffer
{
public:
    SecretBuffer() = default;
    ~SecretBuffer();
    SecretBuffer(SecretBuffer &&other) noexcept;
    SecretBuffer &operator=(SecretBuffer &&other) noexcept;
    SecretBuffer(const SecretBuffer &) = delete;
    SecretBuffer &operator=(const SecretBuffer &) = delete;

    char *Data() { return bytes; }
    const char *Data() const { return bytes; }
    std::size_t Size() const { return size; }
    std::size_t Capacity() const { return capacity; }
    bool Contains(std::string_view view) const
    {
        return bytes && view.data() >= bytes && view.data() + view.size() <= bytes + size;
    }

    void Reserve(std::size_t wanted);
    // Makes the size count bytes, reserving them when needed; bytes past the old size are whatever they were, for
    // the caller to fill (a file read straight into the buffer, say).
    void Resize(std::size_t count);
    void Append(std::string_view value);
    void Clear();
    // Empties the buffer as Clear does, but its memory is given back to the system instead of being kept for the next
    // buffers: for a block that would otherwise stay resident beside what was made of its content.
    void Free();

    // Frees the kept blocks (they hold nothing: each was wiped when its buffer went).
    static void ReleaseSpares();

private:
    char *bytes = nullptr;
    std::size_t size = 0;
    std::size_t capacity = 0;
};
