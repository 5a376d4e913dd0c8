// Type 1 font programs: the clear-text values, the segmented and text
// readers, and the glyph tables built from the program's FreeType face.
#include "SfntTestSupport.h"
#include "TestFonts.h"
#include "Type1TestSupport.h"
#include "type1/T1_ClearText.h"
#include "type1/T1_GlyphTables.h"

#include <KwFontService/FS_FontError.h>
#include <KwFontService/FS_FontService.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwUri.h>

#include <gtest/gtest.h>

#include <sstream>

using namespace KwFontService_NS;

namespace {

std::string utf8(const UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string numberText(float value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

TEST(Type1ClearTextTest, KeyValuesAndTheirForms)
{
    struct Case {
        const char* text;
        const char* field; // which value to look at
        const char* expected;
    };
    static constexpr Case kCases[] = {
        { "/FontName /Helvetica-Bold def\n", "fontName", "Helvetica-Bold" },
        { "/FullName (Times Bold) readonly def\n", "fullName", "Times Bold" },
        // The last closing bracket ends the value: nested ones stay inside.
        { "/FullName (A (B) C) readonly def\n", "fullName", "A (B) C" },
        { "/FullName (Unclosed\n", "fullName", "Unclosed" },
        { "/FamilyName (Times) readonly def\r\n", "familyName", "Times" },
        { "/Weight (Bold) readonly def\n", "weightClass", "700" },
        { "/ItalicAngle -12.5 def\n", "italicAngle", "-12.5" },
        { "/ItalicAngle abc def\n", "italicAngle", "0" },
        { "/ItalicAngle -1e300 def\n", "italicAngle", "-3.40282e+38" },
        { "/UnderlinePosition -100 def\r", "underlinePosition", "-100" },
        { "/UnderlineThickness 50 def\n", "underlineThickness", "50" },
        { "/FontBBox {-166 -225 1000 931} readonly def\n", "fontBBox", "-166 -225 1000 931" },
        { "/FontBBox [-166 -225 1000 931] readonly def\n", "fontBBox", "-166 -225 1000 931" },
        { "/FontBBox {  1  2   3 4  } readonly def\n", "fontBBox", "1 2 3 4" },
        // Exactly "true" sets the flag.
        { "/isFixedPitch true def\n", "fixedPitch", "true" },
        { "/isFixedPitch True def\n", "fixedPitch", "false" },
        { "/isFixedPitch true. def\n", "fixedPitch", "false" },
        { "/Encoding StandardEncoding def\n", "encoding", "StandardEncoding std" },
        { "/Encoding 256 array\ndup 65 /A put\n", "encoding", "FontSpecific custom" },
        { "/FontName /X def\n", "encoding", " std" },
        // Other keys, and key names without the slash, change nothing.
        { "/Notice (x) def\n/UniqueID 5 def\nFontName /Y def\n", "fontName", "" },
        // Lines ending in CR alone are lines too.
        { "/FontName /A def\r/FullName (B) def\r", "fullName", "B" },
        // The text ends at a NUL byte.
        { "/FontName /A def\n\0/FullName (B) def\n", "fullName", "" },
    };
    for (const Case& c : kCases) {
        // The NUL case needs the length past the NUL.
        const std::string_view text(c.text, std::string_view(c.text).size()
            + (std::string_view(c.field) == "fullName" && std::string_view(c.expected).empty() ? 20 : 0));
        T1_ClearTextValues v;
        std::string failed;
        ASSERT_TRUE(readT1ClearText(text, v, failed)) << c.text;
        const std::string field = c.field;
        std::string got;
        if (field == "fontName")
            got = utf8(v.fontName);
        else if (field == "fullName")
            got = utf8(v.fullName);
        else if (field == "familyName")
            got = utf8(v.familyName);
        else if (field == "weightClass")
            got = std::to_string(v.weightClass);
        else if (field == "italicAngle")
            got = numberText(v.italicAngle);
        else if (field == "underlinePosition")
            got = numberText(v.underlinePosition);
        else if (field == "underlineThickness")
            got = numberText(v.underlineThickness);
        else if (field == "fontBBox")
            got = numberText(v.fontBBox[0]) + " " + numberText(v.fontBBox[1]) + " "
                + numberText(v.fontBBox[2]) + " " + numberText(v.fontBBox[3]);
        else if (field == "fixedPitch")
            got = v.fixedPitch ? "true" : "false";
        else if (field == "encoding")
            got = utf8(v.encodingName) + (v.standardEncoding ? " std" : "")
                + (v.customEncoding ? " custom" : "");
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

TEST(Type1ClearTextTest, ShortFontBBoxFailsAndKeepsEarlierValues)
{
    T1_ClearTextValues v;
    std::string failed;
    EXPECT_FALSE(readT1ClearText("/FontName /Kept def\n/FontBBox {1 2 3} readonly def\n"
                                 "/FullName (Never) def\n",
                                 v, failed));
    EXPECT_EQ(failed, "FontBBox");
    EXPECT_EQ(utf8(v.fontName), "Kept");
    EXPECT_EQ(v.fontBBox[2], 3.0f);
    EXPECT_TRUE(v.fullName.isEmpty());
}

class Type1ProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(FontServiceOpen(nullptr), FS_NO_ERROR); }
};

TEST_F(Type1ProgramTest, SegmentedHeaderFailuresNameTheirCause)
{
    SfntTest::TempFolder folder;
    const std::string good = SfntTest::readFile(Type1Test::toPfb(Type1Test::urwPath("NimbusSans-Regular"), folder.path()).c_str());
    struct Case {
        const char* name;
        std::string bytes;
        FS_ERROR code;
        const char16_t* detail;
    };
    std::string longer = good.substr(0, 6);
    longer[5] = 0x7F; // a length of about two gigabytes, refused before reading
    const Case cases[] = {
        { "empty", "", FS_ERR_FONT_READ, u"" },
        { "short header", good.substr(0, 5), FS_ERR_FONT_READ, u"" },
        { "signature", "\x81" + good.substr(1), FS_ERR_FONT_FILE, u"Header bad signature: 81" },
        { "segment type", good.substr(0, 1) + "\x02" + good.substr(2), FS_ERR_FONT_FILE,
            u"Header bad segmentType: 02" },
        { "length past the end", good.substr(0, 100), FS_ERR_FONT_FILE, u"SegmentData read error" },
        { "huge length", longer, FS_ERR_FONT_FILE, u"SegmentData read error" },
    };
    for (const Case& c : cases) {
        const std::string path = folder.write("bad.pfb", c.bytes);
        KwCommonNS::KwPtr<FS_Type1PFB> program
            = KwCommonNS::makeKw<FS_Type1PFB>(nullptr, SfntTest::fileUri(path), nullptr);
        std::istringstream in = SfntTest::streamOf(c.bytes);
        KwCommonNS::KwError error;
        EXPECT_FALSE(program->parseFont(&error, &in)) << c.name;
        EXPECT_EQ(error.getErrorCode(), c.code) << c.name;
        EXPECT_EQ(error.getRawMessage(),
                  FS_FontErrorText(c.code, c.detail) + u"\n" + UnicodeString::fromUTF8(path))
            << c.name;
    }

    // A program whose FreeType face cannot be made, and a PFA without data.
    const std::string path = folder.write("text.pfa", "/FontName /X def\n");
    KwCommonNS::KwPtr<FS_Type1PFA> text
        = KwCommonNS::makeKw<FS_Type1PFA>(nullptr, SfntTest::fileUri(path), nullptr);
    std::istringstream in("/FontName /X def\n");
    KwCommonNS::KwError error;
    EXPECT_TRUE(text->parseFont(&error, &in));
    EXPECT_FALSE(text->openFont(&error, 0, nullptr));
    EXPECT_EQ(error.getErrorCode(), FS_ERR_FONT_INFO);
    std::istringstream empty("");
    EXPECT_FALSE(text->parseFont(&error, &empty));
    EXPECT_EQ(error.getErrorCode(), FS_ERR_FONT_READ);
}

// The values of all 35 base fonts, in the .t1 form they ship in, in the
// segmented form t1binary makes of it and in the hexadecimal form t1ascii
// makes of that, equal what fontTools' t1Lib reads from the .t1 file (the
// converted forms carry the same clear text; t1Lib cannot read them back,
// since t1utils take the .t1 trailer for encrypted data).
TEST_F(Type1ProgramTest, ClearTextAndEncodingsOfBaseFontsMatchFontTools)
{
    SfntTest::TempFolder folder;
    std::map<std::string, std::vector<std::string>> formsOf; // .t1 path -> its other forms
    std::string command = "/usr/bin/python3 " + shellQuoted(Type1Test::dataPath("t1lib_values.py"));
    for (const std::string& name : Type1Test::urwNames()) {
        const std::string t1 = Type1Test::urwPath(name);
        const std::string pfb = Type1Test::toPfb(t1, folder.path());
        formsOf[t1] = { t1, pfb, Type1Test::toPfa(pfb, folder.path()) };
        command += " " + shellQuoted(t1);
    }
    int status = 0;
    std::istringstream lines(Type1Test::run(command, &status));
    ASSERT_EQ(status, 0) << "fontTools (python3-fonttools)";
    std::string line;
    size_t compared = 0;
    while (std::getline(lines, line)) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        std::string field;
        while (std::getline(fields, field, '|'))
            f.push_back(field);
        ASSERT_EQ(f.size(), 11u) << line;
        for (const std::string& path : formsOf[f[0]]) {
            KwCommonNS::KwPtr<FS_Type1Printer> program
                = Type1Test::openProgram(path, nullptr, false);
            const T1_ClearTextValues& v = program->clearText();
            EXPECT_EQ(utf8(v.fontName), f[1]) << path;
            EXPECT_EQ(utf8(v.fullName), f[2]) << path;
            EXPECT_EQ(utf8(v.familyName), f[3]) << path;
            EXPECT_EQ(utf8(v.weightName), f[4]) << path;
            EXPECT_EQ(numberText(v.italicAngle), f[5]) << path;
            EXPECT_EQ(v.fixedPitch ? "true" : "false", f[6]) << path;
            EXPECT_EQ(numberText(v.underlinePosition), f[7]) << path;
            EXPECT_EQ(numberText(v.underlineThickness), f[8]) << path;
            EXPECT_EQ(numberText(v.fontBBox[0]) + " " + numberText(v.fontBBox[1]) + " "
                          + numberText(v.fontBBox[2]) + " " + numberText(v.fontBBox[3]),
                      f[9])
                << path;
            // t1binary cuts a few .t1 files at a line feed inside their
            // encrypted data; FreeType cannot read those conversions, and
            // their encodings are checked in the other two forms.
            KwCommonNS::KwError error;
            if (!program->openFont(&error, 0, nullptr)) {
                EXPECT_NE(path, f[0]) << "the shipped file opens";
                ++compared;
                continue;
            }
            // The font's own encoding: FreeType's custom map, or
            // StandardEncoding when the font names it or its array equals it
            // (FreeType makes no custom map then).
            EXPECT_EQ(program->isSymbolicFont(0), v.customEncoding) << path;
            if (v.standardEncoding) {
                EXPECT_TRUE(program->customCodeMap().empty()) << path;
            }
            std::string own;
            for (const auto& [code, name] : program->customCodeMap())
                own += (own.empty() ? "" : " ") + std::to_string(code) + "=" + name;
            if (program->customCodeMap().empty()) {
                for (int code = 0; code < 256; ++code)
                    if (standardEncodingSID(static_cast<uint8_t>(code)) != 0)
                        own += (own.empty() ? "" : " ") + std::to_string(code) + "="
                            + standardEncodingName(static_cast<uint8_t>(code));
            }
            EXPECT_EQ(own, f[10]) << path;
            ++compared;
        }
    }
    EXPECT_EQ(compared, 3 * Type1Test::urwNames().size());
}

TEST_F(Type1ProgramTest, GlyphTablesComeFromTheFace)
{
    SfntTest::TempFolder folder;
    const std::string t1 = Type1Test::urwPath("NimbusSans-Regular");
    for (const std::string& path : { t1, Type1Test::toPfb(t1, folder.path()) }) {
        KwCommonNS::KwPtr<FS_Type1Printer> program = Type1Test::openProgram(path, nullptr);
        FT_Face face = program->getFTFace(0);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(program->glyphCount(), face->num_glyphs);
        ASSERT_EQ(program->codeMap().count(0x41), 1u);
        const Type1CharMetric* a = program->codeMap().at(0x41);
        EXPECT_EQ(a->name, "A");
        EXPECT_EQ(a->code, 0x41);
        EXPECT_EQ(a->advanceX, 667);
        EXPECT_EQ(program->nameMap().at("A"), a);
        EXPECT_EQ(program->getEmbedableCharCount(0), program->codeMap().size());
        // Its encoding array is StandardEncoding: no custom map.
        EXPECT_TRUE(program->customCodeMap().empty());
        EXPECT_EQ(utf8(program->getPostScriptName(0, 0)), "NimbusSans-Regular");
        EXPECT_EQ(utf8(program->getSubFamilyName(0, 0)), "Regular"); // FullName = FamilyName
        EXPECT_EQ(program->getWeight(0), 400);
        EXPECT_FALSE(program->isItalic(0));
        EXPECT_EQ(program->getUnitsPerEm(0), 1000);
        EXPECT_EQ(program->getGlyphID(0x41, false, 0), FT_Get_Char_Index(face, 0x41));
        EXPECT_EQ(program->getGlyphID(0x41, true, 0), 0xFFFF); // no vertical metrics
        EXPECT_EQ(program->getGlyphID(0x4E00, false, 0), 0xFFFF);
        EXPECT_TRUE(program->hasGlyph(program->getGlyphID(0x41, false, 0), false));

        EXPECT_FALSE(program->reservedQuery(0));
        if (program->hasPairKerningInfo(false, 0)) {
            const unsigned short l = program->getGlyphID('A', false, 0);
            const unsigned short r = program->getGlyphID('V', false, 0);
            EXPECT_EQ(program->getPairKerningValue(l, r, -12, false, 0),
                      program->getPairKerningValue(l, r, 12, false, 0));
        }
    }

    // Dingbats: glyphs that no Unicode value reaches get their records from
    // the font's own encoding in the segmented form only.
    const std::string dingbats = Type1Test::urwPath("D050000L");
    KwCommonNS::KwPtr<FS_Type1Printer> text = Type1Test::openProgram(dingbats, nullptr);
    KwCommonNS::KwPtr<FS_Type1Printer> segmented
        = Type1Test::openProgram(Type1Test::toPfb(dingbats, folder.path()), nullptr);
    EXPECT_EQ(text->customCodeMap(), segmented->customCodeMap());
    EXPECT_EQ(segmented->customCodeMap().at(33), "a1");
    EXPECT_GE(segmented->nameMap().size(), text->nameMap().size());
    EXPECT_EQ(segmented->nameMap().count("a1"), 1u);

    // Glyph names are kept to 63 characters.
    KwCommonNS::KwPtr<FS_Type1Printer> small
        = Type1Test::openProgram(Type1Test::assemble("seac-accents.txt", folder.path()), nullptr);
    // A glyph that two values reach (FreeType gives space to U+00A0 as
    // well when the font has no glyph of its own for it) keeps the first in
    // its record and is entered under both.
    ASSERT_EQ(small->codeMap().count(0xA0), 1u);
    EXPECT_EQ(small->codeMap().at(0xA0), small->codeMap().at(0x20));
    EXPECT_EQ(small->codeMap().at(0xA0)->code, 0x20);
    EXPECT_EQ(small->codeMap().at(0x20)->name, "space");
    const std::string longName = "a234567890123456789012345678901234567890123456789012345678901234567890";
    EXPECT_EQ(small->customCodeMap().at(90), longName.substr(0, 63));
    EXPECT_EQ(small->nameMap().count(longName.substr(0, 63)), 1u);
}

// The values come from the lines before the one that starts the encrypted
// part, whatever the line ends; what follows it is never read as values.
TEST_F(Type1ProgramTest, TextFormValuesEndAtTheEexecLine)
{
    struct Case {
        const char* name;
        std::string text;
        const char* fullName;
    };
    const Case cases[] = {
        { "LF", "/FullName (A) def\ncurrentfile eexec\n/FullName (B) def\n", "A" },
        { "CR LF", "/FullName (A) def\r\ncurrentfile eexec\r\n/FullName (B) def\r\n", "A" },
        // Lines that end in CR alone would otherwise make one line with
        // "currentfile" in it, and no values at all.
        { "CR", "/FullName (A) def\rcurrentfile eexec\r/FullName (B) def\r", "A" },
        { "binary after eexec", "/FullName (A) def\ncurrentfile eexec\r\xE9\x8D/FullName (B)\n", "A" },
        { "no encrypted part", "/FullName (A) def\n/Weight (Bold) def\n", "A" },
        { "currentfile on the first line", "currentfile eexec\n/FullName (B) def\n", "" },
    };
    SfntTest::TempFolder folder;
    for (const Case& c : cases) {
        const std::string path = folder.write("p.pfa", c.text);
        KwCommonNS::KwPtr<FS_Type1PFA> program
            = KwCommonNS::makeKw<FS_Type1PFA>(nullptr, SfntTest::fileUri(path), nullptr);
        std::istringstream in(c.text);
        KwCommonNS::KwError error;
        ASSERT_TRUE(program->parseFont(&error, &in)) << c.name;
        EXPECT_EQ(utf8(program->getFullFontName(0, 0)), c.fullName) << c.name;
    }
}

TEST_F(Type1ProgramTest, SubFamilyFromFullAndFamilyNames)
{
    struct Case {
        const char* text;
        const char* subFamily;
    };
    static constexpr Case kCases[] = {
        { "/FullName (Times Bold) def\n/FamilyName (Times) def\n/Weight (Heavy) def\n", "Bold" },
        { "/FullName (Times) def\n/FamilyName (Times) def\n/Weight (Heavy) def\n", "Heavy" },
        { "/FullName (Helvetica) def\n/FamilyName (Arial) def\n", "" },
    };
    SfntTest::TempFolder folder;
    for (const Case& c : kCases) {
        const std::string path = folder.write("p.pfa", c.text);
        KwCommonNS::KwPtr<FS_Type1PFA> program
            = KwCommonNS::makeKw<FS_Type1PFA>(nullptr, SfntTest::fileUri(path), nullptr);
        std::istringstream in(c.text);
        KwCommonNS::KwError error;
        ASSERT_TRUE(program->parseFont(&error, &in));
        EXPECT_EQ(utf8(program->getSubFamilyName(0, 0)), c.subFamily) << c.text;
    }
}

} // namespace
