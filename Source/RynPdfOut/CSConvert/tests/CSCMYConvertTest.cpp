/*
 * Checks the colour converter, the colour spaces and the colour cache against exact or closely
 * bounded values. A table of cases runs each conversion twice on one converter without colour
 * management, so that a first and a repeated answer are both compared. The colour space tests pass
 * components through a space, which takes the converter as an argument, and read back RGB or CMYK
 * as fractions from 0 to 1. The range test works in byte values held as floats, two ends per
 * channel. Managed converters stand beside plain ones to show when the engine answers and when the
 * formulas do.
 */
#include <CSConvert/CSCMYConvert.h>
#include <CSConvert/GfxColorSpace.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using namespace CSConvertNS;

namespace {

// The converter's formulas (no colour management), colour by colour, as
// exact bytes.
struct ByteCase {
    const char* what;
    char
        kind; // r: RGB->CMYK, c: CMYK->CMYK, g: gray->CMYK, R: RGB->RGB, C: CMYK->RGB, G: gray->RGB
    // Channels that a kind does not use stay zero here and are not compared.
    std::array<uint8_t, 4> in;
    std::array<uint8_t, 4> out;
};

// RGB rows take 255 less each component as ink and move the smallest of the three into black: 100,
// 100, 100 gives 155 three times, all of it black. In the scaled row cyan is 100 x 255 / 200 =
// 127.5, cut to 127.
constexpr ByteCase kByteCases[] = {
    { "white has no ink", 'r', { 255, 255, 255 }, { 0, 0, 0, 0 } },
    { "black is black ink only", 'r', { 0, 0, 0 }, { 0, 0, 0, 255 } },
    { "red is magenta and yellow", 'r', { 255, 0, 0 }, { 0, 255, 255, 0 } },
    { "grey moves into black", 'r', { 100, 100, 100 }, { 0, 0, 0, 155 } },
    // C' 155, M' 55, Y' 255 less K 55, times 255 over 200, in integers.
    { "common part in black, scaled", 'r', { 100, 200, 0 }, { 127, 0, 255, 55 } },
    { "CMYK to CMYK is unchanged", 'c', { 1, 2, 3, 4 }, { 1, 2, 3, 4 } },
    { "gray 128 is black 127", 'g', { 128 }, { 0, 0, 0, 127 } },
    { "gray 0 is full black", 'g', { 0 }, { 0, 0, 0, 255 } },
    { "RGB to RGB is unchanged", 'R', { 9, 8, 7 }, { 9, 8, 7 } },
    { "full black ink is black", 'C', { 0, 0, 0, 255 }, { 0, 0, 0 } },
    { "no ink is white", 'C', { 0, 0, 0, 0 }, { 255, 255, 255 } },
    // k 0.5: v = 0.5 + 0.5 x 255/255 = 1 for cyan, 0.5 for the others.
    { "ink over half black", 'C', { 255, 0, 0, 128 }, { 0, 127, 127 } },
    { "gray to RGB repeats the byte", 'G', { 77 }, { 77, 77, 77 } },
};

// Gray kinds pass one byte by value, the others a pointer to the input bytes. The RGB kinds write
// three bytes and the CMYK kinds four, so out must have room for four.
void convert(CSCMYConvert& cv, const ByteCase& c, uint8_t* out)
{
    switch (c.kind) {
    case 'r':
        cv.rgbToCmyk(c.in.data(), out);
        break;
    case 'c':
        cv.cmykToCmyk(c.in.data(), out);
        break;
    case 'g':
        cv.grayToCmyk(c.in[0], out);
        break;
    case 'R':
        cv.rgbToRgb(c.in.data(), out);
        break;
    case 'C':
        cv.cmykToRgb(c.in.data(), out);
        break;
    // 'G' arrives here, as does every letter not listed above.
    default:
        cv.grayToRgb(c.in[0], out);
        break;
    }
}

} // namespace

