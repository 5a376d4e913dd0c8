// End-user-defined characters in the writer: private-use characters that a
// face lacks are measured and drawn with the EUDC font the font service
// names for them: the family's linked font, the system-wide default, or in
// vertical writing the vertical default.

#include "PdfFontCatalog.h"
#include "PdfFontDoc.h"
#include "PdfFonts.h"

#include <KwFontService/FS_FontInfo.h>
#include <KwFontService/FS_FontService.h>

#include <KwCommon/KwError.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const auto* const kEudcFonts = ::testing::AddGlobalTestEnvironment(new TestFonts::FontsNeeded({
    { &TestFonts::kFontAwesome, { "fontawesome-webfont.ttf", "FontAwesome.otf" } },
}));

// Opens the font service on a configuration that adds EUDC fonts to the
// test catalog: Font Awesome (TrueType) as the system-wide default, its
// CFF-flavoured OpenType file linked to DejaVu Serif and to Noto Sans CJK
// KR. The catalog's own configuration is back after the suite.
class PdfEudc : public ::testing::Test {
protected:
    static fs::path config(const char* name)
    {
        return PdfFontCatalog::folder().parent_path() / name;
    }
    static void reopen(const fs::path& file)
    {
        KwFontService_NS::FontServiceClose();
        ::setenv("KWFS10_FONT_CONFIGFILE", file.c_str(), 1);
        KwCommonNS::KwError error;
        ASSERT_EQ(KwFontService_NS::FontServiceOpen(&error), 0);
    }
    static void SetUpTestSuite()
    {
        std::ofstream(config("eudc-config.xml"))
            << "<font-config><font-folder path=\"" << PdfFontCatalog::folder().string()
            << "\"/><eudc-processing><eudc-system-default file-path=\""
            << TestFonts::fontFile(TestFonts::kFontAwesome, "fontawesome-webfont.ttf").string()
            << "\"/><eudc-map family-name=\"DejaVu Serif\" file-path=\""
            << TestFonts::fontFile(TestFonts::kFontAwesome, "FontAwesome.otf").string()
            << "\"/><eudc-map family-name=\"Noto Sans CJK KR\" file-path=\""
            << TestFonts::fontFile(TestFonts::kFontAwesome, "FontAwesome.otf").string()
            << "\"/></eudc-processing></font-config>\n";
        reopen(config("eudc-config.xml"));
    }
    static void TearDownTestSuite() { reopen(config("font-config.xml")); }
    static std::u16string utf16(const UnicodeString& text)
    {
        return std::u16string(text.getBuffer(), static_cast<size_t>(text.length()));
    }

    // The font service's advance at em size 1000 of a character in a
    // font, or of the face's glyph 0 when it lacks the character.
    static int32_t advance(const char16_t* family, char16_t character)
    {
        KwFontService_NS::FS_FontInfo face;
        EXPECT_TRUE(face.createFont(family, 400, false, nullptr)) << utf8(family);
        uint16_t glyph = face.getGlyphID(character, false);
        if (glyph == 0xFFFF)
            glyph = 0;
        return static_cast<int32_t>(std::lround(face.getGlyphWidth(glyph, -1000, false)));
    }
};

// The record of the font whose base name holds part, or null.
const FontEntry* recordNamed(PdfFontDoc& d, const std::string& part, bool vertical)
{
    for (const FontEntry& r : d.doc->fonts().fontEntries) {
        if (r.baseFont.find(part) != std::string::npos && r.vertical == vertical)
            return &r;
    }
    return nullptr;
}

TEST_F(PdfEudc, EudcCharactersAreMeasuredInTheirFont)
{
    struct Case {
        const char16_t* family;
        char16_t character;
        bool eudc; // served by an EUDC font
    } const cases[] = {
        { u"DejaVu Sans", 0xF004, true }, // the system-wide default
        { u"DejaVu Serif", 0xF005, true }, // the family's CFF-flavoured link
        { u"DejaVu Sans", u'A', false },
        { u"DejaVu Sans", 0xE000, false }, // no EUDC glyph: the face's glyph 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.family) + " " + std::to_string(int(c.character)));
        KwFontService_NS::FS_FontInfo face;
        ASSERT_TRUE(face.createFont(c.family, 400, false, nullptr));
        UnicodeString eudcName;
        int weight = 0;
        bool italic = false;
        ASSERT_EQ(face.getEudcFontName(c.character, eudcName, weight, italic), c.eudc);
        const int32_t own = advance(c.family, c.character);
        const int32_t expected = c.eudc ? advance(utf16(eudcName).c_str(), c.character) : own;
        if (c.eudc) {
            EXPECT_NE(expected, own) << "the case cannot tell the fonts apart";
        }

        PdfFontDoc d;
        ASSERT_EQ(d.setFont(c.family), 0);
        const int32_t record = d.font().selection.horizontalRecord;
        for (int pass = 0; pass < 2; ++pass) {
            float width = -1;
            ASSERT_EQ(pl_GetCharWidth(d.doc, c.character, &width), 0) << d.message();
            EXPECT_FLOAT_EQ(width, static_cast<float>(expected) * 10 / 1000);
        }
        const std::u16string text = std::u16string(u"x") + c.character;
        float width = -1;
        ASSERT_EQ(pl_GetStrWidthU(d.doc, text.c_str(), &width), 0);
        EXPECT_FLOAT_EQ(width, static_cast<float>(advance(c.family, u'x') + expected) * 10 / 1000);
        // The current font is the face's again.
        EXPECT_EQ(d.font().selection.horizontalRecord, record);
        EXPECT_EQ(d.font().applied.name, UnicodeString(c.family));
    }
}

