#include "platform/recorddb/SecretBuffer.h"

#include "TestSupport.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <utility>

namespace {

// The bytes of the block at data, up to count, as a string: what is left in memory that a buffer let go of.
std::string BlockBytes(const char *data, std::size_t count)
{
    return std::string(data, count);
}

TEST(SecretBuffer, GrowingKeepsEveryByteInOrder)
{
    SecretBuffer buffer;
    std::string expected;
    for (int i = 0; i < 2000; ++i) {
        const std::string piece = "value" + std::to_string(i) + std::string(static_cast<std::size_t>(i % 7), '\0');
        buffer.Append(piece);
        expected += piece;
    }
    // A piece of the buffer itself, appended while the buffer has to grow for it.
    const std::size_t before = buffer.Size();
    while (buffer.Size() + before / 2 <= buffer.Capacity()) {
        buffer.Append("x");
        expected += "x";
    }
    buffer.Append(std::string_view(buffer.Data(), before / 2));
    expected += expected.substr(0, before / 2);
    EXPECT_EQ(std::string(buffer.Data(), buffer.Size()), expected);

    buffer.Resize(10);
    EXPECT_EQ(std::string(buffer.Data(), buffer.Size()), expected.substr(0, 10));
}

// Each way a buffer lets go of its memory; the block is kept for the next buffer, which must find it wiped.
TEST(SecretBuffer, MemoryLetGoHoldsNoValue)
{
    SecretBuffer::ReleaseSpares();
    struct Case
    {
        const char *what;
        void (*letGo)(SecretBuffer &);
    };
    const Case cases[] = {
        {"cleared", [](SecretBuffer &b) { b.Clear(); }},
        {"grown", [](SecretBuffer &b) { b.Reserve(b.Capacity() * 4); }},
        {"assigned over", [](SecretBuffer &b) { b = SecretBuffer(); }},
        {"destroyed", [](SecretBuffer &b) { SecretBuffer gone(std::move(b)); }},
    };
    const std::string secret(5000, 's');
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SecretBuffer buffer;
        buffer.Append(secret);
        const char *block = buffer.Data();
        const std::size_t capacity = buffer.Capacity();
        c.letGo(buffer);

        SecretBuffer next;
        next.Reserve(capacity);
        ASSERT_EQ(next.Data(), block); // the block let go, handed on
        EXPECT_EQ(BlockBytes(next.Data(), secret.size()), std::string(secret.size(), '\0'));
    }
    SecretBuffer::ReleaseSpares();
}

// A buffer freed gives its large block back to the system at once, each time (the allocator alone would keep a block
// in its heap once blocks of that size had come and gone); a buffer cleared keeps its block resident for the next one.
TEST(SecretBuffer, FreeGivesALargeBlockBackAndClearKeepsIt)
{
    SecretBuffer::ReleaseSpares();
    for (const std::size_t size : {std::size_t{24} << 20, std::size_t{20} << 20, std::size_t{16} << 20}) {
        SCOPED_TRACE(size);
        SecretBuffer buffer;
        buffer.Resize(size);
        std::memset(buffer.Data(), 's', size);
        const std::size_t held = ResidentBytes();
        buffer.Free();
        EXPECT_EQ(buffer.Data(), nullptr);
        EXPECT_LT(ResidentBytes() + size / 2, held);
    }
    {
        constexpr std::size_t size = std::size_t{16} << 20;
        SecretBuffer buffer;
        buffer.Resize(size);
        std::memset(buffer.Data(), 's', size);
        const char *block = buffer.Data();
        const std::size_t held = ResidentBytes();
        buffer.Clear();
        EXPECT_GT(ResidentBytes() + size / 2, held);
        SecretBuffer next;
        next.Reserve(size);
        EXPECT_EQ(next.Data(), block);
    }
    SecretBuffer::ReleaseSpares();
}

TEST(SecretBuffer, MovedFromBufferIsEmptyAndUsable)
{
    SecretBuffer first;
    first.Append("abc");
    SecretBuffer second(std::move(first));
    EXPECT_EQ(first.Size(), 0U);
    EXPECT_EQ(first.Data(), nullptr);
    first.Append("de");
    EXPECT_EQ(std::string(first.Data(), first.Size()), "de");
    EXPECT_EQ(std::string(second.Data(), second.Size()), "abc");
}

} // namespace
