// Random documents full of floats (seeded, so each is the same on every
// run): each ends within a bounded number of pages and lays out every word
// of its input exactly once. OYL_FLOAT_DOC_SEEDS="from-to" runs another
// range of seeds and prints each one's outcome, to look for new faults;
// OYL_FLOAT_DOC_DIR="dir" writes each document there first (seed<n>.fo);
// OYL_FLOAT_DOC_FILE="doc.fo" checks that document instead, to reduce one
// (OYL_FLOAT_DOC_TREE="tree.xml" keeps its area tree).
// Of the seeds run by default, all but the first three showed a fault once.
#include "AreaTreeText.h"
#include "RandomFloatDocuments.h"

#include <RynEngine/LineLayout/TextArea.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace flow_breaking_test;
using namespace random_float_documents;

namespace {

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The texts of an area-tree file, joined by spaces.
std::string areaTreeTexts(const std::string& tree)
{
    std::string out;
    const std::string key = " text=\"";
    for (size_t at = tree.find(key); at != std::string::npos; at = tree.find(key, at)) {
        at += key.size();
        const size_t end = tree.find('"', at);
        out += tree.substr(at, end - at) + " ";
        at = end;
    }
    return out;
}

// What went wrong with the document; empty when nothing did.
std::string documentFault(const std::string& doc, int* pagesOut = nullptr)
{
    const Formatted f = formatDocument(doc, 60);
    if (pagesOut)
        *pagesOut = f.pages;
    std::string fault;
    if (!f.ended)
        fault += "did not end within 60 pages; ";
    const std::map<std::string, int> expected = generatedWords(doc);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    if (const char* path = std::getenv("OYL_FLOAT_DOC_TREE"))
        std::ofstream(path) << tree;
    const std::map<std::string, int> got = generatedWords(areaTreeTexts(tree));
    std::string lost;
    std::string repeated;
    for (const auto& [word, n] : expected) {
        const auto it = got.find(word);
        const int count = it == got.end() ? 0 : it->second;
        if (count < n)
            lost += " " + word;
        else if (count > n)
            repeated += " " + word;
    }
    if (f.ended && !lost.empty())
        fault += "lost" + lost + "; ";
    if (!repeated.empty())
        fault += "repeated" + repeated + "; ";
    return fault;
}

std::vector<uint32_t> seedsFromEnvironment()
{
    std::vector<uint32_t> seeds;
    const char* range = std::getenv("OYL_FLOAT_DOC_SEEDS");
    if (!range)
        return seeds;
    unsigned from = 0;
    unsigned to = 0;
    if (std::sscanf(range, "%u-%u", &from, &to) == 2)
        for (unsigned s = from; s < to; ++s)
            seeds.push_back(s);
    return seeds;
}

} // namespace

TEST(FloatsRandomDocuments, EndWithEveryWordOnce)
{
    if (const char* path = std::getenv("OYL_FLOAT_DOC_FILE")) {
        int pages = 0;
        const std::string fault = documentFault(fileText(path), &pages);
        std::printf("%s: %d pages %s\n", path, pages, fault.empty() ? "ok" : fault.c_str());
        EXPECT_EQ(fault, "");
        return;
    }
    std::vector<uint32_t> seeds = seedsFromEnvironment();
    const bool exploring = !seeds.empty();
    if (!exploring)
        seeds = { 1, 2, 3, 10, 11, 35, 12, 27, 41, 50, 53, 60, 67, 72, 96, 103 };
    for (uint32_t seed : seeds) {
        const std::string doc = randomFloatDocument(seed);
        if (const char* dir = std::getenv("OYL_FLOAT_DOC_DIR"))
            std::ofstream(std::string(dir) + "/seed" + std::to_string(seed) + ".fo") << doc;
        int pages = 0;
        const std::string fault = documentFault(doc, &pages);
        if (exploring)
            std::printf("seed %u: %d pages %s\n", seed, pages, fault.empty() ? "ok" : fault.c_str());
        EXPECT_EQ(fault, "") << "seed " << seed;
    }
}


// Documents cut down from generated ones that once lost or repeated words:
// each one shows a fault in a page or two (its comment says which).
TEST(FloatsRandomDocuments, ReducedDocumentsLayOutEveryWordOnce)
{
    const std::filesystem::path dir = OYL_TEST_DATA_DIR "/float-documents";
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".fo")
            continue;
        EXPECT_EQ(documentFault(fileText(entry.path())), "") << entry.path().filename();
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no document in " << dir;
}

