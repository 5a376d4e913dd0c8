/*
 * Loads small layout-master-set documents and checks what the layout elements make of them:
 * repeated names, refused children, lookups by name, and the names that regions and flows take on.
 * Elements are fetched from the loaded tree by local name, with an index where several share it,
 * and then formatted or queried directly, without running a whole pagination. Problems surface in
 * two ways: as collected reports, drained with takeCodes(), or, for flow-map duplicates, as a
 * thrown KwError that ends that element's format().
 */
#include "PaginationTestSupport.h"

#include "FOTree/FORegionElements.h"

#include <KwCommon/KwNameEnum.h>

#include <gtest/gtest.h>

#include <algorithm>

using namespace RynEngine;
using namespace KwCommonNS;

namespace {


} // namespace

TEST(PageLayoutElements, DuplicateMasterNameReportsOnceAndTheFirstWins)
{
    PaginationDoc doc("<fo:layout-master-set>"
                      "<fo:simple-page-master master-name='m' page-width='100pt'>"
                      "<fo:region-body/></fo:simple-page-master>"
                      "<fo:simple-page-master master-name='m' page-width='200pt'>"
                      "<fo:region-body/></fo:simple-page-master>"
                      "</fo:layout-master-set>");
    // Loading must report nothing, so the code collected below can only come from format().
    ASSERT_TRUE(doc.takeCodes().empty());
    auto* set = doc.find<FOLayoutMasterSet>("layout-master-set");
    ASSERT_NE(set, nullptr);
    set->format();
    const std::vector<int32_t> codes = doc.takeCodes();
    // The two masters sharing a name give one entry between them; a report for each of them would
    // lengthen the vector and fail here.
    EXPECT_EQ(codes, std::vector<int32_t>({ 0x2A18 }));
    FObject* first = doc.find("simple-page-master", 0);
    const KwName m = first->getComputedProperty(FPName(KN_master_name)).getNameValue();
    // Both masters answer to "m", so only the pointer comparison with index 0 shows that the 100pt
    // master was kept and the 200pt one passed over.
    EXPECT_EQ(set->getMaster(m), first);
    EXPECT_EQ(set->getMaster(KwName("other")), nullptr);
}

TEST(PageLayoutElements, FlowMapDuplicatesReportOncePerEarlierSpecifier)
{
    // "a" is named three times among the sources: the second specifier
    // reports once, the third twice. Region "r" is named twice among the
    // targets.
    PaginationDoc doc("<fo:layout-master-set>"
                      "<fo:flow-map flow-map-name='fm'>"
                      "<fo:flow-assignment>"
                      "<fo:flow-source-list><fo:flow-name-specifier flow-name-reference='a'/>"
                      "<fo:flow-name-specifier flow-name-reference='b'/></fo:flow-source-list>"
                      "<fo:flow-target-list><fo:region-name-specifier region-name-reference='r'/>"
                      "</fo:flow-target-list></fo:flow-assignment>"
                      "<fo:flow-assignment>"
                      "<fo:flow-source-list><fo:flow-name-specifier flow-name-reference='a'/>"
                      "<fo:flow-name-specifier flow-name-reference='a'/></fo:flow-source-list>"
                      "<fo:flow-target-list><fo:region-name-specifier region-name-reference='r'/>"
                      "</fo:flow-target-list></fo:flow-assignment>"
                      "</fo:flow-map></fo:layout-master-set>");
    ASSERT_TRUE(doc.takeCodes().empty());
    // Flow-map errors stop formatting: each duplicate throws its first
    // report.
    auto formatCode = [](FObject* spec) -> int32_t {
        try {
            spec->format();
        } catch (const KwError& e) {
            return e.getErrorCode();
        }
        // Zero stands for a specifier that formatted without throwing, which keeps one entry per
        // specifier and the lists below in document order.
        return 0;
    };
    std::vector<int32_t> flows, regions;
    // find() gives null past the last match, which ends the loop, so the length of the list also
    // checks how many specifiers were loaded.
    for (int i = 0; auto* spec = doc.find("flow-name-specifier", i); ++i)
        flows.push_back(formatCode(spec));
    for (int i = 0; auto* spec = doc.find("region-name-specifier", i); ++i)
        regions.push_back(formatCode(spec));
    // The sources read a, b, a, a across both assignments. The first two pass, the third meets one
    // earlier "a" and the fourth two, yet the fourth also gives a single code because its first
    // throw ends format().
    EXPECT_EQ(flows, std::vector<int32_t>({ 0, 0, 0x2808, 0x2808 }));
    EXPECT_EQ(regions, std::vector<int32_t>({ 0, 0x2809 }));
    // Formatting the same duplicate a second time has to throw again, so the check may not depend
    // on whether the specifier has already been reported.
    try {
        doc.find("region-name-specifier", 1)->format();
        ADD_FAILURE() << "no error";
    } catch (const KwError& e) {
        std::string text;
        e.getRawMessage().toUTF8String(text);
        EXPECT_EQ(text,
            "Incorrect flow-map (same region-name): flow-map-name=\"fm\", region-name=\"r\".");
    }
}

