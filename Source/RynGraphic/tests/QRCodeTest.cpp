// The QR and Micro QR encoder and its writers: mode choice, segmentation,
// version and level choice, refusals, the SVG rectangles and the PNG
// pixels, and the modules against zint's (`zint --dump`) and against the
// ISO 18004 figures of zint's test tables.

#include "QRCode.h"

#include "Barcode.h"
#include "BarcodeTestSupport.h"
#include "ScratchDir.h"
#include "SharedData.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

using namespace RynGraphicQR;
using BarcodeTest::codeOf;
using BarcodeTest::hexBits;
using RynGraphicBarcode::BarcodeError;

namespace {

// Passed for the level as well as for the mask, and it asks the encoder to choose. No other
// negative mask is accepted: the refusals below expect code 7 for -2.
constexpr int kAuto = -1;

// 0 asks for an automatic version. Numbers outside 1 to 40 are passed on unchanged, so that the
// encoder itself has to refuse them; 41 and -1 both fit an int8_t.
QRVersion qr(int n)
{
    return QRVersion { int8_t(n), false };
}

// Micro QR versions are stored negated: micro(2) is number -2 with the flag set. For micro(0) the
// number is 0 just as for qr(0), and only the flag tells automatic Micro QR from automatic QR.
QRVersion micro(int m)
{
    return QRVersion { int8_t(-m), true };
}

// The size is passed beside the pointer, so a zero byte inside the data counts as data and does
// not end it. A refusal leaves the constructor as a BarcodeError and is not caught here: the
// refusal tests need it to pass through.
std::unique_ptr<QRSymbol> encoded(const std::string& data, QRVersion v, int level = kAuto, int modes = ALLOW_ALL,
    int mask = kAuto)
{
    return std::make_unique<QRSymbol>(reinterpret_cast<const uint8_t*>(data.data()), int32_t(data.size()), v, level,
        modes, mask);
}

// The same where the data must be taken: a refusal is a failure.
std::unique_ptr<QRSymbol> accepted(const std::string& data, QRVersion v, int level, int mask)
{
    try {
        return encoded(data, v, level, ALLOW_ALL, mask);
    } catch (const BarcodeError& e) {
        // ADD_FAILURE marks the test as failed but lets it go on, so the callers get a null
        // pointer and must test it before they compare modules. The remaining cases still run.
        ADD_FAILURE() << "refused with code " << e.code << ": " << data;
    }
    return nullptr;
}

// One character for each module, row after row from the top, so module (x, y) stands at y * size +
// x. The expected strings are joined from rows in the same order, which lets a plain string
// comparison check a whole symbol.
std::string matrixBits(const QRMatrix& m)
{
    std::string bits;
    for (int y = 0; y < m.size(); ++y)
        for (int x = 0; x < m.size(); ++x)
            bits += m.dark(x, y) ? '1' : '0';
    return bits;
}

// The mode is used as an index into "NABK", so the enumerators must stay 0 to 3 in the order
// numeric, alphanumeric, byte, Kanji. The count is in bytes, also for Kanji: two characters of two
// bytes each give "K4 ". Each segment ends with a space, the last one too.
std::string modeString(const QRCode& code)
{
    std::string s;
    for (const QRCode::Record& r : code.records)
        s += std::string(1, "NABK"[r.mode]) + std::to_string(r.count) + " ";
    return s;
}

// zint's dump as one string of the symbol's rows.
std::string zintMatrix(const std::string& arguments, int size)
{
    const ToolRun dump = runTool("zint", arguments + " --dump");
    // EXPECT and not ASSERT, since the fatal form returns without a value and does not compile in
    // a function that returns a string.
    EXPECT_EQ(dump.exitCode, 0) << dump.output;
    std::istringstream lines(dump.output);
    std::string line;
    std::string all;
    // Each hex digit stands for four modules, so a row whose width is no multiple of four ends in
    // padding bits. 21 modules need six digits, which is 24 bits, and the last three are cut off
    // here.
    while (std::getline(lines, line))
        if (!line.empty())
            all += hexBits(line).substr(0, size_t(size));
    return all;
}

} // namespace

