// Type 1 fonts known by their Windows PFM metrics file: the file's tables,
// their corrections and failures, and the font object's widths, kerning
// and codes with and without a program.
#include "SfntTestSupport.h"
#include "Type1TestSupport.h"

#include "FS_FontKinds.h"
#include "type1/FS_Type1AFM.h"
#include "type1/FS_Type1PFM.h"
#include "type1/T1_GlyphTables.h"
#include "type1/T1_PfmReader.h"

#include <KwCommon/KwError.h>
#include <KwCommon/KwMemStream.h>
#include <KwCommon/KwUri.h>
#include <KwFontService/FS_FontService.h>
#include <KwFontService/FS_NewTextMetricEx.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace KwFontService_NS;
namespace fs = std::filesystem;

namespace {

// A small PFM file: header, extension, extended metrics, the three names
// (or, in the layout some writers use, the face name after the device
// name and the PostScript name at the driver-information offset), a width
// table and kerning pairs. Offsets 0 leave a table out.
struct PfmBuilder {
    // The header carries these two codes as given, while the number of entries in widths is set
    // apart from them. A test that changes the range must therefore keep enough widths for it; the
    // defaults agree, since 255 - 32 + 1 = 224.
    uint8_t firstChar = 32, lastChar = 255, charSet = 0;
    std::string postScriptName = "Helvetica";
    bool driverInfoName = false;
    bool extMetrics = true;
    uint16_t masterHeight = 1000, xHeight = 523;
    std::vector<uint16_t> widths = std::vector<uint16_t>(224, 500);
    // Left code, right code and kerning amount. The amount is cut to 16 bits when written, so -100
    // and 0xFF9C give the same bytes.
    std::vector<std::array<int, 3>> pairs;
    // When false, the offset stays 0 but the count and the pairs are still appended, so the data
    // is there and nothing points to it.
    bool kernOffset = true;

    // Stores the low byte first. It overwrites bytes that already exist, so the string must have
    // been grown to at least at + 2 before the call.
    static void put16(std::string& b, size_t at, uint32_t v)
    {
        b[at] = char(v & 0xFF);
        b[at + 1] = char((v >> 8) & 0xFF);
    }
    static void put32(std::string& b, size_t at, uint32_t v)
    {
        put16(b, at, v & 0xFFFF);
        put16(b, at + 2, v >> 16);
    }

    // Builds the file front to back. A table's offset is the size of the string just before that
    // table is appended, so each put32 of b.size() has to come ahead of its append. The fixed part
    // is filled with NULs first, which means an offset that is not written stays 0.
    std::string bytes() const
    {
        // These 147 bytes are the fixed part, so the first table after them starts at offset 147.
        // The truncation test counts on that number.
        std::string b(117 + 30, '\0');
        // Copies 14 characters without a NUL; the zero fill behind them ends the text.
        std::memcpy(&b[6], "Copyright test", 14);
        put16(b, 74, 718);
        put16(b, 76, 200);
        b[80] = 0;
        put16(b, 83, 400);
        b[85] = char(charSet);
        b[90] = char(0x21);
        put16(b, 91, 500);
        put16(b, 93, 1000);
        b[95] = char(firstChar);
        b[96] = char(lastChar);
        if (extMetrics) {
            put32(b, 119, uint32_t(b.size()));
            std::string etm(52, '\0');
            put16(etm, 6, masterHeight);
            put16(etm, 16, xHeight);
            // The pair count is written twice, here and in front of the pairs themselves.
            put16(etm, 48, uint32_t(pairs.size()));
            b += etm;
        }
        // No offset is stored for the face name. It is found because it directly follows the
        // device name's NUL.
        put32(b, 101, uint32_t(b.size()));
        if (driverInfoName) {
            // The explicit length 21 (11 + 10) keeps both embedded NULs; building from the bare
            // literal would stop after "PostScript".
            b += std::string("PostScript\0Test Face\0", 21);
            // The strings have the same order in both branches. What this branch adds is the
            // offset at 139, which points at the PostScript name.
            put32(b, 139, uint32_t(b.size()));
            b += postScriptName + '\0';
        } else {
            b += std::string("PostScript\0Test Face\0", 21) + postScriptName + '\0';
        }
        if (!widths.empty()) {
            put32(b, 123, uint32_t(b.size()));
            for (uint16_t w : widths) {
                b += '\0';
                b += '\0';
                put16(b, b.size() - 2, w);
            }
        }
        if (kernOffset)
            put32(b, 131, uint32_t(b.size()));
        b += std::string(2, '\0');
        put16(b, b.size() - 2, uint32_t(pairs.size()));
        for (const auto& p : pairs) {
            b += char(p[0]);
            b += char(p[1]);
            b += std::string(2, '\0');
            // Going through int16_t keeps the two's complement bits: -80 is stored as 0xFFB0.
            put16(b, b.size() - 2, uint16_t(int16_t(p[2])));
        }
        return b;
    }
};

class Type1PfmFontTest : public ::testing::Test {
protected:
    // Runs once before the suite's tests, so the font service is open before any font object is
    // made.
    static void SetUpTestSuite() { ASSERT_EQ(FontServiceOpen(nullptr), FS_NO_ERROR); }

