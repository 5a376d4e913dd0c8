// The in-process processor: results, parameters, messages and the limits
// on what a style sheet may do.
#include "XsltRun.h"

#include "TransTestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace RynTrans;

namespace {

const std::string kData = OYL_TEST_DATA_DIR "/xslt/";

using RynTransTestFiles::readAll;
using RynTransTestFiles::utf8;

icu::UnicodeString data(const char* name)
{
    return icu::UnicodeString::fromUTF8(kData + name);
}

class XsltRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path()
            / ("xslt-run-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string out(const char* name) const { return (dir_ / name).string(); }
    std::filesystem::path dir_;
};

} // namespace

TEST_F(XsltRunTest, WritesTheResultWithTheStyleSheetsOutput)
{
    const std::string path = out("report.fo");
    const XsltOutcome r = XsltRun::transformFiles(data("report.xml"), data("report.xsl"),
        icu::UnicodeString::fromUTF8(path), { { u"footer", u"page 1" } });
    ASSERT_EQ(r.status, XsltOutcome::DONE) << utf8(r.messages);
    EXPECT_TRUE(r.messages.isEmpty());
    const std::string fo = readAll(path);
    EXPECT_EQ(fo.rfind("<?xml version=\"1.0\"?>\n<fo:root", 0), 0u) << fo;
    EXPECT_NE(fo.find("<fo:block>North: 1200</fo:block>"), std::string::npos);
    EXPECT_NE(fo.find("Footer page 1"), std::string::npos);
}

TEST_F(XsltRunTest, ParametersAreStringsByName)
{
    // Values are strings whatever they look like; "p:x" names x in the
    // namespace p; "xmlns:" names are not passed.
    const std::string path = out("params.txt");
    const XsltOutcome r = XsltRun::transformFiles(data("report.xml"), data("params.xsl"),
        icu::UnicodeString::fromUTF8(path),
        { { u"number", u"1e3" }, { u"p:x", u"in p" }, { u"plain", u"a b" },
            { u"quotes", u"it's \"so\"" }, { u"xmlns:y", u"z" } });
    ASSERT_EQ(r.status, XsltOutcome::DONE) << utf8(r.messages);
    EXPECT_EQ(readAll(path), "a b|1e3|3|it's \"so\"|in p");
}