// Segmentation has to weigh the header of a further segment against the bits it saves. In version
// 1, N11 A1 takes 51 + 19 = 70 bits where one alphanumeric segment of twelve takes 79, so the
// split wins. For 123A the split takes 24 + 19 = 43 bits against 35, so the digits stay in the
// alphanumeric segment.
TEST(QRCodeTest, ModesVersionsAndLevels)
{
    const struct {
        const char* what;
        std::string data;
        QRVersion version;
        // With kAuto the smallest version is found first and then the highest level that still
        // fits it, which is why short data come out at level H. A given level is kept and the
        // version grows instead: 42 digits exceed the 34 of version 2-H and go to version 3.
        int level;
        int modes;
        int chosenVersion; // negated for Micro QR
        int chosenLevel;
        const char* segments;
    } cases[] = {
        { "eight digits: version 1-H numeric", "01234567", qr(0), kAuto, ALLOW_ALL, 1, LEVEL_H, "N8 " },
        { "eleven digits and a letter", "12345678901A", qr(1), LEVEL_L, ALLOW_ALL, 1, LEVEL_L, "N11 A1 " },
        { "three digits and a letter: one alphanumeric segment", "123A", qr(1), kAuto, ALLOW_ALL, 1, LEVEL_H, "A4 " },
        { "a zero byte needs byte mode", std::string("A\0B", 3), qr(0), kAuto, ALLOW_ALL, 1, LEVEL_H, "B3 " },
        { "digits with numeric not allowed", "12345", qr(0), kAuto, ALLOW_ALPHANUMERIC, 1, LEVEL_H, "A5 " },
        { "Kanji with Kanji allowed", "\x8a\xbf\x8e\x9a", qr(0), kAuto, ALLOW_ALL, 1, LEVEL_H, "K4 " },
        { "Kanji bytes without Kanji mode", "\x8a\xbf\x8e\x9a", qr(0), kAuto, ALLOW_BYTE, 1, LEVEL_H, "B4 " },
        { "Micro QR five digits: M1", "12345", micro(0), kAuto, ALLOW_ALL, -1, LEVEL_L, "N5 " },
        { "Micro QR letters: M2", "ABC", micro(0), kAuto, ALLOW_ALL, -2, LEVEL_M, "A3 " },
        { "Micro QR bytes: M3", "abc", micro(0), kAuto, ALLOW_ALL, -3, LEVEL_M, "B3 " },
        { "a larger version at the requested level", std::string(42, '7'), qr(0), LEVEL_H, ALLOW_ALL, 3, LEVEL_H,
            "N42 " },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto symbol = encoded(c.data, c.version, c.level, c.modes);
        const QRCode& code = symbol->code();
        EXPECT_EQ(code.version.number, c.chosenVersion);
        EXPECT_EQ(code.level, c.chosenLevel);
        EXPECT_EQ(modeString(code), c.segments);
        // The mask was requested as kAuto, so the symbol must report the mask it settled on and
        // not the -1 it was given.
        EXPECT_GE(code.mask, 0);
    }
}

