// Masks: the request by transparency kind and option bit, the coverage
// levels from the key or the alpha channel, the dither screen, and the
// white of each colour space.

#include "GSTestImage.h"

#include <gtest/gtest.h>

#include <bitset>
#include <numeric>

using namespace KwGraphicService_NS;
using KwGraphicService_NS::testing::SampleImage;

namespace {

std::vector<uint8_t> repeat(uint8_t v, size_t n)
{
    return std::vector<uint8_t>(n, v);
}

// In these masks a set bit is a transparent pixel, so this counts the transparent ones, provided
// the padding bits are clear.
int countBits(const std::vector<uint8_t>& bytes)
{
    int n = 0;
    for (uint8_t b : bytes)
        n += int(std::bitset<8>(b).count());
    return n;
}

// Feeds Alpha2Mask one level a pixel, without a mask request, and compares the 8 x 8 screen: one
// byte a row, leftmost pixel in the high bit.
TEST(GSMaskTest, DitherScreenOfLevels)
{
    struct Case {
        uint8_t level;
        std::vector<uint8_t> bits;
    };
    // Level 0 sets every bit and 255 none. Between them the set bits thin out as the level rises:
    // 47 of 64 at level 64 and 31 at level 128.
    const Case cases[] = {
        { 0, repeat(0xff, 8) },
        { 64, { 0x55, 0xbf, 0x55, 0xff, 0x55, 0xff, 0x55, 0xff } },
        { 128, { 0x55, 0x2a, 0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa } },
        { 255, repeat(0x00, 8) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.level));
        SampleImage image;
        image.setSamples(8, 8, GS_CS_GRAY, 8, repeat(0, 64));
        ASSERT_EQ(image.load(), 0);
        const auto levels = repeat(c.level, 64);
        ASSERT_TRUE(image.Alpha2Mask(levels.data()));
        EXPECT_EQ(std::vector<uint8_t>(image.grafData.maskData, image.grafData.maskData + 8),
                  c.bits);
    }
}

TEST(GSMaskTest, MaskByTransparencyKindAndOption)
{
    // An opaque RGB image with the option for opaque images.
    struct KeyCase {
        uint8_t key;
        int transparent;
    };
    // The key is a percentage of transparency, and 200 acts like 100. Key 75 leaves about a
    // quarter of 255, near level 64, and gives that screen's 47 bits; key 50 gives the 31 bits of
    // level 128. Key 0 still makes a mask, with no bit set.
    for (const KeyCase& c : { KeyCase { 0, 0 }, KeyCase { 100, 64 }, KeyCase { 200, 64 },
                              KeyCase { 50, 31 }, KeyCase { 75, 47 } }) {
        SCOPED_TRACE(int(c.key));
        SampleImage image;
        image.setSamples(8, 8, GS_CS_RGB, 8, repeat(9, 192));
        image.gl_setMaskOpt(GS_MASKOPT_OPAQUE_OR_KEY);
        image.gl_createMask(c.key);
        EXPECT_TRUE(image.hasTransparency());
        EXPECT_EQ(image.getTransType(), GS_TRANS_MASK);
        ASSERT_EQ(image.gl_ConvertImage(), 0);
        const auto mask = image.mask();
        ASSERT_EQ(mask.size(), 8u);
        EXPECT_EQ(countBits(mask), c.transparent);
    }

    // Alpha needs its own bit.
    SampleImage alphaOnlyKey;
    alphaOnlyKey.setSamples(2, 1, GS_CS_RGB, 8, repeat(9, 6));
    alphaOnlyKey.setAlpha({ 0, 255 });
    alphaOnlyKey.setTransparency(GS_TRANS_ALPHA);
    alphaOnlyKey.gl_setMaskOpt(GS_MASKOPT_OPAQUE_OR_KEY);
    alphaOnlyKey.gl_createMask(0);
    // The request is not taken up: the kind stays alpha, and converting makes no mask.
    EXPECT_EQ(alphaOnlyKey.getTransType(), GS_TRANS_ALPHA);
    ASSERT_EQ(alphaOnlyKey.gl_ConvertImage(), 0);
    EXPECT_EQ(alphaOnlyKey.gl_getMaskDataSize(), 0);
    EXPECT_EQ(alphaOnlyKey.gl_getMaskData(), nullptr);

    // With it: alpha 0 transparent, 255 opaque; key 50 halves the alpha.
    struct AlphaCase {
        uint8_t key;
        std::vector<uint8_t> alpha;
        uint8_t bits;
    };
    // Four pixels fill the high half of the one mask byte and the low half stays clear, so
    // 0b10100000 marks the first and third pixels transparent.
    for (const AlphaCase& c :
         { AlphaCase { 0, { 0, 255, 0, 255 }, 0b10100000 },
           // Levels 0, 100, 127, 0: the second pixel's threshold 48 exceeds 25.
           AlphaCase { 50, { 0, 200, 255, 1 }, 0b11010000 } }) {
        SCOPED_TRACE(int(c.key));
        SampleImage image;
        image.setSamples(4, 1, GS_CS_RGB, 8, repeat(9, 12));
        image.setAlpha(c.alpha);
        image.setTransparency(GS_TRANS_ALPHA);
        image.gl_setMaskOpt(GS_TransType4Mask(GS_MASKOPT_ALPHA | GS_MASKOPT_OPAQUE_OR_KEY));
        image.gl_createMask(c.key);
        EXPECT_EQ(image.getTransType(), GS_TRANS_MASK);
        ASSERT_EQ(image.gl_ConvertImage(), 0);
        EXPECT_EQ(image.mask(), (std::vector<uint8_t> { c.bits }));
    }

    // A colour key without alpha data gives a mask only when everything is
    // transparent.
    for (uint8_t key : { uint8_t(40), uint8_t(100) }) {
        SampleImage keyed;
        keyed.setSamples(10, 3, GS_CS_INDEXED, 8, repeat(0, 30));
        keyed.setPalette({ 0, 0, 0 }, 1);
        keyed.setTransparency(GS_TRANS_COLORKEY);
        keyed.gl_setMaskOpt(GS_MASKOPT_OPAQUE_OR_KEY);
        keyed.gl_createMask(key);
        // The kind changes to mask for both keys, though only key 100 yields mask data; a caller
        // has to look at the data size as well.
        EXPECT_EQ(keyed.getTransType(), GS_TRANS_MASK);
        ASSERT_EQ(keyed.gl_ConvertImage(), 0);
        if (key == 100) {
            // Each row starts on a new byte: 10 pixels take 0xff and the top two bits of 0xc0,
            // leaving six padding bits clear, so three rows need 6 bytes.
            EXPECT_EQ(keyed.mask(), (std::vector<uint8_t> { 0xff, 0xc0, 0xff, 0xc0, 0xff, 0xc0 }));
        } else {
            EXPECT_EQ(keyed.gl_getMaskDataSize(), 0);
            EXPECT_EQ(keyed.gl_getMaskData(), nullptr);
        }
    }

    // Without the option nothing is asked; without data nothing is made.
    SampleImage noOption;
    noOption.gl_createMask(100);
    EXPECT_FALSE(noOption.hasTransparency());
    SampleImage noData;
    noData.gl_setMaskOpt(GS_MASKOPT_OPAQUE_OR_KEY);
    noData.gl_createMask(100);
    // Asking for a mask before any samples are set is not an error; it just leaves the mask empty.
    EXPECT_EQ(noData.gl_getMaskDataSize(), 0);
    EXPECT_EQ(noData.errCode(), 0);
}

