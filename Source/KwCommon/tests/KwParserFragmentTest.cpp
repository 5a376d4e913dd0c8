/*
 * Checks how the parser turns URI fragments, internal destinations and destination types into
 * values. Most tests run a table of texts through one parse function and compare a flat
 * "name=text" string made by items(). Because that string hides the type of an item, separate
 * checks follow for integers, names and numbers. A text that yields nothing usable must give a
 * null value, not an error.
 */
#include <KwCommon/KwParser.h>

#include "TestText.h"

#include <gtest/gtest.h>

using namespace KwCommonNS;

namespace {

// The items of a compound value as "name=text" in map order.
std::string items(const KwValue& v)
{
    // A null value reads "null", while a compound with none of the names below gives an empty
    // string, so the two cannot be confused.
    if (v.isNull())
        return "null";
    std::string out;
    // This list fixes the order of the output, whatever order the text used:
    // "#view=fitbv,36&page=9" prints page first. An item whose name is missing here would go
    // unnoticed, so a new parameter must be added to the list.
    for (const char* n : {"file", "src", "page", "lastpage", "nameddest", "view", "zoom", "left",
                          "top", "width", "height", "pagemode", "icc", "intent", "action", "javascript"}) {
        const KwValue& item = v.getNamedItem(KwName(n));
        if (item.isNull())
            continue;
        if (!out.empty())
            out += " ";
        out += std::string(n) + "=" + utf8(item.toString());
    }
    return out;
}

} // namespace

