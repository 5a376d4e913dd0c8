/*
 * Checks the table that gives each listed PDF name a numeric id. The names in a data file serve as
 * the reference: a name's place in that list is its id, and row 0 is the empty name that also
 * stands for a text not in the table. From there the tests cover the sort order of the rows,
 * lookups that must miss, conversion to and from KwName, and the state after cleanup(). The last
 * test takes names and operators from PDF files through Python and compares their ids with the
 * list.
 */
#include <KwPDFLib/KwPDFName.h>

#include "PdfTestSupport.h"
#include "TestOutput.h"

#include <KwCommon/KwName.h>
#include <KwPDFLib/KwPDFNameEnum.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

using namespace KwPDFNS;

namespace {

// Rows 1 to 2028 of the table, one a line, as the list gives them.
std::vector<std::string> listedRows()
{
    // The empty row in front makes the index in the vector equal to the id.
    std::vector<std::string> rows { "" };
    for (const std::string& line : KwPDFTest::readLines(KwPDFTest::dataPath("pdf-names.txt")))
        rows.push_back(line);
    return rows;
}

// Gives the text that decides a name's place in the table: "Add-H" becomes "Add_H". The cast is
// needed because isalnum is undefined for negative char values.
std::string orderKey(const std::string& text)
{
    std::string key = text;
    for (char& c : key)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return key;
}

// The first character decides, so "B*" is a name, while "<<" and "%%EOF" are tokens.
bool isSyntaxToken(const std::string& text)
{
    return !text.empty() && !std::isalnum(static_cast<unsigned char>(text[0]));
}

TEST(KwPDFNameTest, EveryRowHasTheListedIdAndText)
{
    std::vector<std::string> rows = listedRows();
    // Without the right number of rows, the ids below would not match, so the test stops here.
    ASSERT_EQ(rows.size(), kPDFNameCount);
    for (uint32_t id = 0; id < rows.size(); ++id) {
        KwPDFName byId(static_cast<KwPDFNameEnum>(id));
        EXPECT_EQ(std::string(byId.toString()), rows[id]) << "row " << id;
        EXPECT_EQ(static_cast<uint32_t>(KwPDFName(rows[id])), id) << "text " << rows[id];
    }
}

TEST(KwPDFNameTest, NeighboursFollowTheUnderscoreOrder)
{
    // Names sort by their bytes with punctuation read as "_"; the seven
    // syntax tokens stand together between the last uppercase name and the
    // first lowercase one.
    std::vector<std::string> rows = listedRows();
    std::vector<std::string> names;
    // Zero can mean "none found yet" because the loop starts at row 1.
    size_t firstToken = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        if (isSyntaxToken(rows[i])) {
            if (!firstToken)
                firstToken = i;
        } else {
            names.push_back(rows[i]);
        }
    }
    // The comparison is strict, so two listed names never share an order key. A lookup that finds
    // a row by its key still has to compare the bytes, as the "Add_H" case further down shows.
    for (size_t i = 1; i < names.size(); ++i)
        EXPECT_LT(orderKey(names[i - 1]), orderKey(names[i])) << names[i - 1] << " / " << names[i];
    EXPECT_EQ(names.front(), "3D");
    EXPECT_EQ(names.back(), "zeta");
    ASSERT_EQ(rows[firstToken - 1], "Zsmall");
    // The tokens begin with punctuation, which reads as "_" (0x5F) and so falls between "Z" (0x5A)
    // and "a" (0x61). The keys of "//", "<<" and ">>" are all "__", so the keys cannot order them
    // and the sequence is spelled out here.
    const char* tokens[] = { "\"", "'", "//", "<<", ">>", "%PDF-", "%%EOF" };
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(rows[firstToken + i], tokens[i]);
    EXPECT_EQ(rows[firstToken + 7], "a");
    // Pairs where the underscore decides the order.
    auto id = [](const char* text) { return static_cast<uint32_t>(KwPDFName(std::string(text))); };
    // "R" (0x52) sorts before "_" (0x5F), whereas the plain byte "-" (0x2D) would have put "Add-H"
    // first. The other two pairs turn on "X" and "N" in the same way.
    EXPECT_LT(id("AddRevInfo"), id("Add-H"));
    EXPECT_LT(id("BX"), id("B*"));
    EXPECT_LT(id("CourierNew,Italic"), id("Courier-Bold"));
}

