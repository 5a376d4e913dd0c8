/*
 * Exercises a byte buffer that grows as it is written and keeps one position for both writing and
 * reading. A write starts at the position and the data then ends where the write ended, so a block
 * is rewound in read mode before its content is read back. Storage stays with a block until
 * FtMemClear gives it up or FtMemExchange moves it to another block.
 */
#include <Codec/FtMemBlock.h>

#include <gtest/gtest.h>

#include <sstream>


namespace {

struct GrowthCase {
    const char* what;
    int32_t capacity; // initial capacity (0 = unallocated)
    int32_t position;
    int32_t count;    // bytes written
    int32_t expected; // capacity afterwards
};

// Growth sets in once the new length reaches the capacity, not only past it: 60 + 4 = 64 doubles a
// block of 64, while 60 + 3 = 63 leaves it alone. Beyond double, the capacity is the next multiple
// of 32 above the length: 1060 gives 34 * 32 = 1088.
constexpr GrowthCase kGrowth[] = {
    { "one byte into an empty block", 0, 0, 1, 32 },
    { "a multiple of 32 gains 32 spare", 0, 0, 32, 64 },
    { "filling the rest exactly doubles", 64, 60, 4, 128 },
    { "one byte short of full stays", 64, 60, 3, 64 },
    { "the 5120-per-KB rule stops at double", 5120, 5000, 2000, 10240 },
    { "a write beyond double gets what it needs", 64, 60, 1000, 1088 },
};

} // namespace

TEST(FtMemBlockTest, GrowsByItsRules)
{
    for (const GrowthCase& c : kGrowth) {
        FtCMemBlockTD block;
        ASSERT_EQ(FtMemInit(block, c.capacity), 0);
        std::vector<uint8_t> filler(static_cast<size_t>(c.position + c.count), 7);
        // Brings the position to its start value; this write has to leave the capacity as it was.
        FtMemWriteData(block, filler.data(), c.position);
        EXPECT_EQ(block.capacity, c.capacity == 0 && c.position == 0 ? 0 : c.capacity) << c.what;
        EXPECT_EQ(FtMemWriteData(block, filler.data(), c.count), 0) << c.what;
        EXPECT_EQ(block.capacity, c.expected) << c.what;
        EXPECT_EQ(block.length, c.position + c.count) << c.what;
        FtMemClear(block);
    }
}

TEST(FtMemBlockTest, WriteInTheMiddleCutsOffTheRest)
{
    FtCMemBlockTD block;
    std::vector<uint8_t> data(100, 1);
    FtMemWriteData(block, data.data(), 100);
    block.position = 2;
    FtMemWriteData(block, data.data(), 10);
    EXPECT_EQ(block.length, 12);
    EXPECT_EQ(block.position, 12);
    FtMemClear(block);
    EXPECT_EQ(block.buffer, nullptr);
    EXPECT_EQ(block.capacity, 0);
}

TEST(FtMemBlockTest, ReadCopiesOnlyWhatRemains)
{
    FtCMemBlockTD block;
    FtMemWriteData(block, "abcdef", 6);
    FtMemRewind(block, FT_MODE_READ);
    EXPECT_EQ(block.length, 6);
    char out[16] = {};
    EXPECT_EQ(FtMemRead(block, out, 4), 4);
    // Ten bytes are asked for but two remain, so the result is the count actually copied.
    EXPECT_EQ(FtMemRead(block, out + 4, 10), 2);
    EXPECT_STREQ(out, "abcdef");
    EXPECT_EQ(FtMemRead(block, out, 10), 0);
    FtMemRewind(block, FT_MODE_WRITE);
    EXPECT_EQ(block.length, 0);
    FtMemClear(block);
}

TEST(FtMemBlockTest, ExchangeSwapsEverything)
{
    FtCMemBlockTD a;
    FtCMemBlockTD b;
    FtMemWriteData(a, "xy", 2);
    // Kept to show that the storage itself changes hands and is not copied.
    uint8_t* buffer = a.buffer;
    FtMemExchange(a, b);
    EXPECT_EQ(a.buffer, nullptr);
    EXPECT_EQ(a.length, 0);
    EXPECT_EQ(b.buffer, buffer);
    EXPECT_EQ(b.length, 2);
    EXPECT_EQ(b.capacity, 32);
    FtMemClear(b);
}

TEST(FtMemBlockTest, WriteStreamAppendsTheRestOfTheStream)
{
    std::istringstream in(std::string(3000, 'q'));
    // Leaves 2000 of the 3000 characters, so the block ends up with 2 + 2000 bytes.
    in.seekg(1000);
    FtCMemBlockTD block;
    FtMemWriteData(block, "ab", 2);
    ASSERT_EQ(FtMemWriteStream(block, in), 0);
    EXPECT_EQ(block.length, 2002);
    // More than double the capacity: what the data needs, rounded up to 32.
    EXPECT_EQ(block.capacity, 2016);
    EXPECT_EQ(block.buffer[2001], 'q');
    // Within double: whole KB.
    std::istringstream more(std::string(100, 'r'));
    ASSERT_EQ(FtMemWriteStream(block, more), 0);
    EXPECT_EQ(block.capacity, 3072);
    EXPECT_EQ(block.buffer[2101], 'r');
    FtMemClear(block);

    std::istringstream small("hello");
    FtCMemBlockTD fresh;
    ASSERT_EQ(FtMemWriteStream(fresh, small), 0);
    EXPECT_EQ(fresh.capacity, 32);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(fresh.buffer), 5), "hello");
    FtMemClear(fresh);
}

TEST(FtMemBlockTest, AllocAndFreeBuffer)
{
    uint8_t* p = nullptr;
    ASSERT_EQ(FtAllocBuffer(&p, 16), 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[15], 0);
    FtFreeBuffer(&p);
    EXPECT_EQ(p, nullptr);
    FtFreeBuffer(&p);
}