TEST(CSCMYConvertTest, FormulasGiveExactBytesAndRepeatFromTheCache)
{
    // One converter serves all rows, so black in RGB and no ink in CMYK, both zero bytes, must get
    // separate answers as well.
    CSCMYConvert cv(kCmyNoColorManagement);
    for (const auto& c : kByteCases) {
        const int n = (c.kind == 'r' || c.kind == 'c' || c.kind == 'g') ? 4 : 3;
        // The second round repeats the colour on the same converter, so an answer kept from the
        // first must equal the computed one.
        for (int round = 0; round < 2; ++round) {
            // 0xAA is no expected value in the table, so a channel left unwritten fails the
            // comparison.
            uint8_t out[4] = { 0xAA, 0xAA, 0xAA, 0xAA };
            convert(cv, c, out);
            for (int i = 0; i < n; ++i)
                EXPECT_EQ(out[i], c.out[i]) << c.what << " channel " << i << " round " << round;
        }
    }
}

// Alternates two CMYK colours on one converter. A cache key that dropped or merged channels would
// hand one colour the other's answer.
TEST(CSCMYConvertTest, ColoursDifferingInOneChannelAreCachedApart)
{
    CSCMYConvert cv(kCmyNoColorManagement);
    const uint8_t a[4] = { 255, 0, 0, 0 }, b[4] = { 0, 1, 0, 0 };
    uint8_t ra[3], rb[3];
    cv.cmykToRgb(a, ra);
    cv.cmykToRgb(b, rb);
    EXPECT_EQ(ra[0], 0);
    EXPECT_EQ(rb[0], 255);
    // One step of magenta takes one step off green: 255 less 1 is 254.
    EXPECT_EQ(rb[1], 254);
    // Back to the first colour, to show that the second did not replace its answer.
    cv.cmykToRgb(a, ra);
    EXPECT_EQ(ra[0], 0);
    EXPECT_EQ(ra[1], 255);
}

TEST(CSCMYConvertTest, ColourManagementBelongsToEachConverter)
{
    // A converter without colour management made after one with it must not
    // switch the first one's engine off.
    CSCMYConvert managed(kCmyColorManaged);
    CSCMYConvert plain(kCmyNoColorManagement);
    EXPECT_TRUE(managed.colorManaged());
    EXPECT_FALSE(plain.colorManaged());
    // Stops the test on null, because the pointer is dereferenced below.
    ASSERT_NE(managed.littleCms(), nullptr);
    EXPECT_EQ(plain.littleCms(), nullptr);
    ASSERT_TRUE(managed.littleCms()->openInRGB(""));
    // This profile must be installed at the given path, or the test ends here.
    ASSERT_TRUE(
        managed.littleCms()->openOutCMYK("/usr/share/color/icc/ghostscript/default_cmyk.icc"));
    const uint8_t brown[3] = { 128, 64, 32 };
    uint8_t viaEngine[4], viaFormula[4];
    managed.rgbToCmyk(brown, viaEngine);
    plain.rgbToCmyk(brown, viaFormula);
    // The complements are 127, 191 and 223. The smallest, 127, moves to black, which leaves cyan
    // at 0.
    EXPECT_EQ(viaFormula[0], 0);
    // The printer profile puts cyan under a brown; the formula never does.
    EXPECT_GT(viaEngine[0], 40);
}

TEST(CSCMYConvertTest, ManagedConverterWithoutProfilesUsesTheFormulas)
{
    CSCMYConvert cv(kCmyColorManaged);
    const uint8_t red[3] = { 255, 0, 0 };
    uint8_t out[4];
    // No profile was opened, yet the call answers true: red comes out as the formula's full
    // magenta and yellow.
    EXPECT_TRUE(cv.rgbToCmyk(red, out));
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 255);
    EXPECT_EQ(out[2], 255);
    EXPECT_EQ(out[3], 0);
}