    // Makes the font for path, parses it and, if parsing should succeed, opens it as well. The
    // checks do not stop the test, and the font is returned even when it was refused, so callers
    // that go on to use it test its pointers first. Pass error to look at what parsing left in it.
    KwCommonNS::KwPtr<FS_Type1PFM> read(const std::string& path, bool expected = true,
                                        KwCommonNS::KwError* error = nullptr)
    {
        auto font = KwCommonNS::makeKw<FS_Type1PFM>(SfntTest::fileUri(path), nullptr);
        KwCommonNS::KwError local;
        // The stream ends with this call, so whatever the font needs from the file must be taken
        // in during parsing and opening.
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(font->parseFont(error ? error : &local, &in), expected) << path;
        if (expected) {
            EXPECT_TRUE(font->openFont(error ? error : &local, 0, nullptr));
        }
        return font;
    }

    SfntTest::TempFolder temp_;
};

} // namespace

TEST(Type1PfmReaderTest, RangeCorrectionsAndTables)
{
    // Ranges that start at 0 or hold a single code are replaced by 32 to 255. The range 32 to 126
    // is kept and gives 126 - 32 + 1 = 95 widths.
    const struct {
        uint8_t first, last;
        size_t widths;
        uint8_t firstAfter, lastAfter;
    } ranges[] = { { 32, 255, 224, 32, 255 }, { 0, 255, 224, 32, 255 }, { 40, 40, 224, 32, 255 },
        { 32, 126, 95, 32, 126 } };
    for (const auto& r : ranges) {
        PfmBuilder b;
        b.firstChar = r.first;
        b.lastChar = r.last;
        // With 256 widths in the file no range runs short of data, so the number read back follows
        // from the corrected range and not from the table's length.
        b.widths.assign(256, 500);
        T1_PfmMetrics m;
        std::string failure;
        ASSERT_TRUE(readT1Pfm(b.bytes(), m, failure)) << int(r.first) << " " << failure;
        EXPECT_EQ(m.firstCode, r.firstAfter);
        EXPECT_EQ(m.lastCode, r.lastAfter);
        EXPECT_EQ(m.widths.size(), r.widths);
    }
    PfmBuilder b;
    // The second A V entry repeats a pair: the first value, -80, must stay, and three entries
    // leave two pairs. 0xFF9C must come back as the signed value -100.
    b.pairs = { { 'A', 'V', -80 }, { 'A', 'V', -5 }, { 'T', 'o', 0xFF9C } };
    T1_PfmMetrics m;
    std::string failure;
    ASSERT_TRUE(readT1Pfm(b.bytes(), m, failure));
    EXPECT_EQ(m.kernPairs.size(), 2u);
    EXPECT_EQ((m.kernPairs.at({ 'A', 'V' })), -80);
    EXPECT_EQ((m.kernPairs.at({ 'T', 'o' })), -100);
    EXPECT_EQ(m.faceName, u"Test Face");
    EXPECT_EQ(m.postScriptName, u"Helvetica");
    EXPECT_EQ(m.copyright, u"Copyright test");
    // The x-height is read as a ratio to the master height, 523 / 1000, whereas the ascent below
    // keeps its units.
    EXPECT_FLOAT_EQ(m.xHeight, 0.523f);
    EXPECT_FLOAT_EQ(m.ascent, 718);
}