// In the document of a side float without room (float-documents), the start
// float of the last paragraph was left behind in a column of the first
// page, past its foot, while its anchor went on to the last page: it stands
// on its anchor's page.
TEST(FloatsRandomDocuments, ASideFloatLeftBehindIsLaidOutOnItsAnchorsPage)
{
    const Formatted f = formatDocument(
        fileText(OYL_TEST_DATA_DIR "/float-documents/side-float-without-room-moves-on-once.fo"), 60);
    ASSERT_TRUE(f.ended);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    const auto pageOf = [&](const std::string& word) {
        const size_t at = tree.find(word);
        int page = 0;
        for (size_t p = tree.find("<PageViewportArea"); p != std::string::npos && p < at;
             p = tree.find("<PageViewportArea", p + 1))
            ++page;
        return at == std::string::npos ? -1 : page;
    };
    EXPECT_EQ(pageOf("f7w0"), pageOf("p7w14"));
    EXPECT_EQ(pageOf("f7w0"), f.pages);
}

namespace {

// What a renderer would draw of the page: each area's kind, place and
// size, and the text of each text area, in tree order.
std::string pagePrint(Area* page)
{
    std::string out;
    for (KwNode* n = page; n; n = n->getNextInSubtree(page)) {
        auto* area = kw_cast<Area>(n);
        if (!area)
            continue;
        std::string name;
        area->getLocalName().toString().toUTF8String(name);
        out += name + " " + std::to_string(area->getIPDim().getValue()) + "x"
            + std::to_string(area->getBPDim().getValue());
        if (auto* text = kw_cast<TextArea>(area)) {
            std::string t;
            text->getText().toUTF8String(t);
            out += " \"" + t + "\"";
        }
        out += "\n";
    }
    return out;
}

// The document without its comments (which name the words they describe).
std::string withoutComments(std::string doc)
{
    for (size_t at = doc.find("<!--"); at != std::string::npos; at = doc.find("<!--", at))
        doc.erase(at, doc.find("-->", at) + 3 - at);
    return doc;
}

} // namespace

// A renderer draws each page from the moment it is handed out, while layout
// goes on with the next ones: a restart there must not edit a page already
// out. Documents whose restarts on a new page take back a note or a float
// from the page before (a column set moving on whole under a span, seeds
// 53 and 72): every page is the same at the end of the run as when it was
// handed out, each word stands once, and no note stands before its
// citation.
TEST(FloatsRandomDocuments, PagesHandedOutStayAsTheyWere)
{
    struct Case {
        std::string name;
        std::string doc;
    };
    const std::vector<Case> cases {
        { "column set goes on", fileText(OYL_TEST_DATA_DIR "/layout/footnote-stands-once-when-its-column-set-goes-on.fo") },
        { "seed 53", randomFloatDocument(53) },
        { "seed 72", randomFloatDocument(72) },
    };
    for (const Case& c : cases) {
        KwPtr<Formatter> formatter = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
        formatter->setKeepDomTree(true);
        formatter->getFOTree()->loadXml(c.doc);
        formatter->startFormatting();
        std::vector<std::pair<KwPtr<Area>, std::string>> handedOut;
        for (int calls = 0; calls < 200 && handedOut.size() < 60; ++calls) {
            Area* page = formatter->nextPage();
            if (page)
                handedOut.emplace_back(KwPtr<Area>(page), pagePrint(page));
            else if (formatter->hasError())
                formatter->popError();
            else
                break;
        }
        ASSERT_TRUE(formatter->isDoneFormatting()) << c.name;
        for (const auto& [page, print] : handedOut)
            EXPECT_EQ(pagePrint(page.get()), print) << c.name << ", page " << page->getAbsPageNumber();
        const std::map<std::string, int> got
            = generatedWords(areaTreeTexts(saveText(*formatter->getAreaTree())));
        EXPECT_EQ(got, generatedWords(withoutComments(c.doc))) << c.name;
        // A restart that took its note back from a page handed out would
        // leave the note on that page, before its citation's page.
        const auto pageHolding = [&](const std::string& text) {
            for (const auto& [page, print] : handedOut)
                if (print.find(text) != std::string::npos)
                    return page->getAbsPageNumber();
            return 0;
        };
        for (int n = 0; pageHolding("[n" + std::to_string(n) + "]") != 0; ++n)
            EXPECT_GE(pageHolding("\"n" + std::to_string(n) + "bw0"),
                      pageHolding("[n" + std::to_string(n) + "]"))
                << c.name << ", note n" << n;
    }
}
