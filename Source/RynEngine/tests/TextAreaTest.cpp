// Text areas: set-up from the generating object, hyphenation character,
// extracted text, late texts, clones and block extent.
#include "TextTestSupport.h"

#include <RynEngine/LineLayout/TextArea.h>

#include <gtest/gtest.h>

using namespace TextTest;

// Pins the fallback of the hyphenation character. With no attribute the result is U+2010, and a
// plain '-' is taken as given. A soft hyphen, which the XML parser has already turned from its
// character reference into U+00AD, also ends up as U+2010.
TEST(TextArea, HyphenationCharacter)
{
    struct Case {
        const char* attribute;
        const char16_t* expected;
    } cases[] = {
        { "", u"\u2010" },
        { "hyphenation-character='-'", u"-" },
        { "hyphenation-character='&#xAD;'", u"\u2010" },
    };
    for (const Case& k : cases) {
        Context c(blockDocument(k.attribute, "x"));
        KwPtr<TextArea> t = c.area(UnicodeString(u"word"), c.font("DejaVu Sans"), 10);
        EXPECT_EQ(Area::getHyphenationCharacter(t.get()), UnicodeString(k.expected)) << k.attribute;
    }
}

// The text to extract depends on the flags. Soft hyphens drop out unless KEEP_SOFT_HYPHEN is set.
// HYPHENATED removes the closing hyphen, whether U+2010 or '-', so "syl-" gives "syl".
// SUPPRESSED_AT_LINE_BREAK puts back one space, so "word" gives "word ", but with both flags set
// no space is added, because the word goes on in the next line.
TEST(TextArea, ActualTextForExtraction)
{
    Context c(blockDocument("", "x"));
    RynFont::RyFont* font = c.font("DejaVu Sans");
    struct Case {
        const char16_t* text;
        uint32_t flags;
        const char16_t* expected;
    } cases[] = {
        { u"hy\u00ADphen", 0, u"hyphen" },
        { u"hy\u00ADphen", TextAreaFlag::KEEP_SOFT_HYPHEN, u"hy\u00ADphen" },
        { u"syl\u2010", TextAreaFlag::HYPHENATED, u"syl" },
        { u"syl-", TextAreaFlag::HYPHENATED, u"syl" },
        { u"word", TextAreaFlag::SUPPRESSED_AT_LINE_BREAK, u"word " },
        { u"syl\u2010", TextAreaFlag::HYPHENATED | TextAreaFlag::SUPPRESSED_AT_LINE_BREAK, u"syl" },
    };
    for (const Case& k : cases) {
        KwPtr<TextArea> t = c.area(UnicodeString(k.text), font, 10);
        t->setTextFlag(k.flags, true);
        // The text is set again once the flags are on, so the area has both before its extracted
        // text is read.
        t->setText(UnicodeString(k.text));
        EXPECT_EQ(t->getActualText(), UnicodeString(k.expected));
        EXPECT_EQ(t->isHyphenated(), (k.flags & TextAreaFlag::HYPHENATED) != 0);
        EXPECT_EQ(t->isSuppressedAtLineBreak(),
                  (k.flags & TextAreaFlag::SUPPRESSED_AT_LINE_BREAK) != 0);
    }
}

// A late text replaces a placeholder after layout. As long as the script stays the same the font
// pointer must not change; a text in another script changes the area's script.
TEST(TextArea, LateTextKeepsOrChangesTheFontByScript)
{
    Context c(blockDocument("", "x"));
    RynFont::RyFont* font = c.font("DejaVu Sans");
    KwPtr<TextArea> t = c.area(UnicodeString(u"1"), font, 10);
    t->measure();
    const KwLength one = t->getIPDim();
    t->resolveScript(UnicodeString(u"123"));
    EXPECT_EQ(t->getText(), UnicodeString(u"123"));
    EXPECT_EQ(t->getFont(false), font);
    // No measure() call comes after resolveScript(), so it must refresh the width itself. The
    // digits of the font share one advance, which makes "123" three times as wide as "1".
    EXPECT_NEAR(t->getIPDim().getValue(), one.getValue() * 3, 1e-3f);
    // Latin pieces are passed over: the Greek piece decides.
    t->resolveScript(UnicodeString(u"xii \u03B1\u03B2"));
    EXPECT_EQ(t->getScript(), KwScript(KwName("Grek")));
    EXPECT_EQ(t->getText(), UnicodeString(u"xii \u03B1\u03B2"));
}

