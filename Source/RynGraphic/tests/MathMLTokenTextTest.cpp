/*
 * Follows MathML token text from markup to measured layout: splitting into runs, normalising,
 * choosing italics, adding spaces and placing lines. The first tests need no font manager and
 * check runs, attributes, tree shape and plain calculations. The tests on the fixture lay formulas
 * out in Liberation Serif and compare widths with those of hb-shape, in ems. Paths given to at
 * begin with 0 for the row inside the root, so { 0, 2 } is the third item of the formula. Building
 * a ParsedFormula already lays it out, so tests that lay an element out by hand clear it first.
 */
#include "MathML/MathMLElementClasses.h"
#include "MathML/MathMLFontManager.h"
#include "MathML/MathMLParseError.h"
#include "MathML/MathMLTextRuns.h"
#include "MathMLTestDocument.h"
#include "MathMLTestFonts.h"

#include <RynGraphic/MathMLElement.h>

#include <KwCommon/KwNameEnum.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace RynGraphicMathML;
using KwCommonNS::KwName;
using KwCommonNS::KwValue;
using MathMLTest::math;
using MathMLTest::ParsedFormula;
using MathMLTest::text;

namespace {

KwName n(const char16_t* s) { return KwName(s); }

// Gives the UTF-8 form, which can be compared with the plain literals in the tables and printed in
// failure messages.
std::string u8of(const icu::UnicodeString& s)
{
    std::string out;
    s.toUTF8String(out);
    return out;
}

// The runs of a text as "text|" pieces, a separator marked by brackets.
std::string runsOf(const icu::UnicodeString& text)
{
    // Splitting works on the text alone, so no font manager is passed.
    MathMLTextRuns runs(nullptr);
    runs.split(text);
    std::string out;
    for (int32_t i = 0; i < runs.size(); ++i) {
        // A run gets brackets only if it has the empty script and is exactly one separator or line
        // feed. Brackets in the expected text therefore also prove that the separator stands alone
        // and was not joined to a neighbour.
        const bool plain = runs.getRunScript(i) == RynCommon::RyScript() && runs.getRunText(i).length() == 1
            && (MathMLTextRuns::isSeparator(runs.getRunText(i)[0]) || runs.getRunText(i)[0] == u'\n');
        out += plain ? "[" + u8of(runs.getRunText(i)) + "]" : u8of(runs.getRunText(i)) + "|";
    }
    return out;
}

} // namespace