TEST(GfxColorSpaceTest, DeviceSpacesTruncateComponentsToBytes)
{
    CSCMYConvert cv(kCmyNoColorManagement);
    GfxDeviceRGBColorSpace rgb;
    double cmyk[4];
    const double white[3] = { 1, 1, 1 };
    ASSERT_TRUE(rgb.toCMYK(white, cmyk, &cv));
    EXPECT_EQ(cmyk[0] + cmyk[1] + cmyk[2] + cmyk[3], 0);
    // 0.999 x 255 = 254.7, truncated to 254: cyan appears.
    const double almost[3] = { 0.999, 1, 1 };
    ASSERT_TRUE(rgb.toCMYK(almost, cmyk, &cv));
    // 254 leaves one step of cyan. The other two complements are 0, so nothing common moves into
    // black.
    EXPECT_DOUBLE_EQ(cmyk[0], 1 / 255.0);
    EXPECT_DOUBLE_EQ(cmyk[3], 0);
    // The space relies on the converter it is given; with a null one the call answers false.
    EXPECT_FALSE(rgb.toCMYK(white, cmyk, nullptr));

    GfxDeviceGrayColorSpace gray;
    // The small addition keeps the product with 255 from landing just under 128, where truncation
    // would give 127 and shift black by one step.
    const double half[1] = { 128 / 255.0 + 1e-9 };
    ASSERT_TRUE(gray.toCMYK(half, cmyk, &cv));
    EXPECT_DOUBLE_EQ(cmyk[3], 127 / 255.0);
}

TEST(GfxColorSpaceTest, CieSpacesGoThroughXyzToSrgb)
{
    CSCMYConvert cv(kCmyNoColorManagement);
    double rgb[3];
    // D65 white in CalRGB with the identity matrix scaled to sRGB's white.
    GfxCalRGBColorSpace cal;
    const double d65[3] = { 0.9505, 1.0, 1.089 };
    for (int i = 0; i < 3; ++i)
        cal.whitePoint[i] = d65[i];
    // Each group of three is the X, Y and Z of one primary. Their sums give the white above:
    // 0.4124 + 0.3576 + 0.1805 = 0.9505 for X, and likewise 1.0 for Y and 1.089 for Z.
    const double m[9] = { 0.4124, 0.2126, 0.0193, 0.3576, 0.7152, 0.1192, 0.1805, 0.0722, 0.9505 };
    std::memcpy(cal.matrix, m, sizeof m);
    const double white[3] = { 1, 1, 1 };
    ASSERT_TRUE(cal.toRGB(white, rgb, &cv));
    for (double v : rgb)
        EXPECT_NEAR(v, 1.0, 1.5 / 255);
    // With gamma 2.2 each component is raised before the matrix: 0.5 gives
    // 0.5^2.2 = 0.2176 of the primary, which sRGB encodes as about 0.5.
    for (double& g : cal.gamma)
        g = 2.2;
    const double halfRed[3] = { 0.5, 0, 0 };
    ASSERT_TRUE(cal.toRGB(halfRed, rgb, &cv));
    EXPECT_NEAR(rgb[0], 0.5, 2.0 / 255);
    EXPECT_NEAR(rgb[1], 0.0, 1.0 / 255);
    for (double& g : cal.gamma)
        g = 1;
    ASSERT_TRUE(cal.toRGB(halfRed, rgb, &cv));
    // With gamma 1 the component stays linear, and sRGB encodes it as 1.055 x 0.5^(1/2.4) - 0.055,
    // about 0.735.
    EXPECT_NEAR(rgb[0], 0.735, 2.0 / 255);

    GfxLabColorSpace lab;
    for (int i = 0; i < 3; ++i)
        lab.whitePoint[i] = d65[i];
    // Lower and upper limit of a, then of b.
    const double ranges[4] = { -100, 100, -100, 100 };
    std::memcpy(lab.ranges, ranges, sizeof ranges);
    const double labWhite[3] = { 100, 0, 0 };
    ASSERT_TRUE(lab.toRGB(labWhite, rgb, &cv));
    for (double v : rgb)
        EXPECT_NEAR(v, 1.0, 1.5 / 255);
    // a beyond its range is limited first: 500 acts as 100.
    const double far[3] = { 50, 500, 0 }, limited[3] = { 50, 100, 0 };
    double rgb2[3];
    ASSERT_TRUE(lab.toRGB(far, rgb, &cv));
    ASSERT_TRUE(lab.toRGB(limited, rgb2, &cv));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rgb[i], rgb2[i]);
    double cmyk[4];
    const double black[3] = { 0, 0, 0 };
    ASSERT_TRUE(lab.toCMYK(black, cmyk, &cv));
    // Lightness 0 gives RGB black, which the formula prints with black ink alone.
    EXPECT_DOUBLE_EQ(cmyk[3], 1.0);
}