TEST_F(XsltRunTest, RefusalsStopTheRunAndWriteNothing)
{
    const struct {
        const char* styleSheet;
        XsltOutcome::Status status;
        const char* said; // part of the messages, or the resource refused
    } rows[] = {
        { "write-file.xsl", XsltOutcome::FAILED, "written-by-style-sheet.txt" },
        // saxon:output, xalan:write and xsl:document write files too.
        { "write-file-other.xsl", XsltOutcome::FAILED, "written-by-style-sheet.txt" },
        { "read-outside.xsl", XsltOutcome::REFUSED, "/etc/xml/catalog" },
        { "read-network.xsl", XsltOutcome::REFUSED, "http://example.com/data.xml" },
        { "recursion.xsl", XsltOutcome::FAILED, "recursion" },
        { "terminate.xsl", XsltOutcome::FAILED, "No figures to report" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.styleSheet);
        const std::string path = out("refused.fo");
        const XsltOutcome r = XsltRun::transformFiles(
            data("report.xml"), data(row.styleSheet), icu::UnicodeString::fromUTF8(path), {});
        EXPECT_EQ(r.status, row.status);
        if (row.status == XsltOutcome::REFUSED) {
            EXPECT_EQ(utf8(r.refused), row.said);
            EXPECT_EQ(utf8(r.refusedIn), utf8(data(row.styleSheet)));
        } else {
            EXPECT_NE(utf8(r.messages).find(row.said), std::string::npos) << utf8(r.messages);
        }
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    EXPECT_FALSE(std::filesystem::exists(kData + "written-by-style-sheet.txt"));
    EXPECT_FALSE(std::filesystem::exists("written-by-style-sheet.txt"));
}

TEST_F(XsltRunTest, StyleSheetsReadOnlyBelowThePermittedFolders)
{
    // What the style sheet reads while it compiles (its DTD's entities, its
    // includes and imports) is held to the folders the document reads from.
    const std::string outside = kData + "include-outside/";
    const struct {
        const char* name;
        std::string document;
        std::string styleSheet;
        std::string refused; // empty: the run succeeds
    } rows[] = {
        { "entity outside", kData + "report.xml", kData + "entity-outside.xsl", "/etc/passwd" },
        { "include outside", outside + "doc/in.xml", outside + "doc/include-outside.xsl",
            outside + "beyond/inc.xsl" },
        { "import outside", outside + "doc/in.xml", outside + "doc/import-outside.xsl",
            outside + "beyond/inc.xsl" },
        // A module, an entity and a document below the style sheet's folder.
        { "all beside", kData + "report.xml", kData + "modules.xsl", "" },
        // A DTD that is not read is no refusal (it declares nothing used).
        { "DTD unreadable", kData + "report.xml", kData + "dtd-unreadable.xsl", "" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = out("result.xml");
        std::filesystem::remove(path);
        const XsltOutcome files = XsltRun::transformFiles(icu::UnicodeString::fromUTF8(row.document),
            icu::UnicodeString::fromUTF8(row.styleSheet), icu::UnicodeString::fromUTF8(path), {});
        // The same documents held as texts.
        const XsltOutcome texts = XsltRun::transformTexts(readAll(row.document),
            icu::UnicodeString::fromUTF8(row.document), readAll(row.styleSheet),
            icu::UnicodeString::fromUTF8(row.styleSheet), {});
        for (const XsltOutcome* r : { &files, &texts }) {
            if (row.refused.empty()) {
                ASSERT_EQ(r->status, XsltOutcome::DONE) << utf8(r->messages);
                continue;
            }
            EXPECT_EQ(r->status, XsltOutcome::REFUSED) << utf8(r->messages);
            EXPECT_EQ(utf8(r->refused), std::filesystem::path(row.refused).lexically_normal().string());
            EXPECT_EQ(utf8(r->refusedIn), row.styleSheet);
            EXPECT_EQ(r->result.find("root:"), std::string::npos);
        }
        if (row.refused.empty()) {
            EXPECT_EQ(readAll(path),
                "<?xml version=\"1.0\"?>\n<out>from the entity|from the module|beside the module</out>\n");
            EXPECT_EQ(texts.result, readAll(path));
        } else {
            EXPECT_FALSE(std::filesystem::exists(path));
        }
    }
}

TEST_F(XsltRunTest, AResultGrowingBeyondItsBoundStopsTheRun)
{
    // Gigabytes of elements, and of text appended to one node without new
    // nodes; the bound is lowered to 4 MB so that the runs stop at once.
    XsltBounds bounds;
    bounds.maxResultBytes = 4 << 20;
    for (const char* styleSheet : { "huge-elements.xsl", "huge-text.xsl" }) {
        SCOPED_TRACE(styleSheet);
        const std::string path = out("huge.xml");
        const XsltOutcome r = XsltRun::transformFiles(data("report.xml"), data(styleSheet),
            icu::UnicodeString::fromUTF8(path), {}, bounds);
        EXPECT_EQ(r.status, XsltOutcome::FAILED);
        EXPECT_EQ(utf8(r.messages), "The result of the transformation grew beyond 4 MB; the style sheet was stopped.");
        EXPECT_FALSE(std::filesystem::exists(path));
        const XsltOutcome t = XsltRun::transformTexts(readAll(kData + "report.xml"), data("report.xml"),
            readAll(kData + styleSheet), data(styleSheet), {}, bounds);
        EXPECT_EQ(t.status, XsltOutcome::FAILED);
        EXPECT_TRUE(t.result.empty());
    }
    // A result below the bound.
    const XsltOutcome r = XsltRun::transformFiles(data("report.xml"), data("report.xsl"),
        icu::UnicodeString::fromUTF8(out("report.fo")), {}, bounds);
    EXPECT_EQ(r.status, XsltOutcome::DONE) << utf8(r.messages);
}

TEST_F(XsltRunTest, MessagesAndBrokenInput)
{
    const std::string path = out("message.fo");
    XsltOutcome r = XsltRun::transformFiles(
        data("report.xml"), data("message.xsl"), icu::UnicodeString::fromUTF8(path), {});
    EXPECT_EQ(r.status, XsltOutcome::DONE);
    EXPECT_EQ(utf8(r.messages), "Checking the figures");
    EXPECT_TRUE(std::filesystem::exists(path));

    r = XsltRun::transformFiles(
        data("report.xml"), data("not-compiling.xsl"), icu::UnicodeString::fromUTF8(out("x")), {});
    EXPECT_EQ(r.status, XsltOutcome::STYLESHEET_INVALID);
    EXPECT_NE(utf8(r.messages).find("no such expression"), std::string::npos) << utf8(r.messages);

    r = XsltRun::transformFiles(
        data("missing.xml"), data("report.xsl"), icu::UnicodeString::fromUTF8(out("y")), {});
    EXPECT_EQ(r.status, XsltOutcome::DOCUMENT_UNREADABLE);
    EXPECT_FALSE(std::filesystem::exists(out("x")));
    EXPECT_FALSE(std::filesystem::exists(out("y")));
}

TEST_F(XsltRunTest, DocumentsHeldAsText)
{
    // A DTD that cannot be read: the second parse without externals reads
    // the document.
    const std::string doc = "<!DOCTYPE report SYSTEM 'no-such.dtd'>"
                            "<report xmlns='urn:example:report' title='T'/>";
    const XsltOutcome r = XsltRun::transformTexts(doc, data("report.xml"),
        readAll(kData + "report.xsl"), data("report.xsl"), {});
    ASSERT_EQ(r.status, XsltOutcome::DONE) << utf8(r.messages);
    EXPECT_TRUE(r.messages.isEmpty()) << utf8(r.messages);
    EXPECT_NE(r.result.find("<fo:block font-weight=\"bold\">T</fo:block>"), std::string::npos);

    EXPECT_EQ(XsltRun::transformTexts(doc, data("report.xml"), "<broken", data("report.xsl"), {})
                  .status,
        XsltOutcome::STYLESHEET_UNREADABLE);
}

TEST_F(XsltRunTest, DocBookGivesWhatTheCommandLineProcessorGives)
{
    // The DocBook FO style sheets of Debian's docbook-xsl, the article's DTD
    // through the XML catalog (docbook-xml); xsltproc is the reference.
    const std::string styleSheet = "/usr/share/xml/docbook/stylesheet/docbook-xsl/fo/docbook.xsl";
    if (!std::filesystem::exists(styleSheet) || std::system("xsltproc --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "docbook-xsl or xsltproc is not installed";
    const std::string reference = out("reference.fo");
    const std::string command = "xsltproc --nonet --stringparam paper.type A4 -o " + reference + " "
        + styleSheet + " " + kData + "docbook-article.xml 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);

    const std::string path = out("article.fo");
    const XsltOutcome r = XsltRun::transformFiles(data("docbook-article.xml"),
        icu::UnicodeString::fromUTF8(styleSheet), icu::UnicodeString::fromUTF8(path),
        { { u"paper.type", u"A4" } });
    ASSERT_EQ(r.status, XsltOutcome::DONE) << utf8(r.messages);
    // The style sheet's own xsl:message about the paper.
    EXPECT_EQ(utf8(r.messages), "Making portrait pages on A4 paper (210mmx297mm)");
    const std::string fo = readAll(path);
    EXPECT_NE(fo.find("Keep the cross intact while beaming."), std::string::npos);
    EXPECT_TRUE(fo == readAll(reference)) << "differs from xsltproc's result";
}