TEST(Type1PfmReaderTest, DecidedCornerCases)
{
    // The PostScript name at the driver-information offset wins.
    PfmBuilder named;
    named.driverInfoName = true;
    named.postScriptName = "NimbusSans-Regular";
    // No extended metrics: no pairs, no x-height.
    PfmBuilder noEtm;
    // The pairs and their offset are still written here. What is missing is the table that holds
    // the x-height and the first pair count.
    noEtm.extMetrics = false;
    noEtm.pairs = { { 'A', 'V', -80 } };
    // A master height of 0 gives no ratio; pairs without a table offset are
    // ignored.
    PfmBuilder zero;
    zero.masterHeight = 0;
    zero.kernOffset = false;
    zero.pairs = { { 'A', 'V', -80 } };
    const struct {
        const PfmBuilder* b;
        const char16_t* postScriptName;
        float xHeight;
        size_t pairs;
    } cases[] = { { &named, u"NimbusSans-Regular", 0.523f, 0 }, { &noEtm, u"Helvetica", 0, 0 },
        { &zero, u"Helvetica", 0, 0 } };
    for (const auto& c : cases) {
        T1_PfmMetrics m;
        std::string failure;
        ASSERT_TRUE(readT1Pfm(c.b->bytes(), m, failure));
        EXPECT_EQ(m.postScriptName, c.postScriptName);
        EXPECT_FLOAT_EQ(m.xHeight, c.xHeight);
        EXPECT_EQ(m.kernPairs.size(), c.pairs);
    }
}

TEST(Type1PfmReaderTest, TruncatedFilesNameTheTable)
{
    PfmBuilder b;
    b.pairs = { { 'A', 'V', -80 } };
    // With the defaults the parts start at 147, 199, 230 and 678: 52 bytes of extended metrics, 21
    // for two names, 10 for "Helvetica" with its NUL, and 224 * 2 = 448 for the widths. A change
    // to the builder's layout or defaults has to be carried over here.
    const std::string whole = b.bytes();
    // Offsets of the parts in the builder's layout.
    const size_t etm = 147, names = etm + 52, extent = names + 21 + 10, kern = extent + 448;
    // Most sizes stop one byte before a part is complete: 146 of 147, 51 of 52, 447 of 448, and 5
    // of the 6 bytes that a count and one pair take. The names are cut right after the device
    // name, leaving nothing of the face name.
    const struct {
        size_t size;
        const char* failure;
    } cases[] = { { 0, "" }, { 116, "" }, { 146, "Extension read error" },
        { etm + 51, "Extension Text Metrics read error" },
        { names + 11, "PostScript Information read error" },
        { extent + 447, "Extent Table read error" }, { kern + 5, "Pair Kerning Table read error" } };
    for (const auto& c : cases) {
        T1_PfmMetrics m;
        // Starts with a marker so that the two cases expecting an empty text prove that the reader
        // cleared it.
        std::string failure = "unset";
        EXPECT_FALSE(readT1Pfm(whole.substr(0, c.size), m, failure)) << c.size;
        EXPECT_EQ(failure, c.failure) << c.size;
    }
    // A name cut short by the end of the file is kept.
    T1_PfmMetrics m;
    std::string failure;
    PfmBuilder bare;
    bare.widths.clear();
    std::string cut = bare.bytes();
    // Takes the file from 232 to 226 bytes, so that it ends in "Helvet" without a NUL. The kerning
    // offset, 230, then lies past the end, and reading must still succeed.
    cut.resize(cut.size() - 2 - 4); // the pair count, the NUL and "a" of "Helvetica"
    EXPECT_TRUE(readT1Pfm(cut, m, failure)) << failure;
}