// Modes 0 to 5 each give a space that reports the same mode back, and 6 to 11 give null.
TEST(GfxColorSpaceTest, CreateMakesOnlyTheSixBaseFamilies)
{
    for (int mode = 0; mode <= 11; ++mode) {
        auto space = GfxColorSpace::create(mode);
        if (mode <= 5) {
            ASSERT_NE(space, nullptr) << mode;
            EXPECT_EQ(space->getMode(), mode);
            // Both arrays have room for four components; the checks look at the first, which
            // starts at 0 with a range of 1 in all six spaces.
            double low[4], range[4];
            space->getDefaultRanges(low, range);
            EXPECT_EQ(low[0], 0);
            EXPECT_EQ(range[0], 1);
        } else {
            EXPECT_EQ(space, nullptr) << mode;
        }
    }
}

TEST(GfxColorSpaceTest, IccBasedConvertsThroughItsAlternateOrItsComponentCount)
{
    CSCMYConvert cv(kCmyNoColorManagement);
    // The same numbers are cyan ink, red light or gray 1, depending on how many components the
    // space reads.
    const double c[4] = { 1, 0, 0, 0 };
    double rgb[3];
    GfxICCBasedColorSpace four(4, kCsNone);
    ASSERT_TRUE(four.toRGB(c, rgb, &cv));
    EXPECT_EQ(rgb[0], 0); // cyan ink
    EXPECT_EQ(rgb[1], 1);
    GfxICCBasedColorSpace three(3, kCsNone);
    ASSERT_TRUE(three.toRGB(c, rgb, &cv));
    EXPECT_EQ(rgb[0], 1);
    EXPECT_EQ(rgb[1], 0);
    GfxICCBasedColorSpace one(1, kCsNone);
    ASSERT_TRUE(one.toRGB(c, rgb, &cv));
    // Blue tells gray from RGB: one component of 1 is white, so blue is 1, where red would leave
    // it at 0.
    EXPECT_EQ(rgb[2], 1);
    GfxICCBasedColorSpace alt(4, kCsDeviceGray);
    ASSERT_TRUE(alt.toRGB(c, rgb, &cv));
    EXPECT_EQ(rgb[1], 1);
}

TEST(GfxColorSpaceTest, IndexedLookupReadsHexAndFilters)
{
    GfxIndexedColorSpace hex(kCsDeviceRGB, 1);
    const char text[] = "FF00aBzz12";
    ASSERT_TRUE(hex.setLookup(10, reinterpret_cast<const uint8_t*>(text), true));
    ASSERT_EQ(hex.getLookupLength(), 5);
    // Ten characters make five bytes, and digits of either case count. The pair "zz" becomes 0 but
    // still takes its place, so 12 stays the fifth byte.
    const uint8_t expected[5] = { 0xFF, 0x00, 0xAB, 0x00, 0x12 };
    EXPECT_EQ(std::memcmp(hex.getLookup(), expected, 5), 0);

    struct Invert : LookupFilter {
        bool apply(std::vector<uint8_t>& bytes) const override
        {
            for (auto& b : bytes)
                b = static_cast<uint8_t>(~b);
            return true;
        }
    };
    GfxIndexedColorSpace filtered(kCsDeviceRGB, 0);
    filtered.addFilter(std::make_unique<Invert>());
    // With a filter attached the two characters are not read as hex digits: they stay two bytes,
    // and each is inverted.
    ASSERT_TRUE(filtered.setLookup(2, reinterpret_cast<const uint8_t*>("FF"), true));
    ASSERT_EQ(filtered.getLookupLength(), 2);
    EXPECT_EQ(filtered.getLookup()[0], static_cast<uint8_t>(~'F'));
    EXPECT_EQ(filtered.getBaseMode(), kCsDeviceRGB);
}

