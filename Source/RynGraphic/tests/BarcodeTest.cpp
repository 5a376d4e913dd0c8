/*
 * Builds linear barcode generators from short data strings and checks them in two ways. The model
 * tests read what a constructor or setter left in the object: elements, check character, text
 * counts. The output tests write the symbol as SVG or PNG and parse it back with readSvg and
 * readPng, so positions, widths and pixels are measured on the real output. Refused data surfaces
 * through codeOf, which gives 0 when the callback runs through. Text is drawn only when a font
 * manager is passed in, so those tests share a fixture that starts and closes the font service.
 */
#include "Barcode.h"
#include "BarcodePngWriter.h"
#include "BarcodeTestSupport.h"
#include "ScratchDir.h"
#include "TestFonts.h"

#include <RynGraphic/RYNParameters.h>
#include <RynGraphic/RyGraphicLimits.h>

#include <RynFont/RyFontManager.h>

#include <KwFontService/FS_FontService.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

using namespace RynGraphicBarcode;
using namespace BarcodeTest;
using KwCommonNS::KW_UNIT_MM;
using KwCommonNS::KW_UNIT_PT;

namespace {

// SVG coordinates are in points, so expected sizes in mm are multiplied by this: 0.33 mm becomes
// about 0.935.
constexpr float kPointsPerMm = 72.0f / 25.4f;

// Takes ints so that values above 127, such as 0xAE, can stand in braces without a narrowing
// error. Bytes are appended singly, so a 0 is kept as data and doesn't end the string.
std::string bytes(std::initializer_list<int> list)
{
    std::string s;
    for (const int b : list)
        s += char(b);
    return s;
}

// A postal code of no symbology of its own, for the setters.
struct PlainPostal : CustomerBarcode {
    // Public and changeable, so one object can show how setBarSize treats both answers of
    // isHeightModulated.
    bool modulated = false;
    bool isHeightModulated() const override { return modulated; }
    bool write(std::ostream&, int, const RynGraphic::RYNParameters*) const override { return false; }
};

// The stored length is in points, so a value set in mm has been converted to points and is divided
// back here. The round trip is in float, hence the 1e-4 tolerances where it is used.
float mm(const KwValue& v)
{
    return v.getLengthValue().getValue() / kPointsPerMm;
}

// A font catalog of the DejaVu folder and a manager over it, for the text.
class BarcodeTextTest : public ::testing::Test {
protected:
    // The order matters: the config file must be complete and the variable set before initFont
    // runs, and the service is closed first so that settings of an earlier test don't linger.
    void SetUp() override
    {
        const std::string folder = TestFonts::fontFile(TestFonts::kDejaVu, "DejaVuSansMono.ttf");
        if (folder.empty())
            GTEST_SKIP() << "DejaVu fonts are needed (tools/install-deps)";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the font service can read it.
        std::ofstream(dir / "font-config.xml") << "<font-config><font-folder path=\""
                                              << std::filesystem::path(folder).parent_path().string()
                                              << "\"/></font-config>\n";
        KwFontService_NS::FontServiceClose();
        ::setenv("KWFS10_FONT_CONFIGFILE", (dir / "font-config.xml").c_str(), 1);
        RynFont::RyFontManager::initFont();
        manager = KwCommonNS::makeKw<RynFont::RyFontManager>(nullptr);
        // The pointer comes from manager, so manager has to stay set for as long as a test passes
        // params to a writer.
        params.fontManager = manager.get();
    }
    // Googletest runs this after a skipped SetUp as well; manager is then still null. Otherwise
    // the steps undo SetUp, with the manager released before the service under it closes.
    void TearDown() override
    {
        manager = nullptr;
        KwFontService_NS::FontServiceClose();
        ::unsetenv("KWFS10_FONT_CONFIGFILE");
    }

    ScratchDir dir;
    KwCommonNS::KwPtr<RynFont::RyFontManager> manager;
    RynGraphic::RYNParameters params;
};

} // namespace