TEST_F(Type1PfmFontTest, StandardFontWithoutProgramMeasuresThroughItsCodePage)
{
    PfmBuilder b;
    // All widths are 0 except the three set below, so a sum shows which entries were used. The
    // index is the code less the first code, 32.
    b.widths.assign(224, 0);
    b.widths[0xE9 - 32] = 556;
    b.widths[0x80 - 32] = 600;
    b.widths[0] = 278;
    b.pairs = { { 'A', 'V', -70 } };
    const std::string path = temp_.write("helv.pfm", b.bytes());
    auto font = read(path);
    EXPECT_EQ(font->program(), nullptr);
    ASSERT_NE(font->standardFont(), nullptr);
    EXPECT_EQ(font->getEmbedStatus(0), FS_EMBED_NO_PROGRAM);
    int missing = 0;
    // In code page 1252 these characters are 0xE9 and 0x80, so the sum is 556 + 600. A size of
    // -1000 gives the widths in font units, and -1 in missing means that every character was
    // found.
    EXPECT_FLOAT_EQ(font->getTextWidth(u"\u00E9\u20AC", -1000, false, &missing, 0), 1156);
    EXPECT_EQ(missing, -1);
    // A character outside the code page is measured with the 278 stored for code 32, and missing
    // receives its index in the text, 1.
    EXPECT_FLOAT_EQ(font->getTextWidth(u"\u00E9\u4E00", -1000, false, &missing, 0), 556 + 278);
    EXPECT_EQ(missing, 1);
    // The sign of the size does not reach the result: 556 * 12 / 1000 = 6.672.
    EXPECT_FLOAT_EQ(font->getTextWidth(u"\u00E9", -12, false, nullptr, 0), 556 * 12 / 1000.0f);
    EXPECT_FLOAT_EQ(font->getPairKerningValue('A', 'V', -1000, false, 0), -70);
    // 256 does not fit in a one-byte code and must give 0, not wrap round to some other pair.
    EXPECT_FLOAT_EQ(font->getPairKerningValue(256, 'V', -1000, false, 0), 0);
    // Without a program the codes are the code page's bytes.
    EXPECT_EQ(font->getType1CharCode('A', 0), 65);
    EXPECT_EQ(font->getType1CharCode(0x20AC, 0), 0x80);
    EXPECT_EQ(font->getType1CharCode(0x4E00, 0), 0);
    EXPECT_EQ(font->getType1CMapArray(0, 0), nullptr) << "WinAnsiEncoding names them";
    FS_NewTextMetricEx tm;
    font->getNewTextMetricEx(tm, 0);
    EXPECT_EQ(tm.getCodePageBits0(), 1u);
    EXPECT_TRUE(font->isSerifLikeFont(0) == false);

    // Another character set, another code page: l with stroke is 0xB3 there.
    PfmBuilder east = b;
    east.charSet = 238;
    east.widths[0xB3 - 32] = 222;
    auto central = read(temp_.write("east.pfm", east.bytes()));
    EXPECT_FLOAT_EQ(central->getTextWidth(u"\u0142", -1000, false, nullptr, 0), 222);
    EXPECT_EQ(central->getType1CharCode(0x0142, 0), 0xB3);
    ASSERT_NE(central->getType1CMapArray(0, 0), nullptr);
    // The list holds the one character whose code was asked for above, not the whole code page, so
    // the getType1CharCode call has to come first.
    EXPECT_EQ(*central->getType1CMapArray(0, 0), (std::vector<FS_Type1CMapEntry> { { 0xB3, "lslash" } }));

    // Without a program a name outside the standard fonts is refused.
    PfmBuilder other = b;
    other.postScriptName = "Fixture-Unknown";
    KwCommonNS::KwError error;
    read(temp_.write("other.pfm", other.bytes()), false, &error);
    // The refusal shows in parseFont's return value alone; the error object keeps code 0.
    EXPECT_EQ(error.getErrorCode(), 0);
}