TEST(CSCMYConvertTest, RangesOfPaletteAndDeviceColours)
{
    CSCMYConvert cv(kCmyNoColorManagement);
    float out[8];
    // An RGB palette: index 0 white, index 1 red, index 2 black.
    GfxIndexedColorSpace palette(kCsDeviceRGB, 2);
    const uint8_t lookup[9] = { 255, 255, 255, 255, 0, 0, 0, 0, 0 };
    palette.setLookup(9, lookup, false);
    const float keys[2] = { 0, 1 };
    ASSERT_TRUE(cv.convertRangeToCMYK(keys, palette, out));
    // The output holds the two ends of C, M, Y and K in turn. White has no ink and red has full
    // magenta and yellow, so those two pairs read 0, 255.
    const float paletteExpected[8] = { 0, 0, 0, 255, 0, 255, 0, 0 };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(out[i], paletteExpected[i]) << i;
    // Beyond the palette: its last entry.
    const float beyond[2] = { 2, 40 };
    ASSERT_TRUE(cv.convertRangeToCMYK(beyond, palette, out));
    // Index 2 is the last entry itself and 40 is held to it. Both are black, so both ends of K are
    // 255.
    EXPECT_EQ(out[6], 255);
    EXPECT_EQ(out[7], 255);

    // Gray pairs come out second first.
    GfxDeviceGrayColorSpace gray;
    const float grays[2] = { 255, 0 };
    ASSERT_TRUE(cv.convertRangeToCMYK(grays, gray, out));
    // Gray 255 needs no black and gray 0 needs all of it, so in input order this pair would read
    // 0, 255.
    EXPECT_EQ(out[6], 255);
    EXPECT_EQ(out[7], 0);

    GfxDeviceRGBColorSpace rgb;
    const float rgbs[6] = { 255, 0, 0, 0, 0, 0 }; // (R pair, G pair, B pair)
    ASSERT_TRUE(cv.convertRangeToCMYK(rgbs, rgb, out));
    // The first ends form red, which is inks 0, 255, 255, 0; the second ends form black, which is
    // 0, 0, 0, 255. Interleaved by channel they give this list.
    const float rgbExpected[8] = { 0, 0, 255, 0, 255, 0, 0, 255 };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(out[i], rgbExpected[i]) << i;

    GfxICCBasedColorSpace icc(3, kCsNone);
    // A range in an ICC based space is refused, even with three components.
    EXPECT_FALSE(cv.convertRangeToCMYK(rgbs, icc, out));
}

TEST(ColourCacheTest, FindsWhatWasInsertedThroughGrowth)
{
    ColourCache cache;
    uint32_t v = 0;
    // A new cache must not report these keys as present, whatever its free slots are filled with.
    EXPECT_FALSE(cache.find(0, v));
    EXPECT_FALSE(cache.find(0xFFFFFFFFu, v));
    // Keys spread and clustered, and the one key that the empty mark uses.
    for (uint32_t k = 0; k < 5000; ++k)
        cache.insert(k * 2654435761u, k);
    // Adjacent keys carry the complement of k, so that an answer taken from the other set would
    // show.
    for (uint32_t k = 0; k < 5000; ++k)
        cache.insert(0x01000000u + k, ~k);
    cache.insert(0xFFFFFFFFu, 77);
    for (uint32_t k = 0; k < 5000; ++k) {
        ASSERT_TRUE(cache.find(k * 2654435761u, v)) << k;
        EXPECT_EQ(v, k);
        ASSERT_TRUE(cache.find(0x01000000u + k, v)) << k;
        EXPECT_EQ(v, ~k);
    }
    ASSERT_TRUE(cache.find(0xFFFFFFFFu, v));
    EXPECT_EQ(v, 77u);
    EXPECT_FALSE(cache.find(0x02000000u, v));

    // Full ink on every channel packs to that key.
    CSCMYConvert cv(kCmyNoColorManagement);
    const uint8_t full[4] = { 255, 255, 255, 255 };
    uint8_t out[4] = {};
    for (int round = 0; round < 2; ++round) {
        cv.cmykToCmyk(full, out);
        // The AND of four bytes is 255 only if each of them is 255.
        EXPECT_EQ(out[0] & out[1] & out[2] & out[3], 255);
    }
}