// Drives the writer in the order begin, setResolution, pixels, writeImage, finish, then parses the
// bytes. The widths lie on and around a byte boundary.
TEST(BarcodePngWriterTest, ChunksRowsAndResolution)
{
    const struct {
        int64_t width;
        float dpi;
        // One filter byte plus the pixels at eight to a byte, rounded up: width 9 needs 2 + 1 = 3,
        // width 8 needs 1 + 1 = 2.
        int64_t rowBytes;
        bool phys;
        // Pixels per metre is dpi / 0.0254, rounded: 384 gives 15118.11, so 15118, and 300 gives
        // 11811. A dpi of 0 must leave the pHYs chunk out.
        uint32_t perMetre;
    } cases[] = {
        { 1, 384, 2, true, 15118 },
        { 9, 384, 3, true, 15118 },
        { 8, 300, 2, true, 11811 },
        { 16, 0, 3, false, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        std::ostringstream out;
        BarcodePngWriter writer;
        writer.begin(out, c.width, 3, 0);
        // PNG requires pHYs to come before IDAT, so the resolution has to be known before the
        // image is written.
        writer.setResolution(c.dpi);
        EXPECT_EQ(writer.rowBytes(), c.rowBytes);
        // Every row starts with its filter type; 0 means the row's bytes are stored as they are.
        for (int64_t y = 0; y < 3; ++y)
            writer.pixels()[y * c.rowBytes] = 0;
        // The row pointer includes the filter byte, so pixel 0 is the top bit of byte 1. Clearing
        // it turns 0xFF into the 0x7F expected below.
        BarcodePngWriter::blackRun(writer.pixels(), 0, 1);
        writer.writeImage();
        writer.finish();
        const std::string file = out.str();
        const Png png = readPng(file);
        EXPECT_TRUE(png.signature);
        // IHDR, IDAT and IEND are the least a PNG can have. The assert also guards front() and
        // back() below.
        ASSERT_GE(png.chunks.size(), 3u);
        for (const PngChunk& chunk : png.chunks)
            EXPECT_TRUE(chunk.crcMatches) << chunk.type;
        EXPECT_EQ(png.chunks.front().type, "IHDR");
        // The first 8 bytes are width and height. After them come bit depth 1, colour type 0, and
        // zeros for compression, filter and interlace.
        EXPECT_EQ(png.chunks.front().data.substr(8), bytes({ 1, 0, 0, 0, 0 }));
        EXPECT_EQ(png.chunks.back().type, "IEND");
        // IEND carries no data, so its CRC is the same four bytes in every PNG file.
        EXPECT_EQ(file.substr(file.size() - 4), bytes({ 0xAE, 0x42, 0x60, 0x82 }));
        const PngChunk* phys = png.find("pHYs");
        ASSERT_EQ(phys != nullptr, c.phys);
        if (phys) {
            EXPECT_EQ(bigEndian(phys->data, 0), c.perMetre);
            EXPECT_EQ(bigEndian(phys->data, 4), c.perMetre);
            // Unit 1 says that the two densities are per metre.
            EXPECT_EQ(phys->data[8], 1);
        }
        int idat = 0;
        for (const PngChunk& chunk : png.chunks)
            idat += chunk.type == "IDAT";
        EXPECT_EQ(idat, 1);
        // The rows here are the inflated data with the filter bytes still in place, so the size
        // must match the writer's own row length exactly.
        ASSERT_EQ(png.rows.size(), size_t(3 * c.rowBytes));
        // The first pixel black, the rest and the bits past the last
        // pixel white.
        EXPECT_EQ(uint8_t(png.rows[1]), 0x7F);
        // In the last byte of the first row the lowest bit is padding for widths 1 and 9 and the
        // last pixel for 8 and 16; it must be 1 either way.
        EXPECT_EQ(uint8_t(png.rows[c.rowBytes - 1]) & 1, 1);
    }
    // Colour type 3 carries the two-entry palette.
    std::ostringstream out;
    BarcodePngWriter writer;
    writer.begin(out, 4, 1, 3);
    writer.writeImage();
    writer.finish();
    const Png png = readPng(out.str());
    ASSERT_NE(png.find("PLTE"), nullptr);
    // Entry 0 is black and entry 1 white, so a pixel bit means the same as it does with colour
    // type 0.
    EXPECT_EQ(png.find("PLTE")->data, bytes({ 0, 0, 0, 0xFF, 0xFF, 0xFF }));
}

// A setter given a value out of range keeps the earlier one. Each row runs on a fresh CODE128, so
// a rejected value shows up as the default.
TEST(BarcodeModelTest, SettersTakeOnlyValuesInRange)
{
    const struct {
        const char* what;
        std::function<void(LinearBarcode&)> set;
        // All in mm. The wide width is the module width times the ratio, 0.5 * 3 = 1.5, and is
        // worked out only when a positive ratio is given: with the width alone it stays at 0.825
        // and doesn't become 1.25.
        float module, wide, height;
        // Zero is a valid quiet zone, while for scale and dpi it is refused.
        int32_t quiet;
        float scale, dpi;
    } cases[] = {
        { "defaults", [](LinearBarcode&) {}, 0.33f, 0.825f, 22.86f, 10, 1, 384 },
        { "width and ratio", [](LinearBarcode& b) { b.setSize(KwValue(0.5f, KW_UNIT_MM), 3, KwValue()); },
            0.5f, 1.5f, 22.86f, 10, 1, 384 },
        { "ratio alone", [](LinearBarcode& b) { b.setSize(KwValue(), 3, KwValue()); }, 0.33f, 0.99f, 22.86f, 10,
            1, 384 },
        { "width alone", [](LinearBarcode& b) { b.setSize(KwValue(0.5f, KW_UNIT_MM), 0, KwValue(10.0f, KW_UNIT_MM)); },
            0.5f, 0.825f, 10, 10, 1, 384 },
        { "zero and negative sizes",
            [](LinearBarcode& b) { b.setSize(KwValue(0.0f, KW_UNIT_MM), -1, KwValue(-2.0f, KW_UNIT_MM)); }, 0.33f,
            0.825f, 22.86f, 10, 1, 384 },
        { "quiet zone 0, scale and dpi",
            [](LinearBarcode& b) {
                b.setQuietZone(0);
                b.setScale(2);
                b.setDpi(600);
            },
            0.33f, 0.825f, 22.86f, 0, 2, 600 },
        { "out of range",
            [](LinearBarcode& b) {
                b.setQuietZone(-1);
                b.setScale(0);
                b.setDpi(-5);
            },
            0.33f, 0.825f, 22.86f, 10, 1, 384 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CODE128 code("ABC", 1);
        c.set(code);
        EXPECT_NEAR(mm(code.moduleWidth), c.module, 1e-4);
        EXPECT_NEAR(mm(code.wideWidth), c.wide, 1e-4);
        EXPECT_NEAR(mm(code.barHeight), c.height, 1e-4);
        EXPECT_EQ(code.quietZone, c.quiet);
        EXPECT_EQ(code.scale, c.scale);
        EXPECT_EQ(code.dpi, c.dpi);
    }
    CODE128 code("ABC", 1);
    // TEXT_NONE changes the mode but must leave the font family of the earlier call alone.
    code.setText(LinearBarcode::TEXT_AUTO, u"Serif");
    code.setText(LinearBarcode::TEXT_NONE, u"Other");
    EXPECT_EQ(code.fontFamily, u"Serif");
    EXPECT_EQ(code.textMode, LinearBarcode::TEXT_NONE);

    PlainPostal postal;
    // While isHeightModulated is false the second length goes to trackerHeight; the call after
    // modulated is set sends it to shortHeight. The zero and the null length leave their fields
    // null.
    postal.setBarSize(KwValue(3.0f, KW_UNIT_MM), KwValue(1.0f, KW_UNIT_MM), KwValue(0.0f, KW_UNIT_MM), KwValue());
    EXPECT_NEAR(mm(postal.fullHeight), 3, 1e-4);
    EXPECT_NEAR(mm(postal.trackerHeight), 1, 1e-4);
    EXPECT_TRUE(postal.shortHeight.isNull());
    EXPECT_TRUE(postal.barWidth.isNull());
    postal.modulated = true;
    postal.setBarSize(KwValue(), KwValue(2.0f, KW_UNIT_MM), KwValue(), KwValue());
    EXPECT_NEAR(mm(postal.shortHeight), 2, 1e-4);
    // Margins differ from bar sizes in that 0 is a real value and is stored; only the negative one
    // is refused and leaves its field null.
    postal.setMargins(KwValue(0.0f, KW_UNIT_MM), KwValue(-1.0f, KW_UNIT_MM));
    EXPECT_FALSE(postal.hMargin.isNull());
    EXPECT_EQ(postal.hMargin.getLengthValue().getValue(), 0);
    EXPECT_TRUE(postal.vMargin.isNull());
    postal.setDpi(0);
    EXPECT_EQ(postal.dpi, 384);
}

TEST(BarcodeModelTest, BadDataLeavesNoGenerator)
{
    // Digits are valid in set B, so nothing but the length can cause the refusal. The last row's
    // lambda refers to this string, which must outlive the loop.
    const std::string tooLong(RynGraphic::RyGraphicLimits::MAX_BARCODE_DATA + 2, '1');
    // Several rows sit right beside a valid input. Codabar method 4 refuses five digits here and
    // takes six in CheckCharacters. The NUL row gives its length of 3 explicitly, because a plain
    // literal would end at the NUL and become "A1".
    const struct {
        const char* what;
        std::function<void()> make;
        // As used here: 1 is empty data, 2 too long, 3 too short, 10 a character or character
        // order that isn't allowed, and 11 a wrong number of digits.
        int code;
    } cases[] = {
        { "JAN empty", [] { JAN(""); }, 1 },
        { "JAN 9 digits", [] { JAN("123456789"); }, 11 },
        { "JAN 10 digits", [] { JAN("1234567890"); }, 11 },
        { "JAN letter", [] { JAN("12A4567"); }, 10 },
        { "UPC 9 digits", [] { UPC("123456789"); }, 11 },
        { "UPC 10 digits", [] { UPC("1234567890"); }, 11 },
        { "UPC-E number system 2", [] { UPC("2012345"); }, 10 },
        { "ITF odd", [] { ITF("123"); }, 11 },
        { "ITF letter", [] { ITF("12a4"); }, 10 },
        { "Code 39 star", [] { CODE39("A*B", false); }, 10 },
        { "Code 39 empty", [] { CODE39("", true); }, 1 },
        { "Codabar one character", [] { CODABAR("A", 0); }, 3 },
        { "Codabar no stop", [] { CODABAR("A123", 0); }, 10 },
        { "Codabar bad start", [] { CODABAR("E12B", 0); }, 10 },
        { "Codabar NUL for the stop", [] { CODABAR(std::string("A1\0", 3), 0); }, 10 },
        { "Codabar m10w2 with a dash", [] { CODABAR("A12-4B", 1); }, 10 },
        { "Codabar wm11 too long", [] { CODABAR("A1234567890123B", 5); }, 2 },
        { "Codabar m11 too short", [] { CODABAR("A12345B", 4); }, 3 },
        { "Code 128 start set 3", [] { CODE128("ABC", 3); }, 10 },
        { "Code 128 odd set C", [] { CODE128("123", 2); }, 10 },
        { "Code 128 lower case in A", [] { CODE128(bytes({ 127 }), 0); }, 10 },
        { "Code 128 control in B", [] { CODE128("\t", 1); }, 10 },
        { "Code 128 byte 200", [] { CODE128(bytes({ 200 }), 1); }, 10 },
        { "Code 128 CODE C in set C", [] { CODE128(bytes({ 195 }), 2); }, 10 },
        { "too long", [&] { CODE128(tooLong, 1); }, 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(codeOf(c.make), c.code) << c.what;
}

// Check digits worked out by hand. EAN-13 weights 490123456789 by 1 and 3 in turn, sum 126, so 4
// fills up to 130. A check digit in the input is replaced: a given 0 still yields 4. UPC-E is
// expanded to UPC-A first: 0012345 becomes 00123400005, weighted sum 33, check 7.
TEST(BarcodeModelTest, CheckCharacters)
{
    // Code 39 adds character values mod 43 after folding to upper case: ABC is 10 + 11 + 12 = 33,
    // "X". Codabar m16 counts start and stop too: 16 + 1 + 2 + 3 + 4 + 17 = 43, and 5 more reach
    // 48. Method 7 is 1234 mod 7 = 2, method 8 is 7 - 2 = 5, but a remainder of 0 stays 0. Method
    // 2 adds the digits of a doubled 9, so 59 gives 5 + 9 = 14 and check 6.
    const struct {
        const char* what;
        std::function<char()> check;
        // A zero char means that the symbol has no check character.
        char expected;
    } cases[] = {
        { "EAN-13", [] { return JAN("490123456789").checkChar; }, '4' },
        { "EAN-13 given 4", [] { return JAN("4901234567894").checkChar; }, '4' },
        { "EAN-13 given 0", [] { return JAN("4901234567890").checkChar; }, '4' },
        { "EAN-8", [] { return JAN("1234567").checkChar; }, '0' },
        { "EAN-8 GS1 figure", [] { return JAN("9501234").checkChar; }, '6' },
        { "UPC-A", [] { return UPC("01234567890").checkChar; }, '5' },
        { "UPC-E", [] { return UPC("0012345").checkChar; }, '7' },
        { "Code 39 code-39", [] { return CODE39("code-39", true).checkChar; }, 'P' },
        { "Code 39 ABC", [] { return CODE39("ABC", true).checkChar; }, 'X' },
        { "Code 39 without", [] { return CODE39("ABC", false).checkChar; }, 0 },
        { "Codabar none", [] { return CODABAR("A1234B", 0).checkChar; }, 0 },
        { "Codabar m10w2", [] { return CODABAR("A1234B", 1).checkChar; }, '4' },
        { "Codabar m10w2r", [] { return CODABAR("A1234B", 2).checkChar; }, '4' },
        { "Codabar m10w2r of 5 and 9", [] { return CODABAR("A59B", 2).checkChar; }, '6' },
        { "Codabar m10w3", [] { return CODABAR("A1234B", 3).checkChar; }, '8' },
        { "Codabar m11", [] { return CODABAR("A123456B", 4).checkChar; }, '4' },
        { "Codabar m11 negative sum", [] { return CODABAR("A000099B", 4).checkChar; }, '.' },
        { "Codabar wm11", [] { return CODABAR("A1234B", 5).checkChar; }, '7' },
        { "Codabar m16", [] { return CODABAR("A1234B", 6).checkChar; }, '5' },
        { "Codabar 7dr", [] { return CODABAR("A1234B", 7).checkChar; }, '2' },
        { "Codabar 7dsr", [] { return CODABAR("A1234B", 8).checkChar; }, '5' },
        { "Codabar 7dsr of 7", [] { return CODABAR("A7B", 8).checkChar; }, '0' },
        { "Codabar 9dr", [] { return CODABAR("A1234B", 9).checkChar; }, '1' },
        { "Codabar 9dsr", [] { return CODABAR("A1234B", 10).checkChar; }, '8' },
        { "Codabar m16 takes any character", [] { return CODABAR("A12-4B", 6).checkChar; }, '.' },
        { "Codabar method 11 is none", [] { return CODABAR("A1234B", 11).checkChar; }, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.check(), c.expected) << c.what;
    // Weighted 7, 5, 3, 1, -1 and -3, a negative sum keeps its sign in the
    // remainder: 0 0 0 0 0 9 sum to -27, remainder -5, value 16 ("A");
    // 0 0 0 0 0 3 sum to -9, value 20, which has no character.
    EXPECT_EQ(CODABAR("A000009B", 4).checkChar, 'A');
    // A value without a character has to be refused as bad data, not drawn as something else.
    EXPECT_EQ(codeOf([] { CODABAR("A000003B", 4); }), 10);
}

TEST(BarcodeModelTest, ElementCounts)
{
    // Guards plus seven modules a digit: 3 + 42 + 5 + 42 + 3 = 95 for EAN-13, 3 + 28 + 5 + 28 + 3
    // = 67 for EAN-8, and 3 + 42 + 6 = 51 for UPC-E.
    EXPECT_EQ(JAN("490123456789").elements.size(), 95u);
    EXPECT_EQ(JAN("1234567").elements.size(), 67u);
    EXPECT_EQ(UPC("01234567890").elements.size(), 95u);
    EXPECT_EQ(UPC("0012345").elements.size(), 51u);
    // Start of 4, ten interleaved elements for each pair of digits, stop of 3.
    EXPECT_EQ(ITF("1234").elements.size(), 4u + 2 * 10 + 3);
    // Nine elements and a gap a character, no gap after the last "*".
    EXPECT_EQ(CODE39("ABC", false).elements.size(), 5u * 10 - 1);
    // Seven elements and a gap for each of six characters; unlike Code 39, the gap after the last
    // one is kept.
    EXPECT_EQ(CODABAR("A1234B", 0).elements.size(), 6u * 8);
    // A supplied check digit, right or wrong, must not alter the symbol: it is computed again from
    // the first twelve digits.
    EXPECT_EQ(JAN("4901234567894").elements, JAN("490123456789").elements);
    EXPECT_EQ(JAN("4901234567890").elements, JAN("490123456789").elements);
    // UPC-A: the first and the last digit have long bars.
    const UPC upca("01234567890");
    // A module of 1 is an ordinary bar and 2 a long one. Modules 3 to 9 are the first digit, 10 to
    // 44 the next five at seven modules each.
    for (size_t i = 3; i < 10; ++i)
        EXPECT_NE(upca.elements[i], 1) << i;
    for (size_t i = 10; i < 45; ++i)
        EXPECT_NE(upca.elements[i], 2) << i;
}

TEST(BarcodeModelTest, Code128ValuesAndText)
{
    // Start B 104, A B C 33 34 35, check (104 + 33 + 68 + 105) mod 103 = 1.
    const CODE128 abc("ABC", 1);
    // Five characters of 11 modules (start, A, B, C, check) and the stop of 13, 68 in all.
    ASSERT_EQ(abc.elements.size(), 11u * 5 + 13);
    // Offset 44 is 4 * 11, the start of the check character.
    EXPECT_EQ(moduleString(abc).substr(44, 11), "11001101100") << "value 1";
    EXPECT_EQ(moduleString(abc).substr(55), "1100011101011") << "stop";
    EXPECT_EQ(abc.textLength, 3);
    EXPECT_EQ(abc.textSeparators, 2);

    // The module count proves how many symbol characters were made. For the SHIFT row they are
    // start, x, SHIFT, HT, y and check, so 6 * 11 + 13.
    const struct {
        const char* what;
        // Bytes from 191 up are read by the set in force: 191 is US in set A and DEL in set B. 194
        // is SHIFT, 195 CODE C, 196 CODE B when in set C, and 198 is FNC1.
        std::string data;
        int set;
        size_t modules;
        // The length counts the letters of all items and the separators the gaps between them. A
        // control character shows by its name, so HT has length 2; each digit of a set C pair is
        // an item of its own.
        int32_t length, separators;
    } cases[] = {
        { "set C pairs", "1234", 2, 11 * 4 + 13, 4, 3 },
        { "HT in set A", "\t", 0, 11 * 3 + 13, 2, 0 },
        { "SP in set A", " ", 0, 11 * 3 + 13, 2, 0 },
        { "space in set B", " ", 1, 11 * 3 + 13, 1, 0 },
        { "lower case in A is a control", "a", 0, 11 * 3 + 13, 3, 0 },
        { "US in A", bytes({ 191 }), 0, 11 * 3 + 13, 2, 0 },
        { "DEL in B", bytes({ 191 }), 1, 11 * 3 + 13, 3, 0 },
        { "SHIFT takes one byte to A", bytes({ 'x', 194, '\t', 'y' }), 1, 11 * 6 + 13, 4, 2 },
        { "CODE C from B", bytes({ 'x', 195, '1', '2' }), 1, 11 * 5 + 13, 3, 2 },
        { "CODE B from C", bytes({ '1', '2', 196, 'x' }), 2, 11 * 5 + 13, 3, 2 },
        { "function characters are no items", bytes({ 198, 'x' }), 1, 11 * 4 + 13, 1, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CODE128 code(c.data, c.set);
        EXPECT_EQ(code.elements.size(), c.modules);
        EXPECT_EQ(code.textLength, c.length);
        EXPECT_EQ(code.textSeparators, c.separators);
    }
    // After the shifted byte the set is B again, where HT is not allowed.
    EXPECT_EQ(codeOf([] { CODE128(bytes({ 194, '\t', '\t' }), 1); }), 10);
}

// Covers how element strings are split. A fixed-length identifier such as 01 ends by itself, so an
// FNC1 after it is optional, but one inside its data is an error. A variable one such as 10 runs
// until FNC1 or the end of the data. The brackets exist only in the text.
TEST(BarcodeModelTest, Gs1ElementStrings)
{
    const std::string fnc1 = bytes({ 198 });
    const struct {
        std::string data;
        const char* text; // or the message of code 10
        bool fails;
    } cases[] = {
        { "0109501101530003", "fitst symbol is not FNC1", true },
        { fnc1 + "0109501101530003" + "10ABC", "(01)09501101530003(10)ABC", false },
        { fnc1 + "0109501101530003" + fnc1 + "10ABC", "(01)09501101530003(10)ABC", false },
        { fnc1 + "10ABC" + fnc1 + "21X", "(10)ABC(21)X", false },
        { fnc1 + "0109501" + fnc1 + "101530003", "invalid FNC1", true },
        { fnc1 + "05123456", "unknown AI 05", true },
        { fnc1 + "3103123456", "(3103)123456", false },
        { fnc1 + "7030ABCD", "(7030)ABCD", false },
        { fnc1 + "10ABCDEFGHIJKLMNOPQRSTU", "too long data in AI 10", true },
        { fnc1 + "010950110153000", "too short data in AI 01", true },
        { fnc1 + "253" + "1234", "too short data in AI 253", true },
        { fnc1 + "10AB" + fnc1 + "3", "incomplete AI", true },
        { fnc1 + "A", "incomplete AI", true },
        { fnc1 + "31", "incomplete AI", true },
        { fnc1 + "10A#", "invalid char 23", true },
        { fnc1 + "10A" + bytes({ 193 }), "don't use FNC2", true },
        { fnc1 + "10A" + bytes({ 196 }), "don't use FNC4", true },
        { fnc1 + "9999", "(99)99", false },
        { fnc1 + "7005123", "unknown AI 7005", true },
        { fnc1 + "12345", "too short data in AI 12", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string message;
        std::string text;
        // The text is copied out inside the callback because the generator lives only there; when
        // the constructor throws, it stays empty.
        const int code = codeOf(
            [&] {
                EAN128 gs1(c.data, 1, nullptr);
                text = gs1.text;
            },
            &message);
        if (c.fails) {
            EXPECT_EQ(code, 10);
            EXPECT_EQ(message, c.text);
        } else {
            EXPECT_EQ(code, 0) << message;
            EXPECT_EQ(text, c.text);
        }
    }
    // The caller's identifiers come first.
    std::map<int, GS1_128_AI> user;
    GS1_128_AI own;
    own.init();
    own.digitCount = 2;
    // Digits are stored as numbers, not as characters. Identifier 05 is unknown to the built-in
    // table, as a row above shows, so success here depends on the caller's map.
    own.digits[0] = 0;
    own.digits[1] = 5;
    // With no maximum set, the length is fixed at 3. In 051234 the element ends after 123, and the
    // 4 left over can't form an identifier.
    own.minLength = 3;
    own.dataType = 'N';
    own.registerAI(user);
    EXPECT_EQ(EAN128(fnc1 + "05123", 1, &user).text, "(05)123");
    EXPECT_EQ(codeOf([&] { EAN128(fnc1 + "051234", 1, &user); }), 10) << "fixed length 3 ends the element";
}

TEST(BarcodeModelTest, BuiltInIdentifierTable)
{
    // Guards the table as a whole: count, first and last entry, data types, and the rule that a
    // record without a maximum length is of fixed length.
    const std::vector<GS1_128_AI>& records = gs1BuiltInRecords();
    EXPECT_EQ(records.size(), 142u);
    auto number = [](const GS1_128_AI& r) {
        std::string s;
        // 255 is a placeholder in the digits, printed as n; added to '0' it would give a
        // meaningless character.
        for (int i = 0; i < r.digitCount; ++i)
            s += r.digits[i] == 255 ? 'n' : char('0' + r.digits[i]);
        return s;
    };
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(number(records.front()), "00");
    EXPECT_EQ(number(records.back()), "99");
    int wildcards = 0;
    for (const GS1_128_AI& r : records) {
        // Only the last place is examined for the placeholder.
        wildcards += r.digits[r.digitCount - 1] == 255;
        EXPECT_TRUE(r.dataType == 'N' || r.dataType == 'X') << number(r);
        EXPECT_EQ(r.isFixedLen(), r.maxLength == 0) << number(r);
        EXPECT_EQ(r.getFixedLen(), r.minLength) << number(r);
    }
    EXPECT_EQ(wildcards, 53 + 4 + 1);
    std::map<int, GS1_128_AI> map;
    for (const GS1_128_AI& r : records)
        r.registerAI(map);
    // The map is keyed by the identifier read as a number.
    EXPECT_EQ(map.at(239).minLength, 19);
    EXPECT_TRUE(map.at(8006).isFixedLen());
    EXPECT_EQ(map.at(43).maxLength, 22);
}

TEST(BarcodeSvgTest, GeometryOfModulesAndElements)
{
    // Code 128 at the defaults: the view is the modules and 20 quiet
    // modules wide, the first bar starts 3.3 mm in.
    const CODE128 abc("ABC", 1);
    const Svg svg = readSvg(written(abc, BARCODE_SVG));
    const float m = 0.33f * kPointsPerMm;
    // 68 modules and 10 quiet ones on each side make 88 modules, 29.04 mm.
    EXPECT_NEAR(svg.viewWidth, m * float(abc.elements.size() + 20), 1e-3);
    EXPECT_NEAR(svg.viewHeight, 22.86f * kPointsPerMm, 1e-3);
    ASSERT_FALSE(svg.bars.empty());
    // A bar is a stroked line whose x is its middle, so half the stroke width is taken off to
    // reach the left edge.
    EXPECT_NEAR(svg.bars[0].x - svg.bars[0].width / 2, 3.3f * kPointsPerMm, 1e-3);
    EXPECT_NEAR(svg.bars[0].width, 2 * m, 1e-4) << "the start character's first bar is two modules";
    // A find result of 0 pins the exact opening of the document, not just its presence somewhere.
    EXPECT_EQ(svg.source.find("<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" "
                              "preserveAspectRatio=\"none\" width=\""),
        0u);
    EXPECT_NE(svg.source.find("overflow=\"visible\"><g stroke=\"black\"><line x1="), std::string::npos);
    EXPECT_EQ(svg.source.find('\n'), std::string::npos);
    EXPECT_EQ(svg.source.find("<text"), std::string::npos);
    // One line per run of bar modules, each as wide as its run.
    size_t runs = 0;
    float covered = 0;
    const std::string modules = moduleString(abc);
    // A run starts at a bar module that is first or follows a space. Matching the number of lines
    // and their total width together shows that runs are merged without losing a module.
    for (size_t i = 0; i < modules.size(); ++i)
        runs += modules[i] == '1' && (i == 0 || modules[i - 1] == '0');
    for (const SvgBar& bar : svg.bars)
        covered += bar.width;
    EXPECT_EQ(svg.bars.size(), runs);
    EXPECT_NEAR(covered, m * float(std::count(modules.begin(), modules.end(), '1')), 1e-3);

    // Elements: a line per bar, adjacent bars not merged.
    ITF itf("12");
    const Svg two = readSvg(written(itf, BARCODE_SVG));
    size_t barElements = 0;
    for (const uint8_t e : itf.elements)
        barElements += e >= 2;
    EXPECT_EQ(two.bars.size(), barElements);
    EXPECT_NEAR(two.bars.back().width, 0.33f * kPointsPerMm, 1e-4) << "the stop ends in a narrow bar";
    EXPECT_NEAR(two.bars[two.bars.size() - 2].width, 0.825f * kPointsPerMm, 1e-4) << "after a wide one";

    // Other formats write nothing.
    std::ostringstream out;
    // An unknown format is answered with false and an untouched stream, not with an exception.
    EXPECT_FALSE(abc.write(out, 2, nullptr));
    EXPECT_TRUE(out.str().empty());
}

TEST(BarcodeSvgTest, SizesBeyondTheLimitsAreRefused)
{
    CODE128 code("ABC", 1);
    // The setter accepts any positive scale, so the size can be refused only when writing.
    code.setScale(1e30f);
    std::ostringstream out;
    std::string message;
    EXPECT_EQ(codeOf([&] { code.write(out, BARCODE_SVG, nullptr); }, &message), 2);
    EXPECT_EQ(message, "barcode too large");
    EXPECT_EQ(codeOf([&] { code.write(out, BARCODE_PNG, nullptr); }, &message), 2);
    CODABAR wide("A1234B", 0);
    // At this resolution a single 0.33 mm module would be about 13 million pixels wide.
    wide.setDpi(1e9f);
    EXPECT_EQ(codeOf([&] { wide.write(out, BARCODE_PNG, nullptr); }, &message), 2);
    EXPECT_EQ(message, "barcode too large");
}

TEST(BarcodePngTest, RowsAndModulePixels)
{
    const CODE128 abc("ABC", 1);
    const std::string file = written(abc, BARCODE_PNG);
    const Png png = readPng(file);
    // 0.33 mm at 384 dpi is 5 pixels, 22.86 mm 346 rows.
    EXPECT_EQ(png.width, 5u * (abc.elements.size() + 20));
    EXPECT_EQ(png.height, 346u);
    // 440 pixels take 55 bytes, and with the filter byte a row is 56.
    ASSERT_EQ(png.rows.size(), size_t(png.height) * ((png.width + 7) / 8 + 1));
    const std::string modules = moduleString(abc);
    // The quiet zone is 10 modules of 5 pixels, so module i covers the pixels from 50 + 5 * i;
    // pixel 49 must still be white.
    for (size_t i = 0; i < modules.size(); ++i)
        for (uint32_t p = 0; p < 5; ++p)
            ASSERT_EQ(png.black(uint32_t(50 + 5 * i + p)), modules[i] == '1') << i;
    EXPECT_FALSE(png.black(49));
    const size_t rowBytes = (png.width + 7) / 8 + 1;
    EXPECT_EQ(png.rows[0], 0);
    for (uint32_t y = 1; y < png.height; ++y) {
        // Filter type 2 stores the difference from the row above. All rows look alike, so only the
        // first carries pixels.
        ASSERT_EQ(png.rows[y * rowBytes], 2) << y;
        // Searches on from the first data byte of the row. The next non-zero byte must be the
        // following row's filter byte, or none after the last row; this proves that all
        // differences are zero.
        ASSERT_EQ(png.rows.find_first_not_of('\0', y * rowBytes + 1), y + 1 < png.height ? (y + 1) * rowBytes : std::string::npos);
    }
    // Further rows cost what deflate makes of a run of zeros: the
    // compressed size hardly grows with the bar height.
    CODE128 tall("ABC", 1);
    tall.setSize(KwValue(), 0, KwValue(200.0f, KW_UNIT_MM));
    const Png tallPng = readPng(written(tall, BARCODE_PNG));
    const size_t extraRows = tallPng.rows.size() - png.rows.size();
    // 200 mm is 3024 rows, 2678 more than before. At 56 bytes each that is 149968 bytes of input,
    // for which only 599 more compressed bytes are allowed.
    EXPECT_LT(tallPng.find("IDAT")->data.size(), png.find("IDAT")->data.size() + extraRows / 250);

    // Narrow and wide elements at their own pixel widths; lengths below
    // half a pixel are still one pixel.
    ITF itf("12");
    // 0.01 mm at 384 dpi is 0.15 pixels, for the module width and the height alike. The ratio of 0
    // leaves the wide width alone.
    itf.setSize(KwValue(0.01f, KW_UNIT_MM), 0, KwValue(0.01f, KW_UNIT_MM));
    itf.setQuietZone(0);
    const Png small = readPng(written(itf, BARCODE_PNG));
    EXPECT_EQ(small.height, 1u);
    // The wide width stays 0.825 mm: 12 pixels.
    size_t expected = 0;
    for (const uint8_t e : itf.elements)
        expected += (e & 1) ? 12 : 1;
    EXPECT_EQ(small.width, expected);
}

// Uses one JAN object through all text modes, changing only the mode between writes, so any
// difference in the output comes from the mode.
TEST_F(BarcodeTextTest, TextFollowsTheModeAndTheFont)
{
    JAN ean("490123456789");
    // Without a font manager no text is drawn.
    ean.setText(LinearBarcode::TEXT_AUTO, u"DejaVu Sans Mono");
    const Svg bare = readSvg(written(ean, BARCODE_SVG));
    EXPECT_TRUE(bare.texts.empty());
    EXPECT_EQ(bare.source.find("<g stroke=\"none\""), std::string::npos);
    EXPECT_NEAR(bare.viewHeight, 22.86f * kPointsPerMm, 1e-3);

    const Svg autoText = readSvg(written(ean, BARCODE_SVG, &params));
    const float m = 0.33f * kPointsPerMm;
    // A text cell is as wide as one digit, seven modules.
    const float cell = 7 * m;
    const float h = 22.86f * kPointsPerMm;
    // Automatic mode draws one text per digit, including the computed check digit; center mode
    // draws a single string.
    ASSERT_EQ(autoText.texts.size(), 13u);
    std::string shown;
    for (const SvgText& t : autoText.texts)
        shown += t.content;
    EXPECT_EQ(shown, "4901234567894");
    EXPECT_NE(autoText.source.find("font-family=\"DejaVu Sans Mono\""), std::string::npos);
    // Guard bars reach one cell below the data bars; in center mode not.
    float longest = 0;
    for (const SvgBar& bar : autoText.bars)
        longest = std::max(longest, bar.height);
    EXPECT_NEAR(longest, h + cell, 1e-3);
    EXPECT_NEAR(autoText.bars[0].height, h + cell, 1e-3);
    ean.setText(LinearBarcode::TEXT_CENTER, u"DejaVu Sans Mono");
    const Svg centred = readSvg(written(ean, BARCODE_SVG, &params));
    for (const SvgBar& bar : centred.bars)
        EXPECT_NEAR(bar.height, h, 1e-3);
    ASSERT_EQ(centred.texts.size(), 1u);
    EXPECT_EQ(centred.texts[0].content, "4901234567894");
    // 10 quiet modules plus half of the 95 put the middle at 57.5 modules.
    EXPECT_NEAR(centred.texts[0].x, 10 * m + 95 * m / 2, 1e-3);
    // The text stands below the bars and adds its font size to the height.
    EXPECT_GT(centred.texts[0].y, h);
    EXPECT_GT(centred.viewHeight, h + cell * 0.9f);
    // Justified: spread over the bars, first cell from the quiet zone.
    ean.setText(LinearBarcode::TEXT_JUSTIFY, u"DejaVu Sans Mono");
    const Svg spread = readSvg(written(ean, BARCODE_SVG, &params));
    ASSERT_EQ(spread.texts.size(), 13u);
    EXPECT_NEAR(spread.texts[0].x, 10 * m + cell / 2, 1e-3);
    // The last digit's middle lies half a cell before the end of the bars. Its tolerance is looser
    // than that of the first digit.
    EXPECT_NEAR(spread.texts[12].x, 10 * m + 95 * m - cell / 2, 0.05);

    // Code 128 text: the items separated by spaces, "&" escaped.
    CODE128 code(bytes({ '\t', 'A', '&' }), 0);
    code.setText(LinearBarcode::TEXT_CENTER, u"DejaVu Sans Mono");
    const Svg items = readSvg(written(code, BARCODE_SVG, &params));
    ASSERT_EQ(items.texts.size(), 1u);
    // The content is compared as it stands in the markup, so the escape is still visible.
    EXPECT_EQ(items.texts[0].content, "HT A &amp;");
    // Code 39 and Codabar with their check characters.
    CODE39 c39("code-39", true);
    c39.setText(LinearBarcode::TEXT_CENTER, u"DejaVu Sans Mono");
    EXPECT_EQ(readSvg(written(c39, BARCODE_SVG, &params)).texts.at(0).content, "*CODE-39P*");
    CODABAR nw7("a1234b", 1);
    nw7.setText(LinearBarcode::TEXT_CENTER, u"DejaVu Sans Mono");
    // Lower-case start and stop letters are drawn in upper case, and the check digit 4 stands
    // before the stop.
    EXPECT_EQ(readSvg(written(nw7, BARCODE_SVG, &params)).texts.at(0).content, "A12344B");
    EAN128 gs1(bytes({ 198 }) + "10AB", 1, nullptr);
    gs1.setText(LinearBarcode::TEXT_CENTER, u"DejaVu Sans Mono");
    EXPECT_EQ(readSvg(written(gs1, BARCODE_SVG, &params)).texts.at(0).content, "(10)AB");

    // Quotes have to be escaped as well, since a bare one would end the attribute value.
    EXPECT_EQ(attributeText(u"A&B <\"x\">"), "A&amp;B &lt;&quot;x&quot;&gt;");
}

TEST_F(BarcodeTextTest, AutoModeDigitsStandUnderTheirModules)
{
    // Each inner digit is centred over its seven modules; the outer digits
    // of EAN-13, UPC-A and UPC-E stand 0.75 cell beyond the guard bars.
    const float m = 0.33f * kPointsPerMm;
    const float c = 7 * m;
    const float x0 = 10 * m;
    const struct {
        const char* what;
        std::function<LinearBarcode1*()> make;
        // Three guard modules and half a digit give 3 + 3.5 = 6.5, then steps of 7. After the
        // centre guard EAN-13 resumes at 50 + 3.5 = 53.5. UPC-A starts at 13.5, because modules 3
        // to 9 belong to the first digit, which is printed outside.
        std::vector<float> centres; // in modules from the symbol's start; NaN: outside
        // These are in points from the symbol's start, not in modules.
        float firstOutside, lastOutside; // NaN: none
    } cases[] = {
        { "EAN-13", [] { return new JAN("490123456789"); },
            { NAN, 6.5f, 13.5f, 20.5f, 27.5f, 34.5f, 41.5f, 53.5f, 60.5f, 67.5f, 74.5f, 81.5f, 88.5f }, -0.75f * c,
            NAN },
        { "EAN-8", [] { return new JAN("1234567"); },
            { 6.5f, 13.5f, 20.5f, 27.5f, 39.5f, 46.5f, 53.5f, 60.5f }, NAN, NAN },
        { "UPC-A", [] { return new UPC("01234567890"); },
            { NAN, 13.5f, 20.5f, 27.5f, 34.5f, 41.5f, 53.5f, 60.5f, 67.5f, 74.5f, 81.5f, NAN }, -0.75f * c,
            95 * m + 0.75f * c },
        { "UPC-E", [] { return new UPC("0012345"); },
            { NAN, 6.5f, 13.5f, 20.5f, 27.5f, 34.5f, 41.5f, NAN }, -0.75f * c, 51 * m + 0.75f * c },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Takes ownership of the object that make allocated.
        std::unique_ptr<LinearBarcode1> code(k.make());
        code->setText(LinearBarcode::TEXT_AUTO, u"DejaVu Sans Mono");
        const Svg svg = readSvg(written(*code, BARCODE_SVG, &params));
        // Stops the case on a wrong count, because the loop indexes texts by the positions in
        // centres.
        ASSERT_EQ(svg.texts.size(), k.centres.size());
        for (size_t i = 0; i < k.centres.size(); ++i) {
            // NaN never equals itself, so isnan is needed to recognise the marker.
            if (!std::isnan(k.centres[i])) {
                EXPECT_NEAR(svg.texts[i].x, x0 + k.centres[i] * m, 1e-3) << i;
            }
        }
        if (!std::isnan(k.firstOutside)) {
            EXPECT_NEAR(svg.texts.front().x, x0 + k.firstOutside, 1e-3);
        }
        if (!std::isnan(k.lastOutside)) {
            EXPECT_NEAR(svg.texts.back().x, x0 + k.lastOutside, 1e-3);
        }
    }
}
