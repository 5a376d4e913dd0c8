/*
 * Checks how xml-stylesheet instructions and XHTML link elements become StyleSheetPI records and
 * how the best one is picked. Documents are built as strings and read from streams; a temporary
 * folder provides real files where a missing type must be found by probing. Collecting and sorting
 * are tested as separate stages: the first gathers records in document order, the second drops
 * those that don't apply and puts the best last. The final test checks that the formatter choice
 * agrees with the preferred record.
 */
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Formatter/StyleSheetPI.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace RynEngine;

namespace {

using Type = StyleSheetPI::SortParam::ValidStyleSheetType;

// A folder of referenced files for the type probes.
class ProbeFolder {
public:
    // The folder name is fixed and is spelled out again in the style-sheet URI check below, so
    // change both together. Keep one instance alive at a time, since the destructor removes the
    // whole folder.
    ProbeFolder()
        : dir_(std::filesystem::temp_directory_path() / "ssp-probe")
    {
        std::filesystem::create_directories(dir_);
        write("plain.css", "p { color: red }");
        write("sheet.xsl",
            "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'/>");
        write("data.xml", "<data/>");
        // Same content as plain.css under another extension, so a differing result can only come
        // from the name.
        write("rules.txt", "p { color: red }");
        write("Upper.CSS", "p { color: red }");
    }
    ~ProbeFolder() { std::filesystem::remove_all(dir_); }
    UnicodeString base() const
    {
        // doc.xml is never written. It only gives relative hrefs a base, so that "plain.css"
        // resolves to its sibling in the folder.
        return UnicodeString::fromUTF8("file://" + (dir_ / "doc.xml").string());
    }

private:
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a probe reads it.
    void write(const char* name, const char* text) { std::ofstream(dir_ / name) << text; }
    std::filesystem::path dir_;
};

// Only the list is returned, so a document that breaks off midway shows up as whatever was
// collected until then. The default empty base turns type probing off.
StyleSheetPI::List collect(const std::string& doc, Type type, const UnicodeString& base = {})
{
    std::istringstream in(doc);
    StyleSheetPI::List out;
    StyleSheetPI::getAllStyleSheetPI(&in, nullptr, u".xml", out, type, base, nullptr);
    return out;
}

// The hrefs of the selection, best last, joined by spaces.
std::string selection(const std::string& doc, Type type, const UnicodeString& title,
    const UnicodeString& styleSheetUri = {}, const UnicodeString& base = {})
{
    StyleSheetPI::List all = collect(doc, type, base);
    StyleSheetPI::List sorted;
    // Sorting also filters: records that don't match the type, title or alternate rules are
    // missing from the sorted list, not just moved to its front.
    StyleSheetPI::sortStyleSheetPIs(&all, &sorted, type, title, styleSheetUri);
    std::string text;
    for (const KwPtr<StyleSheetPI>& pi : sorted) {
        if (!text.empty())
            text += ' ';
        pi->getHref().toUTF8String(text);
    }
    return text;
}

// Attributes go in verbatim, so callers quote the values themselves. Leaving out type yields a
// record whose type is unknown.
std::string pi(const std::string& attributes)
{
    return "<?xml-stylesheet " + attributes + "?>";
}

} // namespace

TEST(StyleSheetPITest, InstructionPseudoAttributes)
{
    struct Case {
        const char* text;
        const char* href; // empty: no record
        bool css;
        bool alternate;
        const char* title;
        const char* media;
    };
    // The rows fix these rules: type and alternate values match in any case, only "yes" means
    // alternate ("1" does not), a repeated href takes the last value, unknown names are skipped
    // and entities stay undecoded.
    const Case cases[] = {
        { "xml-stylesheet href='a.css' type='TEXT/CSS'", "a.css", true, false, "", "" },
        { "xml-stylesheet href=\"a.xsl\" type=\"text/xsl\"", "a.xsl", false, false, "", "" },
        { "xml-stylesheet href='a' alternate='YES' title='T'", "a", false, true, "T", "" },
        { "xml-stylesheet href='a' alternate='1'", "a", false, false, "", "" },
        { "xml-stylesheet href='a' media='Print' charset='UTF-8'", "a", false, false, "", "print" },
        { "xml-stylesheet title='x' type='text/css'", "", false, false, "", "" },
        { "xml-stylesheet href='a' href='b' foo='c'", "b", false, false, "", "" },
        { "xml-stylesheet href='&amp;x'", "&amp;x", false, false, "", "" },
        { "xml-stylesheet href='a b.xsl' title='Big Title'", "a b.xsl", false, false, "Big Title", "" },
        { "", "", false, false, "", "" },
    };
    for (const Case& c : cases) {
        KwPtr<StyleSheetPI> r = StyleSheetPI::parseStyleSheetPI(UnicodeString::fromUTF8(c.text));
        if (!*c.href) {
            EXPECT_FALSE(r) << c.text;
            continue;
        }
        // Stops the test here on null, because the lines below dereference the record.
        ASSERT_TRUE(r) << c.text;
        EXPECT_EQ(r->getHref(), UnicodeString::fromUTF8(c.href)) << c.text;
        EXPECT_EQ(r->isCSS(), c.css) << c.text;
        EXPECT_EQ(r->getAlternate(), c.alternate) << c.text;
        EXPECT_EQ(r->getTitle(), UnicodeString::fromUTF8(c.title)) << c.text;
        EXPECT_EQ(r->getMedia(), UnicodeString::fromUTF8(c.media)) << c.text;
    }
    // A charset is kept lower-cased.
    EXPECT_EQ(StyleSheetPI::parseStyleSheetPI(u"xml-stylesheet href='a' charset='UTF-8'")->getCharset(),
        u"utf-8");
}

