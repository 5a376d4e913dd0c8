// Text and glyph areas in the area-tree file: written, read back and
// written again to the same bytes, with the run and glyphs rebuilt.
#include "TextTestSupport.h"

#include <RynEngine/LineLayout/TextArea.h>

#include <AreaTreeGolden.h>

#include <RynFont/RyStringWithGlyphInfo.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace TextTest;

namespace {

std::string saveText(AreaTree& tree)
{
    std::ostringstream out;
    tree.save(out);
    return out.str();
}

KwPtr<AreaTree> loadText(const std::string& text)
{
    KwPtr<AreaTree> tree(new AreaTree());
    std::istringstream in(text);
    tree->load(&in, u"in.xml");
    return tree;
}

std::vector<TextArea*> textAreasOf(Area* root)
{
    std::vector<TextArea*> out;
    for (KwNode* n = root; n; n = n->getNextInSubtree(root))
        if (auto* t = kw_cast<TextArea>(n))
            out.push_back(t);
    return out;
}

// Gives the area's glyph string glyph information, as shaping does for
// runs whose glyphs are substituted, and builds the glyph areas; the last
// glyph stands for two characters, as a ligature would.
void shape(TextArea* t)
{
    RynFont::RyStringWithGlyphInfo* s = t->getTextWithGlyphInfo();
    ASSERT_TRUE(s->makeGlyphIDInfo(t->getFont(false), nullptr));
    std::vector<RynFont::GlyphIDPosition>& info = s->getGlyphIDInfo();
    if (info.size() >= 2) {
        info[info.size() - 2].setCorrespondLength(2);
        info.back().clearGlyph();
    }
    t->makeGlyphAreas();
}

} // namespace

TEST(TextAreaFile, TextAndGlyphAreasRoundTrip)
{
    Context c(blockDocument("kwr:ligature='latin'", "x"));
    // Words without ligatures in DejaVu Sans: the run stays whole and the
    // test gives it glyphs itself.
    c.ctx->formatText(UnicodeString(u"orange wine \u0395\u03BB"), c.text());
    const std::vector<TextArea*> made = c.textAreas();
    ASSERT_EQ(made.size(), 2u);
    shape(made[0]);
    made[1]->makeGlyphAreas();
    EXPECT_EQ(made[1]->getFirstChildArea(), nullptr);
    // Glyph areas: one per glyph, chained as continuations.
    const std::vector<GlyphArea*> glyphs = glyphsOf(made[0]);
    ASSERT_FALSE(glyphs.empty());
    EXPECT_LT(glyphs.size(), size_t(made[0]->getText().length()));
    int32_t covered = 0;
    for (GlyphArea* g : glyphs)
        covered += g->getCharCount();
    EXPECT_EQ(covered, made[0]->getText().length());
    EXPECT_TRUE(glyphs.front()->isFirst());
    EXPECT_TRUE(glyphs.back()->isLast());
    EXPECT_FALSE(glyphs.front()->isLast());

    const std::string first = saveText(*c.tree);
    EXPECT_EQ(saveText(*c.tree), first);
    EXPECT_NE(first.find("text=\"orange wine \""), std::string::npos) << first;
    EXPECT_NE(first.find("font-family=\"DejaVu Sans\""), std::string::npos);
    EXPECT_NE(first.find("script=\"Latn\""), std::string::npos);
    EXPECT_NE(first.find("script=\"Grek\""), std::string::npos);
    EXPECT_NE(first.find("glyph-id="), std::string::npos);

    KwPtr<AreaTree> loaded = loadText(first);
    EXPECT_EQ(saveText(*loaded), first);

    const std::vector<TextArea*> read = textAreasOf(loaded->getAreaRoot());
    ASSERT_EQ(read.size(), made.size());
    for (size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i]->getText(), made[i]->getText());
        EXPECT_EQ(read[i]->getFontSize(), made[i]->getFontSize());
        EXPECT_EQ(read[i]->getScript(), made[i]->getScript());
        EXPECT_EQ(read[i]->getIPDimRange().getOptimum(), made[i]->getIPDimRange().getOptimum());
        EXPECT_EQ(read[i]->isPairKerning(), made[i]->isPairKerning());
    }
    const std::vector<GlyphArea*> readGlyphs = glyphsOf(read[0]);
    ASSERT_EQ(readGlyphs.size(), glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i) {
        EXPECT_EQ(readGlyphs[i]->getGlyphId(), glyphs[i]->getGlyphId());
        EXPECT_EQ(readGlyphs[i]->getCharCount(), glyphs[i]->getCharCount());
        EXPECT_EQ(readGlyphs[i]->getAdvance(), glyphs[i]->getAdvance());
        EXPECT_EQ(readGlyphs[i]->getMoveX2(), glyphs[i]->getMoveX2());
    }
    // The last glyph handed the positions back to the text's glyph string.
    RynFont::RyStringWithGlyphInfo* s = read[0]->getTextWithGlyphInfo();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->hasGlyphIDInfo());
    EXPECT_EQ(int32_t(s->getGlyphIDInfo().size()), read[0]->getText().length());
}