TEST(KwPDFNameTest, TextLookupEdgeCases)
{
    struct Case {
        const char* text;
        uint32_t id;
        const char* why;
    };
    // A text that is not in the table gets id 0 and not the nearest row. The "%%EOF" row counts
    // from "<<": ">>" is one further, "%PDF-" two and "%%EOF" three.
    static constexpr Case cases[] = {
        { "Catalog", KPN_Catalog, "a listed name" },
        { "catalog", 0, "case matters" },
        { "/Type", 0, "a leading slash is not part of the text" },
        { "", 0, "the empty text is row 0" },
        { "<<", KPN__DictOpen, "a syntax token" },
        { "%%EOF", KPN__DictOpen + 3, "the group keeps its order" },
        { "\"", KPN__Quote, "the first syntax token" },
        { "Add_H", 0, "shares the order key of Add-H but not its bytes" },
        { "Add.H", 0, "shares the order key of Add-H but not its bytes" },
        { "Add-H", KPN_Add_H, "the one with those bytes" },
        { "DevDepGS-BG", 0, "shares the order key of DevDepGS_BG" },
        { "Catalog ", 0, "a trailing blank" },
        { "Catalo", 0, "a proper prefix" },
        { "3D", KPN_3D, "the first row" },
        { "zeta", KPN_zeta, "the last row" },
        { "zetaa", 0, "beyond the last row" },
        { "0", 0, "before the first row" },
        { "_", 0, "punctuation that is no token" },
    };
    for (const Case& c : cases) {
        KwPDFName name { std::string(c.text) };
        EXPECT_EQ(static_cast<uint32_t>(name), c.id) << "case: \"" << c.text << "\" (" << c.why << ")";
        EXPECT_EQ(name.isEmpty(), c.id == 0) << c.text;
    }
    EXPECT_STREQ(KwPDFName(std::string("Catalog")).toString(), "Catalog");
    EXPECT_STREQ(KwPDFName().toString(), "");
    // A text with a NUL inside is not the name before the NUL.
    EXPECT_TRUE(KwPDFName(std::string("Type\0x", 6)).isEmpty());
}

TEST(KwPDFNameTest, ComparesAndConvertsById)
{
    KwPDFName a { std::string("Pages") };
    KwPDFName b { std::string("Pages") };
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == KPN_Pages);
    EXPECT_TRUE(a != KPN_Page);
    // An unlisted text is not kept, so two different unknown names would compare equal, both being
    // the empty name.
    EXPECT_TRUE(KwPDFName(std::string("NoSuchName")) == KwPDFName());
    KwPDFName c;
    c = a;
    EXPECT_TRUE(c == KPN_Pages);

    EXPECT_EQ(KwPDFName(KPN_Catalog).toKwString(), UnicodeString(u"Catalog"));
    KwCommonNS::KwName kn = KwPDFName(KPN_MediaBox).toKwName();
    EXPECT_EQ(kn.toString(), UnicodeString(u"MediaBox"));
    // The member, the static function and the conversion operator must lead to the same KwName.
    EXPECT_EQ(KwPDFName::toKwName(KPN_MediaBox), kn);
    EXPECT_EQ(static_cast<KwCommonNS::KwName>(KwPDFName(KPN_MediaBox)), kn);
    EXPECT_TRUE(KwPDFName::toKwName(KPN__empty).isEmpty());
    EXPECT_TRUE(KwPDFName(KwCommonNS::KwName("Linearized")) == KPN_Linearized);
    EXPECT_TRUE(KwPDFName(KwCommonNS::KwName("linearized")).isEmpty());
    // An id outside the table is handled as the empty text, never read
    // beyond the table.
    KwPDFName outside(static_cast<KwPDFNameEnum>(kPDFNameCount + 7));
    EXPECT_STREQ(outside.toString(), "");
    EXPECT_TRUE(outside.toKwName().isEmpty());
}

