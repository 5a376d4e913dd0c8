// The command line of an external processor made from its template.
#include "CommandTemplate.h"

#include <gtest/gtest.h>

#include <string>

using namespace RynTrans;

namespace {

std::string utf8(const icu::UnicodeString& u)
{
    std::string s;
    u.toUTF8String(s);
    return s;
}

// The arguments joined with "|", to see their bounds.
std::string arguments(const CommandLine& line)
{
    std::string s;
    // No arguments and one empty argument both give "", and an empty argument between others shows
    // as "||".
    for (size_t i = 0; i < line.arguments.size(); ++i)
        s += (i ? "|" : "") + utf8(line.arguments[i]);
    return s;
}

} // namespace

// Each row goes through developCommandParameter with the style sheet s.xsl and the output out.fo,
// so %1 becomes the row's document, %2 s.xsl and %3 out.fo.
TEST(CommandTemplateTest, Expansion)
{
    const std::vector<XsltParam> ab { { u"a", u"1" }, { u"b", u"2" } };
    const struct {
        const char* name;
        const char16_t* command;
        // Expanded once per parameter and joined with spaces before %1 to %3 are replaced, so a
        // value of "%3" ends up as out.fo. In "%param" the leading %p is taken as the name, which
        // gives "aaram" for a.
        const char16_t* paramTemplate;
        std::vector<XsltParam> params;
        // Stays one argument even with a space in it, unlike a parameter value, which is split.
        const char16_t* document;
        // A quote groups words only where it opens an argument: "a b"c gives a b and c, but a="1
        // 2" gives a="1 and 2".
        const char* args;
        // Arguments holding a space are quoted again here, while an empty one leaves just two
        // spaces in a row.
        const char* text;
    } rows[] = {
        { "no %param passes none", u"xsltproc -o %3 %2 %1", u"-p %p=%v", ab, u"d.xml",
            "xsltproc|-o|out.fo|s.xsl|d.xml", "xsltproc -o out.fo s.xsl d.xml" },
        { "parameters in name order", u"x %param %1", u"-p %p=%v", ab, u"d.xml",
            "x|-p|a=1|-p|b=2|d.xml", "x -p a=1 -p b=2 d.xml" },
        { "%param twice", u"x %param;%param", u"%p", ab, u"d", "x|a|b;a|b", "x a b;a b" },
        { "no parameters", u"x %param %1", u"-p %p=%v", {}, u"d", "x|d", "x d" },
        { "value with a space is split", u"x %param", u"%p=%v", { { u"a", u"1 2" } }, u"d",
            "x|a=1|2", "x a=1 2" },
        { "quoted value stays whole", u"x %param", u"%p=\"%v\"", { { u"a", u"1 2" } }, u"d",
            "x|a=\"1|2\"", "x a=\"1 2\"" },
        { "%3 inside a value", u"x %param", u"%v", { { u"a", u"%3" } }, u"d", "x|out.fo",
            "x out.fo" },
        { "%param in the parameter template", u"x %param", u"%param", { { u"a", u"1" } }, u"d",
            "x|aaram", "x aaram" },
        { "document with spaces", u"x %1", u"", {}, u"my doc.xml", "x|my doc.xml",
            "x \"my doc.xml\"" },
        { "quoted empty argument", u"x \"\" %1", u"", {}, u"d", "x||d", "x  d" },
        { "quote followed by text", u"x \"a b\"c", u"", {}, u"d", "x|a b|c", "x \"a b\" c" },
        { "open quote runs to the end", u"x \"a b", u"", {}, u"d", "x|a b", "x \"a b\"" },
        { "other % stays", u"x %4 %% 100%", u"", {}, u"d", "x|%4|%%|100%", "x %4 %% 100%" },
        { "white space trimmed", u"  x\t%1  ", u"", {}, u"d", "x|d", "x d" },
        { "empty command", u"", u"", {}, u"d", "", "" },
    };
    for (const auto& r : rows) {
        const CommandLine line
            = developCommandParameter(r.document, u"s.xsl", u"out.fo", r.params, r.paramTemplate, r.command);
        EXPECT_EQ(arguments(line), r.args) << r.name;
        EXPECT_EQ(utf8(line.text), r.text) << r.name;
    }
    // The joined form cannot tell an empty list from one empty argument, so the count is checked:
    // an empty command still gives one.
    EXPECT_EQ(developCommandParameter(u"d", u"s", u"o", {}, u"", u"").arguments.size(), 1u);
}
