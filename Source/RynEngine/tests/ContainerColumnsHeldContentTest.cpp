// Multi-column block-containers whose content sits inside open blocks while
// a long run of columns is shared out over filled pages: the blocks are cut
// where they stand, their open part is held aside while the last page's
// columns are joined again into one, and the layout goes on in that part.
// The documents (column-documents) once freed the part the layout went on
// in; each must lay out every word once and in order, and every block's
// pieces must form one chain.
#include "AreaWords.h"
#include "FlowBreakingSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace flow_breaking_test;

namespace {

std::string heldFileText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The words of the document's flow, in order: its text outside markup,
// comments and the page masters.
std::vector<std::string> sourceWords(std::string doc)
{
    auto dropBetween = [&doc](const std::string& open, const std::string& close) {
        for (size_t at = doc.find(open); at != std::string::npos; at = doc.find(open, at)) {
            const size_t end = doc.find(close, at);
            doc.replace(at, end == std::string::npos ? std::string::npos : end + close.size() - at, " ");
        }
    };
    dropBetween("<!--", "-->");
    dropBetween("<fo:layout-master-set", "</fo:layout-master-set>");
    dropBetween("<", ">");
    std::vector<std::string> words;
    std::istringstream in(doc);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// The fo:blocks whose pieces do not form one chain: every piece in the tree is
// reached from the object's one first piece through the pieces it goes on
// in, and no piece goes on from, or in, a piece outside the tree.
std::string brokenChains(Area* root)
{
    std::map<const FObject*, std::vector<Area*>> pieces;
    for (KwNode* n = root; n; n = n->getNextInSubtree(root))
        if (auto* block = kw_cast<BlockArea>(n);
            block && block->getAreaLocalName() == KN_BlockArea && block->getFOLocalName() == KN_block)
            pieces[block->getGeneratedBy()].push_back(block);
    std::string out;
    for (const auto& [fo, areas] : pieces) {
        int firsts = 0;
        size_t reached = 0;
        for (Area* a : areas) {
            if (a->getPreviousContinued())
                continue;
            ++firsts;
            for (Area* p = a; p; p = p->getNextContinued())
                ++reached;
        }
        if (firsts != 1 || reached != areas.size())
            out += std::string(out.empty() ? "" : ", ") + std::to_string(areas.size()) + " pieces, "
                + std::to_string(firsts) + " first, " + std::to_string(reached) + " reached";
    }
    return out;
}

} // namespace

TEST(ContainerColumnsHeldContent, OpenBlocksSharedOutOverPagesKeepEveryWordAndOneChain)
{
    const std::filesystem::path dir = OYL_TEST_DATA_DIR "/column-documents";
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".fo")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        const std::string doc = heldFileText(entry.path());
        const Formatted f = formatDocument(doc, 40, true);
        ASSERT_TRUE(f.ended);
        EXPECT_TRUE(f.messages.empty()) << f.messages.front();
        // Each document runs over several pages, so that its run is shared
        // out while open.
        EXPECT_GE(f.pages, 4);
        Area* root = f.formatter->getAreaTree()->getAreaRoot();
        std::vector<std::string> words;
        appendAreaWords(root, words);
        EXPECT_EQ(words, sourceWords(doc));
        EXPECT_EQ(brokenChains(root), "");
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no document in " << dir;
}

// A three-column block-container inside a block of a narrow side float,
// below the float's text, whose blocks alternate with span="all" blocks.
// The float stands within one page, so the rows near its foot find almost
// no room; the search for a row's break once ran the same walk from the top
// of the column for ever. Each document must end, with every word once.
namespace {

struct FloatColumnsCase {
    const char* name;
    int sideWords; // text of the float before the container
    int rows;      // two-word blocks, each followed by a spanning block
    bool nested;   // a spanning block nested in each spanning block
};

struct FloatColumnsDocument {
    std::string markup;
    std::vector<std::string> words;
};

FloatColumnsDocument floatColumnsDocument(const FloatColumnsCase& c)
{
    FloatColumnsDocument d;
    auto word = [&d](const std::string& w) {
        d.words.push_back(w);
        return w;
    };
    std::ostringstream body;
    for (int i = 0; i < c.sideWords; ++i)
        body << word("Side" + std::to_string(i)) << ' ';
    body << R"(<fo:block-container column-count="3">)";
    int n = 0;
    // Words of one width, so that the rows stand where the cases need them.
    auto next = [&] {
        const std::string number = std::to_string(++n);
        return word("w" + std::string(3 - number.size(), '0') + number);
    };
    for (int r = 0; r < c.rows; ++r) {
        body << "<fo:block>" << next() << ' ';
        body << next() << "</fo:block>";
        body << R"(<fo:block span="all">)" << next();
        if (c.nested)
            body << R"(<fo:block span="all">)" << next() << "</fo:block>";
        body << "</fo:block>";
    }
    body << "<fo:block>" << word("Last.") << "</fo:block></fo:block-container>";
    d.markup = R"(<?xml version="1.0" encoding="UTF-8"?>
<fo:root xmlns:fo="http://www.w3.org/1999/XSL/Format"><fo:layout-master-set>
<fo:simple-page-master master-name="p" page-width="300pt" page-height="200pt" margin="10pt">
<fo:region-body/></fo:simple-page-master></fo:layout-master-set>
<fo:page-sequence master-reference="p"><fo:flow flow-name="xsl-region-body" font-size="5pt">
<fo:block><fo:float float="end"><fo:block-container width="50pt"><fo:block>)"
        + body.str() + R"(</fo:block></fo:block-container></fo:float></fo:block>
</fo:flow></fo:page-sequence></fo:root>)";
    return d;
}

} // namespace

TEST(ContainerColumnsInFloat, SpanChangesNearTheFloatsFootEndWithEveryWordOnce)
{
    // Each case's side text puts the rows where a row's break search, near
    // the float's foot, asked for its run from the top of the column.
    const FloatColumnsCase cases[] = {
        {"spanning blocks", 42, 6, false},
        {"nested spanning blocks", 39, 5, true},
        {"more rows below the foot", 41, 8, true},
    };
    for (const FloatColumnsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FloatColumnsDocument d = floatColumnsDocument(c);
        const Formatted f = formatDocument(d.markup, 10);
        ASSERT_TRUE(f.ended);
        for (const std::string& m : f.messages)
            EXPECT_EQ(m.find("cut off"), std::string::npos) << m;
        std::vector<std::string> words;
        appendAreaWords(f.formatter->getAreaTree()->getAreaRoot(), words);
        std::vector<std::string> expected = d.words;
        std::sort(words.begin(), words.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(words, expected);
    }
}
