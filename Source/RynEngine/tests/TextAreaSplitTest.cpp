#include "TextTestSupport.h"

#include "LineLayout/LineTextBreak.h"
#include <RynEngine/LineLayout/TextArea.h>
#include <RynFont/RyStringWithGlyphInfo.h>

#include <gtest/gtest.h>

using namespace TextTest;

namespace {

std::vector<int32_t> glyphIds(const TextArea* area)
{
    std::vector<int32_t> ids;
    for (const auto& g : area->getTextWithGlyphInfo()->getGlyphIDInfo())
        ids.push_back(int32_t(g.getGlyphID()));
    return ids;
}

struct Split {
    const char16_t* source;
    const char16_t* head;
    const char16_t* tail;
    int32_t code;
    const char16_t* headText;
    const char16_t* actualText;
    int32_t tailOffset;
    uint32_t flags;
};

TEST(TextAreaSplit, HeadTailTextsFlagsAndSourceOffsets)
{
    const Split cases[] = {
        {u"Hello wide world", u"Hello wide ", u"world", 1, u"Hello wide ", u"Hello wide ", 11, 0},
        {u"Hello   world", u"Hello", u"world", 2, u"Hello", u"Hello ", 8,
         TextAreaFlag::SUPPRESSED_AT_LINE_BREAK},
        {u"hyphenation", u"hyphen-", u"ation", 3, u"hyphen-", u"hyphen", 6,
         TextAreaFlag::HYPHENATED | TextAreaFlag::HAS_ACTUAL_TEXT},
        {u"hy\u00ADphen", u"hy-", u"phen", 3, u"hy-", u"hy", 3,
         TextAreaFlag::HYPHENATED | TextAreaFlag::HAS_ACTUAL_TEXT},
        // A hyphen already in the text, repeated on the next line: the tail
        // is a new text.
        {u"well-known", u"well-", u"-known", 5, u"well-", u"well", 5,
         TextAreaFlag::HYPHENATED | TextAreaFlag::HAS_ACTUAL_TEXT},
    };
    for (const Split& k : cases) {
        const std::string source = utf8(UnicodeString(k.source));
        Context c(blockDocument("", source));
        c.fonts()->setMissingGlyphLevel(0);
        ASSERT_EQ(c.ctx->formatText(UnicodeString(k.source), c.text()), 1) << source;
        TextArea* head = c.textAreas().at(0);
        const float whole = head->getIPDim().getValue();
        const std::vector<int32_t> before = glyphIds(head);

        KwPtr<TextArea> tail = head->splitForBreak(UnicodeString(k.head), UnicodeString(k.tail), k.code);
        ASSERT_TRUE(tail) << source;
        EXPECT_EQ(utf8(head->getText()), utf8(UnicodeString(k.headText))) << source;
        EXPECT_EQ(utf8(tail->getText()), utf8(UnicodeString(k.tail))) << source;
        EXPECT_EQ(utf8(head->getActualText()), utf8(UnicodeString(k.actualText))) << source;
        EXPECT_EQ(tail->getSourceOffset(), k.tailOffset) << source;
        constexpr uint32_t kMask = TextAreaFlag::SUPPRESSED_AT_LINE_BREAK |
                                   TextAreaFlag::HYPHENATED | TextAreaFlag::HAS_ACTUAL_TEXT;
        EXPECT_EQ(head->getTextFlags() & kMask, k.flags) << source;
        EXPECT_EQ(tail->getTextFlags() & kMask, 0u) << source;
        // The tail follows the head in the line and in the chain.
        EXPECT_EQ(head->getNextSibling(), tail.get()) << source;
        EXPECT_EQ(head->getNextContinued(), tail.get()) << source;
        EXPECT_GT(tail->getIPDim().getValue(), 0.0f) << source;
        EXPECT_LT(head->getIPDim().getValue(), whole) << source;

        if (k.code == 1) {
            // Plain breaks keep the glyphs shaped before the split.
            std::vector<int32_t> joined = glyphIds(head);
            const std::vector<int32_t> rest = glyphIds(tail.get());
            joined.insert(joined.end(), rest.begin(), rest.end());
            EXPECT_EQ(joined, before);
            EXPECT_NEAR(head->getIPDim().getValue() + tail->getIPDim().getValue(), whole, 0.01);
        }
    }
}

// What a hyphenated split leaves: both texts, the head's actual text and
// flags, the tail's source offset and both widths.
struct SplitResult {
    std::string head;
    std::string tail;
    std::string actual;
    uint32_t flags = 0;
    int32_t tailOffset = 0;
    float headWidth = 0;
    float tailWidth = 0;
    bool operator==(const SplitResult&) const = default;
};

SplitResult splitOnce(const UnicodeString& source, const UnicodeString& head, const UnicodeString& tail, int32_t code)
{
    Context c(blockDocument("", utf8(source)));
    c.fonts()->setMissingGlyphLevel(0);
    EXPECT_EQ(c.ctx->formatText(source, c.text()), 1);
    TextArea* area = c.textAreas().at(0);
    KwPtr<TextArea> next = area->splitForBreak(head, tail, code);
    if (!next)
        return {};
    return SplitResult{utf8(area->getText()), utf8(next->getText()), utf8(area->getActualText()),
        area->getTextFlags(), next->getSourceOffset(), area->getIPDim().getValue(), next->getIPDim().getValue()};
}

// A break handing on only the rest of the word (its other points as soft
// hyphens) leaves what the same break leaves when handed the whole next
// line's text: short and long texts (the long ones take the paragraph's
// measurements in place, and a tail of a thousand units and more takes its
// width from the whole's), a word that is not all letters, and a text that
// already holds the soft hyphens.
TEST(TextAreaSplit, AWordsRestJoinedToTheTextAfterItIsTheWholeTail)
{
    UnicodeString filler;
    while (filler.length() < 3000)
        filler += u" of the AVATAR Toyota characteristically";
    struct Case {
        const char* what;
        UnicodeString source;
        const char16_t* head;
        const char16_t* wordRest;
    } cases[] = {
        {"short", u"characteristically yes", u"characteris-", u"ti\u00ADcal\u00ADly"},
        {"long", UnicodeString(u"characteristically") + filler, u"characteris-", u"ti\u00ADcal\u00ADly"},
        {"long, after other words", UnicodeString(u"the AVATAR characteristically") + filler,
         u"the AVATAR characteris-", u"ti\u00ADcal\u00ADly"},
        {"a digit in the word", UnicodeString(u"characteris7ically") + filler, u"characteris-", u"7i\u00ADcal\u00ADly"},
        {"soft hyphens already there", u"xa\u00ADbcd efg", u"xa-", u"a\u00ADb"},
    };
    for (const Case& k : cases) {
        const UnicodeString wordRest = UnicodeString(k.wordRest).unescape();
        const UnicodeString head(k.head);
        int32_t letters = 0;
        for (int32_t i = 0; i < wordRest.length(); ++i)
            letters += wordRest.charAt(i) != 0x00AD ? 1 : 0;
        const int32_t restStart = head.length() - 1 + letters;
        const UnicodeString joined = wordRest + k.source.tempSubString(restStart);
        const SplitResult whole = splitOnce(k.source, head, joined, TextBreakCode::HYPHENATED);
        const SplitResult rest = splitOnce(k.source, head, wordRest, TextBreakCode::HYPHENATED_WORD);
        EXPECT_EQ(rest.tail, utf8(joined)) << k.what;
        EXPECT_TRUE(rest == whole) << k.what << ": " << rest.head << " | " << rest.actual << " | "
                                   << rest.tailOffset << " " << rest.headWidth << " " << rest.tailWidth << " against "
                                   << whole.head << " | " << whole.actual << " | " << whole.tailOffset << " "
                                   << whole.headWidth << " " << whole.tailWidth;
        EXPECT_GT(rest.tailWidth, 0.0f) << k.what;
    }
}

} // namespace
