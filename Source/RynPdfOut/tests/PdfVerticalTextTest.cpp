// Vertical text: a run in a vertical writing mode shows ideographs and
// kana upright in the font's vertical variant and Latin letters on their
// side in the horizontal variant under a quarter turn.

#include "PdfColumnText.h"
#include "PdfFontDoc.h"
#include "PdfFonts.h"

#include <KwCommon/KwError.h>
#include <KwCommon/KwUri.h>
#include <KwFontService/FS_ExtraFontManager.h>
#include <KwFontService/FS_FontInfo.h>
#include <RynPdfData/PdfCmap.h>
#include <TestFonts.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

struct VerticalDoc : PdfFontDoc {
    using PdfFontDoc::PdfFontDoc;
    std::string written(const char16_t* text, int mode = 1)
    {
        EXPECT_EQ(setFont(u"Noto Sans CJK JP"), 0);
        EXPECT_EQ(pl_SetWriteDirect(doc, static_cast<PL_TxtWrtModeE>(mode), false), 0);
        pl_TextTo(doc, 100, 500);
        EXPECT_EQ(pl_ShowTextU(doc, text), 0);
        EXPECT_EQ(doc->flushPendingText(false), 0);
        return content();
    }
};

TEST(PdfVerticalText, CharactersStandUprightOrLieOnTheirSide)
{
    struct Case {
        char16_t ch;
        bool upright;
    };
    const Case cases[] = {
        { u'A', false }, // Latin
        { u'7', false },
        { 0x3042, true }, // hiragana
        { 0x3001, true }, // ideographic comma
        { 0x300C, true }, // corner bracket
        { 0x4E2D, true }, // ideograph
        { 0xFF76, false }, // half-width katakana
        { 0x2122, false }, // letterlike symbol
        { 0x2070, true },
    };
    VerticalDoc d;
    ASSERT_EQ(d.setFont(u"WenQuanYi Micro Hei"), 0);
    ASSERT_EQ(pl_SetWriteDirect(d.doc, static_cast<PL_TxtWrtModeE>(1), false), 0);
    for (const Case& c : cases) {
        bool upright = !c.upright;
        EXPECT_EQ(d.doc->isUprightInVertical(c.ch, upright), 0);
        EXPECT_EQ(upright, c.upright) << std::hex << static_cast<int>(c.ch);
    }
}

TEST(PdfVerticalText, AMixedRunIsWrittenInUprightAndRotatedChunks)
{
    // Two kana, three capitals, one ideograph: three show operators, the
    // middle one under a quarter turn in the horizontal variant, the
    // others in the vertical variant without one. Both vertical modes run
    // the characters down the column (they differ in where the next line
    // goes): the same chunks, the capitals read downwards in either.
    for (int mode : { 1, 2 }) {
        SCOPED_TRACE(mode);
        VerticalDoc d;
        const std::string content = d.written(u"\u3042\u3044ABC\u4E2D", mode);
        EXPECT_EQ(occurrences(content, "Tj"), 3u) << content;
        // The font names before each " 10 Tf", and where the chunks stand.
        std::vector<std::string> fonts;
        for (size_t at = content.find(" 10 Tf"); at != std::string::npos; at = content.find(" 10 Tf", at + 1))
            fonts.push_back(content.substr(content.rfind('/', at), at - content.rfind('/', at)));
        ASSERT_EQ(fonts.size(), 3u) << content;
        EXPECT_EQ(fonts[0], fonts[2]) << content;
        EXPECT_NE(fonts[0], fonts[1]) << content;
        // Kana from (100, 500) down two ems; the capitals turned from there;
        // the ideograph upright again below them.
        const size_t turned = content.find("0 -1 1 0 100 480 Tm");
        ASSERT_NE(turned, std::string::npos) << content;
        // Upright glyphs stand centred on the em box of the line, 0.38 em
        // (from 880/1000 above the baseline to 120/1000 below) across from
        // the rotated text's baseline; the rotated capitals keep the
        // baseline.
        EXPECT_LT(content.find("103.8 500 Td"), turned) << content;
        const size_t upright = content.find("1 0 0 1 103.8 ", turned);
        ASSERT_NE(upright, std::string::npos) << content;
        EXPECT_LT(std::stof(content.substr(upright + 14)), 480 - 3 * 5.0f) << content;
        EXPECT_EQ(checkedPdfInfo(d.close(), "vertical-mixed").find("Error"), std::string::npos);
    }
}

