#include "CodecTestUtil.h"
#include "FtFlate.h"

#include <gtest/gtest.h>
#include <zlib.h>

using namespace CodecTest;

namespace {

Bytes zlibCompress(const Bytes& data, int level = 9)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size);
    compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), level);
    out.resize(size);
    return out;
}

} // namespace

TEST(FlateTest, DecodesAStreamWithThePngUpPredictor)
{
    // Three rows of four gray bytes, each row Up-filtered, deflated by zlib.
    const Bytes stream = { 0x78, 0xDA, 0x63, 0xE2, 0x12, 0x91, 0xD3, 0x60, 0x62, 0x64, 0x62, 0x66,
        0x61, 0x62, 0x00, 0x02, 0x00, 0x05, 0x41, 0x00, 0x75 };
    FilterParaTD para;
    para.predictor = 12;
    para.columns = 4;
    para.colors = 1;
    para.bitsPerComponent = 8;
    Bytes out;
    ASSERT_EQ(decode(FT_FLATE, stream, out, para), FT_OK);
    EXPECT_EQ(out, (Bytes { 10, 20, 30, 40, 11, 22, 33, 44, 11, 22, 33, 44 }));
}

TEST(FlateTest, EncodingNothingGivesTheEmptyZlibStream)
{
    Bytes out;
    ASSERT_EQ(encode(FT_FLATE, {}, out), FT_OK);
    EXPECT_EQ(out, (Bytes { 0x78, 0xDA, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01 }));
}

TEST(FlateTest, DamagedStreams)
{
    Bytes original;
    for (int i = 0; i < 3000; ++i)
        original.push_back(static_cast<uint8_t>(i % 251));
    Bytes good = zlibCompress(original);

    Bytes out;
    // Bytes after the end of the compressed stream are ignored.
    Bytes trailing = good;
    trailing.insert(trailing.end(), { 'g', 'a', 'r', 'b' });
    EXPECT_EQ(decode(FT_FLATE, trailing, out), FT_OK);
    EXPECT_EQ(out, original);

    // A truncated stream keeps what was decoded so far.
    Bytes truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    EXPECT_EQ(decode(FT_FLATE, truncated, out), FT_OK);
    ASSERT_FALSE(out.empty());
    ASSERT_LT(out.size(), original.size());
    EXPECT_TRUE(std::equal(out.begin(), out.end(), original.begin()));

    // Corrupt data and a bad checksum fail with 8 and leave nothing.
    Bytes corrupt = good;
    corrupt[2] = 0xFF;
    EXPECT_EQ(decode(FT_FLATE, corrupt, out), FT_ERR_FLATE);
    EXPECT_TRUE(out.empty());
    Bytes badChecksum = good;
    badChecksum.back() ^= 1;
    EXPECT_EQ(decode(FT_FLATE, badChecksum, out), FT_ERR_FLATE);
    EXPECT_TRUE(out.empty());

    EXPECT_EQ(decode(FT_FLATE, {}, out), FT_OK);
    EXPECT_TRUE(out.empty());
}

TEST(FlateTest, OutputPendingAfterTheLastInputIsKept)
{
    // Zeros compress so well that zlib has taken all input long before it
    // has handed out all output through the small transfer buffer.
    Bytes zeros(1 << 20, 0);
    Bytes out;
    ASSERT_EQ(decode(FT_FLATE, zlibCompress(zeros), out), FT_OK);
    EXPECT_EQ(out.size(), zeros.size());
}

TEST(FlateTest, DecodingStopsAtTheSizeLimit)
{
    struct Case {
        size_t size; // bytes the stream inflates to
        int64_t limit; // cap on the decoded size
        int result;
    };
    static constexpr Case kCases[] = {
        { 1 << 20, 1 << 20, FT_OK }, // exactly at the cap
        { 1 << 20, (1 << 20) - 1, FT_ERR_MEMORY }, // over it by whole transfer buffers
        { 100000, 100000, FT_OK },
        { 100000, 99999, FT_ERR_MEMORY }, // over it by the last, partial buffer
    };
    for (const Case& c : kCases) {
        Block in(zlibCompress(Bytes(c.size, 0)));
        in.block.position = 0;
        Block out(bytesOf("kept"));
        out.block.position = 4;
        const int result = FtDecodeFlateWithLimit(in.block, out.block, c.limit);
        EXPECT_EQ(result, c.result) << "case: " << c.size << " bytes, cap " << c.limit;
        // A failure leaves the destination as it was.
        const size_t expected = c.result == FT_OK ? 4 + c.size : 4;
        EXPECT_EQ(out.bytes().size(), expected) << "case: " << c.size << " bytes, cap " << c.limit;
    }
}

TEST(FlateTest, DecodesFromTheSourcePosition)
{
    Bytes prefix = bytesOf("skip");
    Bytes stream = zlibCompress(bytesOf("payload"));
    prefix.insert(prefix.end(), stream.begin(), stream.end());
    Block in(prefix);
    Block out;
    in.block.position = 4;
    ASSERT_EQ(FtDecodeFlate(in.block, out.block), FT_OK);
    EXPECT_EQ(in.block.position, in.block.length);
    EXPECT_EQ(textOf(out.bytes()), "payload");
}