// After cleanup() a text or a KwName gives the empty name, while names built from an id still
// compare and print. A failed expectation in the child would not reach the parent, so the checks
// are joined into one flag that returns as the exit code.
TEST(KwPDFNameTest, CleanupClosesTextLookupOnly)
{
    // cleanup() cannot be undone, so it runs in a child process.
    EXPECT_EXIT(
        {
            KwPDFName::cleanup();
            bool ok = KwPDFName(std::string("Type")).isEmpty()
                && KwPDFName(KPN_Type) == KPN_Type
                && std::string(KwPDFName(KPN_Type).toString()) == "Type"
                && KwPDFName(KwCommonNS::KwName("Catalog")).isEmpty();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A small PDF that pikepdf writes, with names and operators inside and
// outside the table, so that the comparison runs without the corpus too.
std::string writeFixture()
{
    std::string path = (testOutputDir() / "pdf-names-fixture.pdf").string();
    // The content puts operators such as f*, T*, ' and " beside ordinary ones. "/Im#20x" is the
    // escaped form of the name "Im x", and "/catalog" differs from a listed name only in its case.
    const char* script = R"(
import sys, pikepdf
pdf = pikepdf.new()
pdf.add_blank_page()
page = pdf.pages[0]
page.Contents = pdf.make_stream(
    b"q 1 0 0 1 0 0 cm 0.5 g 10 10 50 50 re f* BT /F1 12 Tf 14 TL (a) Tj T* [(b) -20 (c)] TJ"
    b" (d) ' 1 2 (e) \" ET /Im#20x Do 1 w 0 J [2 1] 0 d /P <</MCID 0>> BDC EMC W n Q")
page.Resources = pikepdf.Dictionary(
    Font=pikepdf.Dictionary(F1=pikepdf.Dictionary(Type=pikepdf.Name.Font, Subtype=pikepdf.Name.Type1,
        BaseFont=pikepdf.Name("/Helvetica"), Encoding=pikepdf.Name.WinAnsiEncoding)),
    XObject=pikepdf.Dictionary({"/Im x": pikepdf.Dictionary(NotInTheTable=pikepdf.Name("/catalog"))}))
pdf.save(sys.argv[1])
)";
    KwPDFTest::CommandRun run = KwPDFTest::runCommand(KwPDFTest::shellQuoted(KwPDFTest::python3()) + " -c "
        + KwPDFTest::shellQuoted(script) + " " + KwPDFTest::shellQuoted(path));
    // An empty path tells the caller that Python failed.
    return run.exitCode == 0 ? path : std::string();
}

TEST(KwPDFNameTest, NamesAndOperatorsOfTheCorpusFiles)
{
    // Every name and content operator that the shared PDF files use (as
    // qpdf's JSON and pikepdf's content parser see them) has the id of its
    // row when the list holds it, else the empty name.
    if (!KwPDFTest::pythonHas("pikepdf"))
        GTEST_SKIP() << "python3 with pikepdf is not available";
    if (KwPDFTest::runCommand("command -v qpdf >/dev/null").exitCode != 0)
        GTEST_SKIP() << "qpdf is not available";
    std::vector<std::string> files = KwPDFTest::corpusFiles();
    // A missing corpus is no reason to skip, since the fixture is still compared; the note shows
    // how little was covered.
    if (files.empty())
        std::printf("note: no PDF files of the shared corpus in '%s/pdf'; the fixture alone is compared\n",
            OylTest::sharedDataDir().c_str());
    std::string fixture = writeFixture();
    ASSERT_FALSE(fixture.empty());
    files.push_back(fixture);
    std::string command = KwPDFTest::shellQuoted(KwPDFTest::python3()) + " "
        + KwPDFTest::shellQuoted(std::string(OYL_PDF_ORACLE_DIR) + "/pdf_names.py");
    // The files go to one Python process as separate arguments, each quoted for the shell.
    for (const std::string& f : files)
        command += " " + KwPDFTest::shellQuoted(f);
    KwPDFTest::CommandRun run = KwPDFTest::runCommand(command);
    ASSERT_EQ(run.exitCode, 0);

    std::vector<std::string> rows = listedRows();
    std::map<std::string, uint32_t> listed;
    // Ids start at 1 here, so 0 remains free for texts that are not listed.
    for (uint32_t id = 1; id < rows.size(); ++id)
        listed[rows[id]] = id;
    std::istringstream lines(run.output);
    std::string kind, hex;
    std::set<std::string> seen;
    size_t inTable = 0;
    // Each row is a kind, "N" for a name or "O" for an operator, and the text in hex. The hex
    // keeps a name with a blank in one word: "Im x" is 496d2078.
    while (lines >> kind >> hex) {
        std::string text = KwPDFTest::fromHex(hex);
        auto found = listed.find(text);
        uint32_t expected = found == listed.end() ? 0 : found->second;
        EXPECT_EQ(static_cast<uint32_t>(KwPDFName(text)), expected) << kind << " " << text;
        seen.insert(kind + " " + text);
        inTable += expected != 0;
    }
    // Shows that the run met at least one listed name, as a comparison of unlisted ones alone
    // would prove little.
    EXPECT_GT(inTable, 0u);
    // The fixture's own: operators of every kind, a name with an escaped
    // blank and names outside the table.
    for (const char* item : { "O BT", "O T*", "O '", "O \"", "O f*", "O BDC", "O Do", "N Im x",
             "N NotInTheTable", "N catalog", "N WinAnsiEncoding" })
        EXPECT_TRUE(seen.count(item)) << item;
}

} // namespace