TEST(PdfVerticalText, UprightGlyphsOfGlyphIndexTextTakeTheirVerticalForms)
{
    // Glyph-index text as shaping gives it (horizontal glyphs): in a
    // vertical run the upright punctuation is shown in the face's vertical
    // forms, still standing for its own character; ideographs without a
    // vertical form and rotated Latin letters keep their glyphs.
    VerticalDoc d;
    KwFontService_NS::FS_FontInfo* face = nullptr;
    ASSERT_EQ(d->getFontInfo(u"Noto Sans CJK JP", 400, false, face), 0);
    ASSERT_NE(face, nullptr);
    struct Case {
        char16_t ch;
        bool turnedForm; // the face has a vertical form of its own
    };
    const Case cases[] = { { 0x4E2D, false }, { 0x3001, true }, { 0x300C, true }, { 0x3002, true }, { u'A', false } };
    const std::u16string text = u"\u4E2D\u3001\u300C\u3002A";
    std::vector<PL_GlyphTD> glyphs;
    std::vector<PL_StrPairTD> pairs;
    for (const Case& c : cases) {
        pairs.push_back({ static_cast<int32_t>(glyphs.size()), static_cast<int32_t>(glyphs.size()) });
        glyphs.push_back({ face->getGlyphID(c.ch, false), 1000 });
        EXPECT_EQ(face->getGlyphID(c.ch, true) != glyphs.back().glyph, c.turnedForm) << std::hex << int(c.ch);
    }
    ASSERT_EQ(d.setFont(u"Noto Sans CJK JP"), 0);
    ASSERT_EQ(pl_SetWriteDirect(d.doc, static_cast<PL_TxtWrtModeE>(1), false), 0);
    pl_TextTo(d.doc, 100, 500);
    ASSERT_EQ(pl_ShowTextGI(d.doc, text.c_str(), PL_GStrTD { 5, glyphs.data() }, PL_StrMapTD { 5, pairs.data() }), 0);
    ASSERT_EQ(d->flushPendingText(false), 0);
    const PdfFontSelection& s = d.font().selection;
    ASSERT_GE(s.verticalRecord, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ch));
        const bool upright = c.ch != u'A';
        const int32_t index = upright ? s.verticalRecord : s.horizontalRecord;
        uint16_t shown = 0, plain = 0;
        ASSERT_EQ(d->glyphCode(index, face->getGlyphID(c.ch, upright), shown), 0);
        ASSERT_EQ(d->glyphCode(index, face->getGlyphID(c.ch, false), plain), 0);
        const auto& used = d->fonts().fontEntries.at(static_cast<size_t>(index)).usedCodes;
        const auto it = used.find(shown);
        ASSERT_NE(it, used.end());
        // The ToUnicode map gives the character back, not the form.
        EXPECT_EQ(it->second.first, c.ch);
        if (c.turnedForm) {
            EXPECT_EQ(used.count(plain), 0u);
        }
    }
    EXPECT_EQ(checkedPdfInfo(d.close(), "vertical-forms").find("Error"), std::string::npos);
}