TEST(StyleSheetPITest, CollectingReadsOnlyThePrologAndTheHtmlHead)
{
    struct Case {
        const char* name;
        std::string doc;
        const char* hrefs; // collected, in document order
    };
    // The start tag is left open for each row to close. Its namespace is what makes links count:
    // the "links only in HTML" row has the same head and link without it and collects nothing.
    const std::string xhtml = "<html xmlns='http://www.w3.org/1999/xhtml'>";
    const Case cases[] = {
        { "instruction after the root", pi("href='a.xsl'") + "<r>" + pi("href='b.xsl'") + "</r>",
            "a.xsl" },
        { "alternate without title dropped",
            pi("href='a.xsl' alternate='yes'") + pi("href='b.xsl' alternate='yes' title='B'")
                + "<r/>",
            "b.xsl" },
        { "other targets skipped", "<?other href='x.xsl'?>" + pi("href='a.xsl'") + "<r/>", "a.xsl" },
        { "link in head", xhtml + "<head><link rel='stylesheet' href='a.css'/></head></html>",
            "a.css" },
        { "link after head", xhtml + "<head/><body><link rel='stylesheet' href='a.css'/></body></html>",
            "" },
        { "links only in HTML", "<r><head><link rel='stylesheet' href='a.css'/></head></r>", "" },
        { "rel spelling",
            xhtml + "<head><link rel='Stylesheet' href='a.css'/>"
                    "<link rel='stylesheet alternate' title='t' href='b.css'/>"
                    "<link rel='alternate stylesheet' title='t' href='c.css'/></head></html>",
            "c.css" },
        { "malformed rest keeps what was found", pi("href='a.xsl'") + "<r><</r>", "a.xsl" },
    };
    for (const Case& c : cases) {
        std::string hrefs;
        for (const KwPtr<StyleSheetPI>& r : collect(c.doc, Type::ANY)) {
            if (!hrefs.empty())
                hrefs += ' ';
            r->getHref().toUTF8String(hrefs);
        }
        EXPECT_EQ(hrefs, c.hrefs) << c.name;
    }
    // Link records are CSS and alternate follows the relation.
    StyleSheetPI::List links = collect(xhtml
            + "<head><link rel='alternate stylesheet' title='t' href='c.css'/></head></html>",
        Type::ANY);
    // Guards the indexing below, which would be undefined on an empty list.
    ASSERT_EQ(links.size(), 1u);
    EXPECT_TRUE(links[0]->isCSS());
    EXPECT_TRUE(links[0]->getAlternate());
}

TEST(StyleSheetPITest, MissingTypeIsProbedOnlyWithABaseUri)
{
    ProbeFolder folder;
    struct Case {
        const char* href;
        Type type;
        bool withBase;
        const char* expected; // type name after collecting
    };
    // The requested type does not filter at this stage: sheet.xsl is still collected when CSS is
    // asked for, and gets its real type. A missing file also keeps its record, with the type left
    // empty.
    const Case cases[] = {
        { "plain.css", Type::ANY, true, "text/css" },
        { "Upper.CSS", Type::NOT_CSS, true, "text/css" },
        { "sheet.xsl", Type::ANY, true, "text/xsl" },
        { "sheet.xsl", Type::CSS, true, "text/xsl" },
        { "data.xml", Type::ANY, true, "" }, // XML, not XSLT: the CSS probe is not made
        { "rules.txt", Type::ANY, true, "" }, // no ".css" and no CSS reader yet
        { "missing.xsl", Type::ANY, true, "" },
        { "plain.css", Type::ANY, false, "" },
        { "sheet.xsl", Type::ANY, false, "" },
    };
    for (const Case& c : cases) {
        StyleSheetPI::List all = collect(pi(std::string("href='") + c.href + "'") + "<r/>", c.type,
            c.withBase ? folder.base() : UnicodeString());
        ASSERT_EQ(all.size(), 1u) << c.href;
        EXPECT_EQ(all[0]->getType().toUTF8(), c.expected) << c.href << " base " << c.withBase;
    }
}