// The block extent comes from the font at the run's size, not from the characters: altitude plus
// depth at 20pt. The baseline distance may differ from the font's depth by up to half a point, but
// the text depth has to equal that distance exactly.
TEST(TextArea, BlockExtentFromTheRunsFont)
{
    Context c(blockDocument("", "x"));
    RynFont::RyFont* font = c.font("DejaVu Sans");
    KwPtr<TextArea> t = c.area(UnicodeString(u"x"), font, 20);
    t->setBlockExtent();
    const KwLength size = KwLength::fromPoints(20);
    EXPECT_EQ(t->getBPDim(), font->getAltitude(size) + font->getDepth(size));
    EXPECT_NEAR(t->getBaselineAfter().getValue(), font->getDepth(size).getValue(), 0.5f);
    EXPECT_GT(t->getBaselineAfter().getValue(), 0.0f);
    EXPECT_EQ(t->getTextDepth(), t->getBaselineAfter());
}

// A clone has to carry the text, source offset, flags and font of its source. The page-number in
// the document supplies an object whose text becomes known late, for the second half of the test.
TEST(TextArea, ClonesCarryTheRunAndLateTextsRegisterAgain)
{
    Context c(foDocument("<fo:layout-master-set><fo:simple-page-master master-name='m'>"
                         "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
                         "<fo:page-sequence master-reference='m'><fo:flow flow-name='xsl-region-body'>"
                         "<fo:block font-family='DejaVu Sans'>p. <fo:page-number/></fo:block>"
                         "</fo:flow></fo:page-sequence>"));
    KwPtr<TextArea> t = c.area(UnicodeString(u"abc"), c.font("DejaVu Sans"), 10);
    t->setSourceOffset(7);
    t->setTextFlag(TextAreaFlag::NEXT_ZWJ, true);
    KwPtr<Area> copy = t->clone(false);
    auto* ct = kw_cast<TextArea>(copy.get());
    ASSERT_NE(ct, nullptr);
    EXPECT_EQ(ct->getText(), UnicodeString(u"abc"));
    EXPECT_EQ(ct->getSourceOffset(), 7);
    EXPECT_TRUE(ct->hasTextFlag(TextAreaFlag::NEXT_ZWJ));
    EXPECT_EQ(ct->getFont(false), t->getFont(false));
    // Cloning an area with ordinary text leaves nothing waiting for a late text.
    EXPECT_EQ(c.ctx->getUnresolvedCount(), 0u);

    FObject* number = findFO(c.doc.root(), "page-number");
    // The area is owned by made; late is only a typed view of it and is valid as long as made is.
    KwPtr<Area> made = number->createArea(KwName(KN_TextArea), c.line.get());
    auto* late = kw_cast<TextArea>(made.get());
    late->setTextRun(UnicodeString(u"1"), c.font("DejaVu Sans"), KwLength(10), 0,
                     KwScript(KwName("Latn")));
    KwPtr<Area> lateCopy = late->clone(false);
    // After the late area has been made and cloned, the context holds one unresolved entry, where
    // the plain clone above left none.
    EXPECT_EQ(c.ctx->getUnresolvedCount(), 1u);
}

// Each attribute may change only its own field, so the other two are checked to stay zero. The
// number in 'nalt 2' arrives unchanged as the annotation index.
TEST(TextArea, GlyphVariantsFromTheGeneratingObject)
{
    struct Case {
        const char* attributes;
        uint8_t eastAsian;
        uint16_t annotationIndex;
        uint16_t ligatures;
    } cases[] = {
        { "", 0, 0, 0 },
        { "kwr:japanese-glyph-variant='jp90'", 8, 0, 0 },
        { "kwr:alternate-glyph='nalt 2'", 0, 2, 0 },
        { "kwr:ligature='all'", 0, 0, 3 },
    };
    for (const Case& k : cases) {
        Context c(blockDocument(k.attributes, "x"));
        KwPtr<TextArea> t = c.area(UnicodeString(u"x"), c.font("DejaVu Sans"), 10);
        const RynText::RyText::FontVariants& v = t->getFontVariants();
        EXPECT_EQ(v.eastAsian, k.eastAsian) << k.attributes;
        EXPECT_EQ(v.annotationIndex, k.annotationIndex) << k.attributes;
        EXPECT_EQ(v.ligatures, k.ligatures) << k.attributes;
    }
}
