// The XSLT and template-command sections of option setting files: each
// case is read from file text, checked through the accessors, and written
// back through saveSettings.

#include <RynEngine/Settings/RySettings.h>
#include <RynEngine/Settings/XSLTSettings.h>

#include "OptionFileSupport.h"
#include "SectionCases.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace RynEngine;
using namespace RynEngine::OptionFileSupport;

namespace {

// Hands out a reference into s rather than a copy, so a setParam made through it lands in the
// settings under test. The pointer is dereferenced unchecked, so s must have the section and must
// outlive the reference.
XSLTSettings& xslt(RySettings& s)
{
    return *s.getXSLTSettings();
}

// Flattens the walk into a vector that keeps the iterator's order, so comparing the result checks
// order and duplicates as well as values. A section without parameters gives an empty vector.
std::vector<std::pair<std::string, std::string>> params(const XSLTSettings& x)
{
    std::vector<std::pair<std::string, std::string>> out;
    // isEnd has to be asked before the first getName, because a walk over no parameters starts at
    // its end.
    for (XSLTSettings::XSLTParamPairIterator it(x); !it.isEnd(); ++it)
        out.emplace_back(utf8(it.getName()), utf8(it.getValue()));
    return out;
}

} // namespace

// Each row gives a title, the sections to load, the text expected from saving and a check on the
// loaded settings. Where a row holds two xslt elements, the second works on what the first left
// behind, which is how the rows show that one key changes or spares another.
TEST(OptionFileXSLTTest, KeysAndChildrenAreReadAndWrittenBack)
{
    using P = std::vector<std::pair<std::string, std::string>>;
    runSectionCases("xslt", {
        { "a fresh section writes msxml only", "", R"(<xslt msxml="true"/>)",
            [](RySettings& s) {
                EXPECT_TRUE(xslt(s).isUseMSXML());
                // The default version is not written: the expected text has msxml but no msxmlver.
                EXPECT_EQ(xslt(s).getMSXML(), XSLTSettings::MSXML_ANY);
            } },
        { "@MSXML as command keeps MSXML", R"(<xslt command="@MSXML"/>)",
            R"(<xslt msxml="true" command="@MSXML"/>)",
            [](RySettings& s) { EXPECT_TRUE(xslt(s).isUseMSXML()); } },
        { "the same word in lower case is a command and leaves the choice",
            R"(<xslt msxml="false"/><xslt command="@msxml"/>)",
            R"(<xslt msxml="false" command="@msxml"/>)",
            [](RySettings& s) { EXPECT_FALSE(xslt(s).isUseMSXML()); } },
        { "msxml false with a command selects the command",
            R"(<xslt msxml="false" command="xsltproc -o %3 %2 %1"/>)",
            R"(<xslt msxml="false" command="xsltproc -o %3 %2 %1"/>)",
            [](RySettings& s) {
                // Here both keys sit in one element and the choice stays false. In the next row an
                // empty command comes in a later element and turns the choice back to true, so
                // clearing the command also undoes msxml="false".
                EXPECT_FALSE(xslt(s).isUseMSXML());
                EXPECT_EQ(utf8(xslt(s).getCommand()), "xsltproc -o %3 %2 %1");
            } },
        { "an empty command read after it selects MSXML again",
            R"(<xslt msxml="false" command="xsltproc"/><xslt command=""/>)", R"(<xslt msxml="true"/>)",
            [](RySettings& s) { EXPECT_TRUE(xslt(s).isUseMSXML()); } },
        { "msxmlver 6 is written back", R"(<xslt msxmlver="6" param-option="--param %p %v"/>)",
            R"(<xslt msxml="true" param-option="--param %p %v" msxmlver="6"/>)",
            [](RySettings& s) {
                // Versions 3 to 6 have their own values. The rows with 2 and 7 lie just outside
                // and end as MSXML_ANY, which drops msxmlver from the output. The row for 2 loads
                // 5 first, so it shows an unknown version replacing a known one.
                EXPECT_EQ(xslt(s).getMSXML(), XSLTSettings::MSXML_6);
                EXPECT_EQ(utf8(xslt(s).getParamOption()), "--param %p %v");
            } },
        { "msxmlver 3 is the first version", R"(<xslt msxmlver="3"/>)",
            R"(<xslt msxml="true" msxmlver="3"/>)",
            [](RySettings& s) { EXPECT_EQ(xslt(s).getMSXML(), XSLTSettings::MSXML_3); } },
        { "msxmlver 2 is any version", R"(<xslt msxmlver="5"/><xslt msxmlver="2"/>)",
            R"(<xslt msxml="true"/>)",
            [](RySettings& s) { EXPECT_EQ(xslt(s).getMSXML(), XSLTSettings::MSXML_ANY); } },
        { "msxmlver 7 is any version", R"(<xslt msxmlver="7"/>)", R"(<xslt msxml="true"/>)",
            [](RySettings& s) { EXPECT_EQ(xslt(s).getMSXML(), XSLTSettings::MSXML_ANY); } },
        { "parameters in name order, the later value of a name wins",
            R"(<xslt><param name="b" value="2"/><param name="a" value="1"/><param name="b" value="3"/></xslt>)",
            "<xslt msxml=\"true\">\n<param name=\"a\" value=\"1\"/>\n<param name=\"b\" value=\"3\"/></xslt>",
            [](RySettings& s) {
                // The input order is b=2, a=1, b=3. The second b replaces the first, and the walk
                // gives a before b.
                EXPECT_EQ(params(xslt(s)), (P { { "a", "1" }, { "b", "3" } }));
                // A name that was not set answers empty text rather than an error.
                EXPECT_EQ(utf8(xslt(s).getParam(u"c")), "");
            } },
        { "a parameter without a name, deeper and foreign elements are passed over",
            R"(<xslt xmlns:x="urn:x"><param value="1"/><x:param name="x" value="1"/>)"
            R"(<other><param name="y" value="1"/></other></xslt>)",
            R"(<xslt msxml="true"/>)", [](RySettings& s) { EXPECT_TRUE(params(xslt(s)).empty()); } },
        { "style sheets by namespace, the one without ns ignored",
            R"(<xslt><stylesheet ns="urn:b" href="b.xsl"/><stylesheet href="none.xsl"/>)"
            R"(<stylesheet ns="urn:a" href="a.xsl"/></xslt>)",
            "<xslt msxml=\"true\">\n<stylesheet ns=\"urn:a\" href=\"a.xsl\"/>\n"
            "<stylesheet ns=\"urn:b\" href=\"b.xsl\"/></xslt>",
            [](RySettings& s) {
                // The file lists urn:b before urn:a, while the expected text has them sorted by
                // namespace.
                EXPECT_EQ(utf8(xslt(s).findStylesheet(u"urn:b")), "b.xsl");
                EXPECT_EQ(utf8(xslt(s).findStylesheet(u"urn:c")), "");
            } },
    });
}

