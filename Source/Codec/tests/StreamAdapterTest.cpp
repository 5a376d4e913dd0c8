/*
 * Checks the stream adapter functions, which give C++ streams a C-like file interface, and
 * FtMemWriteStream, which appends a stream to a memory block. HugeZeroBuf supplies a stream longer
 * than 32 bits can count, without storing it. The other tests use string streams, or streams
 * without a buffer to provoke failures. Inside a test the calls share one stream, so each check
 * depends on the position left by those before it.
 */
#include <Codec/FtMemBlock.h>
#include <Codec/StreamAdapter.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include <sstream>
#include <streambuf>

namespace {

// A stream of 6 GB of zeros that holds no bytes: only its positions are
// real, so that offsets beyond 32 bits can be tested.
class HugeZeroBuf : public std::streambuf {
public:
    static constexpr int64_t kSize = int64_t(6) << 30;

protected:
    int_type underflow() override
    {
        if (pos_ >= kSize)
            return traits_type::eof();
        std::fill(std::begin(chunk_), std::end(chunk_), '\0');
        // The last chunk is cut at kSize, so that a reader gets exactly the bytes that the size
        // promises.
        size_t n = size_t(std::min<int64_t>(sizeof chunk_, kSize - pos_));
        setg(chunk_, chunk_, chunk_ + n);
        // From here on pos_ is the position of the end of the chunk, not of the next byte to read.
        pos_ += int64_t(n);
        return traits_type::to_int_type(chunk_[0]);
    }
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override
    {
        // Takes off what is buffered but unread. After one byte is read from the start, pos_ is
        // 4096 and 4095 bytes remain, so the position is 1.
        int64_t here = pos_ - (egptr() - gptr());
        int64_t base = dir == std::ios_base::beg ? 0 : dir == std::ios_base::cur ? here : kSize;
        return seekpos(pos_type(base + off), which);
    }
    // Reading and writing share one position, so the open mode is ignored. kSize itself is a valid
    // target, as the end of the stream.
    pos_type seekpos(pos_type pos, std::ios_base::openmode) override
    {
        if (off_type(pos) < 0 || off_type(pos) > kSize)
            return pos_type(off_type(-1));
        pos_ = off_type(pos);
        // Empties the get area, so that the next read calls underflow at the new position instead
        // of returning old bytes.
        setg(chunk_, chunk_, chunk_);
        return pos;
    }
    std::streamsize xsputn(const char*, std::streamsize n) override
    {
        pos_ += n;
        return n;
    }

private:
    char chunk_[4096];
    int64_t pos_ = 0;
};

} // namespace

TEST(StreamAdapterTest, PositionsBeyondFourGigabytes)
{
    HugeZeroBuf buf;
    std::iostream s(&buf);
    // This is 6442450844; cut to 32 bits it would be 2147483548, a plausible but wrong position.
    const int64_t far = HugeZeroBuf::kSize - 100;
    EXPECT_EQ(streamSeek(&s, far, 0), 0);
    EXPECT_EQ(streamTell(&s), far);
    EXPECT_EQ(streamInSize(&s), HugeZeroBuf::kSize);
    // Measuring the size must put the read position back.
    EXPECT_EQ(streamTell(&s), far);
    EXPECT_EQ(streamTellOut(&s), far);

    // A block appends the rest of the stream from the far position.
    FtCMemBlockTD block;
    ASSERT_EQ(FtMemWriteStream(block, s), 0);
    EXPECT_EQ(block.length, 100);
    FtMemClear(block);
}

TEST(StreamAdapterTest, AStreamThatCannotTellCannotBeMeasured)
{
    // A stream built on a null buffer starts with badbit set, so tellg and tellp return -1.
    std::istream none(nullptr);
    EXPECT_EQ(streamTell(&none), -1);
    EXPECT_EQ(streamInSize(&none), -1);
    std::ostream noOut(nullptr);
    EXPECT_EQ(streamOutSize(&noOut), -1);
    FtCMemBlockTD block;
    EXPECT_NE(FtMemWriteStream(block, none), 0);
    FtMemClear(block);
}


TEST(StreamAdapterTest, BigEndianReaders)
{
    // The length is passed because the data starts with zero bytes, where a C string would end.
    std::istringstream in(std::string("\x00\x00\x00\x0C\x12\x34\x01\x02\x03\x04\x05\x06\x07\x08\xAB",
                                      15));
    uint32_t v32 = 0;
    EXPECT_EQ(streamReadUInt32BE(&in, &v32), 0);
    EXPECT_EQ(v32, 12u);
    uint16_t v16 = 0;
    EXPECT_EQ(streamReadUInt16BE(&in, &v16), 0);
    EXPECT_EQ(v16, 0x1234);
    // The low word comes first: 0x0102030405060708 is stored as { 0x05060708, 0x01020304 }.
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
    // The nines show what a short read does to the buffer: the bytes that arrived are kept and the
    // gap after them is zeroed.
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
    // 3 is no valid origin, so the call returns 1 and the position stays at 6.
    EXPECT_EQ(streamSeek(&s, 3, 3), 1);
    EXPECT_EQ(streamTell(&s), 6);
    // Two before the end of 11 bytes is 9, which leaves "ld" to read.
    EXPECT_EQ(streamSeek(&s, -2, 2), 0);
    char buf[8] = {};
    EXPECT_EQ(streamRead(buf, 1, 8, &s), 2u);
    EXPECT_STREQ(buf, "ld");
    EXPECT_EQ(streamRead(buf, 1, 8, &s), 0u);
    // The reads before this ran into the end of the stream, so the seek also has to clear the
    // failed state.
    EXPECT_EQ(streamSeek(&s, 1, 0), 0);
    // The result counts bytes, not items as fread does: two items of two bytes give 4.
    EXPECT_EQ(streamRead(buf, 2, 2, &s), 4u);

    // Moving the write position to 0 makes the next write replace the "h" rather than append.
    EXPECT_EQ(streamSeekOut(&s, 0, 0), 0);
    streamWrite("J", 1, 1, &s);
    EXPECT_EQ(s.str(), "Jello world");
    EXPECT_EQ(streamSeekOut(&s, 0, 7), 1);

    EXPECT_EQ(streamClose(nullptr), 0);
    EXPECT_EQ(streamClose(new std::stringstream("x")), 0);
}
