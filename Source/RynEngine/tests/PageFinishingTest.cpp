// Page finishing driven directly on a sequence whose first page stands: a
// pending parity break on the column that opens a page, the page counters
// when a page is taken back, and the call without a flow.
#include "PaginationTestSupport.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/AreaTree/PageAreas.h>
#include "Columns/ColumnAreas.h"
#include "FOTree/FOPageSequence.h"

#include <gtest/gtest.h>

using namespace KwCommonNS;
using namespace RynEngine;

namespace {

struct FirstPage {
    PaginationDoc doc;
    FOPageSequence* sequence = nullptr;
    Area* root = nullptr;

    explicit FirstPage(const std::string& sequenceAttributes)
        : doc("<fo:layout-master-set><fo:simple-page-master master-name='p' page-width='100pt' "
              "page-height='100pt'><fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
              "<fo:page-sequence master-reference='p' "
              + sequenceAttributes + "><fo:flow flow-name='xsl-region-body'/></fo:page-sequence>")
    {
        KwPtr<Area> areaRoot = doc.root()->createArea(KwName(KN_AreaRoot), nullptr);
        doc.formatter->getAreaTree()->appendChild(areaRoot.get());
        doc.ctx->pushArea(areaRoot.get());
        root = areaRoot.get();
        // Up to the flow: the sequence has made its first page.
        for (int steps = 0; steps < 1000 && !doc.ctx->getCurrentNormalFlowReferenceArea(); ++steps)
            if (!doc.ctx->formatNextNode())
                break;
        sequence = doc.find<FOPageSequence>("page-sequence");
    }
    std::vector<PageViewportArea*> pages() const
    {
        std::vector<PageViewportArea*> out;
        for (Area* a = root->getFirstChildArea(); a; a = a->getNextSiblingArea())
            if (auto* page = kw_cast<PageViewportArea>(a))
                out.push_back(page);
        return out;
    }
    FlowReferenceArea* flow() const
    {
        return kw_cast<FlowReferenceArea>(doc.ctx->getCurrentNormalFlowReferenceArea());
    }
};

} // namespace

TEST(PageFinishingTest, AParityBreakOnAColumnOpeningAPageOfTheWrongParity)
{
    const struct {
        int32_t first;
        KwNameEnum kind;
        std::vector<int32_t> numbers; // of the pages then standing
        std::vector<bool> blank;
    } cases[] = {
        // Page 1 asked to be even: a blank page 1, the column on page 2.
        { 1, KN_even_page, { 1, 2 }, { true, false } },
        // Page 1 asked to be odd: nothing to do.
        { 1, KN_odd_page, { 1 }, { false } },
        { 4, KN_odd_page, { 4, 5 }, { true, false } },
        { 4, KN_even_page, { 4 }, { false } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        FirstPage run("initial-page-number='" + std::to_string(c.first) + "'");
        ASSERT_NE(run.sequence, nullptr);
        ASSERT_NE(run.flow(), nullptr);
        Area* column = run.flow()->getParentArea();
        run.flow()->setBreakKind(KwName(c.kind));
        EXPECT_FALSE(run.sequence->finishPage(false, false, false, nullptr));
        const auto pages = run.pages();
        ASSERT_EQ(pages.size(), c.numbers.size());
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i]->getPageNumber(), c.numbers[i]);
            EXPECT_EQ(pages[i]->isBlankPage(), c.blank[i]);
        }
        // The page taken back left no trace in the counters, and the
        // column stands on the last page.
        FContext* ctx = run.doc.ctx.get();
        const int32_t n = int32_t(c.numbers.size());
        EXPECT_EQ(ctx->getDocumentPageCount(), n);
        EXPECT_EQ(ctx->getSequencePageIndex(), n);
        EXPECT_EQ(ctx->getSpecifierPageCount(), n);
        EXPECT_EQ(ctx->getCurrentPageNumber(), c.first + n - 1);
        EXPECT_EQ(column->getContainingPage(), pages.back());
        EXPECT_EQ(ctx->getCurrentPage(), pages.back());
    }
}

TEST(PageFinishingTest, WithoutANormalFlowNothingHappens)
{
    FirstPage run("force-page-count='even'");
    ASSERT_NE(run.sequence, nullptr);
    run.doc.ctx->setCurrentArea(run.root);
    EXPECT_FALSE(run.sequence->finishPage(true, false, true, nullptr));
    EXPECT_EQ(run.pages().size(), 1u);
    EXPECT_EQ(run.doc.ctx->getDocumentPageCount(), 1);
}

TEST(FlowRelayoutTest, AContainersFlowLaysItsContentOutAgain)
{
    PaginationDoc doc("<fo:layout-master-set><fo:simple-page-master master-name='p' page-width='100pt' "
                      "page-height='300pt'><fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
                      "<fo:page-sequence master-reference='p'><fo:flow flow-name='xsl-region-body'>"
                      "<fo:block-container><fo:block-container height='30pt'/>"
                      "<fo:block-container height='20pt'/></fo:block-container>"
                      "</fo:flow></fo:page-sequence>");
    KwPtr<Area> areaRoot = doc.root()->createArea(KwName(KN_AreaRoot), nullptr);
    doc.formatter->getAreaTree()->appendChild(areaRoot.get());
    doc.ctx->pushArea(areaRoot.get());
    for (int steps = 0; steps < 1000 && doc.ctx->formatNextNode(); ++steps) {
    }
    // The outer container's flow: the first flow area below the normal
    // flow's first block viewport.
    Area* page = areaRoot->getFirstChildArea();
    Area* flow = nullptr;
    for (Area* a = page; a && !flow; a = a->getFirstChildArea())
        if (kw_cast<BlockViewportArea>(a))
            flow = a->getFirstChildArea();
    auto* container = kw_cast<FlowReferenceArea>(flow);
    ASSERT_NE(container, nullptr);
    auto extents = [&] {
        std::vector<float> out;
        for (Area* a = container->getFirstChildArea(); a; a = a->getNextSiblingArea())
            out.push_back(a->getBPDim().getValue());
        return out;
    };
    const std::vector<float> before = extents();
    ASSERT_EQ(before, (std::vector<float>{ 30, 20 }));
    KwPtr<Area> firstBefore(container->getFirstChildArea());
    Area* current = doc.ctx->getCurrentArea();
    container->relayoutContent();
    EXPECT_EQ(extents(), before);
    EXPECT_NE(container->getFirstChildArea(), firstBefore.get());
    EXPECT_FLOAT_EQ(container->getStackingEnd().getLength().getValue(), 50);
    EXPECT_FLOAT_EQ(container->getBPDim().getValue(), 50);
    // The context is as it was.
    EXPECT_EQ(doc.ctx->getCurrentArea(), current);
}
