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
