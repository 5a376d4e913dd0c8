// The source readers against pikepdf on files that the console program
// writes here: the document information, the viewer settings of the
// catalog and the outline list. pikepdf's view is printed by a small
// script as "key value" lines, and the linearizer's getters are printed in
// the same form. Tests skip when pikepdf is not installed.

#include "SourceFixture.h"

#include "QpdfOracle.h"
#include "ScratchDir.h"
#include "ToolRun.h"

#include <RynLinearizer/RynLinearizer.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// A named namespace: the test files are compiled as one unit.
namespace PikepdfReadingTest {

using namespace RynLinearizer;
using namespace LinearizerTest;

// The same interpreter serves for the import probe and for the script, so a passed probe holds for
// the later runs.
const char* const kPython = "/usr/bin/python3";

// pikepdf's reading of a file, one line a fact.
const char* const kScript = R"py(import re, sys, pikepdf
pdf = pikepdf.open(sys.argv[2])
what = sys.argv[1]
def units(text):
    data = str(text).encode('utf-16-be')
    return ' '.join('%04x' % (data[i] << 8 | data[i + 1]) for i in range(0, len(data), 2))
if what == 'info':
    info = pdf.docinfo
    for key in ('Author', 'Creator', 'Producer', 'Title', 'Subject', 'Keywords'):
        if '/' + key in info:
            print(key, units(info['/' + key]))
    for key in ('CreationDate', 'ModDate'):
        m = re.match(r"D:(\d{4})(\d\d)(\d\d)(\d\d)(\d\d)(\d\d)([Z+-])(\d\d)'(\d\d)", str(info.get('/' + key, '')))
        if m:
            print(key, ' '.join(str(int(g)) if g.isdigit() else g for g in m.groups()))
    print('Trapped', 0 if str(info.get('/Trapped', '/Unknown')) == '/False' else 1)
elif what == 'viewer':
    root = pdf.Root
    print('PageMode', str(root.get('/PageMode', '/UseNone'))[1:])
    print('PageLayout', str(root.get('/PageLayout', '/SinglePage'))[1:])
    prefs = root.get('/ViewerPreferences', pikepdf.Dictionary())
    for key in ('HideToolbar', 'HideMenubar', 'HideWindowUI', 'FitWindow', 'CenterWindow', 'DisplayDocTitle'):
        print(key, int(bool(prefs.get('/' + key, False))))
    print('R2L', int(str(prefs.get('/Direction', '/L2R')) == '/R2L'))
else:
    print('Root', pdf.Root.Outlines.objgen[0])
    with pdf.open_outline() as outline:
        def walk(items, level):
            for item in items:
                print('Item', item.obj.objgen[0], level, item.title)
                walk(item.children, level + 1)
        walk(outline.root, 0)
)py";

// GoogleTest builds a new fixture for each test, so tests may use the same file name, as two of
// them do with "book". Within one test the names must differ, or a later PDF replaces an earlier
// one.
class PikepdfReading : public ::testing::Test {
protected:
    // The skip returns from SetUp before the script is written, and GoogleTest then does not run
    // the test body.
    void SetUp() override
    {
        if (runTool(kPython, "-c 'import pikepdf'").exitCode != 0)
            GTEST_SKIP() << "python3-pikepdf is needed (tools/install-deps)";
        // The script takes the kind of facts as its first argument and the path of the PDF as its
        // second.
        std::ofstream(dir / "read.py") << kScript;
    }

    // The program's PDF of an FO file; empty with a failure recorded when
    // the run fails.
    std::string format(const std::string& fo, const std::string& name)
    {
        const std::string pdf = dir / (name + ".pdf");
        const ToolRun run = runTool(OYL_CMD_PROGRAM, "-d " + shellQuoted(fo) + " -o " + shellQuoted(pdf));
        // A function that returns a value cannot use ASSERT, so the failure is recorded here and
        // the empty path tells the caller to stop.
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return run.exitCode == 0 ? pdf : std::string();
    }

    // The program's PDF of a one-page document with these extension
    // elements before the page masters.
    std::string formatWith(const std::string& head, const std::string& name)
    {
        // The head goes into the document as it is, right after the root's start tag. It must
        // therefore be well-formed XML, and it can use the kwr prefix that the root declares.
        const std::string fo = dir / (name + ".fo");
        std::ofstream(fo) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" "
                             "xmlns:kwr=\"http://www.corvane.example/loomset/ns/extensions\" "
                             "font-family=\"DejaVu Sans\">"
                          << head
                          << "<fo:layout-master-set><fo:simple-page-master master-name=\"p\"><fo:region-body/>"
                             "</fo:simple-page-master></fo:layout-master-set><fo:page-sequence master-reference=\"p\">"
                             "<fo:flow flow-name=\"xsl-region-body\"><fo:block>x</fo:block></fo:flow>"
                             "</fo:page-sequence></fo:root>\n";
        return format(fo, name);
    }

