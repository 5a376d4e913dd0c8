#include <Codec/KwMemStream.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>


namespace {

int64_t sizeOf(KwMemStream& s)
{
    s.seekg(0, std::ios_base::end);
    return static_cast<int64_t>(s.tellg());
}

std::string readAll(KwMemStream& s)
{
    s.seekg(0);
    return std::string(std::istreambuf_iterator<char>(s), std::istreambuf_iterator<char>());
}

std::string pattern(size_t n)
{
    std::string s(n, ' ');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>('a' + i * 7 % 26);
    return s;
}

} // namespace

TEST(KwMemStreamTest, BlockSizeFollowsTheHint)
{
    const struct {
        size_t hint;
        uint32_t blockSize;
    } cases[] = { { 0, 8192 }, { 100, 128 }, { 8192, 8224 }, { 10000, 5024 } };
    for (const auto& c : cases) {
        auto s = createMemStream(c.hint);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->rdbuf()->getBlockSize(), c.blockSize) << c.hint;
    }
}

TEST(KwMemStreamTest, WritingAFullBlock)
{
    auto s = createMemStream(0);
    std::string block(8192, 'x');
    s->write(block.data(), 8192);
    EXPECT_EQ(sizeOf(*s), 8192);
    s->put('y');
    EXPECT_EQ(sizeOf(*s), 8193);
    EXPECT_EQ(readAll(*s), block + "y");
}

TEST(KwMemStreamTest, WritesAndReadsAcrossBlocks)
{
    KwMemStream s(nullptr, 32, false);
    std::string data = pattern(1000);
    s.write(data.data(), 500);
    s << data.substr(500);
    EXPECT_EQ(readAll(s), data);
    // Random reads.
    for (int pos : { 0, 31, 32, 33, 999, 640 }) {
        s.clear();
        s.seekg(pos);
        EXPECT_EQ(s.get(), data[size_t(pos)]) << pos;
    }
    // Overwriting in the middle keeps the size.
    s.clear();
    s.seekp(62);
    s << "XYZ";
    EXPECT_EQ(sizeOf(s), 1000);
    data.replace(62, 3, "XYZ");
    EXPECT_EQ(readAll(s), data);
}

TEST(KwMemStreamTest, ReadPositionStaysInsideTheData)
{
    auto s = createMemStream(0);
    *s << "0123456789";
    s->seekg(0);
    char buf[16] = {};
    s->read(buf, 10);
    EXPECT_EQ(std::string(buf, 10), "0123456789");
    EXPECT_EQ(s->get(), std::char_traits<char>::eof());

    s->clear();
    s->seekg(20);
    EXPECT_TRUE(s->fail());
    s->clear();
    // The write position may go beyond the end; nothing is added yet.
    s->seekp(20);
    EXPECT_FALSE(s->fail());
    EXPECT_EQ(sizeOf(*s), 10);
    *s << "!";
    EXPECT_EQ(sizeOf(*s), 21);
    std::string all = readAll(*s);
    EXPECT_EQ(all.substr(10, 10), std::string(10, '\0'));
}

TEST(KwMemStreamTest, GapsLeftBySeekingReadAsZeros)
{
    KwMemStream s(nullptr, 32, false);
    s << "abc";
    s.seekp(70);
    s << "Z";
    std::string all = readAll(s);
    ASSERT_EQ(all.size(), 71u);
    EXPECT_EQ(all.substr(0, 3), "abc");
    EXPECT_EQ(all.substr(3, 67), std::string(67, '\0'));
    EXPECT_EQ(all[70], 'Z');
}

TEST(KwMemStreamTest, PutBack)
{
    KwMemStream s(nullptr, 32, false);
    std::string data = pattern(64);
    s << data;
    s.seekg(0);
    EXPECT_TRUE(s.putback(data[0]).fail());
    s.clear();
    s.seekg(32);
    ASSERT_FALSE(s.putback(data[31]).fail());
    EXPECT_EQ(s.get(), data[31]);
    EXPECT_EQ(s.get(), data[32]);
}

TEST(KwMemStreamTest, ReadsItsSourceLazily)
{
    std::string data = pattern(20000);
    auto* source = new std::istringstream(data);
    KwMemStream s(source, 8192, true);
    char buf[100];
    s.read(buf, 100);
    EXPECT_EQ(std::string(buf, 100), data.substr(0, 100));
    // Only the first block has been read so far.
    EXPECT_EQ(source->tellg(), 8192);
    EXPECT_EQ(sizeOf(s), 20000);
    EXPECT_EQ(readAll(s), data);
    s.clear();
    s.seekg(12345);
    EXPECT_EQ(s.get(), data[12345]);
}

TEST(KwMemStreamTest, SeekingBeyondSourceData)
{
    std::istringstream source(pattern(100));
    KwMemStream s(&source, 64, false);
    s.seekg(150);
    EXPECT_TRUE(s.fail());
    s.clear();
    s.seekg(100);
    EXPECT_FALSE(s.fail());
    EXPECT_EQ(s.get(), std::char_traits<char>::eof());
}
