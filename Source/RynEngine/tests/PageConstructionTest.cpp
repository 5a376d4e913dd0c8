// Pages made by page sequences run through the formatting loop: the page
// skeleton from the master, page numbering across sequences, region-less
// masters and the loop's own termination.
#include "PaginationTestSupport.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/AreaTree/PageAreas.h>

#include <gtest/gtest.h>

using namespace KwCommonNS;
using namespace RynEngine;

namespace {

// Runs the loop to its end (with a step cap so that a fault cannot hang the
// test) and answers the pages under the area root.
std::vector<PageViewportArea*> runToEnd(PaginationDoc& doc, int32_t* thrown = nullptr)
{
    // The area root has to be in the tree before the loop runs, as the pages are looked up beneath
    // it afterwards, and on the context so that it is the current area when the first page is
    // made.
    KwPtr<Area> areaRoot = doc.root()->createArea(KwName(KN_AreaRoot), nullptr);
    doc.formatter->getAreaTree()->appendChild(areaRoot.get());
    doc.ctx->pushArea(areaRoot.get());
    try {
        // The body is empty because formatNextNode does one step in the condition and answers
        // false when nothing is left.
        for (int steps = 0; steps < 100000 && doc.ctx->formatNextNode(); ++steps) {
        }
    } catch (const KwError& e) {
        // Without a place for the code the error goes on and fails the test. With one, the code is
        // stored and the pages made up to then are still collected. thrown is written only on an
        // error, so callers start it at 0.
        if (!thrown)
            throw;
        *thrown = e.getErrorCode();
    }
    std::vector<PageViewportArea*> pages;
    Area* root = doc.formatter->getAreaTree()->getAreaRoot();
    // A missing root gives an empty list, and children that are not pages are skipped. The
    // pointers belong to the tree and are good only while doc lives.
    for (Area* a = root ? root->getFirstChildArea() : nullptr; a; a = a->getNextSiblingArea())
        if (auto* page = kw_cast<PageViewportArea>(a))
            pages.push_back(page);
    return pages;
}

// Finds a direct child of type T, passing over the first skip children of that type. A null parent
// gives null, so calls can be nested and one check at the end covers the whole chain.
template <class T> T* childOf(const Area* parent, int skip = 0)
{
    // skip is counted down only for children that match T, since the cast is tested first. With
    // skip 1 the first match lowers it to 0 and the second is returned.
    for (Area* a = parent ? parent->getFirstChildArea() : nullptr; a; a = a->getNextSiblingArea())
        if (auto* t = kw_cast<T>(a); t && skip-- == 0)
            return t;
    return nullptr;
}

// The fixed size and margin leave 6.5in by 9in, or 468pt by 648pt, for the page's content. The
// attributes are pasted into the same tag, so they must not repeat page-width, page-height or
// margin.
std::string letterMaster(const std::string& name, const std::string& attributes,
                         const std::string& regions)
{
    return "<fo:simple-page-master master-name='" + name
        + "' page-width='8.5in' page-height='11in' margin='1in' " + attributes + ">" + regions
        + "</fo:simple-page-master>";
}

// The flow is always meant for xsl-region-body, so a master whose body region has another name
// gives it no place to go.
std::string sequence(const std::string& reference, const std::string& attributes = "",
                     const std::string& content = "")
{
    return "<fo:page-sequence master-reference='" + reference + "' " + attributes
        + "><fo:flow flow-name='xsl-region-body'>" + content + "</fo:flow></fo:page-sequence>";
}

} // namespace

