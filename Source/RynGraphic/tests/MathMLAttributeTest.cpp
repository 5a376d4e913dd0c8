// Attribute set-up of MathML elements: mathvariant, inheritance of fonts
// and colours, the kinds of lookup, sizes, modes and value lists.

#include "MathMLTestDocument.h"

#include <RynGraphic/MathMLOptionValue.h>

#include <KwCommon/KwColor.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace RynGraphicMathML;
using namespace KwCommonNS;
using MathMLTest::math;
using MathMLTest::ParsedFormula;
using MathMLTest::text;

namespace {

KwName n(const char16_t* name) { return KwName(name); }

// Reads through the default lookup and turns the value into text. A missing attribute comes out as
// "", so the colour table below writes "" for none, and hasAttribute is asked where presence
// itself matters.
std::string attr(const MathMLElement* e, const char16_t* name) { return text(e->getAttribute(n(name))); }

std::vector<std::string> texts(const MathMLValueList& list)
{
    std::vector<std::string> out;
    for (const KwValue& v : list)
        out.push_back(text(v));
    return out;
}

} // namespace

TEST(MathMLAttributeTest, MathvariantRowsWithTheSettingsFamilies)
{
    // The element carries its own heavy, oblique and Own, so a row shows what the variant
    // overwrites: bold turns heavy into bold and oblique into normal but leaves Own. The last row
    // is a name that is not recognised and keeps the three own values.
    const struct {
        const char* variant;
        const char* weight;
        const char* style;
        const char* family; // "" when unchanged
    } rows[] = {
        { "normal", "normal", "normal", "" },
        { "bold", "bold", "normal", "" },
        { "italic", "normal", "italic", "" },
        { "bold-italic", "bold", "italic", "" },
        { "double-struck", "normal", "normal", "DS" },
        { "bold-fraktur", "bold", "normal", "FR" },
        { "script", "normal", "normal", "SC" },
        { "bold-script", "bold", "normal", "SC" },
        { "fraktur", "normal", "normal", "FR" },
        { "sans-serif", "normal", "normal", "SS" },
        { "bold-sans-serif", "bold", "normal", "SS" },
        { "sans-serif-italic", "normal", "italic", "SS" },
        { "sans-serif-bold-italic", "bold", "italic", "SS" },
        { "monospace", "normal", "normal", "MO" },
        { "unknown-variant", "heavy", "oblique", "" },
    };
    // Short made-up names show that the families come from the settings and not from defaults. The
    // keys are not uniform: double_struck has an underscore, sans-serif a hyphen.
    const std::string settings
        = "<mathml double_struck='DS' fraktur='FR' script='SC' sans-serif='SS' monospace='MO'/>";
    for (const auto& r : rows) {
        SCOPED_TRACE(r.variant);
        // Own attributes are replaced; the family stays when the variant
        // names none.
        ParsedFormula f(math(std::string("<mi mathvariant='") + r.variant
                + "' fontweight='heavy' fontstyle='oblique' fontfamily='Own'>x</mi>"),
            settings);
        // The first index of a path is the same 0 throughout; the second counts the top elements
        // of the markup given to math(), and further ones go down from there.
        const MathMLElement* mi = f.at({ 0, 0 });
        EXPECT_EQ(attr(mi, u"fontweight"), r.weight);
        EXPECT_EQ(attr(mi, u"fontstyle"), r.style);
        EXPECT_EQ(attr(mi, u"fontfamily"), *r.family ? r.family : "Own");
    }
    // The built-in families.
    ParsedFormula d(math("<mi mathvariant='double-struck'>R</mi><mi mathvariant='fraktur'>g</mi>"));
    EXPECT_EQ(attr(d.at({ 0, 0 }), u"fontfamily"), "msbm");
    EXPECT_EQ(attr(d.at({ 0, 1 }), u"fontfamily"), "eufm");
}

