#include "CodecTestUtil.h"

#include <gtest/gtest.h>

using namespace CodecTest;

TEST(FilterDispatchTest, UnknownAndUnsupportedFilters)
{
    Bytes out;
    EXPECT_EQ(decode(FT_UNSUPPORTED, bytesOf("data"), out), FT_ERR_UNSUPPORTED);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(encode(FT_UNSUPPORTED, bytesOf("data"), out), FT_ERR_UNSUPPORTED);
    for (int32_t type : { 0, 11, -3 }) {
        EXPECT_EQ(decode(type, bytesOf("data"), out), FT_OK) << type;
        EXPECT_TRUE(out.empty()) << type;
        EXPECT_EQ(encode(type, bytesOf("data"), out), FT_OK) << type;
        EXPECT_TRUE(out.empty()) << type;
    }
    // JBIG2 has no encoder: nothing is written.
    EXPECT_EQ(encode(FT_JBIG2, bytesOf("data"), out), FT_OK);
    EXPECT_TRUE(out.empty());
}

TEST(FilterDispatchTest, DecodingRewindsBothBlocks)
{
    Block in(bytesOf("41 42>"));
    Block out(bytesOf("stale output"));
    FilterPropTD prop;
    prop.filterType = FT_ASCIIHEX;
    // The source is read from its start whatever its position.
    EXPECT_EQ(in.block.position, in.block.length);
    ASSERT_EQ(FtDecodeStream(in.block, out.block, prop), FT_OK);
    EXPECT_EQ(textOf(out.bytes()), "AB");
}

TEST(FilterDispatchTest, EncodersAppendOrResetAsTheyShould)
{
    // ASCIIHex appends at the destination's position ...
    Block in(bytesOf("A"));
    Block out(bytesOf("xx"));
    FilterPropWithCSTD prop;
    prop.filterType = FT_ASCIIHEX;
    ASSERT_EQ(FtEncodeStream(in.block, out.block, prop, FT_BUF_PARTIAL), FT_OK);
    EXPECT_EQ(textOf(out.bytes()), "xx41");
    // ... while RunLength and Flate start the destination afresh.
    prop.filterType = FT_RUNLENGTH;
    ASSERT_EQ(FtEncodeStream(in.block, out.block, prop, FT_BUF_PARTIAL), FT_OK);
    EXPECT_EQ(out.bytes(), (Bytes { 0x00, 'A', 0x80 }));
}

TEST(FilterDispatchTest, PredictorFollowsTheFilter)
{
    // Two rows of three bytes with the PNG Up filter, then ASCIIHex coded.
    FilterParaTD para;
    para.predictor = 12;
    para.columns = 3;
    para.colors = 1;
    para.bitsPerComponent = 8;
    Bytes out;
    ASSERT_EQ(decode(FT_ASCIIHEX, bytesOf("02 010203 02 010101>"), out, para), FT_OK);
    EXPECT_EQ(out, (Bytes { 1, 2, 3, 2, 3, 4 }));
    // A failing filter leaves the predictor out.
    EXPECT_EQ(decode(FT_ASCIIHEX, bytesOf("02 01 zz"), out, para), FT_ERR_ASCIIHEX);
    EXPECT_EQ(out, (Bytes { 2, 1 }));
}
