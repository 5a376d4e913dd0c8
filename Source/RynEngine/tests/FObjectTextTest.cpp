/*
 * Checks how text-related properties are read into flag words and feature sets, and how
 * transformText() rewrites a string in place. Most tests are tables whose rows load a document of
 * their own, since settings belong to its formatter and must not carry over to the next row. Where
 * a property says auto, the answer comes from the settings, so these are changed between loading
 * and asking. Conversions meant for vertical text need a refined document and are tested apart
 * from the others.
 */
#include "FOTestSupport.h"
#include "RefineTestSupport.h"

#include <RynEngine/Settings/RySettings.h>

#include <gtest/gtest.h>

#include <functional>

using namespace RynEngine;
using namespace KwCommonNS;

namespace {

// A document whose one block carries the attributes.
std::string blockDocument(const std::string& attributes, const std::string& text = "x")
{
    // The property strings of the tables are quoted with single quotes, so a value must not
    // contain one.
    return foDocument("<fo:layout-master-set><fo:simple-page-master master-name='m'>"
                      "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
                      "<fo:page-sequence master-reference='m'><fo:flow flow-name='xsl-region-body'>"
                      "<fo:block "
        + attributes + ">" + text + "</fo:block></fo:flow></fo:page-sequence>");
}

// One property string, a change to the settings, a query and its result. The result is an int64_t,
// so that one table can hold every query, including the one that packs a tag and an index
// together.
struct Answer {
    const char* attributes;
    std::function<void(RySettings&)> settings;
    std::function<int64_t(const FObject&)> ask;
    int64_t expected;
};

// Packs four characters into one number with the first in the highest byte, so tag("aalt") is
// 0x61616C74. The parameter takes exactly four characters and the closing null; a literal of
// another length does not compile. Each char goes through uint8_t first so that a negative one
// cannot spread its sign over the higher bytes.
constexpr uint32_t tag(const char (&s)[5])
{
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16)
        | (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}

// Stands in for a settings change in rows that use the defaults.
void none(RySettings&)
{
}

TEST(FObjectText, FlagWordsAsTable)
{
    auto hang = [](const FObject& o) { return int64_t(o.getHangingPunctuation()); };
    auto trim = [](const FObject& o) { return int64_t(o.getPunctuationTrim()); };
    auto autospace = [](const FObject& o) { return int64_t(o.getTextAutospace()); };
    auto kern = [](const FObject& o) { return int64_t(o.getKerningMode()); };
    auto liga = [](const FObject& o) { return int64_t(o.getLigatureMode()); };
    auto justify = [](const FObject& o) { return int64_t(o.getTextJustify()); };
    auto variant = [](const FObject& o) { return int64_t(o.getJapaneseGlyphVariant()); };
    auto alternate = [](const FObject& o) {
        auto [t, i] = o.getAlternateGlyphFeature();
        // Puts the index into the low 16 bits and the tag above it. The tag is widened first, as a
        // 32-bit shift by 16 would cut off its upper half.
        return (int64_t(t) << 16) | i;
    };
    // Of end and end-auto, the one written last wins: 'end end-auto' gives 16, but 'end-auto end
    // start' gives 12, the same as 'both'. In punctuation-trim, 'all' or an unknown word discards
    // what was read before it and gives 64. With language 'en' the trim is 0 whatever the words
    // say, and text-justify loses its punctuation part but keeps kana, 16. An alternate-glyph
    // number without a tag goes with aalt, a tag without a number gets index 1, and an index of 0
    // or an unknown tag gives 0.
    const Answer cases[] = {
        { "kwr:hanging-punctuation='none'", none, hang, 0 },
        { "kwr:hanging-punctuation='first last'", none, hang, 3 },
        { "kwr:hanging-punctuation='both'", none, hang, 12 },
        { "kwr:hanging-punctuation='end end-auto'", none, hang, 16 },
        { "kwr:hanging-punctuation='end-auto end start'", none, hang, 12 },
        { "language='en' kwr:punctuation-trim='start end'", none, trim, 0 },
        { "kwr:punctuation-trim='start end end-auto'", none, trim, 9 },
        { "kwr:punctuation-trim='both'", none, trim, 5 },
        { "kwr:punctuation-trim='start all'", none, trim, 64 },
        { "kwr:punctuation-trim='start fancy'", none, trim, 64 },
        { "kwr:punctuation-trim='auto'", [](RySettings& s) { s.setPunctuationTrimJ(true); }, trim,
            1 | 4 | 32 },
        { "kwr:punctuation-trim='auto'", [](RySettings& s) { s.setPunctuationTrimJ(false); }, trim,
            0 },
        { "kwr:text-autospace='ideograph-alpha ideograph-space'", none, autospace, 130 },
        { "kwr:text-autospace='auto'", [](RySettings& s) { s.setTextAutospaceJ(true); }, autospace,
            3 },
        { "kwr:text-autospace='auto'", [](RySettings& s) { s.setTextAutospaceJ(false); }, autospace,
            0 },
        { "kwr:kerning-mode='pair'", none, kern, 0x10000 },
        { "kwr:kerning-mode='auto'",
            [](RySettings& s) {
                // Kerning on auto draws on two settings. With both turned on the result is
                // 0x30000, which includes the 0x10000 of the 'pair' row.
                s.setPunctuationTrimJ(true);
                s.setPairKerning(true);
            },
            kern, 0x30000 },
        { "kwr:ligature='all'", none, liga, 3 },
        { "kwr:ligature='kana'", none, liga, 2 },
        { "kwr:ligature='auto'", [](RySettings& s) { s.setLatinLigature(true); }, liga, 1 },
        { "kwr:text-justify='punctuation-except-fullstop'", none, justify, 3 },
        { "kwr:text-justify='kana inter-word'", none, justify, 80 },
        { "language='en' kwr:text-justify='punctuation kana'", none, justify, 16 },
        { "kwr:text-justify='auto'", [](RySettings& s) { s.setTextJustifyMode(1); }, justify, 96 },
        { "kwr:text-justify='auto'",
            [](RySettings& s) {
                s.setTextJustifyMode(5);
                s.setPunctuationTrimJ(true);
            },
            justify, 3 },
        { "kwr:japanese-glyph-variant='jp90'", none, variant, tag("jp90") },
        { "kwr:japanese-glyph-variant='auto'", none, variant, 0 },
        { "kwr:alternate-glyph='nalt 3'", none, alternate, (int64_t(tag("nalt")) << 16) | 3 },
        { "kwr:alternate-glyph='5'", none, alternate, (int64_t(tag("aalt")) << 16) | 5 },
        { "kwr:alternate-glyph='0'", none, alternate, 0 },
        { "kwr:alternate-glyph='lnum'", none, alternate, (int64_t(tag("lnum")) << 16) | 1 },
        { "kwr:alternate-glyph='zzzz 2'", none, alternate, 0 },
    };
    for (const Answer& c : cases) {
        FOLoaded doc(blockDocument(c.attributes));
        SCOPED_TRACE(c.attributes);
        // A load error means that the attribute did not arrive as written, which would make the
        // answer below meaningless. ADD_FAILURE() does not stop the test, so every message is
        // shown.
        for (auto& e : doc.errors) {
            std::string m;
            ADD_FAILURE() << e.getMessage().toUTF8String(m);
        }
        // Runs after loading and before the query, so the answer has to be worked out from the
        // settings as they stand when it is asked for.
        c.settings(*doc.formatter->getSettings());
        FObject* block = findFO(doc.root(), "block");
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(c.ask(*block), c.expected);
    }
}

TEST(FObjectText, FontVariantFeaturesAsTable)
{
    using Variants = RynText::RyText::FontVariants;
    // A font-variant value and a function that fills in the expected features. An index may follow
    // its keyword in brackets or after a blank: 'swash 2 ornaments( 4 )' gives swashIndex 2 and
    // ornamentsIndex 4.
    struct Case {
        const char* value;
        std::function<void(Variants&)> expect;
    } cases[] = {
        { "normal", [](Variants&) {} },
        { "small-caps tabular-nums", [](Variants& v) { v.capitals = 1, v.numerals = 8; } },
        { "stylistic(3) slashed-zero",
            [](Variants& v) { v.alternates = 0x8, v.stylisticIndex = 3, v.numerals = 0x40; } },
        { "swash 2 ornaments( 4 )",
            [](Variants& v) { v.alternates = 0x40 | 0x80, v.swashIndex = 2, v.ornamentsIndex = 4; } },
        // Without an argument an indexed feature stays off.
        { "annotation historical-forms", [](Variants& v) { v.alternates = 0x4; } },
        // Words that are no font-variant keyword are skipped, with what follows them.
        { "all 3 bogus(2) unicase", [](Variants& v) { v.capitals = 32; } },
        { "jis78 jis04 full-width", [](Variants& v) { v.eastAsian = 16, v.width = 1; } },
    };
    for (const Case& c : cases) {
        const std::string attribute = std::string("font-variant='") + c.value + "'";
        FOLoaded doc(blockDocument(attribute));
        SCOPED_TRACE(c.value);
        for (auto& e : doc.errors) {
            std::string m;
            ADD_FAILURE() << e.getMessage().toUTF8String(m);
        }
        // Starts from the defaults, so a field that the row does not mention is expected to stay
        // untouched.
        Variants expected;
        c.expect(expected);
        Variants got;
        findFO(doc.root(), "block")->getFontVariantFeatures(got);
        EXPECT_TRUE(got == expected) << "capitals " << got.capitals << " numerals " << got.numerals
                                     << " alternates " << got.alternates;
    }
}

// The optional argument receives the whole property text, not just the word that was not
// understood, and replaces what the string held before. The returned 64 is the same as without the
// argument.
TEST(FObjectText, UnknownTrimTokenHandsBackTheText)
{
    FOLoaded doc(blockDocument("kwr:punctuation-trim='start fancy'"));
    UnicodeString unknown(u"old");
    EXPECT_EQ(findFO(doc.root(), "block")->getPunctuationTrim(&unknown), 64);
    EXPECT_EQ(unknown, UnicodeString(u"start fancy"));
}

// Several keywords in one property are applied together, and of two contrary ones the later wins:
// 'uppercase lowercase' turns AbC into abc. The text-replace list is read as pairs of source and
// replacement, so 'a b cd e' makes a into b and cd into e. In acdca that gives b, e, an unchanged
// c and b, hence becb.
TEST(FObjectText, TransformTextAsTable)
{
    // Without a style, kansuji goes digit by digit and keeps leading zeros: 007 gives three
    // characters. With grouping, a number is written with its units, and the parts before and
    // after a full stop are converted separately, so 3.50 ends in fifty. A run of twenty digits
    // stays as it is under grouping, but still converts digit by digit. With custom digits and a
    // separator, 10023 is split after the ten thousand.
    struct Case {
        const char* attributes;
        // Set for each row, on or off, so that no row leans on the default. With it on, the pair
        // U+301D and U+301F becomes U+201C and U+201D, except when the language is 'en'.
        bool convertQuotes;
        // Changed in place by the call. Widening joins a half-width kana and its voicing mark into
        // one character, so the two at the end of "Ab 1ｶﾞ" come out as one. Combined with
        // full-size kana, a half-width small ya ends as the normal wide one. The rows ending in
        // -if-vertical expect no change, because the block is in horizontal text.
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        { "text-transform='uppercase'", false, u"abc d", u"ABC D" },
        { "text-transform='lowercase'", false, u"AbC", u"abc" },
        { "text-transform='capitalize'", false, u"one tWO", u"One TWO" },
        { "text-transform='capitalize-lowercase'", false, u"one tWO", u"One Two" },
        { "text-transform='uppercase lowercase'", false, u"AbC", u"abc" },
        { "kwr:text-replace='a b cd e'", false, u"acdca", u"becb" },
        { "kwr:text-replace='none'", false, u"none", u"none" },
        { "", true, u"\u301Dq\u301F", u"\u201Cq\u201D" },
        { "language='en'", true, u"\u301Dq\u301F", u"\u301Dq\u301F" },
        { "", false, u"\u301Dq\u301F", u"\u301Dq\u301F" },
        { "text-transform='uppercase'", false, u"  ", u"  " },
        { "kwr:number-transform='kansuji'", false, u"2026年 007", u"二〇二六年 〇〇七" },
        { "kwr:number-transform='kansuji' kwr:kansuji-style='grouping'", false, u"第12章 3.50",
            u"第十二章 三.五十" },
        { "kwr:number-transform='kansuji' kwr:kansuji-style='readable' kwr:kansuji-letter='latin'",
            false, u"12345人", u"1万2345人" },
        { "kwr:number-transform='kansuji' kwr:kansuji-style='grouping' "
          "kwr:kansuji-digits='〇壱弐参四五六七八九拾' kwr:kansuji-separator='・'",
            false, u"23 10023", u"弐拾参 壱万・弐拾参" },
        { "kwr:number-transform='kansuji' kwr:kansuji-style='grouping'", false,
            u"12345678901234567890", u"12345678901234567890" },
        { "kwr:number-transform='kansuji'", false, u"12345678901234567890",
            u"一二三四五六七八九〇一二三四五六七八九〇" },
        { "kwr:number-transform='kansuji-if-vertical'", false, u"12", u"12" },
        { "kwr:number-transform='none'", false, u"12", u"12" },
        { "text-transform='fullwidth'", false, u"Ab 1ｶﾞ", u"Ａｂ　１ガ" },
        { "text-transform='uppercase full-width'", false, u"ab", u"ＡＢ" },
        { "text-transform='fullwidth-if-vertical'", false, u"Ab", u"Ab" },
        { "text-transform='full-size-kana'", false, u"キャッｧ", u"キヤツｱ" },
        { "text-transform='fullsize-kana fullwidth'", false, u"ｬ", u"ヤ" },
    };
    for (const Case& c : cases) {
        FOLoaded doc(blockDocument(c.attributes));
        SCOPED_TRACE(c.attributes);
        ASSERT_TRUE(doc.errors.empty());
        doc.formatter->getSettings()->setConvertDoublePrimeQuatation(c.convertQuotes);
        UnicodeString text(c.in);
        findFO(doc.root(), "block")->transformText(text);
        std::string got;
        EXPECT_EQ(text, UnicodeString(c.out)) << text.toUTF8String(got);
    }
}

// The counterpart of the -if-vertical rows above, with the block inside a tb-rl container. In the
// last row both conversions apply to A10: the letter becomes wide, while the digits become the
// kansuji for ten and not wide digits.
TEST(FObjectText, VerticalOnlyConversionsInVerticalText)
{
    struct Case {
        const char* attributes;
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        { "kwr:number-transform='kansuji-if-vertical'", u"12", u"一二" },
        { "text-transform='fullwidth-if-vertical'", u"Ab", u"Ａｂ" },
        { "text-transform='fullwidth-if-vertical' kwr:number-transform='kansuji-if-vertical' "
          "kwr:kansuji-style='grouping'",
            u"A10", u"Ａ十" },
    };
    for (const Case& c : cases) {
        RefineDoc doc(std::string("<fo:block-container writing-mode='tb-rl'><fo:block ")
            + c.attributes + ">x</fo:block></fo:block-container>");
        SCOPED_TRACE(c.attributes);
        // Has to come before transformText(): refinement carries the container's writing mode down
        // to the block, and the conversions depend on it.
        doc.refineAll();
        UnicodeString text(c.in);
        doc.target->transformText(text);
        std::string got;
        EXPECT_EQ(text, UnicodeString(c.out)) << text.toUTF8String(got);
    }
}

TEST(FObjectText, WhiteSpaceTraitsAndSuppression)
{
    FOLoaded doc(blockDocument(
        "white-space-collapse='false' wrap-option='no-wrap' linefeed-treatment='preserve'"));
    FObject* block = findFO(doc.root(), "block");
    // Without refinement no element is marked as carrying the traits, and
    // the root's answer.
    EXPECT_TRUE(block->getWhiteSpaceTraits().wrap);
    // Until this call the block answers with the root's traits, and so wraps despite its no-wrap.
    // Afterwards its own three attributes count.
    block->refineProperties();
    WhiteSpaceTraits t = block->getWhiteSpaceTraits();
    EXPECT_FALSE(t.whiteSpaceCollapse);
    EXPECT_FALSE(t.wrap);
    EXPECT_EQ(t.linefeedTreatment, KwName("preserve"));
    // The space is dropped at a line break even though white-space-collapse is false; the two are
    // decided separately.
    EXPECT_TRUE(block->isSuppressedAtLineBreak(0x20));
    EXPECT_FALSE(block->isSuppressedAtLineBreak('a'));
}

} // namespace
