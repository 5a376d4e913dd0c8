// Glyph-index text: the map from shown glyphs to their text, and what a font
// record keeps of each glyph (its character and its text, both from the
// first showing that names them), however often the glyph is shown again.

#include "PdfFontDoc.h"

#include <RynPdfOut/PdfTextLib.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::u16string sourceOf(const PdfGlyphMap& map, char16_t unit)
{
    const PdfGlyphEntry* entry = map.find(unit);
    return entry ? std::u16string(map.source(*entry)) : u"<none>";
}

TEST(PdfGlyphMap, SourcesSurviveAssignMergeClearAndSwap)
{
    PdfGlyphMap map;
    map.assign(7, 7, u"f");
    map.assign(3, 3, u"ffi");
    map.assign(7, 7, u"f");
    map.assign(3, 3, u"st"); // a later text replaces the earlier one
    EXPECT_EQ(sourceOf(map, 3), u"st");
    EXPECT_EQ(map.standsFor(3), 0);
    EXPECT_EQ(map.standsFor(7), u'f');
    EXPECT_EQ(map.find(5), nullptr);

    PdfGlyphMap other;
    other.assign(3, 3, u"xyz"); // loses against the entry already there
    other.assign(9, 9, u"a longer text");
    other.assign(1, 1, u"");
    map.mergeFrom(other);
    other.clear();
    EXPECT_TRUE(other.empty());
    EXPECT_EQ(sourceOf(map, 3), u"st");
    EXPECT_EQ(sourceOf(map, 9), u"a longer text");
    EXPECT_EQ(sourceOf(map, 1), u"");
    EXPECT_EQ(map.standsFor(1), 0);

    PdfGlyphMap swapped;
    swapped.swap(map);
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(sourceOf(swapped, 9), u"a longer text");
    EXPECT_EQ(sourceOf(swapped, 7), u"f");
}

TEST(PdfGlyphNotes, AGlyphKeepsWhatItsFirstShowingsSay)
{
    PdfFontDoc d;
    ASSERT_EQ(d.setFont(u"DejaVu Sans"), 0);
    float y = 800;
    auto show = [&](const char16_t* text, std::vector<PL_GlyphTD> glyphs) {
        std::vector<PL_StrPairTD> pairs;
        for (size_t i = 0; i < glyphs.size(); ++i)
            pairs.push_back({ static_cast<int32_t>(i), static_cast<int32_t>(i) });
        const auto n = static_cast<int32_t>(glyphs.size());
        pl_TextTo(d.doc, 10, y -= 12);
        EXPECT_EQ(pl_ShowTextGI(d.doc, text, PL_GStrTD { n, glyphs.data() },
                      PL_StrMapTD { n, pairs.data() }),
            0);
        EXPECT_EQ(d->flushPendingText(false), 0);
    };
    // Glyph 36 as "A", in several runs, then as "X": the first stays.
    for (int i = 0; i < 3; ++i)
        show(u"A", { { 36, 684 } });
    show(u"X", { { 36, 684 } });
    // Glyph 600 first as a ligature, then as one character: the text of
    // the ligature stays, and the character fills the code's character.
    show(u"fi", { { 600, 550 } });
    show(u"Af", { { 36, 684 }, { 600, 550 } });
    show(u"Af", { { 36, 684 }, { 600, 550 } });
    // Glyph 700 only ever as a ligature: it has no one character.
    show(u"st", { { 700, 500 } });
    show(u"st", { { 700, 500 } });

    const FontEntry& record = d.horizontalRecord();
    for (uint16_t code : { 36, 600, 700 })
        ASSERT_EQ(record.usedCodes.count(code), 1u) << code;
    EXPECT_EQ(record.usedCodes.at(36).first, u'A');
    EXPECT_EQ(record.unicodeStrings.at(36), u"A");
    EXPECT_EQ(record.usedCodes.at(600).first, u'f');
    EXPECT_EQ(record.unicodeStrings.at(600), u"fi");
    EXPECT_EQ(record.usedCodes.at(700).first, 0);
    EXPECT_EQ(record.unicodeStrings.at(700), u"st");
    // The widths are the caller's from the first showing.
    EXPECT_EQ(record.usedCodes.at(36).second, 684);
    EXPECT_EQ(record.usedCodes.at(600).second, 550);
}

// Glyphs shown before leave the pending map (their notes say what they
// stand for), spaces stay in it; notes lost before the run is written are
// made again from the record that had them.
TEST(PdfGlyphNotes, NotedGlyphsLeaveThePendingMapButNotTheirNotes)
{
    PdfFontDoc d;
    ASSERT_EQ(d.setFont(u"DejaVu Sans"), 0);
    const PL_GlyphTD g[3] = { { 36, 684 }, { 3, 318 }, { 37, 686 } };
    const PL_StrPairTD pairs[3] = { { 0, 0 }, { 1, 1 }, { 2, 2 } };
    auto show = [&](float y) {
        pl_TextTo(d.doc, 10, y);
        EXPECT_EQ(pl_ShowTextGI(d.doc, u"A B", PL_GStrTD { 3, g }, PL_StrMapTD { 3, pairs }), 0);
    };
    show(700);
    EXPECT_EQ(d->flushPendingText(false), 0);
    show(680);
    const PdfTextPiece& piece = d->textRun()->pieces[0];
    EXPECT_EQ(piece.glyphMap.find(36), nullptr);
    EXPECT_EQ(piece.glyphMap.find(37), nullptr);
    ASSERT_NE(piece.glyphMap.find(3), nullptr);
    EXPECT_EQ(piece.glyphMap.source(*piece.glyphMap.find(3)), u" ");

    // The notes of glyph 36 go (as when a width replaces its code) before
    // the pending run is written.
    FontEntry& record = d.horizontalRecord();
    record.notedGlyphs.clear();
    record.unicodeStrings.erase(36);
    EXPECT_EQ(d->flushPendingText(false), 0);
    ASSERT_EQ(record.unicodeStrings.count(36), 1u);
    EXPECT_EQ(record.unicodeStrings.at(36), u"A");
    EXPECT_EQ(record.usedCodes.at(36).first, u'A');
    EXPECT_TRUE(record.notedGlyphs.has(36));
}

} // namespace