    // pikepdf's lines of a kind ("info", "viewer" or "outline").
    std::string pikepdf(const std::string& what, const std::string& pdf)
    {
        // The kind is one of three fixed words and goes in unquoted; the paths are quoted for the
        // shell.
        const ToolRun run = runTool(kPython, shellQuoted(dir / "read.py") + " " + what + " " + shellQuoted(pdf));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return run.output;
    }

    ScratchDir dir;
};

// Writes a text in the form of the script's units(): each UTF-16 unit as four lowercase hex digits
// after a space, so "é" in a title gives "Title 00e9". An empty text gives no line, as the script
// prints none for a key that is absent. The text must end with a zero.
std::string infoLine(const char* key, const uint16_t* text)
{
    if (text[0] == 0)
        return "";
    std::string line = key;
    // A space, four digits and the terminator take 6 of the 8 bytes.
    char unit[8];
    for (; *text != 0; ++text) {
        std::snprintf(unit, sizeof unit, " %04x", unsigned(*text));
        line += unit;
    }
    return line + "\n";
}

// Numbers have no leading zeros, because the script passes its digits through int(): month 04 is
// "4" in both. The relation is cast so that it prints as a character and not as its code. The
// script prints a date just when it matches its pattern, while this line is written in any case,
// so the two agree only if the file has both dates.
std::string dateLine(const char* key, const PdfDate& d)
{
    return std::string(key) + " " + std::to_string(d.year) + " " + std::to_string(d.month) + " "
        + std::to_string(d.day) + " " + std::to_string(d.hour) + " " + std::to_string(d.minute) + " "
        + std::to_string(d.second) + " " + char(d.utRelation) + " " + std::to_string(d.utHour) + " "
        + std::to_string(d.utMinute) + "\n";
}

// The result is compared as one string, so the order of the lines must stay that of the script:
// six texts, two dates, then Trapped. The script prints 0 for /False and 1 for anything else, a
// missing key included.
std::string infoLines(const PdfInfoDic& info)
{
    return infoLine("Author", info.author) + infoLine("Creator", info.creator) + infoLine("Producer", info.producer)
        + infoLine("Title", info.title) + infoLine("Subject", info.subject) + infoLine("Keywords", info.keywords)
        + dateLine("CreationDate", info.creationDate) + dateLine("ModDate", info.modDate) + "Trapped "
        + std::to_string(info.trapped) + "\n";
}

TEST_F(PikepdfReading, DocumentInformationIsPikepdfsDocinfo)
{
    // The PDFs are made while this table is built, before the loop starts. A failed run leaves an
    // empty path, which the loop checks before it opens the file. The accented texts mix
    // characters that PDFDocEncoding has, such as é and €, with Ω, which it lacks, so the author
    // needs a Unicode form.
    const struct {
        const char* name;
        std::string pdf;
    } cases[] = {
        {"accented", formatWith("<kwr:document-info kwr:info-name=\"title\" kwr:info-value=\"Événement à Zürich\"/>"
                                "<kwr:document-info kwr:info-name=\"author\" kwr:info-value=\"Jürgen Müller – Ωmega\"/>"
                                "<kwr:document-info kwr:info-name=\"subject\" kwr:info-value=\"Überblick €\"/>"
                                "<kwr:document-info kwr:info-name=\"keywords\" kwr:info-value=\"café, naïve\"/>",
             "accented")},
        {"plain title", format(OYL_CMD_TEST_DATA "/book-navigation.fo", "book")},
        {"no texts of its own", formatWith("", "bare")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.pdf.empty());
        PDFSTATE state{};
        CRynLinearizer linearizer(c.pdf.c_str(), state, nullptr);
        // The constructor reports through state whether the file was opened, so this is checked
        // before the getters are called.
        ASSERT_EQ(state, PDFSTATE_OPENED);
        PdfInfoDic info;
        ASSERT_TRUE(linearizer.GetSourceInfoDic(info));
        // Both sides describe the same file, so the texts need not be known here; this also covers
        // the producer and the dates, which change with the program and the time.
        EXPECT_EQ(infoLines(info), pikepdf("info", c.pdf));
    }
}

