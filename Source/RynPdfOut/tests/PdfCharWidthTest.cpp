// Character widths, the record of used codes and missing glyphs.

#include "PdfFontCatalog.h"
#include "PdfFontDoc.h"
#include "PdfFonts.h"

#include <KwFontService/FS_FontInfo.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The font service's advance of a character at em size 1000.
int32_t serviceAdvance(const char16_t* family, int32_t weight, char16_t character)
{
    KwFontService_NS::FS_FontInfo face;
    EXPECT_TRUE(face.createFont(family, weight, false, nullptr));
    // A character the face lacks comes back as 0xFFFF and is measured as glyph 0. The
    // missing-glyph tests lean on this: they pass 0xFFFF as the character to get the advance of
    // glyph 0.
    uint16_t glyph = face.getGlyphID(character, false);
    if (glyph == 0xFFFF)
        glyph = 0;
    // Rounded to a whole number before size and scaling are applied, so the expected widths start
    // from the same integer advances that the records are compared with.
    return static_cast<int32_t>(std::lround(face.getGlyphWidth(glyph, -1000, false)));
}

TEST(PdfCharWidth, WidthIsTheServiceAdvanceTimesSizeAndScaling)
{
    struct Case {
        const char16_t* family;
        int32_t weight;
        float size;
        float scaling;
        std::u16string text;
    } const cases[] = {
        { u"DejaVu Sans", 400, 10, 100, u"AWiy .\u00e9\u20ac\u03a9" },
        { u"DejaVu Sans", 700, 12, 50, u"AWiy ." },
        { u"DejaVu Serif", 400, 7.5f, 100, u"Qg\u00c5" },
        { u"DejaVu Sans Mono", 400, 9, 120, u"iM\u2014" },
        { u"Liberation Serif", 400, 11, 100, u"Th\u00df" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.family));
        PdfFontDoc d;
        ASSERT_EQ(d.setFont(c.family, 0, c.weight, c.size), 0);
        // Scaling is a percentage set straight on the graphics state. An advance of 600 at size 12
        // and scaling 50 gives 600 * 12 / 1000 * 50 / 100 = 3.6.
        d->currentGraphicsState()->wantedHorizontalScaling = c.scaling;
        for (int pass = 0; pass < 2; ++pass) {
            // Taken anew for each pass, so the first pass may ask the service freely. The expected
            // widths are computed inside the same loop, through a face of their own, and must not
            // move this document's counter.
            const uint64_t calls = d->fonts().fontServiceCalls;
            for (char16_t character : c.text) {
                float width = -1;
                ASSERT_EQ(pl_GetCharWidth(d.doc, character, &width), 0);
                const float expected
                    = static_cast<float>(serviceAdvance(c.family, c.weight, character)) * c.size
                    / 1000 * c.scaling / 100;
                EXPECT_FLOAT_EQ(width, expected) << static_cast<int>(character);
            }
            // Measured once per record: the second pass asks the font
            // service nothing.
            if (pass == 1) {
                EXPECT_EQ(d->fonts().fontServiceCalls, calls);
            }
        }
    }
}

TEST(PdfCharWidth, ATrueTypeRecordRecordsWinAnsiBytes)
{
    PdfFontDoc d;
    ASSERT_EQ(d.setFont(u"DejaVu Sans"), 0);
    float width = 0;
    // Five characters but three expected entries: the second A falls on the entry of the first,
    // and Omega gets none.
    for (char16_t c : std::u16string(u"A\u00e9\u20acA\u03a9"))
        ASSERT_EQ(pl_GetCharWidth(d.doc, c, &width), 0);
    const FontEntry& r = d.horizontalRecord();
    // Keyed by the byte written to the text, not by the character: the euro sign stands at 0x80,
    // while A and U+00E9 keep their own values. The widths are advances at em size 1000, free of
    // the font size.
    std::map<uint16_t, std::pair<char16_t, int32_t>> used {
        { 0x41, { u'A', serviceAdvance(u"DejaVu Sans", 400, u'A') } },
        { 0x80, { u'\u20ac', serviceAdvance(u"DejaVu Sans", 400, u'\u20ac') } },
        { 0xE9, { u'\u00e9', serviceAdvance(u"DejaVu Sans", 400, u'\u00e9') } },
    };
    EXPECT_EQ(r.usedCodes, used);
    ASSERT_EQ(r.widthCache.size(), 3u);
    // The cache runs the other way round from the used codes: from the character to its byte and
    // advance.
    EXPECT_EQ(r.widthCache.at(u'\u20ac'), std::make_pair(uint16_t { 0x80 }, used[0x80].second));
    // Omega has no WinAnsi byte: measured, not recorded.
    EXPECT_EQ(r.widthCache.count(u'\u03a9'), 0u);
}

TEST(PdfCharWidth, ACompositeRecordSkipsCidZeroAndTheDefaultWidth)
{
    PdfFontDoc d;
    PF_FontTD request;
    const PL_FontTD font = fontRequest(u"WenQuanYi Micro Hei");
    request.assign(font, d->precision);
    ASSERT_EQ(d->applyFontRequest(request, 2, false, true), 0) << d.message();
    // Glyph-index text makes an embedded Identity font, whose widths come
    // with its codes; as a font without embedding it records them here.
    d.horizontalRecord().embedKind = 1;
    const FontEntry& r = d.horizontalRecord();
    ASSERT_EQ(r.subtype, "Type0");
    int32_t width = 0;
    const int32_t index = d.font().selection.horizontalRecord;
    // Under the Identity CMap the code is its own CID: U+0000 is CID 0.
    ASSERT_EQ(d->getCharWidth(index, u'\0', width, false), 0);
    ASSERT_EQ(d->getCharWidth(index, u'A', width, false), 0);
    const int32_t a = width;
    ASSERT_EQ(d->getCharWidth(index, u'\u4e00', width, false), 0);
    const int32_t ideograph = width;
    // The expected map is built from the measured widths, since a character as wide as the
    // record's default needs no entry. The last check below makes U+4E00 such a character, so at
    // most the A is left.
    std::map<uint16_t, std::pair<char16_t, int32_t>> used;
    if (a != r.defaultWidth)
        used[0x41] = { u'A', a };
    if (ideograph != r.defaultWidth)
        used[0x4E00] = { u'\u4e00', ideograph };
    EXPECT_EQ(r.usedCodes, used);
    EXPECT_EQ(r.usedCodes.count(0), 0u);
    // The font's em-square ideographs have the default width.
    EXPECT_EQ(ideograph, r.defaultWidth);
}