TEST(MathMLTextRuns, SplitsAtSpacesAndLineFeeds)
{
    // Blanks at either end produce no empty runs, and two blanks in a row stay two runs. The
    // no-break space and the thin space separate just as the plain blank does.
    const struct {
        const char16_t* text;
        const char* runs;
    } cases[] = {
        { u"", "" },
        { u" ", "[ ]" },
        { u"x", "x|" },
        { u"a b", "a|[ ]b|" },
        { u" a", "[ ]a|" },
        { u"a ", "a|[ ]" },
        { u"  ", "[ ][ ]" },
        { u"a\u00A0\u2009b", "a|[\u00A0][\u2009]b|" },
        // The six-per-em space is no separator.
        { u"a\u2006b", "a\u2006b|" },
        { u"a\nb", "a|[\n]b|" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(runsOf(c.text), c.runs) << u8of(c.text);

    // A second split forgets the first.
    MathMLTextRuns runs(nullptr);
    // The first text would leave five runs, three letters and two blanks, so a split that appended
    // would end with six.
    runs.split(u"a b c");
    runs.split(u"z");
    EXPECT_EQ(runs.size(), 1);
}

TEST(MathMLTextRuns, SpaceWidths)
{
    // Widths are fractions of an em. A result of 0 does not single out one kind of character: the
    // zero width space gives it, and so do the six-per-em space and an ordinary letter.
    const struct {
        UChar32 c;
        double width;
    } cases[] = { { 0x20, 0.25 }, { 0xA0, 0.5 }, { 0x2002, 1 }, { 0x2003, 1 }, { 0x2004, 1.0 / 3 },
        { 0x2005, 0.25 }, { 0x2007, 1 }, { 0x2008, 0.2 }, { 0x2009, 1.0 / 6 }, { 0x200A, 1.0 / 9 }, { 0x200B, 0 },
        { 0x205F, 2.0 / 9 }, { 0x2006, 0 }, { 'x', 0 } };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(MathMLTextRuns::getSpaceWidth(c.c), c.width) << c.c;
}

TEST(MathMLTokenText, ContentIsNormalised)
{
    // Ordinary white space is trimmed at the ends and collapsed to one blank inside. A no-break
    // space is not collapsed and keeps the blanks on both sides of it, so three characters stand
    // between the letters.
    const struct {
        const char* markup;
        const char* value;
    } cases[] = {
        { "<mtext> a  \nb </mtext>", "a b" },
        { "<mtext>a \xC2\xA0 b</mtext>", "a   b" },
        { "<mtext> \t\n </mtext>", "" },
        { "<mi>\xE2\x85\x88</mi>", "i" }, // double-struck italic i
        { "<none/>", " " }, // kept as one space
    };
    for (const auto& c : cases) {
        ParsedFormula f(math(c.markup));
        // The first 0 is the row that the root puts around its content, the second the token
        // itself.
        MathMLElement* token = f.at({ 0, 0 });
        ASSERT_NE(token, nullptr) << c.markup;
        EXPECT_EQ(u8of(token->getTextValue(0)), c.value) << c.markup;
        if (std::string(c.markup) != "<none/>") {
            // These tokens hold a single text; asking for one past it gives an empty string.
            EXPECT_EQ(u8of(token->getTextValue(1)), "") << c.markup;
        }
    }

    // One token already has text and the other has none, so setTextValue must both replace and
    // add.
    ParsedFormula f(math("<mtext>old</mtext><mtext/>"));
    f.at({ 0, 0 })->setTextValue(u"new");
    f.at({ 0, 1 })->setTextValue(u"added");
    EXPECT_EQ(u8of(f.at({ 0, 0 })->getTextValue(0)), "new");
    EXPECT_EQ(u8of(f.at({ 0, 1 })->getTextValue(0)), "added");
}

TEST(MathMLRoot, DisplayStyleAndMode)
{
    // When both attributes are present, display decides and mode is ignored. A mode alone sets
    // displaystyle but leaves display unset, while a root with neither gets display filled in as
    // inline.
    const struct {
        const char* attributes;
        const char* displaystyle;
        const char* display;
    } cases[] = {
        { "display='block'", "true", "block" },
        { "display='inline'", "false", "inline" },
        { "mode='display'", "true", "" },
        { "mode='inline'", "false", "" },
        { "display='inline' mode='display'", "false", "inline" },
        // The document is in inline mode.
        { "", "false", "inline" },
    };
    for (const auto& c : cases) {
        ParsedFormula f(math("<mi>x</mi>", c.attributes));
        MathMLElement* root = f.root();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(text(root->getAttribute(n(u"displaystyle"))), c.displaystyle) << c.attributes;
        EXPECT_EQ(text(root->getAttribute(n(u"display"))), c.display) << c.attributes;
        // The mode attribute is taken off the root once it has been used, whichever case applies.
        EXPECT_FALSE(root->hasAttribute(n(u"mode"))) << c.attributes;
        // The background, language and script are there even though the markup sets none of them.
        EXPECT_EQ(text(root->getAttribute(n(u"mathbackground"))), "transparent");
        EXPECT_TRUE(root->hasAttribute(KwName(KwCommonNS::KN_language)));
        EXPECT_TRUE(root->hasAttribute(KwName(KwCommonNS::KN_script)));
    }
}

TEST(MathMLRoot, InferredRow)
{
    // A single mrow already serves as the row, so no second one is put around it.
    ParsedFormula kept(math("<mrow><mi>a</mi><mi>b</mi></mrow>"));
    ASSERT_EQ(kept.root()->getChildElementsCount(), 1);
    EXPECT_EQ(kept.at({ 0 })->getChildElementsCount(), 2);

    // With two children a row is added around both. It holds the identifier and the written mrow,
    // which is kept as a child and not merged into it.
    ParsedFormula wrapped(math("<mi>a</mi><mrow><mi>b</mi></mrow>"));
    ASSERT_EQ(wrapped.root()->getChildElementsCount(), 1);
    EXPECT_EQ(text(KwValue(wrapped.at({ 0 })->getLocalName())), "mrow");
    EXPECT_EQ(wrapped.at({ 0 })->getChildElementsCount(), 2);

    // Even a root without content gets its row, so code that goes to the first child of the root
    // finds an element.
    ParsedFormula empty(math(""));
    ASSERT_EQ(empty.root()->getChildElementsCount(), 1);
    EXPECT_EQ(empty.at({ 0 })->getChildElementsCount(), 0);
}

TEST(MathMLRoot, StandInLayoutsAreRecorded)
{
    // The formula has two fractions but the name is expected once. The mi, mn, none and mglyph
    // elements must not be recorded at all.
    ParsedFormula f(math("<mi>a</mi><mfrac><mn>1</mn><mi>b</mi></mfrac><mo>+</mo><mfrac><mi>c</mi><none/></mfrac>"
                         "<mglyph/><msqrt><mi>d</mi></msqrt>"));
    std::vector<std::string> names;
    for (const icu::UnicodeString& name : f.doc->getUnbuiltLayoutNames())
        names.push_back(u8of(name));
    // Comparing whole lists checks the order of the names as well as their presence.
    EXPECT_EQ(names, (std::vector<std::string> { "mfrac", "mo", "msqrt" }));
}

TEST(MathMLRoot, EmptyElementsTakeNoRoom)
{
    ParsedFormula f(math("<mglyph alt='x'/><malignmark/><maligngroup/>"));
    for (int32_t i = 0; i < 3; ++i) {
        const MathMLElement* e = f.at({ 0, i });
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->getBorderRect().right - e->getBorderRect().left, 0) << i;
        EXPECT_EQ(e->getNumberOfDrawInfo(), 0) << i;
        EXPECT_EQ(e->getLayoutTextCount(), 0) << i;
    }
    // Taking no room is the proper layout of these elements, so they must not be reported as
    // unbuilt.
    EXPECT_TRUE(f.doc->getUnbuiltLayoutNames().empty());
}

TEST(MathMLRoot, ParseErrorRecord)
{
    // The printed number is the given one less 10, in hexadecimal: 12 becomes 0002 and 20 becomes
    // 000A. The detail follows the full stop directly, without a blank. A number that has no text
    // of its own, such as 20, leaves only the full stop.
    const KwCommonNS::KwError position = makeParseError(12, u"mtr in mtable.");
    EXPECT_EQ(position.getErrorCode(), 0x4A09);
    EXPECT_EQ(u8of(position.getMessage()), "MathML Parser Error (0002) Invalid element position.mtr in mtable.");
    EXPECT_EQ(u8of(makeParseError(11, u"").getMessage()), "MathML Parser Error (0001) Unknown element.");
    EXPECT_EQ(u8of(makeParseError(16, u"x").getMessage()), "MathML Parser Error (0006) MathML TRACE : .x");
    EXPECT_EQ(u8of(makeParseError(20, u"").getMessage()), "MathML Parser Error (000A) .");
    // The number 0 falls outside that scheme: it prints as FFFFFFFF and the record has the code
    // 0x4809, not 0x4A09.
    const KwCommonNS::KwError low = makeParseError(0, u"");
    EXPECT_EQ(low.getErrorCode(), 0x4809);
    EXPECT_EQ(u8of(low.getMessage()), "MathML Parser Error (FFFFFFFF) .");
}

TEST(MathMLRoot, LineIntersections)
{
    using P = MathMLPoint;
    // The first two points give one line and the last two the other. The lines are endless: in the
    // third row the crossing (3, 3) lies beyond both points of the slope, (0, 0) and (2, 2).
    // Parallel lines have no crossing and still give a definite point: the first point for
    // horizontals and slopes, but (2, 0) for the two verticals, whose first point is (2, 1).
    const struct {
        P p1, p2, p3, p4, expected;
    } cases[] = {
        { P(2, 1), P(2, 5), P(7, 0), P(7, 3), P(2, 0) }, // both vertical
        { P(0, 1), P(4, 1), P(0, 0), P(2, 2), P(1, 1) }, // horizontal and sloped
        { P(0, 0), P(2, 2), P(0, 3), P(5, 3), P(3, 3) }, // sloped and horizontal
        { P(3, 0), P(3, 9), P(0, 0), P(1, 2), P(3, 6) }, // vertical and sloped
        { P(0, 0), P(1, 2), P(3, 0), P(3, 9), P(3, 6) }, // sloped and vertical
        { P(0, 0), P(2, 2), P(0, 2), P(2, 0), P(1, 1) }, // two slopes
        { P(0, 4), P(1, 4), P(5, 2), P(6, 2), P(0, 4) }, // parallel horizontals
        { P(1, 0), P(2, 1), P(0, 0), P(1, 1), P(1, 0) }, // parallel slopes
    };
    for (const auto& c : cases) {
        const P r = MathMLElement::intersectLines(c.p1, c.p2, c.p3, c.p4);
        EXPECT_DOUBLE_EQ(r.x, c.expected.x);
        EXPECT_DOUBLE_EQ(r.y, c.expected.y);
    }
}

TEST(MathMLBases, PackedLineStyles)
{
    // Each side has four bits of the word: from the top, border-top, border-right, border-bottom,
    // border-left. Within them 1 means solid, 2 dashed and 0 none, and solid wins when both bits
    // are set, as in 0x0300. An unknown side name reads the lowest four bits, so 0x0001 is solid
    // for it. In 0xFFF0 only the left side is empty.
    const struct {
        uint16_t word;
        const char16_t* side;
        const char* style;
    } cases[] = {
        { 0x0300, u"border-right", "solid" },
        { 0x0200, u"border-right", "dashed" },
        { 0x0020, u"border-bottom", "dashed" },
        { 0x1000, u"border-top", "solid" },
        { 0x0002, u"border-left", "dashed" },
        { 0x0001, u"anything", "solid" },
        { 0xFFF0, u"border-left", "none" },
        { 0, u"border-top", "none" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(KwValue(MathMLElement::getPackedLineStyle(c.word, n(c.side)))), c.style)
            << std::hex << c.word;
}

TEST(MathMLBases, FencedAndSide)
{
    ParsedFormula f(math("<mfenced><mi>a</mi></mfenced><mstyle side='left'><mtable/></mstyle><mtable/>"));
    const MathMLElement* fenced = f.at({ 0, 0 });
    ASSERT_NE(fenced, nullptr);
    EXPECT_TRUE(fenced->isA(0x13E849A6u));
    EXPECT_TRUE(fenced->isA(0xB2BB69DAu));
    EXPECT_TRUE(fenced->isA(0x1668016Fu));
    EXPECT_TRUE(fenced->isA(0x59EDBE82u));
    // What stands inside the mstyle takes its side from there; the last table has no side given
    // anywhere around it and falls back to "right".
    EXPECT_EQ(text(f.at({ 0, 1, 0 })->getSideAttribute()), "left");
    EXPECT_EQ(text(f.at({ 0, 2 })->getSideAttribute()), "right");
}

// Token layout over Liberation Serif, compared with HarfBuzz's advances.
class MathMLTokenLayoutTest : public MathMLTest::FontsTest {
protected:
    void SetUp() override
    {
        // A skip inside startFonts returns only from that function, but googletest then leaves out
        // the test body. Anything added after this call would still run, without a font manager.
        startFonts({ MathMLTest::kLiberationSerif, MathMLTest::kLiberationSerifItalic }, true);
    }

    // The formula in Liberation Serif at 10 pt.
    std::unique_ptr<ParsedFormula> formula(const std::string& content, const std::string& section = std::string())
    {
        // The formula is handed out through a pointer because its parameters hold the address of
        // its own settings map, so it has to stay where it was built. It must also be gone before
        // TearDown releases the font manager, which a local variable in the test body ensures.
        return std::make_unique<ParsedFormula>(math(content), section, 10.0f, manager.get(), u"Liberation Serif");
    }

    // The advance of a text in ems, with pair kerning switched off. The check is an EXPECT because
    // an ASSERT cannot be used in a function that returns a value; after a failure the result is
    // 0.
    static double hb(const MathMLTest::Face& face, const std::string& t)
    {
        double w = 0;
        EXPECT_TRUE(MathMLTest::harfBuzzWidth(TestFonts::fontFile(*face.package, face.file).string(), t, false, w));
        return w;
    }
    // Layout coordinates are in ems, so this compares directly with hb even though the formula is
    // set at 10 pt.
    static double width(const MathMLElement* e) { return e->getBorderRect().right - e->getBorderRect().left; }
};

TEST_F(MathMLTokenLayoutTest, SeparatorsInIdentifiersAndTexts)
{
    // The third token only provides an element to lay out again. A lone blank cannot come from
    // markup, because normalising would reduce it to an empty text.
    const auto f = formula("<mi>a b</mi><mtext>a b</mtext><mi>c</mi>");
    const MathMLElement* mi = f->at({ 0, 0 });
    const MathMLElement* mtext = f->at({ 0, 1 });
    MathMLElement* blank = f->at({ 0, 2 });
    // Removes the recorded runs and the layout objects left from parsing, so that the count and
    // width below belong to the blank alone.
    blank->clearText();
    blank->getArea().clearLayoutObject();
    blank->layoutText(u" ", MathMLScale(), 0, true, 0, 0);
    const auto& serif = MathMLTest::kLiberationSerif;
    // In an identifier the blank is a space object of a quarter em.
    EXPECT_EQ(mi->getLayoutTextCount(), 2);
    // The blank adds width but no run, hence two runs for three characters. The tolerance leaves
    // room for hb-shape's rounding to a ten-thousandth of an em for each glyph.
    EXPECT_NEAR(width(mi), hb(serif, "a") + 0.25 + hb(serif, "b"), 1e-3);
    // In a text it is measured with the font.
    EXPECT_EQ(mtext->getLayoutTextCount(), 3);
    EXPECT_NEAR(width(mtext), hb(serif, "a b"), 1e-3);
    // A text of one blank is one run measured with the font.
    EXPECT_EQ(blank->getLayoutTextCount(), 1);
    EXPECT_NEAR(width(blank), hb(serif, " "), 1e-3);
    for (const MathMLElement* e : { mi, mtext, static_cast<const MathMLElement*>(blank) })
        for (int32_t i = 0; i < e->getLayoutTextCount(); ++i)
            EXPECT_NE(e->getLayoutTextFont(i), nullptr);
}

TEST_F(MathMLTokenLayoutTest, Italics)
{
    // By position: 0 is a single letter; 1 to 4 are a longer name, a digit, a double-struck letter
    // and an explicit normal variant, none of them italic; 5 and 6 are neighbouring letters; 7 is
    // a script; 8 is a Greek letter.
    const auto f = formula("<mi>x</mi><mi>sin</mi><mi>2</mi><mi>\xE2\x84\x9D</mi><mi mathvariant='normal'>x</mi>"
                           "<mi>a</mi><mi>b</mi><msup><mi>f</mi><mi>g</mi></msup>"
                           "<mi>\xCE\xB1</mi>");
    const auto italic = [&](std::initializer_list<int32_t> at) {
        return text(f->at(at)->getAttribute(n(u"fontstyle"))) == "italic";
    };
    EXPECT_TRUE(italic({ 0, 0 }));
    EXPECT_FALSE(italic({ 0, 1 }));
    EXPECT_FALSE(italic({ 0, 2 }));
    EXPECT_FALSE(italic({ 0, 3 }));
    EXPECT_FALSE(italic({ 0, 4 }));
    // A lone italic letter without entries of its own has the italic
    // right space of the settings; x has its own in the dictionary.
    const MathMLElement* alpha = f->at({ 0, 8 });
    EXPECT_NEAR(width(alpha), hb(MathMLTest::kLiberationSerifItalic, "\xCE\xB1") + 0.05, 1e-3);
    EXPECT_DOUBLE_EQ(alpha->getArea().getTextLspace(), 0);
    EXPECT_NEAR(alpha->getArea().getTextRspace(), 0.05, 1e-7);
    const MathMLElement* x = f->at({ 0, 0 });
    EXPECT_NEAR(x->getArea().getTextLspace(), 0.05, 1e-7);
    EXPECT_NEAR(x->getArea().getTextRspace(), 0.06, 1e-7);
    // The 0.11 is the left space 0.05 and the right space 0.06 together; both are part of the
    // border box.
    EXPECT_NEAR(width(x), hb(MathMLTest::kLiberationSerifItalic, "x") + 0.11, 1e-3);
    // Neighbouring italic letters get no italic space between them.
    EXPECT_DOUBLE_EQ(f->at({ 0, 5 })->getArea().getTextRspace(), 0);
    EXPECT_GT(f->at({ 0, 5 })->getArea().getTextLspace(), -1);
    EXPECT_DOUBLE_EQ(f->at({ 0, 6 })->getArea().getTextLspace(), 0);
    // The base of a script keeps its spaces.
    const MathMLElement* base = f->at({ 0, 7, 0 });
    double l = 0, r = 0;
    // The base's own spaces are computed afresh and compared with those its layout stored, so the
    // test does not depend on the dictionary's values for f.
    MathMLPresentationToken::getItalicSpaces(base, l, r);
    EXPECT_GT(r, 0);
    EXPECT_DOUBLE_EQ(base->getArea().getTextRspace(), r);
    EXPECT_DOUBLE_EQ(base->getArea().getTextLspace(), l);
    // Upright text and no element have no italic spaces.
    l = 1;
    r = 1;
    MathMLPresentationToken::getItalicSpaces(f->at({ 0, 1 }), l, r);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(r, 0);
    MathMLPresentationToken::getItalicSpaces(nullptr, l, r);
    EXPECT_EQ(r, 0);
}

TEST_F(MathMLTokenLayoutTest, SpecialAndInvisibleCharacters)
{
    // Two double-struck italic letters, then the invisible times, the function application and the
    // invisible separator, each in a token element.
    const auto f = formula("<mi>&#x2146;</mi><mi>&#x2147;</mi><mo>&#x2062;</mo><mi>&#x2061;</mi><mn>&#x2063;</mn>");
    const MathMLElement* d = f->at({ 0, 0 });
    ASSERT_EQ(d->getLayoutTextCount(), 1);
    // The special character is laid out as the plain letter, and the italic look moves into the
    // mathvariant attribute.
    EXPECT_EQ(u8of(d->getLayoutText(0)), "d");
    EXPECT_EQ(text(d->getAttribute(n(u"mathvariant"))), "italic");
    EXPECT_EQ(u8of(f->at({ 0, 1 })->getLayoutText(0)), "e");
    // The last three tokens hold only invisible characters, so they must leave neither runs nor
    // width.
    for (int32_t i = 2; i < 5; ++i) {
        EXPECT_EQ(f->at({ 0, i })->getLayoutTextCount(), 0) << i;
        EXPECT_EQ(width(f->at({ 0, i })), 0) << i;
    }
}

TEST_F(MathMLTokenLayoutTest, DecimalPoint)
{
    const auto f = formula("<mn>3.14</mn><mn>42</mn>");
    const auto& serif = MathMLTest::kLiberationSerif;
    // The attribute holds the distance from the start of the number to its point, here the advance
    // of "3". A number without a point counts as having it after the last digit, so 42 gives its
    // whole width.
    EXPECT_NEAR(f->at({ 0, 0 })->getAttribute(n(u"decimalpoint")).getRealValue(), hb(serif, "3"), 1e-3);
    EXPECT_NEAR(f->at({ 0, 1 })->getAttribute(n(u"decimalpoint")).getRealValue(), hb(serif, "42"), 1e-3);
    EXPECT_NEAR(width(f->at({ 0, 0 })), hb(serif, "3.14"), 1e-3);
}

TEST_F(MathMLTokenLayoutTest, MinimumSizeOperatorWidthAndNoWidth)
{
    // At em ratio 2, a size of 0.3 is raised to the minimum 0.8 by the
    // script level, and the minimum at the ratio (1.6) is more.
    const auto f = formula("<mi mathsize='0.3'>x</mi><mo mathsize='0.3'>(</mo><mo>+</mo>");
    MathMLElement* mi = f->at({ 0, 0 });
    mi->clearText();
    mi->getArea().clearLayoutObject();
    mi->layout(MathMLPoint(0, 0), 2);
    EXPECT_EQ(text(mi->getAttributeMathMLExt(n(u"size"))), "fixed");
    ASSERT_EQ(mi->getLayoutTextCount(), 1);
    // The minimum of 8pt is 0.8 em at the 10 pt font size, and at ratio 2 it becomes 1.6.
    EXPECT_NEAR(mi->getLayoutTextFontSize(0), 1.6, 1e-9);

    MathMLElement* fence = f->at({ 0, 1 });
    // Marked as a fence, the operator reaches the same height in another way: its font size stays
    // at 0.8 and the ratio goes into the vertical scale, 0.8 times 2.
    fence->setAttributeMathMLExt(n(u"fence"), KwValue(n(u"true")));
    fence->clearText();
    fence->layout(MathMLPoint(0, 0), 2);
    ASSERT_EQ(fence->getLayoutTextCount(), 1);
    EXPECT_NEAR(fence->getLayoutTextFontSize(0), 0.8, 1e-9);
    EXPECT_NEAR(fence->getLayoutTextScale(0).getScaleY(), 2, 1e-9);

    MathMLElement* plus = f->at({ 0, 2 });
    const double plain = plus->getLayoutTextLength(u"+", MathMLScale());
    // The extension attribute is a factor on the measured length, so 2 doubles it.
    plus->setAttributeMathMLExt(n(u"operator-width"), KwValue(2));
    EXPECT_NEAR(plus->getLayoutTextLength(u"+", MathMLScale()), 2 * plain, 1e-9);
    plus->removeAttributeMathMLExt(n(u"operator-width"));
    // With width set to false the operator takes no horizontal room but keeps its height, which
    // the last check needs to be more than half an em.
    plus->setAttributeMathMLExt(n(u"width"), KwValue(n(u"false")));
    plus->clearText();
    plus->getArea().clearLayoutObject();
    plus->layout(MathMLPoint(0, 0), 1);
    EXPECT_EQ(width(plus), 0);
    EXPECT_GT(plus->getBorderRect().bottom - plus->getBorderRect().top, 0.5);
}

TEST_F(MathMLTokenLayoutTest, PutTextAndCentring)
{
    const auto f = formula("<mi>a</mi>");
    MathMLElement* mi = f->at({ 0, 0 });
    mi->clearText();
    // Two scripts give two runs at the same point.
    const double w = mi->putText(MathMLPoint(1, 2), u"aα", MathMLScale());
    ASSERT_EQ(mi->getLayoutTextCount(), 2);
    EXPECT_EQ(mi->getLayoutTextBasePoint(0).x, 1);
    EXPECT_EQ(mi->getLayoutTextBasePoint(1).x, 1);
    EXPECT_EQ(mi->getLayoutTextBasePoint(1).y, 2);
    EXPECT_GT(w, 0);
    EXPECT_NE(mi->getLayoutTextFont(1), nullptr);

    // A clear empties every list: a new layout records as many runs as texts.
    mi->clearText();
    EXPECT_EQ(mi->getLayoutTextCount(), 0);
    // The blank in an identifier becomes a space object, so the second recorded run is already
    // "b".
    mi->layoutText(u"a b", MathMLScale(), 0, true, 0, 0);
    EXPECT_EQ(mi->getLayoutTextCount(), 2);
    EXPECT_EQ(u8of(mi->getLayoutText(1)), "b");

    // The vertical middle of a character at the point.
    RynFont::RyFont* font = mi->selectBaseFont(u"+");
    ASSERT_NE(font, nullptr);
    // An empty text has no character to choose a font by and gives a null pointer, which callers
    // have to expect.
    EXPECT_EQ(mi->selectBaseFont(u""), nullptr);
    const double altitude = f->doc->getMathMLFontManager()->getAltitudeRatio(font);
    const MathMLPoint p = mi->getCharLeftCenterBesePoint(MathMLPoint(3, 1), L'+', 9);
    EXPECT_DOUBLE_EQ(p.x, 3);
    // The x comes back unchanged. Only y moves, by the font's altitude ratio less 0.53; the 9
    // passed in plays no part in the expected result.
    EXPECT_NEAR(p.y, 1 + altitude - 0.53, 1e-12);

    // Scaling the recorded runs.
    mi->setTextScale(MathMLScale(2, 3, 1));
    EXPECT_DOUBLE_EQ(mi->getLayoutTextScale(0).getScaleX(), 2);
    EXPECT_DOUBLE_EQ(mi->getLayoutTextScale(1).getScaleY(), 3);
}

TEST_F(MathMLTokenLayoutTest, RowsAndNewLines)
{
    // The mspace keeps its place among the children, so the letter after the break is at position
    // 2.
    const auto f = formula("<mi>a</mi><mspace linebreak='newline'/><mi>b</mi>");
    const MathMLElement* a = f->at({ 0, 0 });
    const MathMLElement* b = f->at({ 0, 2 });
    // The y axis points down, so the second line has the larger y, and the lines must be more than
    // one em apart.
    EXPECT_GT(b->getBasePoint().y, a->getBasePoint().y + 1);
    EXPECT_DOUBLE_EQ(b->getBorderRect().left, a->getBorderRect().left);
    // The root's box holds both lines.
    EXPECT_LE(f->root()->getBorderRect().top, a->getBorderRect().top);
    EXPECT_GE(f->root()->getBorderRect().bottom, b->getBorderRect().bottom);
}
