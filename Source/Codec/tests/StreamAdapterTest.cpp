#include <Codec/StreamAdapter.h>

#include <gtest/gtest.h>

#include <sstream>


TEST(StreamAdapterTest, BigEndianReaders)
{
    std::istringstream in(std::string("\x00\x00\x00\x0C\x12\x34\x01\x02\x03\x04\x05\x06\x07\x08\xAB",
                                      15));
    uint32_t v32 = 0;
    EXPECT_EQ(streamReadUInt32BE(&in, &v32), 0);
    EXPECT_EQ(v32, 12u);
    uint16_t v16 = 0;
    EXPECT_EQ(streamReadUInt16BE(&in, &v16), 0);
    EXPECT_EQ(v16, 0x1234);
    uint32_t v64[2] = {};
    EXPECT_EQ(streamReadUInt64BE(&in, v64), 0);
    EXPECT_EQ(v64[1], 0x01020304u);
    EXPECT_EQ(v64[0], 0x05060708u);
    uint8_t v8 = 0;
    EXPECT_EQ(streamReadUInt8(&in, &v8), 0);
    EXPECT_EQ(v8, 0xAB);
    EXPECT_EQ(streamReadUInt8(&in, &v8), -1);

    std::istringstream shortIn(std::string("\x00\x00\x0C", 3));
    EXPECT_EQ(streamReadUInt32BE(&shortIn, &v32), -1);

    std::istringstream bytesIn("abc");
    uint8_t buf[5] = { 9, 9, 9, 9, 9 };
    EXPECT_EQ(streamReadBytes(&bytesIn, buf, 5), -1);
    EXPECT_EQ(buf[2], 'c');
    EXPECT_EQ(buf[3], 0);
}

TEST(StreamAdapterTest, FileLikeFunctions)
{
    std::stringstream s;
    EXPECT_EQ(streamWrite("hello world", 1, 11, &s), 11u);
    EXPECT_EQ(streamFlush(&s), 0);
    EXPECT_EQ(streamIsBad(&s), 0);
    EXPECT_EQ(streamOutSize(&s), 11);
    EXPECT_EQ(streamTellOut(&s), 11);

    EXPECT_EQ(streamSeek(&s, 6, 0), 0);
    EXPECT_EQ(streamTell(&s), 6);
    EXPECT_EQ(streamInSize(&s), 11);
    EXPECT_EQ(streamTell(&s), 6);
    EXPECT_EQ(streamSeek(&s, 3, 3), 1);
    EXPECT_EQ(streamTell(&s), 6);
    EXPECT_EQ(streamSeek(&s, -2, 2), 0);
    char buf[8] = {};
    EXPECT_EQ(streamRead(buf, 1, 8, &s), 2u);
    EXPECT_STREQ(buf, "ld");
    EXPECT_EQ(streamRead(buf, 1, 8, &s), 0u);
    EXPECT_EQ(streamSeek(&s, 1, 0), 0);
    EXPECT_EQ(streamRead(buf, 2, 2, &s), 4u);

    EXPECT_EQ(streamSeekOut(&s, 0, 0), 0);
    streamWrite("J", 1, 1, &s);
    EXPECT_EQ(s.str(), "Jello world");
    EXPECT_EQ(streamSeekOut(&s, 0, 7), 1);

    EXPECT_EQ(streamClose(nullptr), 0);
    EXPECT_EQ(streamClose(new std::stringstream("x")), 0);
}