// Unlike the xslt section, which writes msxml even when fresh, this one writes no attribute until
// a command is set. The fresh row passes no check because its written text says everything.
TEST(OptionFileXSLTTest, TemplateCommandSection)
{
    runSectionCases("template-command", {
        { "a fresh section writes an empty element", "", "<template-command/>", nullptr },
        { "the command", R"(<template-command command="tpl %1 %3"/>)",
            R"(<template-command command="tpl %1 %3"/>)",
            [](RySettings& s) { EXPECT_EQ(utf8(s.getTPLSettings()->getCommand()), "tpl %1 %3"); } },
    });
}

TEST(OptionFileXSLTTest, ResetKeepsStyleSheetsByNamespaceAndDropsTheRest)
{
    auto s = makeKw<RySettings>(nullptr);
    // Moves each value away from its default first; otherwise the checks after the reset would
    // pass without the reset doing anything.
    loadSections(*s,
        R"(<xslt msxml="false" command="c" param-option="p" msxmlver="4"><param name="a" value="1"/>)"
        R"(<stylesheet ns="urn:a" href="a.xsl"/></xslt><template-command command="t"/>)");
    // The second text has no sections, so whatever changes now comes from the reset flag alone.
    loadSections(*s, "", true);
    EXPECT_TRUE(xslt(*s).isUseMSXML());
    EXPECT_EQ(xslt(*s).getMSXML(), XSLTSettings::MSXML_ANY);
    EXPECT_EQ(utf8(xslt(*s).getCommand()), "");
    EXPECT_EQ(utf8(xslt(*s).getParamOption()), "");
    EXPECT_TRUE(params(xslt(*s)).empty());
    EXPECT_EQ(utf8(s->getTPLSettings()->getCommand()), "");
    // The style sheet survives although the second text does not name it. Code that reloads with
    // reset must expect earlier namespace entries to remain.
    EXPECT_EQ(utf8(xslt(*s).findStylesheet(u"urn:a")), "a.xsl");
}

// Settings made with another settings object as parent are children. The checks look at the root,
// which must keep its defaults when a child is given these sections.
TEST(OptionFileXSLTTest, AChildReadsNeitherSection)
{
    auto root = makeKw<RySettings>(nullptr);
    auto child = makeKw<RySettings>(root.get());
    loadSections(*child, R"(<xslt msxml="false"/><template-command command="t"/>)");
    EXPECT_TRUE(xslt(*root).isUseMSXML());
    EXPECT_EQ(utf8(root->getTPLSettings()->getCommand()), "");
}

TEST(OptionFileXSLTTest, AnEmptyWalkIsAtBeginAndEnd)
{
    auto s = makeKw<RySettings>(nullptr);
    XSLTSettings::XSLTParamPairIterator it(xslt(*s));
    // With no parameters the walk is at both ends at once, so isBegin does not promise a pair to
    // read.
    EXPECT_TRUE(it.isBegin());
    EXPECT_TRUE(it.isEnd());
    // Set in reverse so that reading a first proves the order comes from the names and not from
    // the calls.
    xslt(*s).setParam(u"b", u"2");
    xslt(*s).setParam(u"a", u"1");
    XSLTSettings::XSLTParamPairIterator walk(xslt(*s));
    EXPECT_TRUE(walk.isBegin());
    EXPECT_EQ(utf8(walk.getName()), "a");
    // The postfix step here and the prefix step below must both advance the walk by one pair.
    walk++;
    EXPECT_FALSE(walk.isBegin());
    EXPECT_EQ(utf8(walk.getValue()), "2");
    ++walk;
    EXPECT_TRUE(walk.isEnd());
}