TEST(PageLayoutElements, ContentModelsRefuseWhatTheyDoNotAdmit)
{
    struct Case {
        const char* markup;
        const char* parent;
        int children; // FO children kept
    };
    const Case cases[] = {
        // A target list before the source list is refused.
        { "<fo:flow-map flow-map-name='x'><fo:flow-assignment>"
          "<fo:flow-target-list/><fo:flow-source-list/></fo:flow-assignment></fo:flow-map>",
            "flow-assignment", 1 },
        // Two source lists: the second is refused.
        { "<fo:flow-map flow-map-name='x'><fo:flow-assignment>"
          "<fo:flow-source-list/><fo:flow-source-list/></fo:flow-assignment></fo:flow-map>",
            "flow-assignment", 1 },
        { "<fo:flow-map flow-map-name='x'><fo:flow-assignment>"
          "<fo:flow-source-list/><fo:flow-target-list/></fo:flow-assignment></fo:flow-map>",
            "flow-assignment", 2 },
        // The region-body takes the footnote region only.
        { "<fo:simple-page-master master-name='m'><fo:region-body>"
          "<kwr:footnote-region/><fo:block/></fo:region-body></fo:simple-page-master>",
            "region-body", 1 },
        { "<fo:simple-page-master master-name='m'><fo:region-body/><fo:region-before>"
          "<kwr:footnote-region/></fo:region-before></fo:simple-page-master>",
            "region-before", 0 },
    };
    for (const Case& c : cases) {
        // A fresh document for each case keeps the reports of one case out of the next.
        PaginationDoc doc(std::string("<fo:layout-master-set>") + c.markup + "</fo:layout-master-set>");
        FObject* parent = doc.find(c.parent);
        ASSERT_NE(parent, nullptr) << c.markup;
        int kept = 0;
        // Elements in the kwr namespace count as FO children too: the region-body case expects 1,
        // which is its footnote region with the block refused.
        for (KwNode* n = parent->getFirstChild(); n; n = n->getNextSibling())
            kept += n->isFO() ? 1 : 0;
        EXPECT_EQ(kept, c.children) << c.markup;
        // The right side is true only for a case that keeps its expected two children, here the
        // source list followed by the target list. Every other case must have left at least one
        // report. A new case that is valid with some other number of children would fail here
        // unless this condition changes with it.
        EXPECT_EQ(doc.takeCodes().empty(), kept == c.children && c.children == 2) << c.markup;
    }
}

TEST(PageLayoutElements, FindFlowMapNeedsANameAndTakesTheFirst)
{
    PaginationDoc doc("<fo:layout-master-set>"
                      "<fo:flow-map><fo:flow-assignment><fo:flow-source-list/>"
                      "<fo:flow-target-list/></fo:flow-assignment></fo:flow-map>"
                      "<fo:flow-map flow-map-name='a'/><fo:flow-map flow-map-name='a'/>"
                      "</fo:layout-master-set>");
    auto* set = doc.find<FOLayoutMasterSet>("layout-master-set");
    // The first flow-map carries no name, yet an empty name must not find it; otherwise a missing
    // reference would pick up an unnamed map.
    EXPECT_EQ(set->findFlowMap(KwName()), nullptr);
    // Index 1 is the first map named "a", since the unnamed one takes index 0. Index 2 repeats the
    // name, so the pointer comparison below proves that the earlier map wins.
    const KwName a = doc.find("flow-map", 1)->getComputedProperty(FPName(KN_flow_map_name)).getNameValue();
    EXPECT_EQ(set->findFlowMap(a), doc.find("flow-map", 1));
    EXPECT_EQ(set->findFlowMap(KwName("b")), nullptr);
}

TEST(PageLayoutElements, RegionsAndFlowsCaptureTheirNames)
{
    PaginationDoc doc("<fo:layout-master-set><fo:simple-page-master master-name='m'>"
                      "<fo:region-body region-name='body'/><fo:region-after/>"
                      "</fo:simple-page-master></fo:layout-master-set>"
                      "<fo:page-sequence master-reference='m'>"
                      "<fo:static-content flow-name='xsl-region-after'/>"
                      "<fo:flow flow-name='body'/></fo:page-sequence>");
    auto* body = doc.find<RegionFO>("region-body");
    auto* after = doc.find<RegionFO>("region-after");
    auto* flow = doc.find<FlowFO>("flow");
    auto* stat = doc.find<FlowFO>("static-content");
    ASSERT_TRUE(body && after && flow && stat);
    // The names are read from the elements only after format(), so these four calls have to come
    // before the getters.
    body->format();
    after->format();
    flow->format();
    stat->format();
    EXPECT_EQ(body->getRegionName().toString(), UnicodeString(u"body"));
    // This region has no region-name attribute and falls back to the default name of its kind,
    // which is what the static-content refers to.
    EXPECT_EQ(after->getRegionName(), KwName(KN_xsl_region_after));
    // The region-body was renamed to "body", so the flow reaches it through that name and not
    // through xsl-region-body.
    EXPECT_EQ(flow->getFlowName(), body->getRegionName());
    EXPECT_EQ(stat->getFlowName(), KwName(KN_xsl_region_after));
    EXPECT_TRUE(body->isReferenceAreaGenerator());
    EXPECT_TRUE(body->isA(RegionFO::getStaticTypeID()));
    EXPECT_TRUE(stat->isA(FlowFO::getStaticTypeID()));
    // A static-content is handled through FlowFO and passes its type check, while the type name
    // still tells it apart from a plain flow.
    EXPECT_STREQ(stat->getTypeName(), "FOStaticContent");
}
