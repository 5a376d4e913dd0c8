// Downsampling in the decoding: the three samplers on small images with
// hand-computed values, refused targets, palette images, and the alpha
// channel that follows the pixels.

#include "GSTestImage.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace KwGraphicService_NS;
using KwGraphicService_NS::testing::SampleImage;

namespace {

std::vector<uint8_t> twice(std::vector<uint8_t> row)
{
    std::vector<uint8_t> out = row;
    out.insert(out.end(), row.begin(), row.end());
    return out;
}

TEST(GSDownsampleTest, SamplersOnSmallImages)
{
    struct Case {
        const char* name;
        GSMP_SAMPLINGTYPE type;
        int columns, rows;
        std::vector<uint8_t> in;
        int width, height;
        std::vector<uint8_t> out;
    };
    const Case cases[] = {
        { "point 4:1", GSMP_POINT_SAMPLING, 8, 2, twice({ 0, 1, 2, 3, 4, 5, 6, 7 }), 2, 1, { 2, 6 } },
        // Box of the first pixel: x 0 (-0.5 clamped) to 1.5, y 0 to 1 (1.5
        // clamped): (0 + 100 x 0.5) / 1.5; the second: (100 x 0.5 + 200) / 1.5.
        { "area", GSMP_AREA_AVERAGING, 4, 2, twice({ 0, 100, 200, 100 }), 2, 1, { 33, 167 } },
        // Weights 1/6, 4/6, 1/6 around columns 0 and 2.
        { "b-spline", GSMP_BSPLINE, 4, 2, twice({ 0, 100, 200, 100 }), 2, 1, { 17, 167 } },
        { "b-spline uniform", GSMP_BSPLINE, 6, 6, std::vector<uint8_t>(36, 90), 3, 3,
          std::vector<uint8_t>(9, 90) },
        { "area uniform rgb", GSMP_AREA_AVERAGING, 3, 3, std::vector<uint8_t>(27, 77), 2, 2,
          std::vector<uint8_t>(12, 77) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SampleImage image;
        const bool rgb = c.in.size() == size_t(3 * c.columns * c.rows);
        image.setSamples(c.columns, c.rows, rgb ? GS_CS_RGB : GS_CS_GRAY, 8, c.in);
        image.gl_setDownsample(c.width, c.height, c.type);
        ASSERT_EQ(image.gl_ConvertImage(), 0);
        EXPECT_EQ(image.data(), c.out);
        EXPECT_EQ(image.Columns(), c.width);
        EXPECT_EQ(image.Rows(), c.height);
        EXPECT_FLOAT_EQ(image.ContentWidth(), c.width / 72.0f);
    }
}

TEST(GSDownsampleTest, ByScaleAndPackedRows)
{
    // 1-bit rows of 10 pixels take 2 bytes; halved they take 1.
    SampleImage image;
    image.setSamples(10, 2, GS_CS_GRAY, 1, { 0b10101010, 0b11000000, 0b01010101, 0b00000000 });
    EXPECT_EQ(image.gl_setDownsample(0.5f, GSMP_POINT_SAMPLING), 0);
    ASSERT_EQ(image.gl_ConvertImage(), 0);
    EXPECT_EQ(image.Columns(), 5);
    EXPECT_EQ(image.Rows(), 1);
    // Source columns 1, 3, 5, 7, 9 of row 1.
    EXPECT_EQ(image.data(), (std::vector<uint8_t> { 0b11110000 }));
}

TEST(GSDownsampleTest, PackedFiveBitComponentsAverageAsColours)
{
    // Two 16-bit pixels of 5, 6 and 5 bits: (31, 0, 0) and (1, 63, 31).
    // Averaging the packed words would mix the fields; the components are
    // averaged instead: the box takes the first pixel whole and half of the
    // second.
    const uint16_t a = 31, b = uint16_t(1 | (63 << 5) | (31 << 11));
    std::vector<uint8_t> row(8);
    std::memcpy(row.data(), &a, 2);
    std::memcpy(row.data() + 2, &b, 2);
    std::memcpy(row.data() + 4, &a, 2);
    std::memcpy(row.data() + 6, &b, 2);
    SampleImage image;
    image.setSamples(4, 2, GS_CS_GRAY, 5, twice(row));
    image.bitsPerPixel = 16;
    image.gl_setDownsample(2, 1, GSMP_AREA_AVERAGING);
    ASSERT_EQ(image.gl_ConvertImage(), 0);
    // (31 + 1 x 0.5) / 1.5, (0 + 63 x 0.5) / 1.5, (0 + 31 x 0.5) / 1.5.
    const uint16_t mean = uint16_t(21 | (21 << 5) | (10 << 11));
    std::vector<uint8_t> expected(4);
    std::memcpy(expected.data(), &mean, 2);
    std::memcpy(expected.data() + 2, &mean, 2);
    EXPECT_EQ(image.data(), expected);
}

TEST(GSDownsampleTest, RefusedTargetsKeepTheFullSize)
{
    for (float scale : { 1.0f, 0.0f, -0.5f, 2.0f }) {
        SampleImage image;
        image.gl_setDownsample(scale, GSMP_AREA_AVERAGING);
        EXPECT_FALSE(image.downsample);
    }
    struct Size {
        int width, height;
    };
    for (const Size& s : { Size { 4, 2 }, Size { 2, 2 }, Size { 4, 1 }, Size { 8, 1 }, Size { 0, 1 } }) {
        SampleImage image;
        image.setSamples(4, 2, GS_CS_GRAY, 8, twice({ 1, 2, 3, 4 }));
        EXPECT_EQ(image.gl_setDownsample(s.width, s.height, GSMP_BSPLINE), 0);
        EXPECT_TRUE(image.downsample);
        ASSERT_EQ(image.gl_ConvertImage(), 0);
        EXPECT_FALSE(image.downsample);
        EXPECT_EQ(image.Columns(), 4);
        EXPECT_EQ(image.data(), twice({ 1, 2, 3, 4 }));
    }
    // Data shorter than its rows is not sampled (nor read past).
    SampleImage shortImage;
    shortImage.setSamples(4, 2, GS_CS_GRAY, 8, { 1, 2, 3, 4, 5 });
    shortImage.gl_setDownsample(2, 1, GSMP_POINT_SAMPLING);
    EXPECT_EQ(shortImage.gl_ConvertImage(), 0);
    EXPECT_EQ(shortImage.Columns(), 4);
}

TEST(GSDownsampleTest, PaletteImages)
{
    // Entries 0 and 60 average to 20 in both boxes, as far from entry 2
    // (10) as from entry 3 (30): the lower index wins.
    const std::vector<uint8_t> palette = { 0, 0, 0, 60, 60, 60, 10, 10, 10, 30, 30, 30 };
    struct Case {
        const char* name;
        GSMP_SAMPLINGTYPE type;
        std::vector<uint8_t> row;
        std::vector<uint8_t> out;
    };
    const Case cases[] = {
        { "point keeps indices", GSMP_POINT_SAMPLING, { 3, 1, 2, 0 }, { 1, 0 } },
        { "area tie", GSMP_AREA_AVERAGING, { 0, 1, 0, 1 }, { 2, 2 } },
        { "exact entry", GSMP_BSPLINE, { 3, 3, 3, 3 }, { 3, 3 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SampleImage image;
        image.setSamples(4, 2, GS_CS_INDEXED, 8, twice(c.row));
        image.setPalette(palette, 4);
        image.gl_setDownsample(2, 1, c.type);
        ASSERT_EQ(image.gl_ConvertImage(), 0);
        EXPECT_EQ(image.data(), c.out);
        EXPECT_EQ(image.getClSpace(), GS_CS_INDEXED);
    }
}

TEST(GSDownsampleTest, AlphaFollowsThePixels)
{
    SampleImage image;
    image.setSamples(4, 2, GS_CS_RGB, 8, std::vector<uint8_t>(24, 5));
    image.setAlpha(twice({ 0, 10, 20, 30 }));
    image.setTransparency(GS_TRANS_ALPHA);
    image.gl_setDownsample(2, 1, GSMP_POINT_SAMPLING);
    ASSERT_EQ(image.gl_ConvertImage(), 0);
    ASSERT_EQ(image.getAlphaDataSize(), 2);
    EXPECT_EQ(image.getAlphaData()[0], 10);
    EXPECT_EQ(image.getAlphaData()[1], 30);
}

} // namespace
