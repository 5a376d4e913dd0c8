// The barcode request: type spellings, options, defaults and their
// refusals with the exact message, and the shared barcode cases' error
// rows.

#include <RynGraphic/RYNParameters.h>
#include <RynGraphic/RyGraphicImage.h>
#include <RynGraphic/RyGraphicLoader.h>
#include <RynGraphic/RyGraphicType.h>

#include "ScratchDir.h"
#include "SharedData.h"

#include <KwCommon/KwError.h>

#include <gtest/gtest.h>

#include <fstream>

using KwCommonNS::KwError;
using KwCommonNS::KwPtr;
using RynGraphic::RyGraphicImage;
using RynGraphic::RyGraphicLoader;

namespace {

// What a request gave: the error code and message, or the graphic's
// kind and size (in pixels for a PNG, in points for an SVG).
struct Outcome {
    // Stays 0 unless an error was caught, and 0 is what the tables use for success. After an error
    // the graphic's fields below keep their zeros.
    int32_t code = 0;
    std::string message;
    int32_t type = 0;
    int width = 0;
    int height = 0;
    float points[2] = {};
};

// Turns either ending of a request into a value, so that one loop can compare successes and
// refusals. Only KwError is caught; an exception of another type ends the test that called.
Outcome request(RyGraphicLoader& loader, const std::string& uri, const RynGraphic::RYNParameters* params = nullptr)
{
    Outcome o;
    try {
        // The URIs are written as UTF-8 bytes, some of them with Kanji or a euro sign, and have to
        // be converted before the loader sees them.
        const KwPtr<RyGraphicImage> image = loader.makeBarcode(icu::UnicodeString::fromUTF8(uri), params);
        o.type = image->getGraphicType();
        o.width = image->getPixelX();
        o.height = image->getPixelY();
        // Filled for PNGs too, but compared only for SVG, where pixels are not the measure used
        // here.
        o.points[0] = image->getLengthX(0, KwCommonNS::KW_UNIT_PT);
        o.points[1] = image->getLengthY(0, KwCommonNS::KW_UNIT_PT);
    } catch (const KwError& e) {
        o.code = e.getErrorCode();
        e.getRawMessage().toUTF8String(o.message);
        // Checked at each refusal that passes through here: a barcode error must not claim a
        // source or a line, since a request has neither.
        EXPECT_EQ(e.getLineNumber(), -1);
        EXPECT_TRUE(e.getSource().isEmpty());
    }
    return o;
}

// The width of a case that answers an SVG drawing (of a size greater than
// 0) rather than a PNG.
constexpr int kSvg = -1;

KwPtr<RyGraphicLoader> newLoader()
{
    return KwCommonNS::makeKw<RyGraphicLoader>(nullptr, 0xFFFFFFFFu);
}

} // namespace