// With fragmentOnly the whole text is parameters, with or without a leading '#'; otherwise the
// part before the first '#' is the file. Names ignore case, and a later '#' separates like '&'.
// The number after a view depends on its kind: "FitH,700" sets top, "fitbv,36" sets left.
// "zoom=150,10,20" implies view xyz with zoom 150%, left 10pt and top 20pt.
TEST(KwParserFragmentTest, PdfOpenParameters)
{
    struct Case {
        const char16_t* text;
        bool fragmentOnly;
        const char* expected;
    } cases[] = {
        {u"doc.pdf#page=3", false, "file=doc.pdf page=3"},
        {u"doc.pdf", false, "file=doc.pdf"},
        {u"#page=2-5", true, "page=2 lastpage=5"},
        {u"page=4&lastpage=6", true, "page=4 lastpage=6"},
        {u"a.pdf#PAGE=2#zoom=150,10,20", false, "file=a.pdf page=2 view=xyz zoom=150% left=10pt top=20pt"},
        {u"#view=FitH,700", true, "view=fith top=700pt"},
        {u"#view=fitbv,36&page=9", true, "page=9 view=fitbv left=36pt"},
        {u"#viewrect=10,20,300,400", true, "view=fitr left=10pt top=20pt width=300pt height=400pt"},
        {u"#nameddest=Chapter%201", true, "nameddest=Chapter 1"},
        {u"b.pdf#intro", false, "file=b.pdf nameddest=intro"},
        {u"#pagemode=bookmarks", true, "pagemode=bookmarks"},
        // Values that cannot be read are left out.
        {u"#page=0&zoom=x&view=odd&viewrect=1,2", true, "null"},
        {u"#page=abc", true, "null"},
        {u"", false, "null"},
        {u"#", true, "null"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(items(KwParser::parsePDFOpenParameters(c.text, c.fragmentOnly)), c.expected)
            << utf8(c.text);
    }
    // The text "12" would look the same for a string, so the type is checked directly.
    KwValue v = KwParser::parsePDFOpenParameters(u"x.pdf#page=12", false);
    EXPECT_TRUE(v.getNamedItem(KwName(KN_page)).isInteger());
    EXPECT_EQ(v.getNamedItem(KwName(KN_page)).getIntegerValue(), 12);
    EXPECT_TRUE(v.getNamedItem(KwName("nameddest")).isNull());
}

// Surrounding blanks are trimmed and %20 is decoded. In "icc=A%20B&&junk&=x&intent=" just the
// first pair survives: the others are empty or lack an equals sign, a name or a value.
TEST(KwParserFragmentTest, UriFragmentParameters)
{
    struct Case {
        const char16_t* text;
        const char* expected;
    } cases[] = {
        {u"file:///p/sRGB.icc", "src=file:///p/sRGB.icc"},
        {u"  cmyk.icc#icc=FOGRA39&intent=perceptual ", "src=cmyk.icc icc=FOGRA39 intent=perceptual"},
        {u"#intent=relative-colorimetric", "intent=relative-colorimetric"},
        {u"p.icc#icc=A%20B&&junk&=x&intent=", "src=p.icc icc=A B"},
        {u"", "null"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(items(KwParser::parseUriFragmentParameters(c.text)), c.expected) << utf8(c.text);
    // Values are parsed.
    KwValue v = KwParser::parseUriFragmentParameters(u"a.icc#icc=3");
    EXPECT_TRUE(v.getNamedItem(KwName("icc")).isNumeric());
}

// A bare word is an element id kept as written, so "a%20b" stays encoded, while "id=Chapter%201"
// is decoded. A signed page counts from the page given: "+2" on page 3 is 5, "-2" is 1, and "-3"
// would be 0 and gives null. An unreadable target does not take the place of a later one:
// "page=x&id=y" yields y.
TEST(KwParserFragmentTest, InternalDestinations)
{
    struct Case {
        const char16_t* text;
        // The page holding the reference; an unsigned page number ignores it.
        int32_t page;
        const char* expected;
    } cases[] = {
        // Element ids, taken as written.
        {u"sec-1", 1, "nameddest=sec-1"},
        {u"  #intro ", 1, "nameddest=intro"},
        {u"a%20b", 1, "nameddest=a%20b"},
        {u"#id=Chapter%201", 1, "nameddest=Chapter 1"},
        // Pages, absolute or counted from the page of the reference.
        {u"7", 3, "page=7"},
        {u"+2", 3, "page=5"},
        {u"-2", 3, "page=1"},
        {u"#page=-1&view=FitH,700", 4, "page=3 view=fith top=700pt"},
        {u"page=2#zoom=150,10,20", 1, "page=2 view=xyz zoom=150% left=10pt top=20pt"},
        {u"page=9&viewrect=1,2,3,4", 1, "page=9 view=fitr left=1pt top=2pt width=3pt height=4pt"},
        // Pages before the first or beyond the integer range name nothing.
        {u"0", 1, "null"},
        {u"-3", 3, "null"},
        {u"page=+2147483647", 2, "null"},
        {u"99999999999", 1, "null"},
        {u"page=2.5", 1, "null"},
        {u"page=3-5", 1, "null"},
        // Named actions and scripts.
        {u"action=NextPage", 1, "action=NextPage"},
        {u"#javascript=app.alert(1)", 1, "javascript=app.alert(1)"},
        // One target: the first written wins; a view needs a page.
        {u"nameddest=x&page=2", 1, "nameddest=x"},
        {u"page=2&action=Print&id=y", 1, "page=2"},
        {u"page=x&id=y", 1, "nameddest=y"},
        {u"id=y&view=fit", 1, "nameddest=y"},
        {u"view=fit", 1, "null"},
        {u"", 1, "null"},
        {u"#", 1, "null"},
        {u"=&&=x&junk", 1, "null"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(items(KwParser::parseInternalDestination(c.text, c.page)), c.expected)
            << utf8(c.text);
    }
    // The id must be a name, and a relative page must arrive already resolved: "+1" from page 6 is
    // the integer 7.
    KwValue id = KwParser::parseInternalDestination(u"sec-1", 1);
    EXPECT_TRUE(id.getNamedItem(KwName("nameddest")).isName());
    KwValue page = KwParser::parseInternalDestination(u"+1", 6);
    EXPECT_TRUE(page.getNamedItem(KwName(KN_page)).isInteger());
    EXPECT_EQ(page.getNamedItem(KwName(KN_page)).getIntegerValue(), 7);
}

// The result has three shapes: null without a keyword, a name for a keyword alone, and an array of
// keyword and zoom. A zoom that is zero, negative, without a percent sign or followed by another
// is dropped, and the keyword stays: "fit 50% 60%" gives fit.
TEST(KwParserFragmentTest, DestinationTypes)
{
    // The keyword, and the zoom when a positive percentage follows it.
    struct Case {
        const char16_t* text;
        const char* expected;
    } cases[] = {
        {u"fith", "fith"},
        {u"  XYZ-Left-Top  ", "xyz-left-top"},
        {u"xyz 150%", "xyz 150%"},
        {u"fitr,75%", "fitr 75%"},
        {u"xyz 0%", "xyz"},
        {u"xyz -20%", "xyz"},
        {u"xyz 2", "xyz"},
        {u"fit 50% 60%", "fit"},
        {u"", "null"},
        {u" , 50%", "null"},
    };
    for (const Case& c : cases) {
        const KwValue view = KwParser::parseDestinationType(c.text);
        std::string text;
        if (view.isNull()) {
            text = "null";
        } else if (view.isArray()) {
            // ASSERT leaves the test here, so the two items are not read from an array of another
            // size.
            ASSERT_EQ(view.getItemCount(), 2);
            EXPECT_TRUE(view.getItem(0).isName());
            EXPECT_TRUE(view.getItem(1).isPercentage());
            text = utf8(view.getItem(0).toString()) + " " + utf8(view.getItem(1).toString());
        } else {
            EXPECT_TRUE(view.isName()) << utf8(c.text);
            text = utf8(view.toString());
        }
        EXPECT_EQ(text, c.expected) << utf8(c.text);
    }
}