TEST_F(Type1PfmFontTest, ProgramGivesWidthsAndCodes)
{
    const fs::path dir = temp_.path();
    PfmBuilder b;
    b.driverInfoName = true;
    b.postScriptName = "NimbusSans-Regular";
    b.pairs = { { 'A', 'V', -74 } };
    const std::string path = temp_.write("ns.pfm", b.bytes());
    // The program is found by its place and name: same folder, same stem as the PFM. It must be
    // there before read() runs.
    fs::rename(Type1Test::toPfb(Type1Test::urwPath("NimbusSans-Regular"), dir.string()),
        dir / "ns.pfb");
    auto font = read(path);
    ASSERT_NE(font->program(), nullptr);
    EXPECT_EQ(font->standardFont(), nullptr);
    EXPECT_EQ(font->getPostScriptName(0, 0), u"NimbusSans-Regular");
    // Widths of the program's glyphs (the URW metrics: A 667, V 667).
    EXPECT_FLOAT_EQ(font->getTextWidth(u"AV", -1000, false, nullptr, 0), 1334);
    int missing = 0;
    // With a program, the missing character adds nothing to the width, unlike the 278 it gets when
    // there is none.
    EXPECT_FLOAT_EQ(font->getTextWidth(u"A\u4E00", -1000, false, &missing, 0), 667);
    EXPECT_EQ(missing, 1);
    EXPECT_FLOAT_EQ(font->getPairKerningValue('A', 'V', -1000, false, 0), -74);
    const struct {
        int32_t unicode;
        uint16_t code;
    } codes[] = { { 'A', 65 }, { 0x4E00, 0 }, { 0x2019, 39 }, { 0x20AC, 160 } };
    // The order of the requests matters, because new codes are given out as characters are first
    // asked for. The euro is the first one here that needs a new code.
    for (const auto& c : codes)
        EXPECT_EQ(font->getType1CharCode(c.unicode, 0), c.code) << c.unicode;
    // quoteright takes its StandardEncoding code, the euro (not in
    // StandardEncoding) the first new code; the next new code skips the
    // codes StandardEncoding uses.
    const uint16_t eacute = font->getType1CharCode(0xE9, 0);
    // Together the three checks leave one possible value. StandardEncoding uses 161 to 175 and
    // leaves 176 free, so eacute must get 176.
    EXPECT_GT(eacute, 160);
    EXPECT_EQ(standardEncodingSID(uint8_t(eacute)), 0);
    for (int code = 161; code < eacute; ++code)
        EXPECT_NE(standardEncodingSID(uint8_t(code)), 0) << code;
    ASSERT_NE(font->getType1CMapArray(0, 0), nullptr);
    // Characters that kept their StandardEncoding code, such as A and quoteright, are not listed.
    EXPECT_EQ(*font->getType1CMapArray(0, 0),
        (std::vector<FS_Type1CMapEntry> { { 160, "Euro" }, { uint8_t(eacute), "eacute" } }));
    KwCommonNS::KwMemStream out;
    int l1 = 0, l2 = 0, l3 = 0;
    // A plain array without a NUL; its length is passed as the 1 in the call.
    const char used[] = { 'A' };
    EXPECT_TRUE(font->getType1EmbedFont(0, used, 1, out, l1, l2, l3, 0));
    EXPECT_GT(l2, 0);
}

TEST_F(Type1PfmFontTest, TypeIdentity)
{
    // The font is neither parsed nor opened: its type must be known from construction on. Holding
    // it by the base class also checks that the answers come from the derived class.
    KwCommonNS::KwPtr<FS_BaseFont> font = KwCommonNS::makeKw<FS_Type1PFM>(
        SfntTest::fileUri(temp_.write("h.pfm", PfmBuilder().bytes())), nullptr);
    EXPECT_EQ(font->getFontFileType(), FS_FILETYPE_PFM);
    EXPECT_TRUE(font->isA(FS_Type1::TYPE_ID));
    EXPECT_TRUE(font->isA(FS_BaseFont::TYPE_ID));
    EXPECT_FALSE(font->isA(FS_Type1AFM::TYPE_ID));
}