TEST(MathMLAttributeTest, FontsComeDownTheTreeAndOwnValuesWin)
{
    // The second mi sets only its weight and still inherits the style, and the mn is reached
    // through an mrow without attributes, so values must pass through elements that set nothing.
    ParsedFormula f(math("<mstyle mathvariant='bold-italic'><mi>x</mi><mi fontweight='normal'>y</mi>"
                         "<mrow><mn>1</mn></mrow></mstyle><mi>z</mi>"));
    EXPECT_EQ(attr(f.at({ 0, 0, 0 }), u"fontweight"), "bold");
    EXPECT_EQ(attr(f.at({ 0, 0, 0 }), u"fontstyle"), "italic");
    EXPECT_EQ(attr(f.at({ 0, 0, 1 }), u"fontweight"), "normal");
    EXPECT_EQ(attr(f.at({ 0, 0, 2, 0 }), u"fontstyle"), "italic");
    // Outside the mstyle the document's weight holds.
    EXPECT_EQ(attr(f.at({ 0, 1 }), u"fontweight"), "400");
}

TEST(MathMLAttributeTest, TextColourFromOwnInheritedAndStyleAttributes)
{
    const struct {
        const char* what;
        std::string markup;
        const char* colour;
    } cases[] = {
        { "style color", "<mrow style='color:red'><mi>x</mi></mrow>", "red" },
        { "style with more declarations", "<mrow style='font-weight:bold;color:red'><mi>x</mi></mrow>", "red" },
        { "blank after the colon", "<mrow style='color: red'><mi>x</mi></mrow>", "" },
        { "style without colour does not stop", "<mrow mathcolor='blue'><mrow style='font-weight:bold'><mi>x</mi></mrow></mrow>", "blue" },
        { "color of an ancestor", "<mrow color='green'><mi>x</mi></mrow>", "green" },
        { "own mathcolor", "<mrow color='green'><mi mathcolor='navy'>x</mi></mrow>", "navy" },
        { "none anywhere", "<mrow><mi>x</mi></mrow>", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ParsedFormula f(math(c.markup));
        MathMLElement* mi = f.at({ 0, 0 });
        // The cases nest one or two mrows deep, so the loop follows first children down to the mi;
        // its text does not count as a child element.
        while (mi && mi->getChildElementsCount() > 0)
            mi = mi->getChildElement(0);
        ASSERT_TRUE(mi);
        EXPECT_EQ(attr(mi, u"mathcolor"), c.colour);
    }
    // merror is stronger than an own colour: the mi asks for blue and still gets red.
    ParsedFormula e(math("<merror><mi mathcolor='blue'>x</mi></merror>"));
    EXPECT_EQ(attr(e.at({ 0, 0 }), u"mathcolor"), "red");
}

TEST(MathMLAttributeTest, KindsOfLookup)
{
    // form sits on an mstyle and lspace on a plain mrow; the mo has neither. ATTR_OWN thus finds
    // nothing, ATTR_MSTYLE finds form past the mrow in between, and ATTR_INHERIT finds lspace on
    // the mrow.
    ParsedFormula f(math("<mstyle form='prefix'><mrow lspace='2em'><mo>+</mo></mrow></mstyle>"));
    const MathMLElement* mo = f.at({ 0, 0, 0, 0 });
    const KwValue none;
    EXPECT_EQ(text(mo->getAttribute(n(u"form"), ATTR_MSTYLE)), "prefix");
    EXPECT_TRUE(mo->getAttribute(n(u"form"), ATTR_OWN).isNull());
    EXPECT_TRUE(mo->hasAttribute(n(u"form"), ATTR_MSTYLE));
    EXPECT_FALSE(mo->hasAttribute(n(u"form"), ATTR_OWN));
    // The mrow is no mstyle: only the lookup with a default sees it.
    EXPECT_TRUE(mo->getAttribute(n(u"lspace"), ATTR_MSTYLE).isNull());
    EXPECT_FALSE(mo->hasAttribute(n(u"lspace"), ATTR_MSTYLE));
    EXPECT_TRUE(mo->hasAttribute(n(u"lspace"), ATTR_INHERIT));
    EXPECT_EQ(text(mo->getAttribute(n(u"lspace"), ATTR_INHERIT)), "2em");
    EXPECT_EQ(text(mo->getAttributeWithDefault(n(u"lspace"), ATTR_MSTYLE, KwValue(KwName(u"d")))), "2em");
    // ATTR_OWN does not climb, so the default d is returned; for rspace, which the markup does not
    // set, even the inheriting lookup ends at it.
    EXPECT_EQ(text(mo->getAttributeWithDefault(n(u"lspace"), ATTR_OWN, KwValue(KwName(u"d")))), "d");
    EXPECT_EQ(text(mo->getAttributeWithDefault(n(u"rspace"), ATTR_INHERIT, KwValue(KwName(u"d")))), "d");
    EXPECT_EQ(text(mo->getMstyleAttribute(n(u"form"))), "prefix");
    // Values are parsed on reading: a length comes back as a length.
    EXPECT_TRUE(mo->getAttribute(n(u"lspace"), ATTR_INHERIT).isLength());
}

TEST(MathMLAttributeTest, SizeAndDisplayModes)
{
    ParsedFormula plain(math("<mi>x</mi>"));
    const KwValue size = plain.at({ 0, 0 })->getAttributeMathsize();
    EXPECT_TRUE(size.isNumber());
    EXPECT_EQ(text(size), "1");
    ParsedFormula sized(math("<mrow fontsize='12pt'><mrow mathsize='2'><mi>x</mi></mrow></mrow>"));
    // The nearer mathsize of 2 is returned as written; it is not multiplied with the 12pt further
    // up.
    EXPECT_EQ(text(sized.at({ 0, 0, 0 })->getAttributeMathsize()), "2");

    // A displaystyle on an mstyle beats the display attribute both ways: block with false gives
    // inline, inline with true gives display. Without either attribute the formula counts as
    // inline.
    const struct {
        const char* attributes;
        const char* inner;
        bool inlineMode;
    } modes[] = {
        { "display='block'", "<mi>x</mi>", false },
        { "display='inline'", "<mi>x</mi>", true },
        { "", "<mi>x</mi>", true },
        { "display='block'", "<mstyle displaystyle='false'><mi>x</mi></mstyle>", true },
        { "display='inline'", "<mstyle displaystyle='true'><mi>x</mi></mstyle>", false },
    };
    for (const auto& m : modes) {
        SCOPED_TRACE(std::string(m.attributes) + m.inner);
        ParsedFormula f(math(m.inner, m.attributes));
        MathMLElement* mi = f.at({ 0, 0 });
        if (mi->getChildElementsCount())
            mi = mi->getChildElement(0);
        EXPECT_EQ(mi->isInlineMode(), m.inlineMode);
    }
}

TEST(MathMLAttributeTest, ListsAndListsOfLists)
{
    // The run of three blanks must count as one separator, and the lone blank as an empty list
    // that is filled with the fallback: three entries for columnalign, one for rowlines.
    ParsedFormula f(math("<mtable columnalign='left   right center' rowlines=' ' "
                         "groupalign='{left right} {center}' empty='{}'><mtr><mtd><mi>x</mi></mtd></mtr></mtable>"));
    MathMLElement* table = f.at({ 0, 0 });
    MathMLElement* row = f.at({ 0, 0, 0 });
    const KwValue fallback(KwName(u"none"));
    MathMLValueList list;
    table->setAttributeList(n(u"columnalign"), false, fallback, list);
    EXPECT_EQ(texts(list), (std::vector<std::string> { "left", "right", "center" }));
    // An index past the end gives the last entry, here 5 in a list of three, in line with the
    // MathML rule that the last value repeats for further columns.
    EXPECT_EQ(text(table->getAttributeListItem(5, list)), "center");
    EXPECT_EQ(text(table->getAttributeListItem(1, list)), "right");
    table->setAttributeList(n(u"rowlines"), false, fallback, list);
    EXPECT_EQ(texts(list), (std::vector<std::string> { "none" }));
    table->setAttributeList(n(u"missing"), true, fallback, list);
    EXPECT_EQ(texts(list), (std::vector<std::string> { "none" }));
    // Inherited: the text is copied onto the child.
    row->setAttributeList(n(u"columnalign"), true, fallback, list);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_TRUE(row->hasAttribute(n(u"columnalign")));

    MathMLValueListList lists;
    table->setAttributeListList(n(u"groupalign"), false, u"{left}", lists);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(texts(lists[0]), (std::vector<std::string> { "left", "right" }));
    EXPECT_EQ(texts(lists[1]), (std::vector<std::string> { "center" }));
    // The two indexes are limited separately: list 7 becomes the second list, and item 9 of the
    // first list becomes its second entry.
    EXPECT_EQ(text(table->getAttributeListListItem(7, 0, lists)), "center");
    EXPECT_EQ(text(table->getAttributeListListItem(0, 9, lists)), "right");
    // Attribute and default are both empty braces, so neither gives an entry and the single list
    // is filled with left.
    table->setAttributeListList(n(u"empty"), false, u"{}", lists);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(texts(lists[0]), (std::vector<std::string> { "left" }));
    // More than 100 pieces: the last holds the rest.
    std::string many;
    for (int i = 0; i < 120; ++i)
        many += "a" + std::to_string(i) + " ";
    table->setAttribute(n(u"columnalign"), KwValue(icu::UnicodeString::fromUTF8(many), KW_UNIT_NONE));
    table->setAttributeList(n(u"columnalign"), false, fallback, list);
    // Of a0 to a119 the first 99 stay separate, so index 98 is still a98; index 99 takes the
    // remaining 21 pieces from a99 on.
    ASSERT_EQ(list.size(), 100u);
    EXPECT_EQ(text(list[98]), "a98");
}

TEST(MathMLAttributeTest, WritesWithDefaultsAndContentTakeOver)
{
    ParsedFormula f(math("<mrow lspace='1em'><mi>x</mi></mrow>"
                         "<apply definitionURL='u' encoding='e'><ci>f</ci></apply>"));
    MathMLElement* mi = f.at({ 0, 0, 0 });
    // The default loses against a value found further up: the mrow's 1em is written onto the mi.
    mi->setAttributeWithDefault(n(u"lspace"), KwValue(KwName(u"inherited")));
    EXPECT_EQ(attr(mi, u"lspace"), "1em");
    // A default made from an empty KwName leaves no own attribute: the 1em just written is removed
    // although the mrow still has it, and rspace, found nowhere, is not created.
    mi->setAttributeWithDefault(n(u"lspace"), KwValue(KwName()));
    EXPECT_FALSE(mi->hasAttribute(n(u"lspace")));
    mi->setAttributeWithDefault(n(u"rspace"), KwValue(KwName()));
    EXPECT_FALSE(mi->hasAttribute(n(u"rspace")));
    mi->setAttributeWithDefault(n(u"rspace"), KwValue(KwName(u"thin")));
    EXPECT_EQ(attr(mi, u"rspace"), "thin");
    // setNewAttribute only fills gaps; thin is already there and stays.
    mi->setNewAttribute(n(u"rspace"), KwValue(KwName(u"thick")));
    EXPECT_EQ(attr(mi, u"rspace"), "thin");

    const MathMLElement* ci = f.at({ 0, 1, 0 });
    EXPECT_EQ(attr(ci, u"definitionURL"), "u");
    EXPECT_EQ(attr(ci, u"encoding"), "e");

    // The operator shift hint comes down in the extension namespace.
    f.at({ 0, 0 })->setAttributeMathMLExt(n(u"operator-shift"), KwValue(2.0f, KW_UNIT_EM));
    // The order counts: the parent is set up again first, then the mi, whose own hint is removed
    // beforehand so that the 2em read back must have come from the parent.
    f.at({ 0, 0 })->initAttribute();
    mi->removeAttributeMathMLExt(n(u"operator-shift"));
    mi->initAttribute();
    EXPECT_EQ(text(mi->getAttributeMathMLExt(n(u"operator-shift"))), "2em");
}

TEST(MathMLAttributeTest, StyleRecordStartsFromTheSettings)
{
    ParsedFormula f(math("<mi style='font-size:20pt'>x</mi>"), "<mathml><mstyle displaystyle='true'/></mathml>");
    const MathMLElement* mi = f.at({ 0, 0 });
    // The value comes from the mstyle in the settings; scriptminsize below is present although the
    // settings do not name it.
    EXPECT_TRUE(mi->getStyleAttribute(n(u"displaystyle")).isTrue());
    EXPECT_TRUE(mi->hasStyleAttribute(n(u"scriptminsize")));
    // Reading the style text itself comes later: it adds nothing yet.
    EXPECT_FALSE(mi->hasStyleAttribute(n(u"fontsize")));
    EXPECT_EQ(mi->getMinEmRatio(), 0.8);
}
