#include "FOTestSupport.h"

#include <RynEngine/Settings/RySettings.h>

#include <gtest/gtest.h>

#include <functional>

using namespace RynEngine;
using namespace KwCommonNS;

namespace {

// A document whose one block carries the attributes.
std::string blockDocument(const std::string& attributes, const std::string& text = "x")
{
    return foDocument("<fo:layout-master-set><fo:simple-page-master master-name='m'>"
                      "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
                      "<fo:page-sequence master-reference='m'><fo:flow flow-name='xsl-region-body'>"
                      "<fo:block "
        + attributes + ">" + text + "</fo:block></fo:flow></fo:page-sequence>");
}

struct Answer {
    const char* attributes;
    std::function<void(RySettings&)> settings;
    std::function<int64_t(const FObject&)> ask;
    int64_t expected;
};

constexpr uint32_t tag(const char (&s)[5])
{
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16)
        | (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}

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
        return (int64_t(t) << 16) | i;
    };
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
        for (auto& e : doc.errors) {
            std::string m;
            ADD_FAILURE() << e.getMessage().toUTF8String(m);
        }
        c.settings(*doc.formatter->getSettings());
        FObject* block = findFO(doc.root(), "block");
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(c.ask(*block), c.expected);
    }
}

TEST(FObjectText, UnknownTrimTokenHandsBackTheText)
{
    FOLoaded doc(blockDocument("kwr:punctuation-trim='start fancy'"));
    UnicodeString unknown(u"old");
    EXPECT_EQ(findFO(doc.root(), "block")->getPunctuationTrim(&unknown), 64);
    EXPECT_EQ(unknown, UnicodeString(u"start fancy"));
}

TEST(FObjectText, TransformTextAsTable)
{
    struct Case {
        const char* attributes;
        bool convertQuotes;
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

TEST(FObjectText, WhiteSpaceTraitsAndSuppression)
{
    FOLoaded doc(blockDocument(
        "white-space-collapse='false' wrap-option='no-wrap' linefeed-treatment='preserve'"));
    FObject* block = findFO(doc.root(), "block");
    // Without refinement no element is marked as carrying the traits, and
    // the root's answer.
    EXPECT_TRUE(block->getWhiteSpaceTraits().wrap);
    block->refineProperties();
    WhiteSpaceTraits t = block->getWhiteSpaceTraits();
    EXPECT_FALSE(t.whiteSpaceCollapse);
    EXPECT_FALSE(t.wrap);
    EXPECT_EQ(t.linefeedTreatment, KwName("preserve"));
    EXPECT_TRUE(block->isSuppressedAtLineBreak(0x20));
    EXPECT_FALSE(block->isSuppressedAtLineBreak('a'));
}

} // namespace