// PFM files as a font editor writes them (FontForge, from a URW program and
// its AFM): the widths of every character of the Windows code page and the
// kerning of the AFM; renamed Helvetica and left without a program, one is
// measured through its standard-font row; under another name it is
// refused.
TEST_F(Type1PfmFontTest, FontEditorPfmsMatchTheirAfm)
{
    if (Type1Test::run("command -v fontforge").empty())
        GTEST_SKIP() << "fontforge is not installed (fontforge-nox)";
    const std::string dir = temp_.path();
    // Writes a .pfb and, beside it, the .pfm whose path is returned. A null rename keeps the
    // font's own names.
    auto generate = [&](const std::string& base, const std::string& out, const char* rename) {
        const std::string pfb = Type1Test::toPfb(Type1Test::urwPath(base), dir);
        const std::string afm = TestFonts::fontFile(TestFonts::kUrwBase35, base + ".afm").string();
        std::string script = "Open($1); MergeKern($2); ";
        if (rename)
            script += std::string("SetFontNames(\"") + rename + "\"); ";
        script += "Generate($3, \"\", 0x02)";
        int status = 0;
        Type1Test::run("fontforge -lang=ff -c '" + script + "' '" + pfb + "' '" + afm + "' '" + dir + "/"
                + out + ".pfb' 2>/dev/null",
            &status);
        // ASSERT_EQ can't be used here, since it needs a function returning void and this lambda
        // returns the path.
        EXPECT_EQ(status, 0) << base;
        return dir + "/" + out + ".pfm";
    };
    // Collects 95 + 27 + 95 = 217 characters. Code 0x7F, the five codes that the page leaves
    // undefined between 0x80 and 0x9F, and the no-break space 0xA0 are left out.
    std::u16string cp1252;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        cp1252 += c;
    cp1252 += u"\u20AC\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u017D\u2018\u2019\u201C"
              u"\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u017E\u0178";
    for (char16_t c = 0xA1; c <= 0xFF; ++c)
        cp1252 += c;
    // FontForge writes the first 512 pairs by code (the URW fonts have more):
    // lefts from A to L are all there.
    const char16_t lefts[] = u"AFL";
    const char16_t rights[] = u"AVTWYoaey.,'";
    for (const char* base : { "NimbusRoman-Regular", "NimbusSans-Bold", "NimbusMonoPS-Regular" }) {
        SCOPED_TRACE(base);
        auto pfm = read(generate(base, base, nullptr));
        ASSERT_NE(pfm->program(), nullptr);
        KwCommonNS::KwError error;
        auto afm = KwCommonNS::makeKw<FS_Type1AFM>(
            SfntTest::fileUri(TestFonts::fontFile(TestFonts::kUrwBase35, std::string(base) + ".afm").string()), nullptr);
        std::ifstream in(TestFonts::fontFile(TestFonts::kUrwBase35, std::string(base) + ".afm"));
        ASSERT_TRUE(afm->parseFont(&error, &in));
        ASSERT_TRUE(afm->openFont(&error, 0, nullptr));
        EXPECT_EQ(pfm->getPostScriptName(0, 0), afm->getPostScriptName(0, 0));
        // Measuring one character at a time lets a failure name the character that differs.
        for (char16_t c : cp1252) {
            const UnicodeString one(c);
            EXPECT_FLOAT_EQ(pfm->getTextWidth(one, -1000, false, nullptr, 0),
                afm->getTextWidth(one, -1000, false, nullptr, 0))
                << "U+" << std::hex << int(c);
        }
        // The string_view stops before the array's closing NUL, which a loop over the array itself
        // would take as one more character.
        for (char16_t left : std::u16string_view(lefts)) {
            for (char16_t right : std::u16string_view(rights)) {
                EXPECT_FLOAT_EQ(pfm->getPairKerningValue(left, right, -1000, false, 0),
                    afm->getPairKerningValue(left, right, -1000, false, 0))
                    << char(left) << char(right);
            }
        }
    }
    // Without a program beside it: the standard font's name is accepted,
    // another one refused.
    const std::string helvetica = generate("NimbusSans-Regular", "helv", "Helvetica");
    // Must come before read(), which would otherwise find the program under the same stem.
    fs::remove(dir + "/helv.pfb");
    auto standard = read(helvetica);
    EXPECT_EQ(standard->program(), nullptr);
    EXPECT_NE(standard->standardFont(), nullptr);
    EXPECT_FLOAT_EQ(standard->getTextWidth(u"A", -1000, false, nullptr, 0), 667);
    const std::string other = generate("NimbusSans-Regular", "other", "Fixture-Other");
    fs::remove(dir + "/other.pfb");
    KwCommonNS::KwError refused;
    // The check is inside read(), which expects parseFont to fail and then skips openFont; the
    // returned font is not needed.
    read(other, false, &refused);
}