TEST(StyleSheetPITest, SelectionByTitleMediaAndStyleSheetUri)
{
    struct Case {
        const char* name;
        std::string doc;
        Type type;
        const char16_t* title;
        const char* expected; // best last
    };
    const std::string css = " type='text/css'";
    // In the first row no title is requested, so the first one found, A, becomes the preferred
    // title: b is dropped, and the untitled u ranks above a. Requesting B instead drops a and
    // ranks b2 and b above u, the alternate below the regular sheet.
    const Case cases[] = {
        { "untitled and first title", pi("href='a' title='A'") + pi("href='b' title='B'")
                + pi("href='u'") + "<r/>",
            Type::ANY, u"", "a u" },
        { "requested title comes last", pi("href='a' title='A'") + pi("href='b' title='B'")
                + pi("href='u'") + pi("href='b2' title='B' alternate='yes'") + "<r/>",
            Type::ANY, u"B", "u b2 b" },
        { "alternates only by title", pi("href='x' title='X' alternate='yes'") + pi("href='u'") + "<r/>",
            Type::ANY, u"", "u" },
        { "media that applies comes later", pi("href='p.css' media='print'" + css)
                + pi("href='s.css' media='screen'" + css) + "<r/>",
            Type::CSS, u"", "s.css p.css" },
        { "CSS in document order", pi("href='1.css'" + css) + pi("href='2.css'" + css) + "<r/>",
            Type::CSS, u"", "1.css 2.css" },
        { "other types earliest last", pi("href='1.xsl'") + pi("href='2.xsl'") + "<r/>",
            Type::NOT_CSS, u"", "2.xsl 1.xsl" },
        { "type filter", pi("href='1.css'" + css) + pi("href='2.xsl'") + "<r/>", Type::NOT_CSS, u"",
            "2.xsl" },
        { "nothing applies", pi("href='1.css'" + css) + "<r/>", Type::NOT_CSS, u"", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(selection(c.doc, c.type, c.title), c.expected) << c.name;

    // A style-sheet URI naming an alternate's file selects that title.
    ProbeFolder folder;
    // sheet.xsl is declared as CSS here so that it passes the CSS filter used below.
    const std::string doc = pi("href='plain.css' title='Main'" + css)
        + pi("href='sheet.xsl' title='Alt' alternate='yes'" + css) + pi("href='u.css'" + css)
        + "<r/>";
    // A plain path, while the hrefs resolve against a file URI, so the match has to bridge the two
    // forms.
    const UnicodeString alt = UnicodeString::fromUTF8(
        (std::filesystem::temp_directory_path() / "ssp-probe" / "sheet.xsl").string());
    EXPECT_EQ(selection(doc, Type::CSS, u"", alt, folder.base()), "sheet.xsl u.css");
    // Without the URI the first regular title, Main, is preferred again and the alternate drops
    // out.
    EXPECT_EQ(selection(doc, Type::CSS, u"", u"", folder.base()), "plain.css u.css");
}

TEST(StyleSheetPITest, DetectionTakesTheEarlierUntitledSheet)
{
    const std::string xslFirst = pi("href='a.xsl' type='text/xsl'") + pi("href='b.css' type='text/css'")
        + "<r/>";
    const std::string cssFirst = pi("href='b.css' type='text/css'") + pi("href='a.xsl' type='text/xsl'")
        + "<r/>";
    for (const auto& [doc, expected] :
        { std::pair { xslFirst, Formatter::FORMATTER_XSLFO },
            std::pair { cssFirst, Formatter::FORMATTER_XMLCSS } }) {
        // Each call gets its own stream, since reading consumes it and a second reader would not
        // start at the beginning.
        std::istringstream in(doc);
        std::istringstream prior(doc);
        KwPtr<StyleSheetPI> best = StyleSheetPI::getPriorStyleSheetPIs(&prior, nullptr, u".xml",
            Type::ANY, u"", nullptr, u"", nullptr);
        ASSERT_TRUE(best);
        // With only two expected values in the loop, anything but XSLFO means the CSS formatter,
        // so the record and the decision below are held to the same answer.
        EXPECT_EQ(best->isCSS(), expected != Formatter::FORMATTER_XSLFO);
        EXPECT_EQ(Formatter::decideFormatterType(&in, nullptr, u".xml", u"", nullptr, nullptr, u"", u""),
            expected);
    }
}
