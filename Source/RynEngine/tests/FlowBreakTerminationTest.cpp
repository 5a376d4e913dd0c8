// Random documents of block-containers with keeps and forced breaks always
// end, with every block placed once and in document order.
#include "FlowBreakingSupport.h"
#include "LayoutFonts.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

using namespace flow_breaking_test;

namespace {

// One document: up to 24 blocks of 5pt to 130pt on pages whose body is
// 100pt high, so some blocks fit no page. Keeps (always or a strength),
// keep-together groups and forced breaks of every kind are sprinkled in.
std::string randomDocument(uint32_t seed, int* blocks, std::string* body)
{
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
    const int count = 1 + pick(24);
    const char* breaks[] = {"page", "odd-page", "even-page", "column"};
    std::ostringstream flow;
    bool inGroup = false;
    for (int i = 0; i < count; ++i) {
        std::string attributes;
        switch (pick(6)) {
        case 0:
            attributes += "keep-with-next=\"always\" ";
            break;
        case 1:
            attributes += "keep-with-previous=\"" + std::to_string(1 + pick(9)) + "\" ";
            break;
        case 2:
            attributes += "keep-together=\"always\" ";
            break;
        default:
            break;
        }
        const int height = pick(8) == 0 ? 100 + pick(31) : 5 + pick(60);
        const std::string id = "b" + std::to_string(i);
        std::string item = box(id.c_str(), height, attributes);
        if (pick(5) == 0)
            item = std::string("<fo:block break-before=\"") + breaks[pick(4)] + "\">" + item
                + "</fo:block>";
        if (!inGroup && pick(7) == 0) {
            flow << "<fo:block keep-together.within-page=\"always\">";
            inGroup = true;
        }
        flow << item;
        if (inGroup && pick(3) == 0) {
            flow << "</fo:block>";
            inGroup = false;
        }
    }
    if (inGroup)
        flow << "</fo:block>";
    *blocks = count;
    *body = pick(3) == 0 ? "column-count=\"2\"" : "";
    return flow.str();
}

} // namespace

TEST(FlowBreakTerminationTest, RandomDocumentsEndWithEveryBlockOnceInOrder)
{
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        int blocks = 0;
        std::string body;
        const std::string flow = randomDocument(seed, &blocks, &body);
        const Formatted f = formatDocument(pageDocument(100, flow, body), 150);
        ASSERT_TRUE(f.ended) << "seed " << seed << ": " << flow;
        // Every block once, in order, on pages that never go back.
        std::istringstream places(placements(f));
        std::string place;
        int expected = 0;
        int lastPage = 0;
        while (places >> place) {
            const size_t colon = place.find(':');
            ASSERT_EQ(place.substr(0, colon), "b" + std::to_string(expected))
                << "seed " << seed << ": " << placements(f);
            const int page = std::stoi(place.substr(colon + 1));
            ASSERT_GE(page, lastPage) << "seed " << seed << ": " << placements(f);
            lastPage = page;
            ++expected;
        }
        ASSERT_EQ(expected, blocks) << "seed " << seed << ": " << placements(f);
    }
}

namespace {

// Pages of two widths (odd 200pt, even 140pt wide bodies) and a last page
// master with a shorter body, in random orders; the flow mixes paragraphs
// of numbered words (some kept with the next block or kept together) with
// block-containers. Width changes and the last page make layout restart.
std::string restartingDocument(uint32_t seed, int* words)
{
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
    const int oddHeight = 60 + pick(60);
    const int evenHeight = 60 + pick(60);
    const int lastHeight = 30 + pick(80);
    std::ostringstream doc;
    doc << "<fo:layout-master-set>"
        << "<fo:simple-page-master master-name=\"odd\" page-width=\"220pt\" page-height=\""
        << oddHeight << "pt\" margin-left=\"10pt\" margin-right=\"10pt\"><fo:region-body/>"
        << "</fo:simple-page-master>"
        << "<fo:simple-page-master master-name=\"even\" page-width=\"220pt\" page-height=\""
        << evenHeight << "pt\" margin-left=\"40pt\" margin-right=\"40pt\"><fo:region-body/>"
        << "</fo:simple-page-master>"
        << "<fo:simple-page-master master-name=\"last\" page-width=\"220pt\" page-height=\""
        << lastHeight << "pt\" margin-left=\"" << pick(50) << "pt\"><fo:region-body/>"
        << "</fo:simple-page-master>"
        << "<fo:page-sequence-master master-name=\"m\"><fo:repeatable-page-master-alternatives>";
    if (pick(2) == 0)
        doc << "<fo:conditional-page-master-reference page-position=\"last\" master-reference=\"last\"/>";
    doc << "<fo:conditional-page-master-reference odd-or-even=\"odd\" master-reference=\"odd\"/>"
        << "<fo:conditional-page-master-reference odd-or-even=\"even\" master-reference=\"even\"/>"
        << "</fo:repeatable-page-master-alternatives></fo:page-sequence-master>"
        << "</fo:layout-master-set><fo:page-sequence master-reference=\"m\">"
        << "<fo:flow flow-name=\"xsl-region-body\" font-family=\"DejaVu Sans\" font-size=\"10pt\">";
    int word = 0;
    const int count = 1 + pick(8);
    for (int i = 0; i < count; ++i) {
        if (pick(4) == 0) {
            doc << box(("b" + std::to_string(i)).c_str(), 5 + pick(70),
                       pick(3) == 0 ? "keep-with-next=\"always\"" : "");
            continue;
        }
        const char* keeps[] = { "", "keep-with-next.within-page=\"always\"",
            "keep-together.within-page=\"always\"", "keep-with-previous=\"always\"" };
        doc << "<fo:block text-align=\"justify\" " << keeps[pick(4)] << ">";
        for (int n = 10 + pick(80); n > 0; --n)
            doc << " w" << word++;
        doc << "</fo:block>";
    }
    doc << "</fo:flow></fo:page-sequence>";
    *words = word;
    return foDocument(doc.str());
}

} // namespace

TEST(FlowBreakTerminationTest, RestartsOnChangingPagesEndWithEveryWordOnceInOrder)
{
    LayoutFonts::use();
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        int words = 0;
        const std::string markup = restartingDocument(seed, &words);
        const Formatted f = formatDocument(markup, 400);
        ASSERT_TRUE(f.ended) << "seed " << seed;
        std::ostringstream tree;
        f.formatter->getAreaTree()->save(tree);
        // The words of the text areas, in area-tree order.
        const std::string xml = tree.str();
        std::string text;
        for (size_t at = xml.find(" text=\""); at != std::string::npos; at = xml.find(" text=\"", at)) {
            at += 7;
            text += xml.substr(at, xml.find('"', at) - at) + " ";
        }
        std::istringstream in(text);
        std::string w;
        int expected = 0;
        while (in >> w)
            ASSERT_EQ(w, "w" + std::to_string(expected++)) << "seed " << seed;
        ASSERT_EQ(expected, words) << "seed " << seed;
    }
}