// The codes tell the causes apart, and near cases differ on purpose. Level H in Micro QR is code 2
// when the version is automatic, as no version can be found, but code 6 when M2 is fixed. A letter
// is code 5 where the allowed modes exclude it, but code 4 where the fixed version M1 lacks the
// mode.
TEST(QRCodeTest, Refusals)
{
    // Each row is meant to break one rule only, so that the expected code does not depend on which
    // check runs first. 18 digits are one more than version 1-H holds. 5000 digits would still fit
    // the 7089 of version 40-L, so that refusal comes from the encoder's own limit on the data.
    const struct {
        const char* what;
        std::string data;
        QRVersion version;
        int level;
        int modes;
        int mask;
        int code;
    } cases[] = {
        { "empty data", "", qr(0), kAuto, ALLOW_ALL, kAuto, 1 },
        { "version 41", "1", qr(41), kAuto, ALLOW_ALL, kAuto, 4 },
        { "version -1 of QR", "1", qr(-1), kAuto, ALLOW_ALL, kAuto, 4 },
        { "M5", "1", micro(5), kAuto, ALLOW_ALL, kAuto, 4 },
        { "a letter with numeric only", "12A", qr(0), kAuto, ALLOW_NUMERIC, kAuto, 5 },
        { "Micro QR level H, version automatic", "1", micro(0), LEVEL_H, ALLOW_ALL, kAuto, 2 },
        { "Micro QR level H, version M2", "1", micro(2), LEVEL_H, ALLOW_ALL, kAuto, 6 },
        { "M1 at level M", "1", micro(1), LEVEL_M, ALLOW_ALL, kAuto, 6 },
        { "M1 with a letter", "A", micro(1), kAuto, ALLOW_ALL, kAuto, 4 },
        { "M2 with a byte", "a", micro(2), kAuto, ALLOW_ALL, kAuto, 4 },
        { "mask 8 for QR", "1", qr(0), kAuto, ALLOW_ALL, 8, 7 },
        { "mask 4 for Micro QR", "1", micro(0), kAuto, ALLOW_ALL, 4, 7 },
        { "mask -2", "1", qr(0), kAuto, ALLOW_ALL, -2, 7 },
        { "too long for version 1-H", std::string(18, '1'), qr(1), LEVEL_H, ALLOW_ALL, kAuto, 2 },
        { "too long for every version", std::string(3000, 'a'), qr(0), LEVEL_L, ALLOW_ALL, kAuto, 2 },
        { "over the data limit", std::string(5000, '1'), qr(0), kAuto, ALLOW_ALL, kAuto, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(codeOf([&] { encoded(c.data, c.version, c.level, c.modes, c.mask); }), c.code);
    }
    // The largest byte message of version 40-L fits: 2953 bytes.
    EXPECT_EQ(encoded(std::string(2953, 'a'), qr(0), LEVEL_L)->code().version.number, 40);
}

// The choice is checked from outside: each mask is forced in turn, the finished symbols are
// scored, and the automatic symbol must agree with the best of them. Data, version and level have
// to be the same in all these calls, or the scores are not comparable.
TEST(QRCodeTest, MaskChoice)
{
    // Automatic: the lowest penalty wins, ties to the lower mask.
    const auto symbol = encoded("HELLO WORLD", qr(1), LEVEL_Q);
    int best = -1;
    int bestPenalty = 0;
    for (int m = 0; m < 8; ++m) {
        const auto given = encoded("HELLO WORLD", qr(1), LEVEL_Q, ALLOW_ALL, m);
        const int p = given->matrix().penalty();
        // The strict comparison keeps the earlier mask when two penalties are equal, which is the
        // rule for ties. The test for best < 0 lets mask 0 in whatever its penalty is.
        if (best < 0 || p < bestPenalty) {
            best = m;
            bestPenalty = p;
        }
    }
    EXPECT_EQ(symbol->code().mask, best);
    // The reported number alone would not show that the modules were drawn with that mask, so the
    // whole matrix is compared as well.
    EXPECT_EQ(matrixBits(symbol->matrix()), matrixBits(encoded("HELLO WORLD", qr(1), LEVEL_Q, ALLOW_ALL, best)->matrix()));
    // Micro QR: the highest edge score.
    const auto m2 = encoded("12345", micro(2), LEVEL_L);
    // Here a higher score is better, the reverse of the QR penalty, and there are four masks
    // instead of eight. Only the score is compared, so the test does not fix which mask wins a
    // tie.
    for (int m = 0; m < 4; ++m)
        EXPECT_LE(encoded("12345", micro(2), LEVEL_L, ALLOW_ALL, m)->matrix().microScore(), m2->matrix().microScore());
}

TEST(QRCodeTest, SvgWriter)
{
    // The mask is fixed, so the picture does not depend on the mask choice tested above.
    const auto v1 = encoded("01234567", qr(1), LEVEL_M, ALLOW_ALL, 2);
    std::ostringstream out;
    EXPECT_TRUE(writeQRSvg(out, v1->matrix(), KwCommonNS::KwValue(1.0f, KwCommonNS::KW_UNIT_NUMBER), 0));
    // The regex iterators below point into this string, so it must be a named copy that lives as
    // long as they do; a temporary from out.str() would be gone before the loop body runs.
    const std::string svg = out.str();
    // 21 modules and a quiet zone of 4 on both sides make 29. The view box starts at -4, so module
    // (0, 0) lies at the origin and the rectangles can use module coordinates directly.
    EXPECT_NE(svg.find("width=\"29\" height=\"29\" viewBox=\"-4 -4 29 29\">"), std::string::npos) << svg;
    EXPECT_NE(svg.find("<rect x=\"-4\" y=\"-4\" width=\"29\" height=\"29\" fill=\"white\"/><g fill=\"black\">"),
        std::string::npos);
    // The rectangles cover exactly the dark modules.
    std::vector<int> cover(21 * 21, 0);
    // The white background does not match: its x and y are negative, which \d+ does not take, and
    // a fill attribute stands before its closing slash. Only the rectangles of dark modules are
    // left.
    const std::regex rect("<rect x=\"(\\d+)\" y=\"(\\d+)\" width=\"(\\d+)\" height=\"(\\d+)\"/>");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rect); it != std::sregex_iterator(); ++it)
        for (int y = std::stoi((*it)[2]); y < std::stoi((*it)[2]) + std::stoi((*it)[4]); ++y)
            for (int x = std::stoi((*it)[1]); x < std::stoi((*it)[1]) + std::stoi((*it)[3]); ++x)
                cover[size_t(y * 21 + x)] = 1;
    // Both directions count: a dark module that no rectangle covers fails, and so does a light one
    // that is covered. ASSERT stops at the first wrong module instead of reporting up to 441 of
    // them.
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x)
            ASSERT_EQ(cover[size_t(y * 21 + x)], v1->matrix().dark(x, y) ? 1 : 0) << x << "," << y;

    // M1 at 0.5 mm: 15 modules with the quiet zone, 7.5 mm.
    const auto m1 = encoded("12345", micro(1));
    std::ostringstream microOut;
    writeQRSvg(microOut, m1->matrix(), KwCommonNS::KwValue(0.5f, KwCommonNS::KW_UNIT_MM), 0);
    // M1 has 11 modules and its quiet zone is 2 on each side. The unit goes only into width and
    // height; the view box stays in modules whatever the scale is.
    EXPECT_NE(microOut.str().find("width=\"7.5mm\" height=\"7.5mm\" viewBox=\"-2 -2 15 15\""), std::string::npos)
        << microOut.str();

    // A solid 3 by 3 block is one rectangle; an L two, the larger first.
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> dark;
        const char* rects;
    } shapes[] = {
        { "block", { { 2, 2 }, { 3, 2 }, { 4, 2 }, { 2, 3 }, { 3, 3 }, { 4, 3 }, { 2, 4 }, { 3, 4 }, { 4, 4 } },
            "<rect x=\"2\" y=\"2\" width=\"3\" height=\"3\"/>" },
        { "L", { { 2, 2 }, { 2, 3 }, { 2, 4 }, { 3, 4 }, { 4, 4 } },
            "<rect x=\"2\" y=\"2\" width=\"1\" height=\"3\"/><rect x=\"3\" y=\"4\" width=\"2\" height=\"1\"/>" },
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.what);
        QRMatrix blank(qr(1));
        // Clears whatever the constructor put in, so that the modules of the shape are the only
        // dark ones and the expected text is complete.
        std::fill(blank.modules.begin(), blank.modules.end(), 0);
        for (const auto& [x, y] : shape.dark)
            blank.at(x, y) = QRMatrix::DARK;
        std::ostringstream shapeOut;
        writeQRSvg(shapeOut, blank, KwCommonNS::KwValue(1.0f, KwCommonNS::KW_UNIT_NUMBER), 0);
        const std::string text = shapeOut.str();
        // 16 is the length of the opening group tag. The 10 taken off below are the closing tags
        // of the group and of the svg element, so the comparison also fails if anything else, even
        // a line break, is written there.
        const size_t group = text.find("<g fill=\"black\">") + 16;
        EXPECT_EQ(text.substr(group, text.size() - group - 10), shape.rects);
    }
}