TEST(PageConstructionTest, LetterPageWithMarginsGivesTheBodySkeleton)
{
    PaginationDoc doc("<fo:layout-master-set>"
        + letterMaster("p", "", "<fo:region-body margin-top='10pt' margin-left='20pt'/>")
        + "</fo:layout-master-set>" + sequence("p"));
    auto pages = runToEnd(doc);
    EXPECT_TRUE(doc.takeCodes().empty());
    // Asserted, because pages[0] would otherwise read past the end of an empty vector.
    ASSERT_EQ(pages.size(), 1u);
    PageViewportArea* page = pages[0];
    // Lengths are in points, 72 to the inch: 8.5in is 612 and 11in is 792.
    EXPECT_FLOAT_EQ(page->getIPDim().getValue(), 612);
    EXPECT_FLOAT_EQ(page->getBPDim().getValue(), 792);
    EXPECT_EQ(page->getPageNumber(), 1);
    EXPECT_TRUE(page->isFinished());
    auto* reference = childOf<PageReferenceArea>(page);
    ASSERT_NE(reference, nullptr);
    // The page size less a 72pt margin on both sides: 612 - 144 is 468, and 792 - 144 is 648.
    EXPECT_FLOAT_EQ(reference->getIPDim().getValue(), 468);
    EXPECT_FLOAT_EQ(reference->getBPDim().getValue(), 648);
    EXPECT_FLOAT_EQ(reference->getPosition(RySide(KN_top)).getValue(), 72);
    auto* viewport = childOf<RegionViewportArea>(reference);
    ASSERT_NE(viewport, nullptr);
    // Measured from the page reference area and not from the page edge, so the region's own margin
    // of 10 appears without the page margin of 72.
    EXPECT_FLOAT_EQ(viewport->getPosition(RySide(KN_top)).getValue(), 10);
    EXPECT_FLOAT_EQ(viewport->getPosition(RySide(KN_left)).getValue(), 20);
    // Steps through the region reference area without checking it; if that is absent, main is null
    // and the assertion below reports it.
    auto* main = childOf<MainReferenceArea>(childOf<RegionReferenceArea>(viewport));
    ASSERT_NE(main, nullptr);
    auto* column = childOf<ColumnReferenceArea>(main);
    ASSERT_NE(column, nullptr);
    EXPECT_NE(childOf<NormalFlowReferenceArea>(column), nullptr);
    // An empty flow gives a blank page without content.
    EXPECT_TRUE(page->isBlankPage());
    EXPECT_FALSE(page->hasContent());
}

TEST(PageConstructionTest, PerpendicularReferenceOrientationSwapsThePageReferenceArea)
{
    PaginationDoc doc("<fo:layout-master-set>"
        + letterMaster("p", "reference-orientation='90' background-color='red'", "<fo:region-body/>")
        + "</fo:layout-master-set>" + sequence("p"));
    auto pages = runToEnd(doc);
    ASSERT_EQ(pages.size(), 1u);
    auto* reference = childOf<PageReferenceArea>(pages[0]);
    ASSERT_NE(reference, nullptr);
    // The two sizes from the upright page change places: the inline direction now runs along the
    // 648pt side.
    EXPECT_FLOAT_EQ(reference->getIPDim().getValue(), 648);
    EXPECT_FLOAT_EQ(reference->getBPDim().getValue(), 468);
    // The page takes its background from the master.
    EXPECT_EQ(pages[0]->getTrait(FPName(KN_background_color)).getColorValue(), KwColor(255, 0, 0));
}

TEST(PageConstructionTest, SequencesNumberTheirPages)
{
    // The second sequence must start on an odd number. By default the first would then be padded
    // to end on an even page, so no-force is what keeps the count at three and lets the numbers
    // jump from 1 to 3.
    PaginationDoc doc("<fo:layout-master-set>" + letterMaster("p", "", "<fo:region-body/>")
        + "</fo:layout-master-set>" + sequence("p", "force-page-count='no-force'")
        + sequence("p", "initial-page-number='auto-odd'")
        + sequence("p", "initial-page-number='10'"));
    auto pages = runToEnd(doc);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0]->getPageNumber(), 1);
    EXPECT_EQ(pages[1]->getPageNumber(), 3);
    EXPECT_EQ(pages[2]->getPageNumber(), 10);
    // The absolute number counts pages made, so the third page answers 3 although it is numbered
    // 10.
    EXPECT_EQ(pages[2]->getAbsPageNumber(), 3);
    // Offsets: 1 is this page, 2 the one before, -1 the one after.
    struct Case {
        int32_t offset;
        const char* text;
    } cases[] = {{0, "10"}, {1, "10"}, {2, "9"}, {-1, "11"}};
    // The answer is reckoned from the page's own number and does not depend on neighbouring pages.
    // Offset 2 gives 9 although the page before is numbered 3, and -1 gives 11 although no page
    // follows.
    for (const Case& c : cases) {
        int32_t number = 0;
        std::string text;
        // The number comes back through the pointer and the text as the result; both must agree.
        pages[2]->getFormattedPageNumber(nullptr, &number, Area::PNT_PAGE, c.offset).toUTF8String(text);
        EXPECT_EQ(text, c.text) << c.offset;
        EXPECT_EQ(number, std::stoi(c.text)) << c.offset;
    }
}

