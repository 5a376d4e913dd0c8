#include <KwCommon/KwParser.h>

#include "TestText.h"

#include <gtest/gtest.h>

using namespace KwCommonNS;

namespace {

// The items of a compound value as "name=text" in map order.
std::string items(const KwValue& v)
{
    if (v.isNull())
        return "null";
    std::string out;
    for (const char* n : {"file", "src", "page", "lastpage", "nameddest", "view", "zoom", "left",
                          "top", "width", "height", "pagemode", "icc", "intent"}) {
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
    KwValue v = KwParser::parsePDFOpenParameters(u"x.pdf#page=12", false);
    EXPECT_TRUE(v.getNamedItem(KwName(KN_page)).isInteger());
    EXPECT_EQ(v.getNamedItem(KwName(KN_page)).getIntegerValue(), 12);
    EXPECT_TRUE(v.getNamedItem(KwName("nameddest")).isNull());
}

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