TEST(GSMaskTest, WhitePixelPerColourSpace)
{
    struct Case {
        GS_ColorSpace space;
        // Size of one palette entry, or 0 for no palette. For indexed images it decides the white:
        // 1 byte gives a gray white, 3 an RGB one, 4 a CMYK one.
        uint32_t entryBytes;
        std::vector<float> white;
    };
    // White is full value in the additive spaces and no ink in CMYK and YCCK. Lab keeps its own
    // scale, with L at 100 rather than 1.
    const Case cases[] = {
        { GS_CS_GRAY, 0, { 1 } },          { GS_CS_GRAY_ALPHA, 0, { 1 } },
        { GS_CS_RGB, 0, { 1, 1, 1 } },     { GS_CS_RGB_ALPHA, 0, { 1, 1, 1 } },
        { GS_CS_YCBCR, 0, { 1, 1, 1 } },   { GS_CS_LOGLUV, 0, { 1, 1, 1 } },
        { GS_CS_CMYK, 0, { 0, 0, 0, 0 } }, { GS_CS_YCCK, 0, { 0, 0, 0, 0 } },
        { GS_CS_LAB, 0, { 100, 0, 0 } },   { GS_CS_INDEXED, 1, { 1 } },
        { GS_CS_INDEXED, 3, { 1, 1, 1 } }, { GS_CS_INDEXED, 4, { 0, 0, 0, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.space);
        SampleImage image;
        image.setSamples(1, 1, c.space, 8, { 0 });
        if (c.entryBytes)
            image.setPalette(std::vector<uint8_t>(c.entryBytes * 2, 0), 2);
        ASSERT_EQ(image.load(), 0);
        // The -1 fill is no valid white, so a component that is counted but not written shows up.
        // Building the vector from count checks the number of components too.
        float values[4] = { -1, -1, -1, -1 };
        uint8_t count = 0;
        image.getWhitePixel(values, count);
        EXPECT_EQ(std::vector<float>(values, values + count), c.white);
    }
    SampleImage inverted;
    inverted.setSamples(1, 1, GS_CS_CMYK, 8, { 0, 0, 0, 0 });
    // With this flag set, CMYK white turns from 0 to 1 in all four components.
    inverted.zeroIsWhite = true;
    ASSERT_EQ(inverted.load(), 0);
    float values[4];
    uint8_t count = 0;
    inverted.getWhitePixel(values, count);
    EXPECT_EQ(std::vector<float>(values, values + count), (std::vector<float> { 1, 1, 1, 1 }));

    for (GS_ColorSpace space : { GS_CS_BILEVEL, GS_CS_XYZ }) {
        SampleImage none;
        none.setSamples(1, 1, space, 8, { 0 });
        ASSERT_EQ(none.load(), 0);
        // A space with no defined white throws an int and also leaves code 113 in the image, so
        // callers need a handler around this call.
        EXPECT_THROW(none.getWhitePixel(values, count), int);
        EXPECT_EQ(none.errCode(), 113);
    }
}

} // namespace