TEST(QRCodeTest, PngWriter)
{
    const auto v1 = encoded("01234567", qr(1), LEVEL_M, ALLOW_ALL, 2);
    for (const float scale : { 1.0f, 3.0f, 0.5f }) {
        SCOPED_TRACE(scale);
        std::ostringstream out;
        EXPECT_TRUE(writeQRPng(out, v1->matrix(), KwCommonNS::KwValue(scale, KwCommonNS::KW_UNIT_NUMBER), 0));
        const BarcodeTest::Png png = BarcodeTest::readPng(out.str());
        // Pixels for each module. A scale below 1 still gives one pixel, so 0.5 yields the same 29
        // by 29 picture as 1, while 3 yields 87 by 87.
        const uint32_t m = scale >= 1 ? uint32_t(scale) : 1;
        ASSERT_EQ(png.width, 29 * m);
        ASSERT_EQ(png.height, 29 * m);
        EXPECT_EQ(png.find("pHYs"), nullptr) << "no resolution, no pHYs";
        ASSERT_NE(png.find("tEXt"), nullptr);
        // A tEXt chunk separates keyword and text by a zero byte. The length 9 is given so that
        // this byte is part of the expected string, which would otherwise end before it.
        EXPECT_EQ(png.find("tEXt")->data.substr(0, 9), std::string("Software\0", 9));
        // Eight pixels to a byte, rounded up, and one filter byte in front of each row: 29 pixels
        // take 4 + 1 = 5 bytes, 87 take 11 + 1 = 12.
        const size_t rowBytes = (png.width + 7) / 8 + 1;
        for (uint32_t y = 0; y < png.height; ++y)
            for (uint32_t x = 0; x < png.width; ++x) {
                // The leftmost pixel is the highest bit, and a set bit is white, hence the
                // negation. The 1 added to the index steps over the filter byte. Pixel 10 is in
                // the second pixel byte, shifted right by 5.
                const bool black = !((uint8_t(png.rows[y * rowBytes + 1 + x / 8]) >> (7 - x % 8)) & 1);
                // Division first, then the quiet zone: at scale 3 pixel 11 gives 3 - 4 = -1, still
                // quiet zone, and pixel 12 gives module 0. The cast comes before the subtraction
                // because an unsigned value would wrap instead of going negative.
                const int mx = int(x / m) - 4;
                const int my = int(y / m) - 4;
                // The bounds are tested first, so dark() is never asked about a module outside the
                // matrix; the quiet zone is simply expected to be white.
                const bool expect = mx >= 0 && my >= 0 && mx < 21 && my < 21 && v1->matrix().dark(mx, my);
                ASSERT_EQ(black, expect) << x << "," << y;
            }
    }
    std::ostringstream out;
    writeQRPng(out, v1->matrix(), KwCommonNS::KwValue(1.0f, KwCommonNS::KW_UNIT_NUMBER), 300);
    EXPECT_NE(BarcodeTest::readPng(out.str()).find("pHYs"), nullptr);
    // A scale whose bitmap passes the limit is refused as a scale.
    EXPECT_EQ(codeOf([&] {
        std::ostringstream big;
        writeQRPng(big, v1->matrix(), KwCommonNS::KwValue(100000.0f, KwCommonNS::KW_UNIT_NUMBER), 0);
    }),
        9);
}