TEST(PdfCharWidth, MissingGlyphsWithTheReportOff)
{
    PdfFontDoc d;
    // Filled beforehand so that the empty name is seen to be written by the call, not left over.
    char16_t family[256] = { u'x' };
    pl_GetCurAssignedFont(d.doc, family);
    EXPECT_EQ(family[0], u'\0');
    ASSERT_EQ(d.setFont(u"DejaVu Sans"), 0);
    float width = -1;
    ASSERT_EQ(pl_GetCharWidth(d.doc, u'\u4e00', &width), 0);
    // Without the report a missing glyph is no error: the call returns 0 and gives the width of
    // glyph 0. Dividing by 100 is size 10 over the em of 1000.
    EXPECT_FLOAT_EQ(width, static_cast<float>(serviceAdvance(u"DejaVu Sans", 400, 0xFFFF)) / 100);
    char16_t missing = 0;
    pl_GetMissGlyphChar(d.doc, &missing);
    EXPECT_EQ(missing, u'\u4e00');
    pl_GetCurAssignedFont(d.doc, family);
    EXPECT_EQ(std::u16string(family), u"DejaVu Sans");

    // Starts at 1 so that the 0 expected below must come from the call. Looking up a glyph index
    // also updates the remembered missing character, just as measuring does.
    uint16_t glyph = 1;
    KwFontService_NS::FS_FontInfo* face = nullptr;
    ASSERT_EQ(d->getFontInfo(u"DejaVu Sans", 400, false, face), 0);
    EXPECT_EQ(d->getGlyphId(face, u'\u3042', false, glyph, u"DejaVu Sans"), 0);
    EXPECT_EQ(glyph, 0);
    pl_GetMissGlyphChar(d.doc, &missing);
    EXPECT_EQ(missing, u'\u3042');
    // Asked again, the first one is remembered again.
    ASSERT_EQ(pl_GetCharWidth(d.doc, u'\u4e00', &width), 0);
    pl_GetMissGlyphChar(d.doc, &missing);
    EXPECT_EQ(missing, u'\u4e00');
}

TEST(PdfCharWidth, MissingGlyphsWithTheReportOn)
{
    PdfFontDoc d;
    ASSERT_EQ(d.setFont(u"DejaVu Sans"), 0);
    float width = -1;
    // Measured before the report is switched on: reported all the same.
    ASSERT_EQ(pl_GetCharWidth(d.doc, u'\u4e01', &width), 0);
    pl_PutMissGlyphOpt(d.doc, true);
    EXPECT_EQ(pl_GetCharWidth(d.doc, u'\u4e00', &width), 1002);
    EXPECT_EQ(
        d.message(), "Font Module Error : Can't Get Character Width\nFont name is : DejaVu Sans");
    // An earlier measurement must not hide the error. The width is filled in even though the call
    // fails, so a caller can still go on with the advance of glyph 0.
    EXPECT_EQ(pl_GetCharWidth(d.doc, u'\u4e01', &width), 1002);
    EXPECT_FLOAT_EQ(width, static_cast<float>(serviceAdvance(u"DejaVu Sans", 400, 0xFFFF)) / 100);
    char16_t missing = 0;
    pl_GetMissGlyphChar(d.doc, &missing);
    EXPECT_EQ(missing, u'\u4e01');
    // Neither the measurement made before the report nor the failed ones leave a used code behind.
    EXPECT_TRUE(d.horizontalRecord().usedCodes.empty());

    uint16_t glyph = 1;
    KwFontService_NS::FS_FontInfo* face = nullptr;
    ASSERT_EQ(d->getFontInfo(u"DejaVu Sans", 400, false, face), 0);
    // The glyph lookup has an error code and message of its own, apart from those of the width
    // call, and still sets the index to 0.
    EXPECT_EQ(d->getGlyphId(face, u'\u3042', false, glyph, u"DejaVu Sans"), 1003);
    EXPECT_EQ(glyph, 0);
    EXPECT_EQ(d.message(), "Font Module Error : Can't Get Glyph Index\nFont name is : DejaVu Sans");

    // Starts as true so that the failing check must clear it; the A afterwards must set it again.
    bool found = true;
    C_Pdf::PdfEudcAnswer eudc;
    EXPECT_EQ(d->checkCharInFont(face, u'\ue000', eudc, found), 1005);
    EXPECT_FALSE(found);
    EXPECT_EQ(d.message(), "Glyph not found U+E000\nFont name is : DejaVu Sans");
    EXPECT_EQ(d->checkCharInFont(face, u'A', eudc, found), 0);
    EXPECT_TRUE(found);
    // Any value but true switches the report off again.
    pl_PutMissGlyphOpt(d.doc, false);
    EXPECT_EQ(pl_GetCharWidth(d.doc, u'\u4e00', &width), 0);
    // The errors provoked above must not stop the document from closing as a valid file.
    EXPECT_QPDF_ACCEPTS(d.close(), "font-missing-glyphs");
}

} // namespace