TEST_F(PikepdfReading, ViewerSettingsArePikepdfsCatalog)
{
    // Both tables are indexed by the enum value that the getter returns, so a name must stand at
    // the position of its value, and a new value needs its name here.
    static const char* const kModes[] = {"UseNone", "UseOutlines", "UseThumbs", "FullScreen", "UseOC",
                                         "UseAttachments"};
    static const char* const kLayouts[] = {"SinglePage", "OneColumn", "TwoColumnLeft", "TwoColumnRight",
                                           "TwoPageLeft", "TwoPageRight"};
    const struct {
        const char* name;
        std::string head;
    } cases[] = {
        {"none", ""},
        {"thumbs, two columns right, title",
         "<kwr:document-info kwr:info-name=\"page-mode\" kwr:info-value=\"UseThumbs\"/>"
         "<kwr:document-info kwr:info-name=\"page-layout\" kwr:info-value=\"TwoColumnRight\"/>"
         "<kwr:document-info kwr:info-name=\"display-title\" kwr:info-value=\"true\"/>"},
        {"full screen, two pages left",
         "<kwr:document-info kwr:info-name=\"page-mode\" kwr:info-value=\"FullScreen\"/>"
         "<kwr:document-info kwr:info-name=\"page-layout\" kwr:info-value=\"TwoPageLeft\"/>"},
        {"attachments, one column",
         "<kwr:document-info kwr:info-name=\"page-mode\" kwr:info-value=\"UseAttachments\"/>"
         "<kwr:document-info kwr:info-name=\"page-layout\" kwr:info-value=\"OneColumn\"/>"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The files are numbered, viewer0 and on, because the case names hold spaces and commas.
        const std::string pdf = formatWith(c.head, "viewer" + std::to_string(n++));
        ASSERT_FALSE(pdf.empty());
        PDFSTATE state{};
        CRynLinearizer linearizer(pdf.c_str(), state, nullptr);
        ASSERT_EQ(state, PDFSTATE_OPENED);
        PDFPageMode mode{};
        PDFPageLayout layout{};
        ViewPreference p;
        ASSERT_TRUE(linearizer.GetPageMode(mode));
        ASSERT_TRUE(linearizer.GetPageLayout(layout));
        ASSERT_TRUE(linearizer.GetViewPrefer(p));
        std::ostringstream ours;
        // The lines follow the order of the script's viewer branch. The flags must print as 0 or
        // 1, as the script's int(bool()) does, so the stream must not be set to boolalpha.
        ours << "PageMode " << kModes[mode] << "\nPageLayout " << kLayouts[layout] << "\nHideToolbar "
             << p.hideToolbar << "\nHideMenubar " << p.hideMenubar << "\nHideWindowUI " << p.hideWindowUI
             << "\nFitWindow " << p.fitWindow << "\nCenterWindow " << p.centerWindow << "\nDisplayDocTitle "
             << p.displayDocTitle << "\nR2L " << p.rightToLeft << "\n";
        EXPECT_EQ(ours.str(), pikepdf("viewer", pdf));
    }
}

// The outline list holds the root first and then every item, depth first in
// the order of the tree, among the other objects the items reach; pikepdf's
// tree gives the items with their levels and titles.
TEST_F(PikepdfReading, OutlineListHoldsPikepdfsItemsInTreeOrder)
{
    const std::string pdf = format(OYL_CMD_TEST_DATA "/book-navigation.fo", "book");
    ASSERT_FALSE(pdf.empty());
    Source source(fileBytes(pdf));
    // The program's own output is not linearized, and check() has to say so before the outline
    // list is looked at.
    ASSERT_EQ(source.file.check(), kCheckNotLinearized);
    const std::vector<XrefKey>& list = source.file.outlineList;
    ASSERT_FALSE(list.empty());

    std::istringstream lines(pikepdf("outline", pdf));
    std::string kind;
    uint32_t root = 0;
    // The first line is "Root" with the object number of the outline dictionary. It has no level
    // and no title, so it is read before the loop.
    lines >> kind >> root;
    EXPECT_EQ(list.front().objNum, root);
    std::vector<uint32_t> items;
    std::string tree;
    // Each line is a word, an object number, a level and a title. The loop ends when the next
    // three values cannot be read, which is the end of the output.
    for (uint32_t number = 0, level = 0; lines >> kind >> number >> level;) {
        std::string title;
        std::getline(lines, title);
        items.push_back(number);
        // getline starts right after the level, so the title still has the separating space in
        // front, which substr drops. Two spaces a level show the nesting: "Part Two.One.One" at
        // level 2 gets four.
        tree += std::string(2 * level, ' ') + title.substr(1) + "\n";
    }
    // The tree the document describes, as pikepdf reads it.
    EXPECT_EQ(tree, "Preface\nChapter One\n  Section One.One\n  Section One.Two\nChapter Two\n  Section Two.One\n"
                    "    Part Two.One.One\n");
    // Picks the items out of the list, which keeps their order there. Comparing the result with
    // pikepdf's sequence finds a missing item, a repeated one and a wrong order alike.
    const std::set<uint32_t> itemSet(items.begin(), items.end());
    std::vector<uint32_t> listed;
    for (const XrefKey& key : list)
        if (itemSet.count(key.objNum) != 0)
            listed.push_back(key.objNum);
    EXPECT_EQ(listed, items) << "each item once, in the order of the tree";
    // This goes over the whole list, the root and the objects that are no items included; insert
    // gives false for a number already seen.
    std::set<uint32_t> distinct;
    for (const XrefKey& key : list)
        EXPECT_TRUE(distinct.insert(key.objNum).second) << key.objNum << " is listed twice";
}

} // namespace PikepdfReadingTest