TEST(QRCodeTest, ModulesEqualZints)
{
    if (!haveTool("zint"))
        GTEST_SKIP() << "zint is needed (tools/install-deps)";
    // The fields on the left and the zint arguments must describe the same symbol: --secure counts
    // the levels L, M, Q, H from 1, and the mask is always given, so that a different mask choice
    // cannot show up as a difference in modules.
    const struct {
        std::string data;
        QRVersion version;
        int level;
        int mask;
        std::string zint;
    } cases[] = {
        { "01234567", qr(1), LEVEL_M, 2, "-b QRCODE --secure=2 --vers=1 --mask=2 -d 01234567" },
        { "HELLO WORLD", qr(1), LEVEL_Q, 6, "-b QRCODE --secure=3 --vers=1 --mask=6 -d 'HELLO WORLD'" },
        { "hello, world", qr(2), LEVEL_H, 0, "-b QRCODE --secure=4 --vers=2 --mask=0 -d 'hello, world'" },
        { std::string(150, '9'), qr(7), LEVEL_Q, 5, "-b QRCODE --secure=3 --vers=7 --mask=5 -d " + std::string(150, '9') },
        { std::string(600, 'x'), qr(22), LEVEL_M, 3, "-b QRCODE --secure=2 --vers=22 --mask=3 -d " + std::string(600, 'x') },
        { std::string(1500, 'Z'), qr(40), LEVEL_H, 7, "-b QRCODE --secure=4 --vers=40 --mask=7 -d " + std::string(1500, 'Z') },
        { "12345", micro(1), LEVEL_L, 1, "-b MICROQR --vers=1 --mask=1 -d 12345" },
        { "ABCDE", micro(2), LEVEL_M, 2, "-b MICROQR --secure=2 --vers=2 --mask=2 -d ABCDE" },
        { "abcd", micro(3), LEVEL_L, 3, "-b MICROQR --secure=1 --vers=3 --mask=3 -d abcd" },
        { "012345678901234567", micro(3), LEVEL_M, 0, "-b MICROQR --secure=2 --vers=3 --mask=0 -d 012345678901234567" },
        { "MICRO QR CODE", micro(4), LEVEL_Q, 1, "-b MICROQR --secure=3 --vers=4 --mask=1 -d 'MICRO QR CODE'" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zint);
        const auto symbol = accepted(c.data, c.version, c.level, c.mask);
        if (symbol) {
            // The rows of the dump are cut to the size of our own symbol. If zint chose another
            // size, the strings differ and the case fails.
            EXPECT_EQ(matrixBits(symbol->matrix()), zintMatrix(c.zint, symbol->matrix().size()));
        }
    }
}