TEST(PdfVerticalText, UprightGlyphsAdvanceByTheirVerticalAdvance)
{
    // An upright glyph narrower than the em (the euro sign) advances down
    // the column by its vertical advance (the face's vertical metrics), as
    // the layout placed the next character, whatever width the caller gave
    // it; the rotated capital after it starts there and advances by its
    // width, and the upright ideograph after that follows it.
    if (!haveTool("pdftotext"))
        GTEST_SKIP() << "poppler-utils are not installed";
    VerticalDoc d;
    KwFontService_NS::FS_FontInfo* face = nullptr;
    ASSERT_EQ(d->getFontInfo(u"Noto Sans CJK JP", 400, false, face), 0);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(d.setFont(u"Noto Sans CJK JP"), 0);
    ASSERT_EQ(pl_SetWriteDirect(d.doc, static_cast<PL_TxtWrtModeE>(1), false), 0);
    int32_t euroWidth = 0, capitalWidth = 0;
    const uint16_t euro = face->getGlyphID(0x20AC, false), capital = face->getGlyphID(u'A', false),
                   ideograph = face->getGlyphID(0x4E2D, false);
    ASSERT_EQ(d->glyphWidth(d.font().selection.horizontalRecord, euro, euroWidth), 0);
    ASSERT_EQ(d->glyphWidth(d.font().selection.horizontalRecord, capital, capitalWidth), 0);
    ASSERT_GT(euroWidth, 0);
    ASSERT_LT(euroWidth, 900);
    const float euroAdvance = face->getGlyphAdvanceHeight(face->getGlyphID(0x20AC, true), -1000);
    ASSERT_GT(euroAdvance, euroWidth + 100.0f);
    const PL_GlyphTD glyphs[4]
        = { { ideograph, 1000 }, { euro, euroWidth }, { capital, capitalWidth }, { ideograph, 1000 } };
    const PL_StrPairTD pairs[4] = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 } };
    pl_TextTo(d.doc, 100, 500);
    ASSERT_EQ(pl_ShowTextGI(d.doc, u"\u4E2D\u20ACA\u4E2D", PL_GStrTD { 4, glyphs }, PL_StrMapTD { 4, pairs }), 0);
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    const QpdfCheckResult checked = qpdfCheck(d.close(), "vertical-narrow");
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    // Where each character's cell begins down the page: poppler boxes an
    // upright glyph in the em above its vertical origin (the cell's top is
    // the box's bottom) and a rotated one from its start.
    const std::string boxes = runTool("pdftotext", "-raw -bbox '" + checked.path + "' -").output;
    const bool upright[4] = { true, true, false, true };
    std::vector<float> cells;
    for (size_t at = boxes.find("yMin=\""); at != std::string::npos; at = boxes.find("yMin=\"", at + 1)) {
        const size_t bottom = boxes.find("yMax=\"", at);
        ASSERT_NE(bottom, std::string::npos) << boxes;
        const bool up = cells.size() < 4 && upright[cells.size()];
        cells.push_back(std::stof(boxes.substr(up ? bottom + 6 : at + 6)));
    }
    ASSERT_EQ(cells.size(), 4u) << boxes;
    EXPECT_NEAR(cells[1] - cells[0], 10, 0.05f) << boxes;
    EXPECT_NEAR(cells[2] - cells[1], euroAdvance / 100.0f, 0.05f) << boxes;
    EXPECT_NEAR(cells[3] - cells[2], capitalWidth / 100.0f, 0.05f) << boxes;
}

TEST(PdfVerticalText, VerticalMetricsFollowTheFacesVerticalAdvances)
{
    // The Identity font shown upright gets /W2 entries exactly for the
    // glyphs whose vertical advance is not the em, with that advance;
    // its horizontal widths stay in /W.
    VerticalDoc d;
    KwFontService_NS::FS_FontInfo* face = nullptr;
    ASSERT_EQ(d->getFontInfo(u"Noto Sans CJK JP", 400, false, face), 0);
    ASSERT_NE(face, nullptr);
    const char16_t text[] = u"\u4E2D\u20AC\u3001\u30FC";
    ASSERT_EQ(d.setFont(u"Noto Sans CJK JP"), 0);
    ASSERT_EQ(pl_SetWriteDirect(d.doc, static_cast<PL_TxtWrtModeE>(1), false), 0);
    // Each glyph with its horizontal width, as the layout passes it.
    std::vector<PL_GlyphTD> glyphs;
    std::vector<PL_StrPairTD> pairs;
    for (int i = 0; i < 4; ++i) {
        pairs.push_back({ i, i });
        const uint16_t glyph = face->getGlyphID(text[i], false);
        int32_t width = 0;
        ASSERT_EQ(d->glyphWidth(d.font().selection.horizontalRecord, glyph, width), 0);
        glyphs.push_back({ glyph, width });
    }
    pl_TextTo(d.doc, 100, 500);
    ASSERT_EQ(pl_ShowTextGI(d.doc, text, PL_GStrTD { 4, glyphs.data() }, PL_StrMapTD { 4, pairs.data() }), 0);
    ASSERT_EQ(d->flushPendingText(false), 0);
    const int32_t index = d.font().selection.verticalRecord;
    ASSERT_GE(index, 0);
    FontEntry& record = d->fonts().fontEntries.at(static_cast<size_t>(index));
    PdfBuildVerticalMetrics(record, face);
    ASSERT_FALSE(record.usedCodes.empty());
    for (const auto& [code, use] : record.usedCodes) {
        SCOPED_TRACE(code);
        const auto advance = static_cast<int32_t>(std::lround(face->getGlyphAdvanceHeight(code, -1000)));
        const auto entry = std::find_if(record.cidFont.w2.begin(), record.cidFont.w2.end(),
            [&](const PdfCIDWidthEntry& e) { return e.first == code; });
        if (advance == 1000) {
            EXPECT_EQ(entry, record.cidFont.w2.end());
            continue;
        }
        ASSERT_NE(entry, record.cidFont.w2.end());
        ASSERT_EQ(entry->widths.size(), 3u);
        EXPECT_EQ(entry->widths[0], -advance);
        EXPECT_EQ(entry->widths[1], use.second / 2);
    }
    // Without a face every glyph advances by the em: no entries.
    PdfBuildVerticalMetrics(record, nullptr);
    EXPECT_TRUE(record.cidFont.w2.empty());
}