TEST(BarcodeRequestTest, TypesOptionsAndDefaults)
{
    // One loader answers all the requests of the table, so the rows also show that a refusal does
    // not keep it from serving the next request.
    auto loader = newLoader();
    // Ends before the comma, so that a row can add its options and then the data.
    const std::string ean = "data:application/x-barcode;type=ean";
    const struct {
        const char* what;
        std::string uri;
        // Three codes are told apart: 0x4A14 for a missing type, 0x4A15 for an unknown one and
        // 0x4A16 for options or data that cannot be used. The last one's message names the type as
        // the request spelt it.
        int32_t code; // 0: a PNG of width by height
        // Compared in full, so a changed wording fails here. Where an option is at fault, the text
        // repeats its value as it was given, unit included: 1mm, 50%, -1pt.
        const char* message;
        // Pixels for a PNG. QR version 1 has 21 modules and 4 more on either side, 29, and at
        // scale 3 this gives 87; version 2 has 25 + 8 = 33. An EAN-13 takes 95 * 5 = 475 and 100
        // for the quiet zones, 575. With w=0.5mm and qz=0 a module becomes 8 pixels, and 95 * 8 =
        // 760.
        int width;
        // For POSTNET at dpi=100 the full bar of 0.125 in is 12.5 pixels and becomes 13. Its width
        // comes from 31 pitches of 4 pixels and a bar of 2, 126.
        int height;
    } cases[] = {
        { "QR in capitals, PNG by default: 21 + 8 modules", "data:application/x-barcode;type=QR,01234567", 0, "", 29, 29 },
        { "Micro-QR with a hyphen: M1", "data:application/x-barcode;type=Micro-QR,12345", 0, "", 15, 15 },
        { "QR at scale 3", "data:application/x-barcode;type=qr;scale=3,01234567", 0, "", 87, 87 },
        { "QR at a given version", "data:application/x-barcode;type=qr;ver=2,1", 0, "", 33, 33 },
        { "ecl auto", "data:application/x-barcode;type=qr;ecl=auto,1", 0, "", 29, 29 },
        { "ecl empty", "data:application/x-barcode;type=qr;ecl=,1", 0, "", 29, 29 },
        { "enc nk: numeric and Kanji only", "data:application/x-barcode;type=qr;enc=nk,123", 0, "", 29, 29 },
        { "Kanji through Shift JIS", "data:application/x-barcode;type=qr;enc=k,\xe6\xbc\xa2\xe5\xad\x97", 0, "", 29, 29 },
        { "Kanji Shift JIS lacks: the character set without Kanji",
            "data:application/x-barcode;type=qr;enc=kb,\xe6\xbc\xa2\xc3\xa9", 0, "", 29, 29 },
        { "base64 bytes unchanged", "data:application/x-barcode;type=qr;base64,AAEC", 0, "", 29, 29 },
        { "QR as SVG at 0.5mm", "data:application/x-barcode;type=qr;out=svg;scale=0.5mm,1", 0, "", kSvg, 0 },
        { "linear codes default to SVG", ean + ",490123456789", 0, "", kSvg, 0 },
        { "postal codes default to SVG", "data:application/x-barcode;type=postnet,12345", 0, "", kSvg, 0 },
        { "EAN-13 PNG: 95 modules of 5 pixels and the quiet zones", ean + ";out=png,490123456789", 0, "", 575, 346 },
        { "w 0 keeps the default", ean + ";out=png;w=0,490123456789", 0, "", 575, 346 },
        { "w in mm", ean + ";out=png;w=0.5mm;qz=0,490123456789", 0, "", 760, 346 },
        { "GS1-128 spelt with a hyphen", "data:application/x-barcode;type=GS1-128;out=png;base64,xjAxMDk1MDExMDE1MzAwMDM=", 0,
            "", 1210, 346 },
        { "JPCBC PNG", "data:application/x-barcode;type=jpcbc;out=png,1234567", 0, "", 1259, 116 },
        { "POSTNET with a short bar height", "data:application/x-barcode;type=postnet;out=png;h=0.1in;dpi=100,12345", 0,
            "", 126, 13 },
        { "a type of a space", "data:application/x-barcode;type= ,123", 0x4A14, "Missing barcode type.", 0, 0 },
        { "no type", "data:application/x-barcode,123", 0x4A14, "Missing barcode type.", 0, 0 },
        { "unsupported", "data:application/x-barcode;type=Aztec,1", 0x4A15, "Unsupported barcode type: Aztec.", 0, 0 },
        { "out before the unsupported type", "data:application/x-barcode;type=aztec;out=gif,1", 0x4A16,
            "Barcode generation error: aztec: invalid output type: gif.", 0, 0 },
        { "ver 41", "data:application/x-barcode;type=qr;ver=41,1", 0x4A16, "Barcode generation error: qr: invalid version: 41.",
            0, 0 },
        { "ver 5 for Micro QR", "data:application/x-barcode;type=microqr;ver=5,1", 0x4A16,
            "Barcode generation error: microqr: invalid version: 5.", 0, 0 },
        { "ver -1", "data:application/x-barcode;type=qr;ver=-1,1", 0x4A16, "Barcode generation error: qr: invalid version: -1.",
            0, 0 },
        { "ver 257", "data:application/x-barcode;type=qr;ver=257,1", 0x4A16,
            "Barcode generation error: qr: invalid version: 257.", 0, 0 },
        { "ecl of two letters", "data:application/x-barcode;type=qr;ecl=lm,1", 0x4A16,
            "Barcode generation error: qr: invalid error correction level: lm.", 0, 0 },
        { "ecl x", "data:application/x-barcode;type=qr;ecl=X,1", 0x4A16,
            "Barcode generation error: qr: invalid error correction level: X.", 0, 0 },
        { "enc with another letter", "data:application/x-barcode;type=qr;enc=nz,1", 0x4A16,
            "Barcode generation error: qr: invalid encoding: nz.", 0, 0 },
        { "a letter with numeric only", "data:application/x-barcode;type=qr;enc=n,A", 0x4A16,
            "Barcode generation error: qr: invalid encoding: n.", 0, 0 },
        { "mpr 8", "data:application/x-barcode;type=qr;mpr=8,1", 0x4A16,
            "Barcode generation error: qr: invalid mask pattern reference: 8.", 0, 0 },
        { "PNG scale 0.5", "data:application/x-barcode;type=qr;scale=0.5,1", 0x4A16,
            "Barcode generation error: qr: invalid scale: 0.5.", 0, 0 },
        { "PNG scale as a length", "data:application/x-barcode;type=qr;scale=1mm,1", 0x4A16,
            "Barcode generation error: qr: invalid scale: 1mm.", 0, 0 },
        { "SVG scale as a percentage", "data:application/x-barcode;type=qr;out=svg;scale=50%,1", 0x4A16,
            "Barcode generation error: qr: invalid scale: 50%.", 0, 0 },
        { "scale not a number", "data:application/x-barcode;type=qr;scale=big,1", 0x4A16,
            "Barcode generation error: qr: invalid scale: big.", 0, 0 },
        { "a PNG past the bitmap limit", "data:application/x-barcode;type=qr;scale=100000,1", 0x4A16,
            "Barcode generation error: qr: invalid scale: 100000.", 0, 0 },
        { "QR out gif", "data:application/x-barcode;type=qr;out=gif,1", 0x4A16,
            "Barcode generation error: qr: invalid output type: gif.", 0, 0 },
        { "linear out gif", ean + ";out=gif,490123456789", 0x4A16, "Barcode generation error: ean: invalid output type: gif.",
            0, 0 },
        { "w 3", ean + ";w=3,490123456789", 0x4A16, "Barcode generation error: ean: invalid w length: 3.", 0, 0 },
        { "w negative", ean + ";w=-1mm,490123456789", 0x4A16, "Barcode generation error: ean: invalid w length: -1mm.", 0,
            0 },
        { "w in em", ean + ";w=1em,490123456789", 0x4A16, "Barcode generation error: ean: invalid w length: 1em.", 0, 0 },
        { "h as a percentage", ean + ";h=5%,490123456789", 0x4A16, "Barcode generation error: ean: invalid h length: 5%.", 0,
            0 },
        { "postal l", "data:application/x-barcode;type=rm4scc;l=2,A", 0x4A16,
            "Barcode generation error: rm4scc: invalid l length: 2.", 0, 0 },
        { "postal vsp", "data:application/x-barcode;type=rm4scc;vsp=-1pt,A", 0x4A16,
            "Barcode generation error: rm4scc: invalid vsp length: -1pt.", 0, 0 },
        { "a tracker taller than the full bar", "data:application/x-barcode;type=rm4scc;out=png;t=6mm,A", 0x4A16,
            "Barcode generation error: rm4scc: invalid t length: 6mm.", 0, 0 },
        { "a short bar taller than the full bar", "data:application/x-barcode;type=postnet;out=png;h=1in,12345", 0x4A16,
            "Barcode generation error: postnet: invalid h length: 1in.", 0, 0 },
        { "text right", ean + ";text=right,490123456789", 0x4A16, "Barcode generation error: ean: invalid text form: right.",
            0, 0 },
        { "cd for Code 39", "data:application/x-barcode;type=code39;cd=m42,ABC", 0x4A16,
            "Barcode generation error: code39: invalid check digit: m42.", 0, 0 },
        { "cd for Codabar", "data:application/x-barcode;type=codabar;cd=m43,A1B", 0x4A16,
            "Barcode generation error: codabar: invalid check digit: m43.", 0, 0 },
        { "start code d", "data:application/x-barcode;type=code128;code=d,1", 0x4A16,
            "Barcode generation error: code128: invalid start code: d.", 0, 0 },
        { "a character Latin-1 lacks", ean + ",4901\xe2\x82\xac", 0x4A16,
            "Barcode generation error: ean: invalid source code: character U+20AC cannot be written in ISO-8859-1.", 0, 0 },
        { "a character the charset lacks", "data:application/x-barcode;type=qr;enc=b;charset=ISO-8859-1,\xe2\x82\xac", 0x4A16,
            "Barcode generation error: qr: invalid source code: character U+20AC cannot be written in ISO-8859-1.", 0, 0 },
        { "an unknown charset", "data:application/x-barcode;type=qr;charset=no-such-set,\xc3\xa9", 0x4A16,
            "Barcode generation error: qr: invalid source code: unknown character set no-such-set.", 0, 0 },
        { "empty data", "data:application/x-barcode;type=qr,", 0x4A16, "Barcode generation error: qr: empty source code.", 0,
            0 },
        { "data past the limit", "data:application/x-barcode;type=code128;out=png," + std::string(5000, 'A'), 0x4A16,
            "Barcode generation error: code128: too long source code.", 0, 0 },
        { "base64 that is none", "data:application/x-barcode;type=qr;base64,@@@@", 0x4A16,
            "Barcode generation error: qr: invalid source code: the data is not base64.", 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = request(*loader, c.uri);
        // On a mismatch the message is printed as well, which shows why a request that should have
        // succeeded was refused.
        EXPECT_EQ(o.code, c.code) << o.message;
        // For successful rows the expected text is empty, so this also makes sure that no message
        // was left behind.
        if (c.message) {
            EXPECT_EQ(o.message, c.message);
        }
        // An SVG is only required to have a size. Rows with an error code enter neither branch, as
        // there is no graphic to measure.
        if (c.code == 0 && c.width == kSvg) {
            EXPECT_EQ(o.type, RynGraphic::RYGRAPHIC_SVG);
            // Strictly greater than 0, because 0 is also what an Outcome holds when nothing was
            // filled in.
            EXPECT_GT(o.points[0], 0);
            EXPECT_GT(o.points[1], 0);
        } else if (c.code == 0) {
            EXPECT_EQ(o.type, RynGraphic::RYGRAPHIC_PNG);
            EXPECT_EQ(o.width, c.width);
            EXPECT_EQ(o.height, c.height);
        }
    }
}

TEST(BarcodeRequestTest, TheSharedCasesErrorRows)
{
    const std::filesystem::path file = OylTest::sharedDataDir() / "barcode" / "cases.tsv";
    // The shared data may be absent, and then the test is skipped rather than failed.
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "the shared barcode data are not beside the tree";
    auto loader = newLoader();
    std::ifstream in(file);
    std::string line;
    size_t rows = 0;
    while (std::getline(in, line)) {
        // Passes over blank lines, comments and the row of column titles. rfind with position 0
        // can match only at the start of the line, so it works as a test for a prefix.
        if (line.empty() || line[0] == '#' || line.rfind("request\t", 0) == 0)
            continue;
        const std::vector<std::string> f = OylTest::SharedDataDetail::tabFields(line);
        // The fields are read by index below, so a line with fewer than two has to stop the test
        // here, and the line is printed to help find it.
        ASSERT_GE(f.size(), 2u) << line;
        // Rows with another kind of result are left alone and not counted.
        if (f[1].rfind("error ", 0) != 0)
            continue;
        // The prefix "error " is 6 characters long, so the code starts at 6 and ends at the next
        // space. For "error 18966 Some text" that space is at 11, the code is substr(6, 5) =
        // 18966, which is 0x4A16, and the message starts at 12. The code is read as decimal.
        const size_t space = f[1].find(' ', 6);
        const int32_t code = std::stoi(f[1].substr(6, space - 6));
        const std::string message = f[1].substr(space + 1);
        SCOPED_TRACE(f[0]);
        // The first column holds the request without its scheme, so it is added here.
        const Outcome o = request(*loader, "data:" + f[0]);
        EXPECT_EQ(o.code, code);
        EXPECT_EQ(o.message, message);
        ++rows;
    }
    // A minimum, so that an emptied or reformatted case file cannot pass by giving the loop
    // nothing to compare.
    EXPECT_GE(rows, 20u);
}