// Glyph areas keep their data in fields; only saving writes attributes.
TEST(TextAreaFile, GlyphAreasHoldNoAttributesWhileLaidOut)
{
    Context c(blockDocument("kwr:ligature='latin'", "x"));
    c.ctx->formatText(UnicodeString(u"fifi"), c.text());
    ASSERT_FALSE(c.textAreas().empty());
    TextArea* t = c.textAreas()[0];
    shape(t);
    ASSERT_NE(t->getFirstChildArea(), nullptr);
    for (Area* g = t->getFirstChildArea(); g; g = g->getNextSiblingArea())
        EXPECT_EQ(g->getAttributeCount(), 0);
    // Rebuilding replaces the glyph areas instead of adding to them.
    const size_t count = glyphsOf(t).size();
    t->makeGlyphAreas();
    EXPECT_EQ(glyphsOf(t).size(), count);
}

// The expected area trees of one-line paragraphs read back and written
// again are the same files.
TEST(TextAreaFile, OneLineFixturesRoundTrip)
{
    for (const char* name : { "text-one-line.xml", "text-scripts.xml" }) {
        std::ifstream in(std::string(OYL_TEST_DATA_DIR "/layout/") + name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        ASSERT_FALSE(text.str().empty()) << name;
        KwPtr<AreaTree> loaded = loadText(text.str());
        const std::string saved = saveText(*loaded);
        EXPECT_TRUE(AreaTreeGolden::matches(std::string(OYL_TEST_DATA_DIR "/layout/") + name, saved));
        EXPECT_EQ(saveText(*loadText(saved)), saved) << name;
        const std::vector<TextArea*> areas = textAreasOf(loaded->getAreaRoot());
        ASSERT_FALSE(areas.empty());
        EXPECT_EQ(areas[0]->getFontSize(), KwLength(10));
        EXPECT_EQ(areas[0]->getScript(), KwScript(KwName("Latn")));
    }
}

// The underline side of vertical underlined text is written as the object
// asks; horizontal or undecorated text and an unset side write nothing.
TEST(TextAreaFile, VerticalUnderlineSideWrittenForVerticalUnderlinedText)
{
    struct Case {
        bool vertical;
        const char* blockAttributes;
        const char* expected; // nullptr: no attribute
    };
    const Case cases[] = {
        {true, "text-decoration='underline' kwr:vertical-underline-side='left'", "left"},
        {true, "text-decoration='underline' kwr:vertical-underline-side='depend-on-language'",
         "depend-on-language"},
        {true, "text-decoration='underline'", nullptr},
        {true, "kwr:vertical-underline-side='right'", nullptr},
        {false, "text-decoration='underline' kwr:vertical-underline-side='right'", nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.blockAttributes);
        SCOPED_TRACE(k.vertical);
        Context c(blockDocument(k.blockAttributes, "x"));
        c.ctx->formatText(UnicodeString(u"abc"), c.text());
        const std::vector<TextArea*> made = c.textAreas();
        ASSERT_EQ(made.size(), 1u);
        // Block and inline directions swapped, as vertical reference areas set it.
        made[0]->setFlag(AreaFlag::VERTICAL_TEXT, k.vertical);
        const std::string saved = saveText(*c.tree);
        const std::string prefix = "vertical-underline-side=\"";
        const size_t at = saved.find(prefix);
        if (!k.expected) {
            EXPECT_EQ(at, std::string::npos) << saved;
            continue;
        }
        ASSERT_NE(at, std::string::npos) << saved;
        const std::string attribute = prefix + k.expected + "\"";
        EXPECT_EQ(saved.compare(at, attribute.size(), attribute), 0) << saved;
    }
}