// The body of object n of a file written without object streams.
std::string verticalObject(const std::string& pdf, int n)
{
    const std::string head = "\n" + std::to_string(n) + " 0 obj";
    const size_t at = pdf.find(head);
    if (at == std::string::npos)
        return {};
    const size_t from = at + head.size();
    return pdf.substr(from, pdf.find("endobj", from) - from);
}

// The object a key of a body refers to ("/DescendantFonts [7 0 R]").
int verticalReferenceOf(const std::string& body, const std::string& key)
{
    std::smatch m;
    if (!std::regex_search(body, m, std::regex(key + "\\s*\\[?\\s*(\\d+) 0 R")))
        return 0;
    return std::stoi(m[1]);
}

TEST(PdfVerticalText, APortableFontsColumnIsSplitBetweenItsVerticalAndHorizontalCMaps)
{
    // A face with vertical glyphs and a predefined CMap, not embedded: in
    // a column its upright characters are shown through the vertical CMap
    // by their UCS-2 codes (the CMap picks the vertical forms of 、),
    // the Latin letters on their side through the horizontal one, both
    // fonts naming the same face. Every upright glyph of this face
    // advances by the em, which the viewer's default vertical metrics
    // give: neither font carries /W2.
    const std::filesystem::path file = TestFonts::fontFile(TestFonts::kIpaGothic, "ipag.ttf");
    KwFontService_NS::FS_ExtraFontManager extra;
    KwCommonNS::KwError error;
    ASSERT_EQ(extra.appendFont(KwCommonNS::KwUri(icu::UnicodeString::fromUTF8(file.string()),
                                   KwCommonNS::KwUri::URISTR_FILEPATH),
                  u"Column Gothic", KwFontService_NS::FS_FILETYPE_NONE, &error),
        0);
    VerticalDoc d;
    pl_SetExtraFontManager(d.doc, &extra);
    ASSERT_EQ(d.setFont(u"Column Gothic"), 0);
    ASSERT_EQ(pl_SetWriteDirect(d.doc, static_cast<PL_TxtWrtModeE>(1), false), 0);
    pl_TextTo(d.doc, 100, 500);
    // Two ideographs, two capitals, the ideographic comma and a kana.
    ASSERT_EQ(pl_ShowTextU(d.doc, u"\u7E26\u66F8AB\u3001\u3042"), 0);
    ASSERT_EQ(d->flushPendingText(false), 0);
    const std::string content = d.content();
    const std::string pdf = d.close();
    pl_SetExtraFontManager(d.doc, nullptr);

    // Each chunk: the font it is shown in and its codes.
    struct Chunk {
        std::string font, codes;
    };
    std::vector<Chunk> chunks;
    for (size_t at = content.find(" 10 Tf"); at != std::string::npos; at = content.find(" 10 Tf", at + 1)) {
        const size_t name = content.rfind('/', at) + 1;
        const size_t open = content.find('<', at);
        chunks.push_back({ content.substr(name, at - name), content.substr(open, content.find('>', open) + 1 - open) });
    }
    ASSERT_EQ(chunks.size(), 3u) << content;
    EXPECT_EQ(chunks[0].codes, "<7E2666F8>") << content;
    EXPECT_EQ(chunks[1].codes, "<00410042>") << content;
    EXPECT_EQ(chunks[2].codes, "<30013042>") << content;
    EXPECT_EQ(chunks[0].font, chunks[2].font) << content;
    EXPECT_NE(chunks[0].font, chunks[1].font) << content;
    // Only the capitals are turned.
    const size_t turn = content.find("0 -1 1 0 ");
    EXPECT_GT(turn, content.find("/" + chunks[1].font + " 10 Tf")) << content;
    EXPECT_LT(turn, content.find(chunks[1].codes)) << content;
    EXPECT_EQ(occurrences(content, "0 -1 1 0 "), 1u) << content;

    struct Expected {
        std::string font, encoding;
    };
    for (const Expected& e : { Expected { chunks[0].font, "/Encoding /UniJIS-UCS2-HW-V" },
             Expected { chunks[1].font, "/Encoding /UniJIS-UCS2-HW-H" } }) {
        SCOPED_TRACE(e.font);
        const std::string type0 = verticalObject(pdf, verticalReferenceOf(pdf, "/" + e.font));
        EXPECT_NE(type0.find("/Subtype /Type0"), std::string::npos) << type0;
        EXPECT_NE(type0.find(e.encoding), std::string::npos) << type0;
        EXPECT_NE(type0.find("/BaseFont /IPAGothic"), std::string::npos) << type0;
        const std::string cidFont = verticalObject(pdf, verticalReferenceOf(type0, "/DescendantFonts"));
        EXPECT_NE(cidFont.find("/BaseFont /IPAGothic"), std::string::npos) << cidFont;
        EXPECT_NE(cidFont.find("/Ordering (Japan1)"), std::string::npos) << cidFont;
        EXPECT_EQ(cidFont.find("/W2"), std::string::npos) << cidFont;
        const std::string descriptor = verticalObject(pdf, verticalReferenceOf(cidFont, "/FontDescriptor"));
        EXPECT_EQ(descriptor.find("/FontFile"), std::string::npos) << descriptor;
    }
    // No embedded font: the CMaps code every character here.
    EXPECT_EQ(pdf.find("/FontFile"), std::string::npos);
    EXPECT_EQ(checkedPdfInfo(pdf, "vertical-portable-cmaps").find("Error"), std::string::npos);
}

