// The postal codes: bar lists, refusals, SVG and PNG geometry, and the bars
// against zint's (`zint --dump`) and the standards' figures in zint's test
// tables.

#include "Barcode.h"
#include "BarcodeTestSupport.h"
#include "SharedData.h"
#include "ToolRun.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>

using namespace RynGraphicBarcode;
using namespace BarcodeTest;

namespace {

// Converts the inch and millimetre sizes of the postal codes into the points in which the SVG is
// drawn.
constexpr float kPointsPerInch = 72.0f;

using PostalMaker = std::function<std::unique_ptr<CustomerBarcode>(const std::string&)>;

// A constructor cannot be stored in a std::function, so this stands in for it, and the instances
// for the four classes share one signature returning the base class.
template <typename T>
std::unique_ptr<CustomerBarcode> makePostal(const std::string& data)
{
    return std::make_unique<T>(data);
}

// Gives 0 when the symbol could be built, which the tables use as the mark for accepted data. The
// symbol itself is dropped at once. Exceptions of other types pass through and fail the test.
int32_t refusal(const PostalMaker& make, const std::string& data)
{
    try {
        make(data);
    } catch (const BarcodeError& e) {
        return e.code;
    }
    return 0;
}

// The bars as zint dumps them: one row per band from the top (three for
// four-state codes, two for POSTNET), a bar at every other column.
std::vector<std::string> bandRows(const CustomerBarcode& code)
{
    // At least one bar is required, as 2 * n - 1 would wrap around for n = 0.
    const size_t n = code.bars.size();
    // A height-modulated code has only full and short bars, which two bands tell apart. The
    // four-state kinds need a band above and one below the tracker.
    const int rows = code.isHeightModulated() ? 2 : 3;
    std::vector<std::string> out(size_t(rows), std::string(2 * n - 1, '0'));
    for (size_t i = 0; i < n; ++i) {
        const uint8_t k = code.bars[i];
        // A short bar is neither of these kinds, so in a two-row code it leaves the top band empty
        // and shows only in the row below.
        const bool top = k == CustomerBarcode::FULL || k == CustomerBarcode::ASCENDER;
        out[0][2 * i] = top ? '1' : '0';
        // Set for every kind: in three rows this is the tracker's band, in two rows the lower part
        // that short and full bars share.
        out[1][2 * i] = '1';
        if (rows == 3)
            out[2][2 * i] = k == CustomerBarcode::FULL || k == CustomerBarcode::DESCENDER ? '1' : '0';
    }
    return out;
}

// Puts the bands one after another, top first, without a separator. The module rows of the
// standards' tables are strung together in the same order.
std::string joined(const std::vector<std::string>& rows)
{
    std::string all;
    for (const std::string& r : rows)
        all += r;
    return all;
}

// zint's dump: one line of hexadecimal per row, bits of the last digit
// beyond the width unused.
std::vector<std::string> dumpRows(const std::string& dump, size_t width)
{
    // Lines that yield no bits are left out, so they do not count as bands. As an example of the
    // cut, 65 bars take 129 columns, which fill 33 digits or 132 bits, and the last 3 are dropped.
    std::vector<std::string> rows;
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line)) {
        const std::string bits = hexBits(line);
        if (!bits.empty())
            rows.push_back(bits.substr(0, width));
    }
    return rows;
}

} // namespace

