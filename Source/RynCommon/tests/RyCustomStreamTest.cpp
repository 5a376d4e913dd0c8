#include <RynCommon/RyCustomStream.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace RynCommon;

namespace {

// A controller over an in-memory source, recording what it is handed.
class MemoryController : public RyCustomStreamController {
public:
    explicit MemoryController(std::string source = {}, size_t chunk = 1 << 20)
        : source_(std::move(source))
        , chunk_(chunk)
    {
    }

    bool hasInput() override { return !source_.empty(); }
    bool hasOutput() override { return true; }
    int read(char* buffer, int size) override
    {
        ++reads;
        if (pos_ >= source_.size())
            return -1;
        size_t n = std::min({ source_.size() - pos_, static_cast<size_t>(size), chunk_ });
        source_.copy(buffer, n, pos_);
        pos_ += n;
        return static_cast<int>(n);
    }
    int write(const char* buffer, int size) override
    {
        writes.push_back(size);
        int n = shortWrites ? size / 2 : size;
        sink.append(buffer, n);
        return n;
    }

    std::string sink;
    std::vector<int> writes;
    int reads = 0;
    bool shortWrites = false;

private:
    std::string source_;
    size_t chunk_;
    size_t pos_ = 0;
};

std::string pattern(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>('a' + i % 26);
    return s;
}

} // namespace

TEST(RyCustomStreamTest, ReadsUntilNegativeCount)
{
    MemoryController c("hello");
    RyCustomStream in(&c);
    EXPECT_TRUE(in.is_open());
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ("hello", all);
    EXPECT_EQ(EOF, in.get());
    EXPECT_TRUE(in.eof());
}

TEST(RyCustomStreamTest, ReadsLargeInputAcrossRefills)
{
    std::string data = pattern(50000);
    MemoryController c(data, 3000); // short reads too
    RyCustomStream in(&c);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(data, all);
}

TEST(RyCustomStreamTest, TenCharactersCanBePutBackAfterRefill)
{
    std::string data = pattern(RyCustomStreamBuf::DATA_SIZE + 100);
    MemoryController c(data);
    RyCustomStream in(&c);
    std::string first(RyCustomStreamBuf::DATA_SIZE, '\0');
    in.read(first.data(), first.size());
    ASSERT_EQ(data.substr(0, first.size()), first);
    // Peeking refills the buffer, which keeps the last ten characters read.
    EXPECT_EQ(data[RyCustomStreamBuf::DATA_SIZE], in.peek());
    EXPECT_EQ(2, c.reads);
    std::streambuf* buf = in.rdbuf();
    for (int i = 1; i <= 10; ++i) {
        int expected = static_cast<unsigned char>(data[RyCustomStreamBuf::DATA_SIZE - i]);
        EXPECT_EQ(expected, buf->sungetc()) << i;
    }
    EXPECT_EQ(EOF, buf->sungetc()); // the eleventh
    // Reading goes on from where the put-back left it.
    EXPECT_EQ(data[RyCustomStreamBuf::DATA_SIZE - 10], in.get());
}

TEST(RyCustomStreamTest, PutBackThroughIstream)
{
    MemoryController c("abc");
    RyCustomStream in(&c);
    EXPECT_EQ('a', in.get());
    EXPECT_EQ('b', in.get());
    in.putback('b');
    in.unget();
    EXPECT_TRUE(in.good());
    EXPECT_EQ('a', in.get());
    in.unget();
    in.unget(); // nothing before the first character
    EXPECT_TRUE(in.fail());
}

TEST(RyCustomStreamTest, OutputReachesControllerInFullBuffersAndAtDestruction)
{
    struct Case {
        size_t bytes;
        std::vector<int> whileOpen; // writes before destruction
        std::vector<int> total;
    };
    const Case kCases[] = {
        { 0, {}, {} },
        { 100, {}, { 100 } },
        { 8201, {}, { 8201 } },
        { 8202, { 8202 }, { 8202 } },
        { 20000, { 8202, 8202 }, { 8202, 8202, 3596 } },
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.bytes);
        MemoryController c;
        std::string data = pattern(k.bytes);
        {
            RyCustomStream out(&c);
            out.write(data.data(), data.size());
            out.flush(); // does not reach the controller
            EXPECT_TRUE(out.good());
            EXPECT_EQ(k.whileOpen, c.writes);
            EXPECT_EQ(static_cast<std::streamoff>(k.bytes), static_cast<std::streamoff>(out.tellp()));
        }
        EXPECT_EQ(k.total, c.writes);
        EXPECT_EQ(data, c.sink);
    }
}

TEST(RyCustomStreamTest, FormattedOutput)
{
    MemoryController c;
    {
        RyCustomStream out(&c);
        out << "page " << 42 << '\n';
    }
    EXPECT_EQ("page 42\n", c.sink);
}

TEST(RyCustomStreamTest, ShortWriteFailsTheStream)
{
    MemoryController c;
    c.shortWrites = true;
    std::string data = pattern(RyCustomStreamBuf::BUFFER_SIZE);
    {
        RyCustomStream out(&c);
        out.write(data.data(), data.size());
        EXPECT_TRUE(out.bad());
        ASSERT_EQ(1u, c.writes.size());
        // The stream takes no more output, and the buffer itself refuses
        // characters it has no room for instead of overrunning.
        out << "more";
        // Each refused character is one more attempt to hand the full
        // buffer over.
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(EOF, out.rdbuf()->sputc('x'));
        EXPECT_EQ(21u, c.writes.size());
        // A caller that clears the failure and writes again gets a failure
        // again, not a write past the buffer.
        out.clear();
        out.write(data.data(), 100);
        EXPECT_TRUE(out.bad());
        EXPECT_EQ(22u, c.writes.size());
    }
    // Destruction tries once more with the pending bytes.
    EXPECT_EQ(23u, c.writes.size());
    EXPECT_EQ(RyCustomStreamBuf::BUFFER_SIZE, c.writes.back());
}

TEST(RyCustomStreamTest, OnlyTheOutputPositionCanBeToldOrReached)
{
    using std::ios_base;
    MemoryController c(pattern(100));
    RyCustomStream s(&c);
    std::string data = pattern(10000); // one buffer handed out, the rest pending
    s.write(data.data(), data.size());
    std::streambuf* buf = s.rdbuf();
    const std::streamoff here = 10000;
    struct Case {
        std::streamoff off;
        ios_base::seekdir dir;
        ios_base::openmode which;
        std::streamoff result;
    };
    const Case kCases[] = {
        { 0, ios_base::cur, ios_base::out, here },
        { here, ios_base::beg, ios_base::out, here },
        { 0, ios_base::end, ios_base::out, here },
        { 0, ios_base::beg, ios_base::out, -1 },
        { -5, ios_base::cur, ios_base::out, -1 },
        { 0, ios_base::end, ios_base::in, -1 },
        { 0, ios_base::cur, ios_base::in, -1 },
        { 0, ios_base::cur, ios_base::in | ios_base::out, -1 },
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(testing::Message() << k.off << " " << k.dir << " " << k.which);
        EXPECT_EQ(std::streamoff(buf->pubseekoff(k.off, k.dir, k.which)), k.result);
    }
    // A size measured through the stream fails instead of answering 0.
    s.seekg(0, ios_base::end);
    EXPECT_TRUE(s.fail());
    s.clear();
    EXPECT_EQ(std::streamoff(s.tellp()), here);
}