TEST(PdfVerticalText, APredefinedVerticalCMapsFontTakesItsVerticalAdvancesByCID)
{
    // Characters shown upright in a font without its program, under the
    // predefined vertical CMap: the codes are the characters, the CMap
    // gives their CIDs in the collection. The dot above advances half an
    // em down the column in this face (the layout advances it so): /W2
    // holds that advance under its CID, with the CID's /W width (else the
    // default) for the origin, and nothing for the ideographs, which
    // advance by the em. A font shown under a horizontal CMap gets none.
    VerticalDoc d;
    KwFontService_NS::FS_FontInfo* face = nullptr;
    ASSERT_EQ(d->getFontInfo(u"Noto Sans CJK JP", 400, false, face), 0);
    ASSERT_NE(face, nullptr);
    const std::u16string text = u"\u7E26\u02D9\u66F8";
    FontEntry record;
    record.subtype = "Type0";
    record.vertical = true;
    record.defaultWidth = 1000;
    record.cidFont.systemInfo.ordering = "Japan1";
    ASSERT_EQ(pr_FindCmap("UniJIS-UTF16-V", 1 << 7, &record.cmap, false), 0);
    record.cmapCodes.insert(text.begin(), text.end());

    std::map<uint16_t, int32_t> expected;
    for (const char16_t ch : text) {
        const auto cid = static_cast<uint16_t>(pr_FindCid(record.cmap.handle, ch));
        ASSERT_NE(cid, 0) << std::hex << int(ch);
        const auto advance = static_cast<int32_t>(std::lround(face->getGlyphAdvanceHeight(face->getGlyphID(ch, true), -1000)));
        if (advance != 1000)
            expected.emplace(cid, advance);
    }
    ASSERT_EQ(expected.size(), 1u) << "the dot's vertical advance is the em in this face";
    // It has a /W width of its own; the default width is the em.
    const uint16_t narrow = expected.begin()->first;
    record.usedCodes[narrow] = { u'\u02D9', 600 };

    PdfBuildVerticalMetrics(record, face);
    std::map<uint16_t, int32_t> written;
    for (const PdfCIDWidthEntry& entry : record.cidFont.w2) {
        ASSERT_EQ(entry.widths.size(), 3u);
        EXPECT_EQ(entry.widths[1], entry.first == narrow ? 300 : 500) << entry.first;
        EXPECT_EQ(entry.widths[2], 380 - entry.widths[0] / 2) << entry.first;
        written.emplace(entry.first, -entry.widths[0]);
    }
    EXPECT_EQ(written, expected);

    ASSERT_EQ(pr_FindCmap("UniJIS-UTF16-H", 1 << 7, &record.cmap, false), 0);
    PdfBuildVerticalMetrics(record, face);
    EXPECT_TRUE(record.cidFont.w2.empty());
}

} // namespace
