#include <RynGraphic/RyGraphicCheckBuff.h>
#include <RynGraphic/RyGraphicFileInfo.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>

using namespace RynGraphic;
using KwCommonNS::makeKw;

namespace {

const uint8_t kLineFeed[] = { '\n' };

// A check buffer over a text held in memory, read block by block.
struct Buffer {
    explicit Buffer(const std::string& data)
        : in(data)
        , info(makeKw<RyGraphicFileInfo>())
    {
        info->setLocalStream(&in, false);
        buff = std::make_unique<RyGraphicCheckBuff>(*info);
    }
    std::istringstream in;
    KwCommonNS::KwPtr<RyGraphicFileInfo> info;
    std::unique_ptr<RyGraphicCheckBuff> buff;
};

// 3000 bytes without a line feed, of every byte value but 10.
std::string blocks()
{
    std::string data(3000, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i % 250 + 11);
    return data;
}

} // namespace

TEST(RyGraphicCheckBuffScanTest, TextUpToAPattern)
{
    const std::string data = "ab\ncdef\ngh";
    struct Case {
        int64_t start;
        int32_t len;
        const char* pattern;
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        { 0, 1, "\n", "ab", "a line feed at the third byte" },
        { 3, 1, "\n", "cdef", "the next line" },
        { 8, 1, "\n", "gh", "after the last line feed: the rest of the data" },
        { 2, 1, "\n", "", "the pattern at the start" },
        { 0, 2, "f\n", "ab\ncde", "a longer pattern" },
        { 0, 2, "F\n", "ab\ncdef\ngh", "bytes compare exactly: no case folding" },
        { 0, 1, "z", "ab\ncdef\ngh", "not found: all the data" },
        { 10, 1, "\n", "", "start at the end" },
        { 50, 1, "\n", "", "start beyond the end" },
        { -1, 1, "\n", "", "a negative start" },
    };
    for (const Case& c : cases) {
        Buffer b(data);
        const auto* pattern = reinterpret_cast<const uint8_t*>(c.pattern);
        EXPECT_EQ(b.buff->getTextUntil(c.start, c.len, pattern), c.text) << c.why;
    }
}

// Without a pattern the text ends where the buffer ends: nothing more is read.
TEST(RyGraphicCheckBuffScanTest, PatternLengthZeroReadsNothing)
{
    Buffer b(blocks());
    EXPECT_EQ(b.buff->getTextUntil(0, 0, kLineFeed), "");
    EXPECT_EQ(b.buff->getCount(), 0);
    ASSERT_TRUE(b.buff->ensure(10));
    const std::string text = b.buff->getTextUntil(1000, 0, kLineFeed);
    EXPECT_EQ(text, blocks().substr(1000, 24));
    EXPECT_EQ(b.buff->getCount(), 1024) << "the stream holds more, unread";
    EXPECT_EQ(b.buff->getTextUntil(1000, -3, kLineFeed), text);
}

TEST(RyGraphicCheckBuffScanTest, TextAcrossBlocks)
{
    // A two-byte pattern on both sides of the first block boundary.
    std::string data = blocks();
    data[1023] = '\r';
    data[1024] = '\n';
    {
        Buffer b(data);
        const uint8_t crlf[] = { '\r', '\n' };
        const std::string text = b.buff->getTextUntil(0, 2, crlf);
        EXPECT_EQ(text, data.substr(0, 1023));
    }
    // A text of three blocks' bytes, assembled in order.
    {
        Buffer b(data);
        const std::string text = b.buff->getTextUntil(1025, 1, kLineFeed);
        EXPECT_EQ(text.size(), 3000u - 1025u);
        EXPECT_EQ(text, data.substr(1025));
        EXPECT_EQ(b.buff->getCount(), 3000);
    }
    // Texts that end at a pattern in the next block, and in the third.
    {
        data[2500] = '\n';
        Buffer c(data);
        EXPECT_EQ(c.buff->getTextUntil(900, 1, kLineFeed), data.substr(900, 124));
        EXPECT_EQ(c.buff->getTextUntil(1025, 1, kLineFeed), data.substr(1025, 2500 - 1025));
    }
}

// Zero bytes are part of the text: a text scanned out of a header keeps
// every byte between its start and the pattern.
TEST(RyGraphicCheckBuffScanTest, ZeroBytesAreKept)
{
    const std::string data("a\0b\0c\n", 6);
    Buffer b(data);
    EXPECT_EQ(b.buff->getTextUntil(0, 1, kLineFeed), std::string("a\0b\0c", 5));
    const uint8_t zero[] = { 0 };
    EXPECT_EQ(b.buff->getTextUntil(0, 1, zero), "a");
    EXPECT_EQ(b.buff->getTextUntil(2, 1, zero), "b");
}

// The scan stops at the buffer's read limit as every read does.
TEST(RyGraphicCheckBuffScanTest, ScanStopsAtTheReadLimit)
{
    std::string data = blocks();
    data[2500] = '\n';
    Buffer b(data);
    b.buff->setReadLimit(2048);
    EXPECT_EQ(b.buff->getTextUntil(0, 1, kLineFeed), data.substr(0, 2048));
    EXPECT_EQ(b.buff->getCount(), 2048);
}

TEST(RyGraphicCheckBuffScanTest, BigEndianFields)
{
    struct Case {
        uint8_t bytes[4];
        uint32_t value;
    };
    const Case cases[] = {
        { { 0, 0, 1, 2 }, 258u },
        { { 1, 0, 0, 0 }, 1u << 24 },
        { { 0xFF, 0xFE, 0xFD, 0xFC }, 0xFFFEFDFCu },
        { { 0, 0, 0, 0 }, 0u },
    };
    for (const Case& c : cases) {
        BigEndianUInt32 field;
        std::memcpy(&field, c.bytes, 4);
        EXPECT_EQ(field.getValue(), c.value) << int(c.bytes[0]) << " " << int(c.bytes[3]);
    }
    // Laid over a table directory record: tag, checksum, offset, length.
    const uint8_t record[16] = { 'h', 'e', 'a', 'd', 0, 0, 0, 1, 0, 0, 1, 0x2C, 0, 0, 0, 54 };
    const auto* fields = reinterpret_cast<const BigEndianUInt32*>(record);
    EXPECT_EQ(fields[0].getValue(), 0x68656164u);
    EXPECT_EQ(fields[2].getValue(), 300u);
    EXPECT_EQ(fields[3].getValue(), 54u);
}
