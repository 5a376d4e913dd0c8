#include "FOTestSupport.h"

#include "FOTree/FOPlaceholders.h"

#include <KwCommon/KwLength.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace RynEngine;

namespace {

// A chain of nested blocks under a flow, built without the parser (whose
// nesting is bounded), with a few leaves at the bottom.
struct Chain {
    KwPtr<FOTree> tree = makeKw<FOTree>();
    std::vector<FObject*> levels;
    std::vector<FObject*> leaves;

    Chain(int depth, int leafCount)
    {
        tree->loadXml(foDocument("<fo:layout-master-set/><fo:page-sequence font-family=\"Serif\" "
                                 "font-size=\"9pt\"><fo:flow/></fo:page-sequence>"));
        // Built from the bottom up, so that each append finds its parent
        // still detached (the cycle check of an append walks the parent's
        // ancestors).
        KwPtr<FObject> bottom = tree->createFOElement(KwName::fromRaw(KN_block));
        for (int i = 0; i < leafCount; ++i) {
            KwPtr<FObject> leaf = tree->createFOElement(KwName::fromRaw(KN_inline));
            bottom->appendChildEx(leaf);
            leaves.push_back(leaf);
        }
        levels.assign(static_cast<size_t>(depth), nullptr);
        levels[static_cast<size_t>(depth - 1)] = bottom;
        KwPtr<FObject> top = bottom;
        for (int i = depth - 2; i >= 0; --i) {
            KwPtr<FObject> block = tree->createFOElement(KwName::fromRaw(KN_block));
            block->appendChildEx(top);
            levels[static_cast<size_t>(i)] = block;
            top = block;
        }
        findFO(tree->getRootFO(), "flow")->appendChildEx(top);
    }
};

} // namespace

TEST(FObjectDepth, InheritanceOverAVeryDeepTreeIterates)
{
    // Far deeper than a recursive walk could go on a thread's stack.
    Chain chain(100000, 1);
    FObject* leaf = chain.leaves[0];
    EXPECT_EQ(leaf->getComputedProperty(FPName(KN_font_family)).getStringValue(), u"Serif");
    EXPECT_EQ(leaf->getComputedProperty(FPName(KN_font_size)).getLengthValue().getValue(), 9.0f);
    // The same with caches along the way.
    for (size_t i = 0; i < chain.levels.size(); i += 1000)
        chain.levels[i]->beginFormat();
    EXPECT_EQ(leaf->getComputedProperty(FPName(KN_font_family)).getStringValue(), u"Serif");
    EXPECT_EQ(leaf->getContentText(true), u"");
}

TEST(FObjectConcurrency, ReadersOfOneSubtreeNeitherDeadlockNorTear)
{
    Chain chain(40, 8);
    // Some elements are being formatted and keep caches.
    for (size_t i = 0; i < chain.levels.size(); i += 3)
        chain.levels[i]->beginFormat();
    chain.levels[20]->setExplicitProperty(FPName(KN_font_size), KwValue(KwLength(11)));

    std::atomic<int> wrong { 0 };
    std::vector<KwValue> ids(chain.levels.size() * 4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                for (size_t i = 0; i < chain.leaves.size(); ++i) {
                    FObject* leaf = chain.leaves[(i + t) % chain.leaves.size()];
                    if (leaf->getComputedProperty(FPName(KN_font_family)).getStringValue()
                        != u"Serif")
                        ++wrong;
                    if (leaf->getComputedProperty(FPName(KN_font_size)).getLengthValue().getValue()
                        != 11.0f)
                        ++wrong;
                }
                FObject* mid = chain.levels[(round * 7 + t) % chain.levels.size()];
                bool below = (round * 7 + t) % chain.levels.size() > 20;
                float size
                    = mid->getComputedProperty(FPName(KN_font_size)).getLengthValue().getValue();
                if (size != (below ? 11.0f : 9.0f) && (round * 7 + t) % chain.levels.size() != 20)
                    ++wrong;
            }
            // Generated ids: every thread sees the same one per element.
            for (size_t i = 0; i < chain.levels.size(); ++i)
                ids[t * chain.levels.size() + i]
                    = chain.levels[i]->getComputedProperty(FPName(KN_id));
        });
    }
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
    for (size_t i = 0; i < chain.levels.size(); ++i) {
        for (int t = 1; t < 4; ++t)
            EXPECT_EQ(ids[t * chain.levels.size() + i], ids[i]);
    }
}