TEST(BarcodePostalTest, DataAndRefusals)
{
    const PostalMaker jp = makePostal<JPCBC>;
    const PostalMaker imb = makePostal<IMBC>;
    const PostalMaker rm = makePostal<RM4SCC>;
    const PostalMaker pn = makePostal<POSTNET>;
    const struct {
        const char* what;
        // A reference to one of the four makers above, which have to stay alive as long as the
        // table does.
        const PostalMaker& make;
        std::string data;
        int32_t code; // 0: accepted
        // The counts follow from the structure. JPCBC has 2 start bars, 20 characters and a check
        // character of 3 bars each and 2 stop bars, 2 + 63 + 2 = 67, and stays at 67 with letters
        // because the field is filled up to 20. RM4SCC with 8 characters has 1 + 32 + 4 + 1 = 38,
        // and POSTNET with 9 digits 1 + 10 * 5 + 1 = 52.
        size_t bars; // when accepted
    } cases[] = {
        { "JPCBC seven digits: 20 characters, check, start and stop", jp, "1234567", 0, 67 },
        { "JPCBC letters add two characters each", jp, "1234567ABC", 0, 67 },
        { "JPCBC lower case as upper", jp, "1234567abc", 0, 67 },
        { "JPCBC empty", jp, "", 1, 0 },
        { "JPCBC six digits", jp, "123456", 10, 0 },
        { "JPCBC a letter among the first seven", jp, "12345AB", 10, 0 },
        { "JPCBC another character", jp, "1234567*", 10, 0 },
        { "IMBC 20 digits", imb, "01234567094987654321", 0, 65 },
        { "IMBC 25 digits", imb, "0123456709498765432101234", 0, 65 },
        { "IMBC 29 digits", imb, "01234567094987654321012345678", 0, 65 },
        { "IMBC 31 digits", imb, "0123456709498765432101234567891", 0, 65 },
        { "IMBC 21 digits", imb, "012345670949876543210", 11, 0 },
        { "IMBC a letter", imb, "0123456709498765432A", 10, 0 },
        { "IMBC second digit above 4", imb, "05234567094987654321", 10, 0 },
        { "IMBC second digit 4", imb, "04234567094987654321", 0, 65 },
        { "RM4SCC: start, four bars a character, check, stop", rm, "BX11LT1A", 0, 38 },
        { "RM4SCC lower case", rm, "bx11lt1a", 0, 38 },
        { "RM4SCC a hyphen", rm, "BX-11", 10, 0 },
        { "RM4SCC past the data limit", rm, std::string(4097, 'A'), 2, 0 },
        { "POSTNET 5 digits: frame, 6 digits of 5 bars, frame", pn, "12345", 0, 32 },
        { "POSTNET 9 digits", pn, "123456789", 0, 52 },
        { "POSTNET 11 digits", pn, "12345678901", 0, 62 },
        { "POSTNET 4 digits", pn, "1234", 11, 0 },
        { "POSTNET a letter", pn, "1234A", 10, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Acceptance is checked first, and the bars are counted on a second symbol built from the
        // same data. Should data expected to pass be refused, that second construction throws and
        // ends the test.
        EXPECT_EQ(refusal(c.make, c.data), c.code);
        if (c.code == 0) {
            EXPECT_EQ(c.make(c.data)->bars.size(), c.bars);
        }
    }
    // Upper and lower case give the same bars.
    EXPECT_EQ(JPCBC("1234567abc").bars, JPCBC("1234567ABC").bars);
    EXPECT_EQ(RM4SCC("bx11lt1a").bars, RM4SCC("BX11LT1A").bars);
    // POSTNET 12345: check digit 5 (01010), then the frame bar.
    const POSTNET postnet("12345");
    // The six bars are the five of the check digit and the closing frame. 1+2+3+4+5 = 15 needs 5
    // to reach a multiple of ten, and 01010 reads short, full, short, full, short with kind 5 for
    // short and 1 for full.
    const std::vector<uint8_t> tail(postnet.bars.end() - 6, postnet.bars.end());
    EXPECT_EQ(tail, (std::vector<uint8_t> { 5, 1, 5, 1, 5, 1 }));
}

TEST(BarcodePostalTest, SvgGeometry)
{
    // POSTNET has no margins: the first line at half a bar width, short
    // bars from 0.075 in to 0.125 in below the top.
    const std::string svg = written(POSTNET("12345"), BARCODE_SVG);
    const std::vector<SvgLine> lines = svgLines(svg);
    ASSERT_EQ(lines.size(), 32u);
    // The lines are stroked, so x1 is the middle of a bar: with a width of 0.02 in, the first
    // bar's left edge then falls on 0.
    EXPECT_FLOAT_EQ(lines[0].x1, 0.01f * kPointsPerInch);
    EXPECT_FLOAT_EQ(lines[0].y1, 0);
    EXPECT_FLOAT_EQ(lines[0].y2, 0.125f * kPointsPerInch);
    // The first digit 1 is 00011: its first bar is short.
    EXPECT_NEAR(lines[1].y1, 0.075f * kPointsPerInch, 1e-3);
    EXPECT_NEAR(lines[1].y2, 0.125f * kPointsPerInch, 1e-3);
    // The stroke is 0.02 in * 72 = 1.44. The width of the view box is 31 pitches of 0.0416 in and
    // one bar width, 1.3096 in or 94.2912 points, and its height is the full bar, 0.125 in or 9
    // points.
    EXPECT_NE(svg.find("<g stroke-width=\"1.44\" stroke=\"black\">"), std::string::npos) << svg;
    EXPECT_NE(svg.find("viewBox=\"0 0 94.2912 9\""), std::string::npos) << svg;

    // Four-state: tracker in the middle third, ascender from the top to the
    // tracker's bottom, descender from the tracker's top to the bottom.
    const JPCBC jp("1234567");
    const std::vector<SvgLine> bars = svgLines(written(jp, BARCODE_SVG));
    ASSERT_EQ(bars.size(), 67u);
    // The four-state sizes are in millimetres, so this gives the points in one of them.
    const float mmPt = kPointsPerInch / 25.4f;
    for (size_t i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE(i);
        const float top = 2 * mmPt;
        // Indexed by the kind of bar: 1 full, 2 ascender, 3 descender, 4 tracker. Entry 0 only
        // fills the place of a number that is not a kind. The offsets come from three bands of 1.2
        // mm below a margin of 2 mm.
        const float expect[5][2] = { { 0, 0 }, { top, top + 3.6f * mmPt }, { top, top + 2.4f * mmPt },
            { top + 1.2f * mmPt, top + 3.6f * mmPt }, { top + 1.2f * mmPt, top + 2.4f * mmPt } };
        // 2 mm of margin and 0.3 mm, half of a 0.6 mm bar, lead to the middle of the first bar;
        // from there the pitch is 1.2 mm.
        EXPECT_NEAR(bars[i].x1, (2 + 0.3f + 1.2f * float(i)) * mmPt, 1e-3);
        EXPECT_NEAR(bars[i].y1, expect[jp.bars[i]][0], 1e-3);
        EXPECT_NEAR(bars[i].y2, expect[jp.bars[i]][1], 1e-3);
    }
}

TEST(BarcodePostalTest, PngGeometry)
{
    // JPCBC at 384 dpi: bars 9 pixels at a pitch of 18, bands of 18 rows,
    // margins of 31 pixels: 1259 by 116.
    const JPCBC jp("1234567");
    const Png png = readPng(written(jp, BARCODE_PNG));
    // Width: 66 pitches of 18 and a last bar of 9 make 1197, and two margins of 31 bring it to
    // 1259. Height: three bands of 18 make 54, and with the margins 116.
    ASSERT_EQ(png.width, 1259u);
    ASSERT_EQ(png.height, 116u);
    // At one bit per pixel, 1259 pixels fill 158 bytes, and the filter byte that starts a PNG row
    // makes it 159.
    const size_t rowBytes = (png.width + 7) / 8 + 1;
    ASSERT_EQ(png.rows.size(), rowBytes * png.height);
    auto black = [&](uint32_t x, uint32_t y) {
        // A 0 bit is black, and the leftmost pixel is the highest bit of its byte. Pixel 31 is in
        // the fourth data byte, 1 + 31 / 8 = 4 from the row's start, with a shift of 7 - 31 % 8 =
        // 0.
        return !((uint8_t(png.rows[y * rowBytes + 1 + x / 8]) >> (7 - x % 8)) & 1);
    };
    // Filter type 0 leaves the bytes of a row as they are. With any other type black() would read
    // differences instead of pixels, so the checks below depend on this one.
    for (uint32_t y = 0; y < png.height; ++y)
        EXPECT_EQ(png.rows[y * rowBytes], 0) << "filter byte of row " << y;
    const uint32_t bandTop[3] = { 31, 49, 67 };
    for (size_t i = 0; i < jp.bars.size(); ++i) {
        const uint8_t k = jp.bars[i];
        const bool draws[3] = { k == 1 || k == 2, true, k == 1 || k == 3 };
        const uint32_t x = 31 + uint32_t(i) * 18;
        for (int b = 0; b < 3; ++b) {
            SCOPED_TRACE(testing::Message() << "bar " << i << " band " << b);
            // Two opposite corners of the 9 by 18 cell are probed, then the first pixel to its
            // right. A bar that is a pixel too narrow, too wide or shifted is caught without
            // reading the whole picture.
            EXPECT_EQ(black(x, bandTop[b]), draws[b]);
            EXPECT_EQ(black(x + 8, bandTop[b] + 17), draws[b]);
            EXPECT_FALSE(black(x + 9, bandTop[b]));
        }
    }
    // Rows 30 and 85 are the last above and the first below the three bands, which cover 31 to 84.
    EXPECT_FALSE(black(31, 30));
    EXPECT_FALSE(black(31, 85));

    // A tracker or short bar taller than the full bar is refused, in both
    // formats.
    JPCBC tall("1234567");
    // Called outside codeOf(), so sizes that contradict each other have to be accepted here. The
    // refusal is expected from write(), when the symbol is drawn.
    tall.setBarSize(KwValue(1.0f, KwCommonNS::KW_UNIT_MM), KwValue(2.0f, KwCommonNS::KW_UNIT_MM), KwValue(),
        KwValue());
    POSTNET shortTall("12345");
    shortTall.setBarSize(KwValue(1.0f, KwCommonNS::KW_UNIT_MM), KwValue(2.0f, KwCommonNS::KW_UNIT_MM), KwValue(),
        KwValue());
    for (const int format : { BARCODE_SVG, BARCODE_PNG }) {
        std::ostringstream out;
        // The two families report different codes, 15 for the tracker of a four-state code and 14
        // for the short bar of POSTNET.
        EXPECT_EQ(codeOf([&] { tall.write(out, format, nullptr); }), 15);
        EXPECT_EQ(codeOf([&] { shortTall.write(out, format, nullptr); }), 14);
    }
    std::ostringstream out;
    // An output format it does not take is answered with false, not with an exception, and nothing
    // may have reached the stream by then.
    EXPECT_FALSE(jp.write(out, 2, nullptr));
    EXPECT_TRUE(out.str().empty());
}

TEST(BarcodePostalTest, BarsEqualZints)
{
    if (!haveTool("zint"))
        GTEST_SKIP() << "zint is needed (tools/install-deps)";
    const PostalMaker jp = makePostal<JPCBC>;
    const PostalMaker imb = makePostal<IMBC>;
    const PostalMaker rm = makePostal<RM4SCC>;
    const PostalMaker pn = makePostal<POSTNET>;
    const struct {
        const PostalMaker& make;
        const char* data;
        // zint wants a hyphen between the first 20 digits of the Intelligent Mail data and the
        // rest, while IMBC takes one run of digits and splits it by length. 94 followed by nines
        // is the largest 20-digit value accepted, since the second digit may not exceed 4.
        const char* zint;
    } cases[] = {
        { pn, "12345", "-b POSTNET -d 12345" },
        { pn, "123456789", "-b POSTNET -d 123456789" },
        { rm, "BX11LT1A", "-b RM4SCC -d BX11LT1A" },
        { rm, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", "-b RM4SCC -d 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ" },
        { jp, "1234567", "-b JAPANPOST -d 1234567" },
        { jp, "1234567ABCDEF", "-b JAPANPOST -d 1234567ABCDEF" },
        { jp, "1234567-UVWXYZ", "-b JAPANPOST -d 1234567-UVWXYZ" },
        { imb, "01234567094987654321", "-b USPS_IMAIL -d 01234567094987654321" },
        { imb, "0123456709498765432101234", "-b USPS_IMAIL -d 01234567094987654321-01234" },
        { imb, "01234567094987654321012345678", "-b USPS_IMAIL -d 01234567094987654321-012345678" },
        { imb, "0123456709498765432101234567891", "-b USPS_IMAIL -d 01234567094987654321-01234567891" },
        { imb, "94999999999999999999", "-b USPS_IMAIL -d 94999999999999999999" },
        { imb, "0049999999999999999999999999999", "-b USPS_IMAIL -d 00499999999999999999-99999999999" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        const std::unique_ptr<CustomerBarcode> code = c.make(c.data);
        const std::vector<std::string> ours = bandRows(*code);
        const ToolRun dump = runTool("zint", std::string(c.zint) + " --dump");
        ASSERT_EQ(dump.exitCode, 0) << dump.output;
        // Our own width, 2n - 1 columns, tells dumpRows() where the padding of zint's last digit
        // begins.
        EXPECT_EQ(joined(dumpRows(dump.output, ours[0].size())), joined(ours));
    }
}

TEST(BarcodePostalTest, BarsOfTheStandardsFigures)
{
    const std::filesystem::path folder = OylTest::sharedDataDir() / "barcode" / "zint-tests";
    if (!std::filesystem::is_directory(folder))
        GTEST_SKIP() << "the shared barcode data are not beside the tree";
    // A row of the encoding tables: symbology (absent in the Intelligent
    // Mail file), data, return value, rows, width, comment, module rows.
    const std::regex row("\\{ (?:BARCODE_(\\w+), )?\"([^\"]*)\", 0, \\d+, \\d+, \"[^\"]*\",((?:\\s*\"[01]+\")+)\\s*\\}");
    const std::regex moduleRow("\"([01]+)\"");
    const struct {
        const char* file;
        size_t least;
    } files[] = { { "test_postal.c", 10 }, { "test_imail.c", 1 } };
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        const std::string source = readFile((folder / f.file).string());
        const size_t begin = source.find("static void test_encode(");
        ASSERT_NE(begin, std::string::npos);
        // Without a following function the search gives npos, and substr then takes everything to
        // the end of the file.
        const std::string table = source.substr(begin, source.find("\nstatic void ", begin + 10) - begin);
        size_t compared = 0;
        for (auto it = std::sregex_iterator(table.begin(), table.end(), row); it != std::sregex_iterator(); ++it) {
            const std::string symbology = (*it)[1].matched ? std::string((*it)[1]) : std::string("USPS_IMAIL");
            std::string data = (*it)[2];
            // A named copy, because the iterators below point into the string while they run and a
            // temporary would be gone by then.
            const std::string rowsText = (*it)[3];
            std::unique_ptr<CustomerBarcode> code;
            try {
                if (symbology == "POSTNET")
                    code = std::make_unique<POSTNET>(data);
                else if (symbology == "RM4SCC")
                    code = std::make_unique<RM4SCC>(data);
                else if (symbology == "JAPANPOST")
                    code = std::make_unique<JPCBC>(data);
                else if (symbology == "USPS_IMAIL") {
                    // The tables write the hyphen that zint needs, which IMBC would refuse as a
                    // character that is not a digit.
                    data.erase(std::remove(data.begin(), data.end(), '-'), data.end());
                    code = std::make_unique<IMBC>(data);
                }
            } catch (const BarcodeError&) {
                // Data zint reads another way (hyphens, other lengths).
            }
            if (!code)
                continue;
            ++compared;
            std::string expected;
            for (auto m = std::sregex_iterator(rowsText.begin(), rowsText.end(), moduleRow);
                 m != std::sregex_iterator(); ++m)
                expected += (*m)[1];
            // The symbology and data are printed on failure, as the trace names only the file.
            EXPECT_EQ(joined(bandRows(*code)), expected) << symbology << " " << data;
        }
        // Fails when too few rows were recognised or accepted, which the loop alone would let pass
        // unnoticed.
        EXPECT_GE(compared, f.least);
    }
}