TEST(QRCodeTest, ModulesOfTheStandardsFigures)
{
    // Rows of zint's QR and Micro QR tables with a level, an explicit mask
    // and data of one mode throughout, so that no segmentation can differ.
    const std::filesystem::path file = OylTest::sharedDataDir() / "barcode" / "zint-tests" / "test_qr.c";
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "the shared barcode data are not beside the tree";
    const std::string source = readFile(file);
    // Cuts out one test function, up to the start of the next one. The search begins past the
    // start of the function's own heading, and if none follows, the huge length lets substr run to
    // the end of the source. An unknown name gives an empty string, in which no row matches.
    auto tableOf = [&](const char* name) {
        const size_t begin = source.find(name);
        return begin == std::string::npos ? std::string()
                                          : source.substr(begin, source.find("\nstatic void ", begin + 10) - begin);
    };
    // Digits are alphanumeric characters too, so a mix of both could be split in more than one way
    // and is turned away: "ABC" and "123" pass, "A1" does not. "hello world" fails as well,
    // because the space is alphanumeric and the letters are not. An empty string would pass
    // all_of, which is why the callers test for it first.
    auto singleMode = [](const std::string& d) {
        auto all = [&](auto&& pred) { return std::all_of(d.begin(), d.end(), pred); };
        const std::string others = " $%*+-./:";
        return all([](char c) { return c >= '0' && c <= '9'; })
            || all([&](char c) { return (c >= 'A' && c <= 'Z') || others.find(c) != std::string::npos; })
            || all([&](char c) {
                   return c > 0x20 && c < 0x7F && !(c >= '0' && c <= '9') && !(c >= 'A' && c <= 'Z')
                       && others.find(c) == std::string::npos;
               });
    };
    const std::regex moduleRow("\"([01]+)\"");
    // Counts the rows that were really compared, over both tables, for the check at the end.
    size_t compared = 0;
    {
        const std::string table = tableOf("static void test_qr_encode(");
        // Two patterns for one kind of row, with the mask digit in brackets or without. The groups
        // must keep the same numbers in both, since the loop reads them alike: level, version,
        // mask, data, rows. Data with a backslash do not match, so the captured text is the data
        // itself and needs no unescaping.
        const std::regex row("\\{ BARCODE_QRCODE, (?:UNICODE|DATA)_MODE, -1, (\\d), (-?\\d+), \\((\\d)\\) << 8, \\{ 0, 0, "
                             "\"\" \\}, \"([^\"\\\\]*)\", -1, 0, \\d+, \\d+, \\d, \\d, \"[^\"]*\",((?:\\s*\"[01]+\")+)");
        const std::regex plain("\\{ BARCODE_QRCODE, (?:UNICODE|DATA)_MODE, -1, (\\d), (-?\\d+), (\\d) << 8, \\{ 0, 0, "
                               "\"\" \\}, \"([^\"\\\\]*)\", -1, 0, \\d+, \\d+, \\d, \\d, \"[^\"]*\",((?:\\s*\"[01]+\")+)");
        for (const std::regex* r : { &row, &plain })
            for (auto it = std::sregex_iterator(table.begin(), table.end(), *r); it != std::sregex_iterator(); ++it) {
                const std::string data = (*it)[4];
                if (data.empty() || !singleMode(data))
                    continue;
                const int level = std::stoi((*it)[1]) - 1;
                const int version = std::stoi((*it)[2]);
                // The table holds the mask plus one, so 3 means mask 2. The level above is shifted
                // in the same way.
                const int mask = std::stoi((*it)[3]) - 1;
                std::string expected;
                // Group 5 is the whole run of quoted rows. It is kept in a variable because the
                // inner iterators point into it.
                const std::string rows = (*it)[5];
                for (auto m = std::sregex_iterator(rows.begin(), rows.end(), moduleRow); m != std::sregex_iterator(); ++m)
                    expected += (*m)[1];
                // A version of -1 in the table becomes 0, automatic, and then the version chosen
                // here must also match the one in the figure.
                const auto symbol = accepted(data, qr(version > 0 ? version : 0), level, mask);
                ++compared;
                if (symbol) {
                    EXPECT_EQ(matrixBits(symbol->matrix()), expected) << data;
                }
            }
    }
    {
        const std::string table = tableOf("static void test_microqr_encode(");
        const std::regex row("\\{ (?:UNICODE|DATA)_MODE, (\\d), (-?\\d+), (-1|\\d << 8), \"([^\"\\\\]*)\", 0, \\d+, "
                             "\\d+, \\d, \"[^\"]*\",((?:\\s*\"[01]+\")+)");
        for (auto it = std::sregex_iterator(table.begin(), table.end(), row); it != std::sregex_iterator(); ++it) {
            const std::string data = (*it)[4];
            const std::string maskText = (*it)[3];
            // Our mask choice is this system's own: only explicit masks.
            if (data.empty() || !singleMode(data) || maskText == "-1")
                continue;
            const int level = std::stoi((*it)[1]) - 1;
            const int version = std::stoi((*it)[2]);
            // stoi stops at the space, so "3 << 8" is read as 3 and gives mask 2.
            const int mask = std::stoi(maskText) - 1;
            if (mask > 3)
                continue; // zint's own handling of a mask Micro QR lacks
            std::string expected;
            const std::string rows = (*it)[5];
            for (auto m = std::sregex_iterator(rows.begin(), rows.end(), moduleRow); m != std::sregex_iterator(); ++m)
                expected += (*m)[1];
            const auto symbol = accepted(data, micro(version > 0 ? version : 0), level, mask);
            ++compared;
            if (symbol) {
                EXPECT_EQ(matrixBits(symbol->matrix()), expected) << data;
            }
        }
    }
    // If the patterns stopped matching the source, both loops would run zero times and the test
    // would pass without comparing anything. This lower limit turns that into a failure.
    EXPECT_GE(compared, 3u);
}
