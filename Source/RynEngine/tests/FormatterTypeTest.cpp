#include <RynEngine/Formatter/Formatter.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace RynEngine;

namespace {

UnicodeString fixture(const char* name)
{
    return UnicodeString::fromUTF8(std::string(OYL_TEST_DATA_DIR "/formatter-type/") + name);
}

std::string bytes(const char* name)
{
    std::ifstream in(std::string(OYL_TEST_DATA_DIR "/formatter-type/") + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct Case {
    const char* document;
    const char* styleSheet; // empty: none
    int32_t expected;
};

// 4 XSL-FO, 1 HTML, 3 XML+CSS.
constexpr Case kCases[] = {
    { "fo-root.fo", "", 4 },
    { "xhtml.html", "", 1 },
    { "picture.svg", "", 4 },
    { "formula.mml", "", 4 },
    { "area-tree.xml", "", 4 },
    { "book.xml", "", 3 }, // a root in no namespace
    { "other-ns.xml", "", 3 }, // a root in any other namespace
    { "empty.xml", "", 1 }, // no root element: left to the HTML reader
    { "broken.xml", "", 1 }, // not well formed
    { "plain.html", "", 1 }, // text before any element: no root can be read
    { "plain.html", "style.xsl", 4 }, // an XSLT style sheet makes XSL-FO of anything
    { "xhtml.html", "form.tpl", 4 }, // as does a template
    { "book.xml", "style.css", 3 }, // a style sheet that is no XML decides nothing
    { "book.xml", "book.xml", 3 }, // nor one in another namespace
    { "fo-root.fo", "broken.xml", 4 },
};

} // namespace

TEST(FormatterTypeTest, DecidedFromUris)
{
    for (const Case& c : kCases) {
        const UnicodeString ss = *c.styleSheet ? fixture(c.styleSheet) : UnicodeString();
        EXPECT_EQ(Formatter::decideFormatterType(fixture(c.document), ss), c.expected)
            << c.document << " with " << c.styleSheet;
    }
    // A document that cannot be opened is taken as XSL-FO; a style sheet
    // that cannot be opened is no style sheet.
    EXPECT_EQ(Formatter::decideFormatterType(fixture("missing.xml"), UnicodeString()), 4);
    EXPECT_EQ(Formatter::decideFormatterType(u"http://example.invalid/doc.xml", u""), 4);
    EXPECT_EQ(Formatter::decideFormatterType(fixture("book.xml"), fixture("missing.xsl")), 3);
}

TEST(FormatterTypeTest, DecidedFromStreamsWhichAreRewound)
{
    for (const Case& c : kCases) {
        std::istringstream doc(bytes(c.document));
        std::istringstream ss(*c.styleSheet ? bytes(c.styleSheet) : std::string());
        // Consumed and failed streams are rewound and cleared first.
        doc.ignore(3);
        doc.setstate(std::ios::eofbit);
        const int32_t got = Formatter::decideFormatterType(&doc, nullptr, u".xml", u"doc.xml",
            *c.styleSheet ? &ss : nullptr, nullptr, u".xsl", u"ss.xsl");
        EXPECT_EQ(got, c.expected) << c.document << " with " << c.styleSheet;
        EXPECT_TRUE(doc.good());
        EXPECT_EQ(doc.tellg(), std::streampos(0));
    }
}

TEST(FormatterTypeTest, ReadFromTheRootAlone)
{
    struct ReadCase {
        const char* document;
        int32_t expected;
    };
    const ReadCase cases[] = {
        { "fo-root.fo", 4 },
        { "xhtml.html", 1 },
        { "picture.svg", 4 },
        { "area-tree.xml", 4 },
        { "book.xml", 3 },
        { "other-ns.xml", 3 },
    };
    for (const ReadCase& c : cases)
        EXPECT_EQ(Formatter::readFormatterType(fixture(c.document)), c.expected) << c.document;
    // Unlike the decision, reading passes the error of an unreadable root on.
    EXPECT_THROW(Formatter::readFormatterType(fixture("broken.xml")), KwError);
    std::istringstream empty;
    EXPECT_THROW(Formatter::readFormatterType(&empty, nullptr, u""), KwError);
}
