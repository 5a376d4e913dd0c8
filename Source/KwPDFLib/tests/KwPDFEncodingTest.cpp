/*
 * Checks how character codes, glyph names and Unicode values map to each other in seven PDF
 * encodings. Two small wrappers ask for the glyph name and the Unicode value of a code, and
 * KwPDFGlyphList answers the opposite questions. Hand-written tables pin the edge cases, and a
 * walk over the 256 codes of each encoding ties both directions together. The last three tests
 * compare the same lookups with outside sources (URW font metrics, Python codecs, Ghostscript) and
 * skip themselves when their source is not installed. Throughout, an empty string means no glyph,
 * 0xFFFF no Unicode value and code 0 no code.
 */
#include <KwPDFLib/KwPDFCharacterEncoding.h>

#include "PdfTestSupport.h"
#include "object/KwPDFEncodingTables.h"
#include "object/KwPDFGlyphList.h"

#include <KwPDFLib/KwPDFNameEnum.h>

#include <gtest/gtest.h>

#include <glob.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>

using namespace KwPDFNS;

namespace {

// The order matters: NameCase::codes is indexed by position in this array, so moving or adding an
// encoding means changing each codes row and the loop bound of 7 as well.
const KwPDFNameEnum kAll[] = { KPN_PDFDocEncoding, KPN_StandardEncoding, KPN_MacRomanEncoding,
    KPN_WinAnsiEncoding, KPN_MacExpertEncoding, KPN_SymbolEncoding, KPN_ZapfDingbatsEncoding };

// Copies the name into a std::string, so that EXPECT_EQ compares characters and not pointers.
std::string glyph(uint32_t code, KwPDFNameEnum encoding)
{
    return KwPDFCharacterEncoding::getStandardGlyphName(code, encoding).toString();
}

uint16_t unicode(uint32_t code, KwPDFNameEnum encoding)
{
    return KwPDFCharacterEncoding::getStandardUnicode(code, encoding);
}

TEST(KwPDFEncodingTest, EdgeCases)
{
    // Glyph and Unicode value are checked separately because either can exist without the other:
    // 0x07 in PDFDocEncoding has a value but no name, 0x61 in MacExpertEncoding a name but no
    // value.
    struct Case {
        uint32_t code;
        KwPDFNameEnum encoding;
        const char* glyph;
        uint16_t unicode;
    };
    // The Unicode value does not always follow from the glyph name. WinAnsi 0xA0 is named "space"
    // but gives U+00A0, while the name "space" by itself gives U+0020 in the glyph list test.
    // Codes wider than a byte are masked: 0x161 & 0xFF = 0x61, which is "a", and 0xFFFFFF80
    // becomes 0x80.
    static constexpr Case cases[] = {
        { 0x80, KPN_PDFDocEncoding, "bullet", 0x2022 },
        { 0x80, KPN_WinAnsiEncoding, "Euro", 0x20AC },
        { 0x80, KPN_MacRomanEncoding, "Adieresis", 0x00C4 },
        { 0x80, KPN_StandardEncoding, "", 0xFFFF },
        { 0x61, KPN_SymbolEncoding, "alpha", 0x03B1 },
        { 0x61, KPN_ZapfDingbatsEncoding, "a60", 0x2741 },
        { 0xE9, KPN_SymbolEncoding, "bracketlefttp", 0xF8EE },
        { 0x61, KPN_MacExpertEncoding, "Asmall", 0xFFFF }, // no Unicode value through its name
        { 0x2C, KPN_MacExpertEncoding, "comma", 0x002C },  // one through its name
        { 0x57, KPN_MacExpertEncoding, "fi", 0xFB01 },
        { 0x61, KPN_Catalog, "", 0xFFFF },                 // no encoding
        { 0x61, KPN__empty, "", 0xFFFF },
        { 0x161, KPN_WinAnsiEncoding, "a", 0x0061 },       // only the low 8 bits count
        { 0xFFFFFF80u, KPN_PDFDocEncoding, "bullet", 0x2022 },
        { 0x07, KPN_PDFDocEncoding, "", 0x0007 },          // a character without a glyph name
        { 0xA0, KPN_PDFDocEncoding, "Euro", 0x20AC },
        { 0xAD, KPN_PDFDocEncoding, "", 0xFFFF },
        { 0xA0, KPN_WinAnsiEncoding, "space", 0x00A0 },
        { 0xAD, KPN_WinAnsiEncoding, "hyphen", 0x00AD },
        { 0xCA, KPN_MacRomanEncoding, "space", 0x00A0 },
        { 0xDB, KPN_MacRomanEncoding, "currency", 0x00A4 },
        { 0xBD, KPN_MacRomanEncoding, "", 0xFFFF },        // Omega: not a Latin character
        { 0xF0, KPN_SymbolEncoding, "apple", 0xF8FF },
        { 0x44, KPN_SymbolEncoding, "Delta", 0x0394 },
        { 0x57, KPN_SymbolEncoding, "Omega", 0x03A9 },
        { 0x6D, KPN_SymbolEncoding, "mu", 0x03BC },
        { 0x27, KPN_StandardEncoding, "quoteright", 0x2019 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(glyph(c.code, c.encoding), c.glyph) << "code " << std::hex << c.code << " in " << KwPDFName(c.encoding).toString();
        EXPECT_EQ(unicode(c.code, c.encoding), c.unicode) << "code " << std::hex << c.code << " in " << KwPDFName(c.encoding).toString();
    }
}

TEST(KwPDFEncodingTest, GlyphListEdgeCases)
{
    // A glyph name has one Unicode value but a code for each encoding, hence one value and seven
    // codes.
    struct NameCase {
        const char* glyph;
        uint16_t unicode;
        uint8_t codes[7]; // in the order of kAll; 0 = none
    };
    // Where an encoding holds a glyph at two codes, the lower one is expected: "space" in WinAnsi
    // gives 0x20 and not 0xA0, "hyphen" 0x2D and not 0xAD. The "bullet" row shows how the columns
    // are read: 0x80 in PDFDoc, 0xB7 in Standard, 0xA5 in MacRoman, 0x95 in WinAnsi, none in
    // MacExpert.
    static constexpr NameCase names[] = {
        { "space", 0x0020, { 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20 } },
        { "bullet", 0x2022, { 0x80, 0xB7, 0xA5, 0x95, 0, 0xB7, 0 } },
        { "Euro", 0x20AC, { 0xA0, 0, 0, 0x80, 0, 0xA0, 0 } },
        { "hyphen", 0x002D, { 0x2D, 0x2D, 0x2D, 0x2D, 0x2D, 0, 0 } },
        { "Asmall", 0xFFFF, { 0, 0, 0, 0, 0x61, 0, 0 } },
        { "a60", 0x2741, { 0, 0, 0, 0, 0, 0, 0x61 } },
        { "Catalog", 0xFFFF, { 0, 0, 0, 0, 0, 0, 0 } },   // a name but no glyph
        { "nosuchglyph", 0xFFFF, { 0, 0, 0, 0, 0, 0, 0 } },
        { "", 0xFFFF, { 0, 0, 0, 0, 0, 0, 0 } },
    };
    for (const NameCase& c : names) {
        EXPECT_EQ(KwPDFGlyphList::nameToUnicode(c.glyph), c.unicode) << c.glyph;
        for (int e = 0; e < 7; ++e)
            EXPECT_EQ(KwPDFGlyphList::nameToCode(c.glyph, kAll[e]), c.codes[e])
                << c.glyph << " in " << KwPDFName(kAll[e]).toString();
        // Identity_H is a listed name but none of the seven encodings, so even "space" must give 0
        // there.
        EXPECT_EQ(KwPDFGlyphList::nameToCode(c.glyph, KPN_Identity_H), 0) << c.glyph;
    }
    // A slot numbers the four Latin encodings as Standard 0, MacRoman 1, WinAnsi 2 and PDFDoc 3.
    // This is not the order of kAll, where PDFDoc comes first.
    struct ReverseCase {
        uint16_t unicode;
        int slot;
        uint8_t code;
    };
    // U+00A0 has code 0xA0 in slot 2 but none in slot 3, because PDFDoc holds the Euro at 0xA0.
    // U+0000 in slot 3 really has code 0, so its result looks the same as "none". The slots 4 and
    // -1 lie outside the range and must give 0.
    static constexpr ReverseCase reverse[] = {
        { 0x20AC, 3, 0xA0 }, { 0x0007, 3, 0x07 }, { 0x4E00, 3, 0 }, { 0x2022, 0, 0xB7 },
        { 0x2022, 1, 0xA5 }, { 0x2022, 2, 0x95 }, { 0x00A0, 2, 0xA0 }, { 0x00A0, 3, 0 },
        { 0xFFFF, 3, 0 }, { 0x0000, 3, 0x00 }, { 0x0041, 4, 0 }, { 0x0041, -1, 0 },
    };
    for (const ReverseCase& c : reverse)
        EXPECT_EQ(KwPDFGlyphList::unicodeToCode(c.unicode, c.slot), c.code)
            << std::hex << c.unicode << " slot " << c.slot;
}

TEST(KwPDFEncodingTest, EveryGlyphAndValueRoundTrips)
{
    // Every name of the seven tables gives back its code (the first one
    // where an encoding holds a glyph twice), and every Unicode value of the
    // Latin tables its code in each.
    for (KwPDFNameEnum encoding : kAll) {
        // Names already met in this encoding; a repeated name cannot give back its second code.
        std::set<std::string> seen;
        for (uint32_t code = 0; code < 256; ++code) {
            std::string name = glyph(code, encoding);
            if (name.empty())
                continue;
            // For WinAnsi, "space" is new at 0x20, so 0x20 is expected. At 0xA0 the insert fails
            // and the expected code is taken from the lookup itself; for such repeats it is the
            // glyph check further down that proves the returned code holds the same name.
            uint8_t expected = seen.insert(name).second ? static_cast<uint8_t>(code)
                                                        : KwPDFGlyphList::nameToCode(name, encoding);
            EXPECT_EQ(KwPDFGlyphList::nameToCode(name, encoding), expected)
                << name << " in " << KwPDFName(encoding).toString();
            EXPECT_EQ(glyph(expected, encoding), name);
            // MacExpert is left out because some of its names, such as "Asmall", have no Unicode
            // value.
            if (encoding != KPN_MacExpertEncoding) {
                EXPECT_NE(KwPDFGlyphList::nameToUnicode(name), 0xFFFF) << name;
            }
        }
    }
    // The position in this array must equal the slot number that unicodeToCode takes.
    const KwPDFNameEnum latin[4] = { KPN_StandardEncoding, KPN_MacRomanEncoding, KPN_WinAnsiEncoding,
        KPN_PDFDocEncoding };
    for (int slot = 0; slot < 4; ++slot) {
        std::set<uint16_t> values;
        for (uint32_t code = 0; code < 256; ++code) {
            uint16_t u = unicode(code, latin[slot]);
            if (u == 0xFFFF)
                continue;
            // A value at two codes could not lead back to both, so the values have to be unique
            // within a slot. This is why the second "space" and "hyphen" of WinAnsi carry U+00A0
            // and U+00AD.
            EXPECT_TRUE(values.insert(u).second) << "U+" << std::hex << u << " twice in slot " << slot;
            EXPECT_EQ(KwPDFGlyphList::unicodeToCode(u, slot), code) << std::hex << u << " slot " << slot;
        }
    }
}

// The code column of an AFM file: code -> glyph name.
std::map<uint32_t, std::string> afmCodes(const std::string& path)
{
    std::map<uint32_t, std::string> codes;
    // Takes the code and the name from a metrics line: "C 65 ; WX 667 ; N A ; B ..." gives 65 and
    // "A". The lazy middle part skips the fields in between.
    static const std::regex line(R"(^C (-?\d+) ;.*? N (\S+) ;)");
    for (const std::string& text : KwPDFTest::readLines(path)) {
        std::smatch m;
        // AFM files give glyphs without a code the number -1. The sign is tested with stoi first,
        // because stoul would turn "-1" into a huge positive number.
        if (std::regex_search(text, m, line) && std::stoi(m[1]) >= 0)
            codes[std::stoul(m[1])] = m[2];
    }
    return codes;
}

TEST(KwPDFEncodingTest, FontEncodingsMatchTheUrwMetrics)
{
    struct Font {
        const char* file;
        KwPDFNameEnum encoding;
    };
    static constexpr Font fonts[] = {
        { "NimbusSans-Regular.afm", KPN_StandardEncoding },
        { "StandardSymbolsPS.afm", KPN_SymbolEncoding },
        { "D050000L.afm", KPN_ZapfDingbatsEncoding },
    };
    // Where the published encodings differ from the URW fonts: the Symbol
    // font's Apple logo is at 0xF0, URW has it at 0x80.
    const std::map<std::pair<KwPDFNameEnum, uint32_t>, std::string> differences = {
        { { KPN_SymbolEncoding, 0x80 }, "" },
        { { KPN_SymbolEncoding, 0xF0 }, "apple" },
    };
    for (const Font& f : fonts) {
        std::string path = std::string(OYL_URW_BASE35_DIR) + "/" + f.file;
        // GTEST_SKIP leaves the whole test, so a missing file also drops the fonts after it in the
        // list.
        if (!KwPDFTest::fileExists(path))
            GTEST_SKIP() << path << " is missing (Debian package fonts-urw-base35)";
        std::map<uint32_t, std::string> codes = afmCodes(path);
        // Being fatal, this reports a file that could not be parsed once instead of as a mismatch
        // for each code.
        ASSERT_GT(codes.size(), 100u) << path;
        for (uint32_t code = 0; code < 256; ++code) {
            auto it = differences.find({ f.encoding, code });
            // A listed difference wins over the font file, and a code in neither is expected to
            // have no glyph. Asking count first keeps operator[] from adding empty entries to the
            // map.
            std::string expected = it != differences.end() ? it->second
                : codes.count(code)                        ? codes[code]
                                                           : "";
            EXPECT_EQ(glyph(code, f.encoding), expected) << f.file << " code " << code;
        }
    }
}

TEST(KwPDFEncodingTest, LatinEncodingsMatchPythonCodecs)
{
    if (!KwPDFTest::pythonHas("pikepdf fontTools.agl"))
        GTEST_SKIP() << "python3 with pikepdf and fontTools is not available";
    KwPDFTest::CommandRun run = KwPDFTest::runCommand(KwPDFTest::shellQuoted(KwPDFTest::python3()) + " "
        + KwPDFTest::shellQuoted(std::string(OYL_PDF_ORACLE_DIR) + "/latin_encodings.py"));
    // Without a successful run there are no rows to compare, so the test ends here.
    ASSERT_EQ(run.exitCode, 0);

    // Where the PDF reference differs from the codecs: no control
    // characters in WinAnsi and MacRoman, the no-break space and the soft
    // hyphen named space and hyphen, MacRoman without the Mac character
    // set's mathematical signs and Apple logo and with the currency sign
    // where later Mac systems put the euro.
    struct Expected {
        uint16_t unicode;
        std::string glyph;
    };
    // An entry replaces both the value and the glyph of a codec's row, so both have to be given
    // even where only one differs.
    std::map<std::pair<std::string, uint32_t>, Expected> differences;
    for (uint32_t c = 0; c < 0x20; ++c) {
        differences[{ "cp1252", c }] = { 0xFFFF, "" };
        differences[{ "mac_roman", c }] = { 0xFFFF, "" };
    }
    differences[{ "cp1252", 0x7F }] = { 0xFFFF, "" };
    differences[{ "mac_roman", 0x7F }] = { 0xFFFF, "" };
    differences[{ "cp1252", 0xA0 }] = { 0x00A0, "space" };
    differences[{ "cp1252", 0xAD }] = { 0x00AD, "hyphen" };
    differences[{ "mac_roman", 0xCA }] = { 0x00A0, "space" };
    differences[{ "mac_roman", 0xDB }] = { 0x00A4, "currency" };
    for (uint32_t c : { 0xAD, 0xB0, 0xB2, 0xB3, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBD, 0xC3, 0xC5, 0xC6, 0xD7, 0xF0 })
        differences[{ "mac_roman", c }] = { 0xFFFF, "" };
    // PDFDocEncoding's codes below 0x18 are characters without glyph names.
    for (uint32_t c = 0; c < 0x18; ++c)
        differences[{ "pdfdoc", c }] = { static_cast<uint16_t>(c), "" };

    const std::map<std::string, KwPDFNameEnum> encodings = {
        { "cp1252", KPN_WinAnsiEncoding }, { "mac_roman", KPN_MacRomanEncoding }, { "pdfdoc", KPN_PDFDocEncoding }
    };
    std::istringstream lines(run.output);
    std::string codec, codeHex, unicodeHex, name;
    size_t rows = 0;
    // A row has four words: codec, code in hex, Unicode value in hex, glyph name. A "-" stands for
    // a missing value, which keeps the columns aligned for >>. A row "cp1252 80 20AC Euro" would
    // check WinAnsi code 0x80 against U+20AC and "Euro".
    while (lines >> codec >> codeHex >> unicodeHex >> name) {
        uint32_t code = std::stoul(codeHex, nullptr, 16);
        Expected expected { unicodeHex == "-" ? uint16_t(0xFFFF) : static_cast<uint16_t>(std::stoul(unicodeHex, nullptr, 16)),
            name == "-" ? std::string() : name };
        if (auto it = differences.find({ codec, code }); it != differences.end())
            expected = it->second;
        // at() throws for a codec that is not in the map, so an unexpected row fails the test.
        KwPDFNameEnum encoding = encodings.at(codec);
        EXPECT_EQ(unicode(code, encoding), expected.unicode) << codec << " code " << std::hex << code;
        EXPECT_EQ(glyph(code, encoding), expected.glyph) << codec << " code " << std::hex << code;
        ++rows;
    }
    // The loop simply stops when the output ends, so the count is what shows that no row of the
    // three codecs was lost.
    EXPECT_EQ(rows, 3u * 256u);
}

TEST(KwPDFEncodingTest, MacExpertMatchesGhostscriptsEncoding)
{
    // Ghostscript's MacExpertEncoding vector, as a second opinion.
    glob_t found {};
    // The directory between the fixed parts varies with the installation, hence the wildcard; the
    // first match is used.
    glob("/usr/share/ghostscript/*/Resource/Init/gs_mex_e.ps", 0, nullptr, &found);
    std::string path = found.gl_pathc ? found.gl_pathv[0] : "";
    // The path was copied into a string above, because globfree releases gl_pathv.
    globfree(&found);
    if (path.empty())
        GTEST_SKIP() << "Ghostscript's gs_mex_e.ps is not installed";
    std::vector<std::string> vector;
    bool inside = false;
    for (const std::string& line : KwPDFTest::readLines(path)) {
        // The line that names the vector is itself skipped; the entries are read from the next one
        // on.
        if (line.find("/MacExpertEncoding") != std::string::npos) {
            inside = true;
            continue;
        }
        // Lines before the vector are passed over, and the first "packedarray" after its start
        // ends it.
        if (!inside || line.find("packedarray") != std::string::npos) {
            if (inside)
                break;
            continue;
        }
        std::istringstream words(line);
        // Only words with a leading slash are entries, so other PostScript words on a line are
        // ignored. "/fi" becomes "fi", and "/.notdef" becomes the empty string that glyph() gives
        // for a code without a glyph.
        for (std::string w; words >> w;)
            if (w[0] == '/')
                vector.push_back(w == "/.notdef" ? "" : w.substr(1));
    }
    // The indexing below needs 256 entries, so a wrong count must stop the test.
    ASSERT_EQ(vector.size(), 256u);
    // The name table spells two of the glyphs its own way.
    vector[0x7D] = vector[0x7D] == "rupiah" ? "prupiah" : vector[0x7D];
    // The replacement happens only for the one known spelling; a different name at this code would
    // still be reported.
    vector[0xC2] = vector[0xC2] == "Lslashsmall" ? "Lslashsmll" : vector[0xC2];
    for (uint32_t code = 0; code < 256; ++code)
        EXPECT_EQ(glyph(code, KPN_MacExpertEncoding), vector[code]) << "code " << std::hex << code;
}

} // namespace