TEST(PageConstructionTest, AllFiveRegionsAreSetUpInDocumentOrder)
{
    PaginationDoc doc("<fo:layout-master-set>"
        + letterMaster("p", "",
            "<fo:region-body margin='1in'/><fo:region-before extent='1in' precedence='true'/>"
            "<fo:region-after extent='1in'/><fo:region-start extent='0.5in'/>"
            "<fo:region-end extent='0.5in'/>")
        + "</fo:layout-master-set>"
        + "<fo:page-sequence master-reference='p'>"
          "<fo:static-content flow-name='xsl-region-before'/>"
          "<fo:flow flow-name='xsl-region-body'/></fo:page-sequence>");
    auto pages = runToEnd(doc);
    EXPECT_TRUE(doc.takeCodes().empty());
    ASSERT_EQ(pages.size(), 1u);
    auto* reference = childOf<PageReferenceArea>(pages[0]);
    // Only region-before has static content, yet all five regions must have a finished viewport.
    int count = 0;
    for (Area* a = reference->getFirstChildArea(); a; a = a->getNextSiblingArea()) {
        EXPECT_NE(kw_cast<RegionViewportArea>(a), nullptr);
        EXPECT_TRUE(a->isFinished());
        ++count;
    }
    EXPECT_EQ(count, 5);
    // region-before takes precedence: it spans the whole width.
    auto* before = childOf<RegionViewportArea>(reference, 1);
    EXPECT_FLOAT_EQ(before->getIPDim().getValue(), 468);
    auto* after = childOf<RegionViewportArea>(reference, 2);
    // region-after has no precedence, so the start and end regions take the corners: 0.5in is
    // 36pt, and two of them make the 72 subtracted here.
    EXPECT_FLOAT_EQ(after->getIPDim().getValue(), 468 - 72);
}

TEST(PageConstructionTest, MasterWithoutBodyStopsFormattingWithItsError)
{
    // A missing region-body is an error that ends the run on the page that
    // lacks it; that page still stands in the tree.
    PaginationDoc doc("<fo:layout-master-set>"
        + letterMaster("cover", "", "<fo:region-before extent='1in'/>")
        + letterMaster("rest", "", "<fo:region-body/>")
        + "<fo:page-sequence-master master-name='m'>"
          "<fo:single-page-master-reference master-reference='cover'/>"
          "<fo:repeatable-page-master-reference master-reference='rest'/>"
          "</fo:page-sequence-master></fo:layout-master-set>"
        + sequence("m"));
    int32_t thrown = 0;
    auto pages = runToEnd(doc, &thrown);
    EXPECT_EQ(thrown, 0x2801);
    // The run ends on the cover page, so the repeatable master, which does have a body, is not
    // reached.
    ASSERT_EQ(pages.size(), 1u);
    // find without an index gives the first master in the document, which is cover.
    EXPECT_EQ(pages[0]->getFOPageMaster(), doc.find("simple-page-master"));
}

TEST(PageConstructionTest, MastersComingRoundWithoutTheFlowsRegionStopWithTheirName)
{
    // A and B have region-bodies of other names; C, after A, B, A, has the
    // flow's. When page 3 takes A again the masters came round without a
    // region for the flow: the error names A and ends the run there.
    PaginationDoc doc("<fo:layout-master-set>"
        + letterMaster("A", "", "<fo:region-body region-name='a-body'/>")
        + letterMaster("B", "", "<fo:region-body region-name='b-body'/>")
        + letterMaster("C", "", "<fo:region-body/>")
        + "<fo:page-sequence-master master-name='m'>"
          "<fo:single-page-master-reference master-reference='A'/>"
          "<fo:single-page-master-reference master-reference='B'/>"
          "<fo:single-page-master-reference master-reference='A'/>"
          "<fo:repeatable-page-master-reference master-reference='C'/>"
          "</fo:page-sequence-master></fo:layout-master-set>"
        + sequence("m", "", "<fo:block-container height='40pt'/>"));
    // The flow holds a block so that there is content looking for its region on each page. An
    // empty flow, as the other tests use, would leave nothing to place.
    int32_t thrown = 0;
    auto pages = runToEnd(doc, &thrown);
    EXPECT_EQ(thrown, 0x280B);
    // The third page is in the tree although the error was raised there, and C, which could have
    // taken the flow, is not used.
    ASSERT_EQ(pages.size(), 3u);
    // Masters in document order: A, B, C.
    const int masters[] = { 0, 1, 0 };
    for (size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ(pages[i]->getFOPageMaster(), doc.find("simple-page-master", masters[i])) << i;
}