TEST_F(PdfEudc, AMeasuredEudcCharacterIsStillDrawnFromItsFont)
{
    PdfFontDoc d;
    ASSERT_EQ(d.setFont(u"DejaVu Sans"), 0);
    float width = 0;
    ASSERT_EQ(pl_GetCharWidth(d.doc, 0xF004, &width), 0);
    pl_TextTo(d.doc, 100, 500);
    ASSERT_EQ(pl_ShowTextU(d.doc, u"a\uF004b"), 0) << d.message();
    ASSERT_EQ(d.doc->flushPendingText(false), 0);
    const std::string content = d.content();
    EXPECT_EQ(occurrences(content, " Tf"), 3u) << content;
    const FontEntry* eudc = recordNamed(d, "FontAwesome", false);
    ASSERT_NE(eudc, nullptr);
    EXPECT_EQ(eudc->usedCodes.size(), 1u);
    EXPECT_EQ(checkedPdfInfo(d.close(), "eudc-measured").find("Error"), std::string::npos);
}

TEST_F(PdfEudc, TextAfterAnotherFontKeepsItsGap)
{
    // Fragments placed with gaps, each starting where another font's
    // show operator ended (the EUDC font's, the Identity variant's): every
    // one stands where it was placed.
    if (!haveTool("pdftotext"))
        GTEST_SKIP() << "poppler-utils are not installed";
    PdfFontDoc d(PL_CoordTopDown);
    ASSERT_EQ(d.setFont(u"DejaVu Sans"), 0);
    struct Fragment {
        float x;
        const char16_t* text;
    } const fragments[] = {
        { 100, u"a\uF004" },
        { 140, u"b" },
        { 200, u"c" },
        { 230, u"\u03a9" },
        { 260, u"d" },
    };
    for (const Fragment& f : fragments) {
        pl_TextTo(d.doc, f.x, 100);
        ASSERT_EQ(pl_ShowTextU(d.doc, f.text), 0) << d.message();
    }
    const QpdfCheckResult q = qpdfCheck(d.close(), "eudc-gaps");
    ASSERT_EQ(q.exitCode, 0) << q.output;
    const std::string html = runTool("pdftotext", "-bbox-layout '" + q.path + "' -").output;
    const char* const words[] = { "b", "c", "\xCE\xA9", "d" };
    for (size_t k = 0; k < 4; ++k) {
        const size_t at = html.find(std::string(">") + words[k] + "</word>");
        ASSERT_NE(at, std::string::npos) << html;
        const size_t x = html.rfind("xMin=\"", at);
        EXPECT_NEAR(std::stod(html.substr(x + 6)), fragments[k + 1].x, 0.5) << words[k];
    }
}

TEST_F(PdfEudc, ACffEudcFontIsEmbedded)
{
    // Private-use glyphs exist in no viewer's fonts: the CFF-flavoured
    // link of DejaVu Serif, symbolic, goes out with its program.
    PdfFontDoc d;
    ASSERT_EQ(d.setFont(u"DejaVu Serif"), 0);
    pl_TextTo(d.doc, 100, 500);
    ASSERT_EQ(pl_ShowTextU(d.doc, u"a\uF005"), 0) << d.message();
    ASSERT_EQ(d.doc->flushPendingText(false), 0);
    const FontEntry* eudc = recordNamed(d, "FontAwesome", false);
    ASSERT_NE(eudc, nullptr);
    EXPECT_EQ(eudc->embedKind, 5);
    const std::string pdf = d.close();
    EXPECT_NE(pdf.find("/FontFile3"), std::string::npos);
    EXPECT_EQ(checkedPdfInfo(pdf, "eudc-cff").find("Error"), std::string::npos);
}

TEST_F(PdfEudc, VerticalRunsDrawEudcCharactersUpright)
{
    // The vertical default (TrueType) for a face with vertical glyphs, and
    // a CFF-flavoured link made vertical by the face that opened it: each
    // shown upright from a composite Identity-V variant, between the kana.
    struct Case {
        const char16_t* family;
        const char* cidSubtype;
    } const cases[] = {
        { u"Noto Sans CJK JP", "CIDFontType2" },
        { u"Noto Sans CJK KR", "CIDFontType0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.family));
        PdfFontDoc d;
        ASSERT_EQ(d.setFont(c.family), 0);
        ASSERT_EQ(pl_SetWriteDirect(d.doc, static_cast<PL_TxtWrtModeE>(1), false), 0);
        pl_TextTo(d.doc, 100, 500);
        ASSERT_EQ(pl_ShowTextU(d.doc, u"\u3042\uF004\u3044"), 0) << d.message();
        ASSERT_EQ(d.doc->flushPendingText(false), 0);
        const std::string content = d.content();
        EXPECT_EQ(occurrences(content, "Tj"), 3u) << content;
        EXPECT_EQ(content.find(" Tm"), std::string::npos) << "nothing turned: " << content;
        const FontEntry* eudc = recordNamed(d, "FontAwesome", true);
        ASSERT_NE(eudc, nullptr) << content;
        EXPECT_EQ(eudc->encoding.name, "Identity-V");
        EXPECT_EQ(eudc->usedCodes.size(), 1u);
        const std::string pdf = d.close();
        EXPECT_NE(pdf.find(std::string("/") + c.cidSubtype), std::string::npos);
        EXPECT_EQ(occurrences(pdf, "/Identity-V"), 2u);
        EXPECT_EQ(checkedPdfInfo(pdf, "eudc-vertical").find("Error"), std::string::npos);
    }
}

} // namespace
