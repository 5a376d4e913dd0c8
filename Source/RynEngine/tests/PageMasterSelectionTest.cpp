/*
 * Checks how a page sequence picks the master for each page and how flow maps tie flows to
 * regions. The selection tests share one set of masters and vary only the master-reference; a
 * table then lists, page by page, the master, reports and flags expected. Selection depends on
 * state held in the context, namely the current page number and the count of pages made with the
 * present specifier, and the tests set both by hand because no pages are built. The flow-map tests
 * query a sequence and then read the links between regions and between flows.
 */
#include "PaginationTestSupport.h"

#include "FOTree/FORegionElements.h"
#include "FOTree/FOPageSequence.h"

#include <KwCommon/KwNameEnum.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace RynEngine;
using namespace KwCommonNS;

namespace {

std::string simpleMaster(const char* name)
{
    return std::string("<fo:simple-page-master master-name='") + name
        + "' page-width='100pt' page-height='100pt'><fo:region-body/></fo:simple-page-master>";
}

// An empty conditions string gives a reference without any condition, which the "twin" master uses
// to have two alternatives satisfied at once.
std::string cpmr(const char* ref, const char* conditions)
{
    return std::string("<fo:conditional-page-master-reference master-reference='") + ref + "' "
        + conditions + "/>";
}

std::string alternatives(const char* name, const std::string& refs)
{
    return std::string("<fo:page-sequence-master master-name='") + name
        + "'><fo:repeatable-page-master-alternatives>" + refs
        + "</fo:repeatable-page-master-alternatives></fo:page-sequence-master>";
}

// Every master the cases name.
std::string masterSet()
{
    std::string s = "<fo:layout-master-set>";
    // Each simple master is named by the letters the table expects back, so a step's result can be
    // compared as plain text.
    for (const char* n : { "A", "B", "F", "R", "L", "O", "E", "BL", "NB" })
        s += simpleMaster(n);
    // This master covers three pages: A for one, then B for at most two. The fourth page finds the
    // specifiers exhausted.
    s += "<fo:page-sequence-master master-name='srp'>"
         "<fo:single-page-master-reference master-reference='A'/>"
         "<fo:repeatable-page-master-reference master-reference='B' maximum-repeats='2'/>"
         "</fo:page-sequence-master>";
    // The same, starting over when its specifiers run out.
    s += "<fo:page-sequence-master master-name='srpr' kwr:restart-sequence='true'>"
         "<fo:single-page-master-reference master-reference='A'/>"
         "<fo:repeatable-page-master-reference master-reference='B' maximum-repeats='2'/>"
         "</fo:page-sequence-master>";
    // Without maximum-repeats, B has no upper limit and this sequence can't run out.
    s += "<fo:page-sequence-master master-name='nolimit'>"
         "<fo:single-page-master-reference master-reference='A'/>"
         "<fo:repeatable-page-master-reference master-reference='B'/>"
         "</fo:page-sequence-master>";
    // A limit of zero means A must be passed over at once, so the very first page already takes B.
    s += "<fo:page-sequence-master master-name='zero'>"
         "<fo:repeatable-page-master-reference master-reference='A' maximum-repeats='0'/>"
         "<fo:single-page-master-reference master-reference='B'/>"
         "</fo:page-sequence-master>";
    s += alternatives("firstrest", cpmr("F", "page-position='first'") + cpmr("R", "page-position='rest'"));
    s += alternatives("restonly", cpmr("R", "page-position='rest'"));
    s += alternatives("lastrest", cpmr("L", "page-position='last'") + cpmr("R", "page-position='rest'"));
    s += alternatives("only", cpmr("O", "page-position='only'") + cpmr("R", "page-position='rest'"));
    // With "last" as the only alternative, a page that isn't last satisfies nothing, which shows
    // whether the selection falls back to it.
    s += alternatives("lonelast", cpmr("L", "page-position='last'"));
    s += alternatives("oddeven", cpmr("O", "odd-or-even='odd'") + cpmr("E", "odd-or-even='even'"));
    s += alternatives(
        "blank", cpmr("BL", "blank-or-not-blank='blank'") + cpmr("NB", "blank-or-not-blank='not-blank'"));
    s += alternatives("twin", cpmr("A", "") + cpmr("B", ""));
    s += alternatives("nomatch", cpmr("F", "page-position='first'"));
    return s + "</fo:layout-master-set>";
}

// One call of selectPageMaster() and its expected outcome. The codes are those reported by this
// step alone, as the list is drained after each one. In the table, dependent is set only on steps
// that aren't last, where the choice may have to be made again once the page proves to be last.
// The chosen flag is set only where a "last" or "only" alternative was taken for a last page.
struct Step {
    int32_t page;
    bool blank;
    bool last;
    const char* expect; // master-name, or "" for none
    std::vector<int32_t> codes;
    bool dependent = false;
    bool chosen = false;
};

struct SelectionCase {
    const char* name;
    const char* reference;
    std::vector<Step> steps;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SelectionCase. Without it, failures would show the parameter as raw bytes.
void PrintTo(const SelectionCase& c, std::ostream* os)
{
    *os << c.name;
}

// Steps of a case run on one sequence and build on each other. In "single_then_repeatable", A
// takes page 1 and B pages 2 and 3; from page 4 on B is kept, with 0x2A0F reported for each
// further page. "restart" begins again with A on page 4 and reports nothing. "last_and_rest" asks
// twice for page 2, first as an ordinary page and then as the last, so R gives way to L. The
// negative pages in "odd_and_even" matter because -3 % 2 is -1 in C++, so a parity test against 1
// would miss them.
const SelectionCase kCases[] = {
    { "simple", "A", { { 1, false, false, "A", {} }, { 2, false, false, "A", {} }, { 3, false, true, "A", {} } } },
    { "single_then_repeatable", "srp",
        { { 1, false, false, "A", {} }, { 2, false, false, "B", {} }, { 3, false, false, "B", {} },
            { 4, false, false, "B", { 0x2A0F } }, { 5, false, false, "B", { 0x2A0F } } } },
    { "no_limit", "nolimit",
        { { 1, false, false, "A", {} }, { 2, false, false, "B", {} }, { 3, false, false, "B", {} },
            { 4, false, false, "B", {} }, { 5, false, false, "B", {} } } },
    { "maximum_repeats_zero", "zero",
        { { 1, false, false, "B", {} }, { 2, false, false, "B", { 0x2A0F } } } },
    { "restart", "srpr",
        { { 1, false, false, "A", {} }, { 2, false, false, "B", {} }, { 3, false, false, "B", {} },
            { 4, false, false, "A", {} }, { 5, false, false, "B", {} } } },
    { "first_and_rest", "firstrest",
        { { 1, false, false, "F", {} }, { 2, false, false, "R", {}, true }, { 3, false, true, "R", {} } } },
    { "rest_as_fallback_on_page_one", "restonly", { { 1, false, false, "R", {} } } },
    { "last_and_rest", "lastrest",
        { { 2, false, false, "R", {}, true, false }, { 2, false, true, "L", {}, false, true } } },
    { "only", "only",
        { { 1, false, true, "O", {}, false, true }, { 1, false, false, "R", {}, true, false } } },
    { "lone_last_as_fallback", "lonelast", { { 2, false, false, "L", {}, true, false } } },
    { "odd_and_even", "oddeven",
        { { -3, false, false, "O", {} }, { 2, false, false, "E", {} }, { 7, false, false, "O", {} },
            { -2, false, false, "E", {} } } },
    { "blank_and_not_blank", "blank",
        { { 1, true, false, "BL", {} }, { 2, false, false, "NB", {} } } },
    { "equal_alternatives", "twin", { { 1, false, false, "A", { 0x2A17 } } } },
    { "no_match", "nomatch", { { 2, false, false, "", { 0x2A0D } } } },
};

class MasterSelection : public ::testing::TestWithParam<SelectionCase> { };

std::string masterName(const FObject* master)
{
    // No master gives an empty string, matching the "" that a step uses for none.
    if (!master)
        return std::string();
    std::string s;
    master->getComputedProperty(FPName(KN_master_name)).getStringValue().toUTF8String(s);
    return s;
}

TEST_P(MasterSelection, ChoosesPerPage)
{
    const SelectionCase& c = GetParam();
    PaginationDoc doc(masterSet() + "<fo:page-sequence master-reference='" + c.reference
        + "'><fo:flow flow-name='xsl-region-body'/></fo:page-sequence>");
    ASSERT_TRUE(doc.takeCodes().empty());
    auto* sequence = doc.find<FOPageSequence>("page-sequence");
    ASSERT_NE(sequence, nullptr);
    // The sequence must be formatted before a master can be asked for. The drain after it makes
    // sure the first step starts with no reports left over.
    sequence->format();
    ASSERT_TRUE(doc.takeCodes().empty());
    // The table treats page 1 as the first page of the sequence; with another starting number its
    // "first" and "rest" rows would no longer hold.
    ASSERT_EQ(doc.ctx->getFirstPageNumber(), 1);
    for (const Step& step : c.steps) {
        SCOPED_TRACE(step.page);
        doc.ctx->setCurrentPageNumber(step.page);
        FObject* master = sequence->selectPageMaster(step.blank, step.last);
        EXPECT_EQ(masterName(master), step.expect);
        EXPECT_EQ(doc.takeCodes(), step.codes);
        EXPECT_EQ(sequence->isLastPageDependent(), step.dependent);
        EXPECT_EQ(sequence->isLastPageChosen(), step.chosen);
        // Exhaustion has to go together with 0x2A0F and with no other report: the ambiguous and
        // the unmatched cases also carry a code, but must leave this flag false. It must also
        // describe the current call only.
        EXPECT_EQ(sequence->areSpecifiersExhausted(), step.codes == std::vector<int32_t>({ 0x2A0F }));
        EXPECT_EQ(sequence->isBlankPage(), step.blank);
        // When nothing matched, the context's current master is left unchecked.
        if (master) {
            EXPECT_EQ(doc.ctx->getCurrentPageMaster(), master);
        }
        // Page construction counts the page made with the specifier.
        doc.ctx->setSpecifierPageCount(doc.ctx->getSpecifierPageCount() + 1);
    }
}

// The case name becomes part of the test name, so entries in the table need unique names made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, MasterSelection, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

} // namespace

TEST(MasterSelectionMessages, CarryTheMasterNames)
{
    PaginationDoc doc(masterSet() + "<fo:page-sequence master-reference='twin'>"
        "<fo:flow flow-name='xsl-region-body'/></fo:page-sequence>");
    auto* sequence = doc.find<FOPageSequence>("page-sequence");
    sequence->format();
    doc.takeCodes();
    sequence->selectPageMaster(false, false);
    EXPECT_EQ(doc.takeMessages(),
        std::vector<std::string>({ "Ambiguous conditional-page-master-references are found in "
                                   "fo:page-sequence-master master-name=\"twin\", "
                                   "master-reference=\"A\" and \"B\"." }));
    // Ambiguity is reported but doesn't stop the selection: a conditional reference is still
    // recorded in the context.
    EXPECT_NE(doc.ctx->getCurrentConditionalReference(), nullptr);

    PaginationDoc none(masterSet() + "<fo:page-sequence master-reference='nomatch'>"
        "<fo:flow flow-name='xsl-region-body'/></fo:page-sequence>");
    auto* other = none.find<FOPageSequence>("page-sequence");
    other->format();
    // Page 2 can't satisfy page-position "first", the only alternative of this master, so no
    // master is returned.
    none.ctx->setCurrentPageNumber(2);
    EXPECT_EQ(other->selectPageMaster(false, false), nullptr);
    EXPECT_EQ(none.takeMessages(),
        std::vector<std::string>({ "Satisfied conditional-page-master-reference is not found in "
                                   "fo:page-sequence-master master-name=\"nomatch\"." }));

    PaginationDoc zero(masterSet() + "<fo:page-sequence master-reference='zero'>"
        "<fo:flow flow-name='xsl-region-body'/></fo:page-sequence>");
    auto* third = zero.find<FOPageSequence>("page-sequence");
    third->format();
    third->selectPageMaster(false, false);
    // Stands in for building a page with B, whose single use is then spent. The first call had a
    // count of zero and the second has one, so only the second reports, and the list below holds
    // one message.
    zero.ctx->setSpecifierPageCount(1);
    third->selectPageMaster(false, false);
    EXPECT_EQ(zero.takeMessages(),
        std::vector<std::string>({ "Sub-sequence-specifiers in fo:page-sequence-master "
                                   "master-name=\"zero\" are exhausted." }));
}

namespace {

// A master with three regions that one flow assignment targets in order.
std::string flowMapDocument(const char* sources)
{
    // The sources are left to the caller, which decides whether the assignment names flows of one
    // kind or mixes the static-content "side" with the flow "main".
    return std::string("<fo:layout-master-set>"
                       "<fo:simple-page-master master-name='M'>"
                       "<fo:region-body region-name='one'/><fo:region-before region-name='two'/>"
                       "<fo:region-after region-name='three'/></fo:simple-page-master>"
                       "<fo:flow-map flow-map-name='fm'><fo:flow-assignment><fo:flow-source-list>")
        + sources
        + "</fo:flow-source-list><fo:flow-target-list>"
          "<fo:region-name-specifier region-name-reference='one'/>"
          "<fo:region-name-specifier region-name-reference='two'/>"
          "<fo:region-name-specifier region-name-reference='three'/>"
          "</fo:flow-target-list></fo:flow-assignment></fo:flow-map></fo:layout-master-set>"
          "<fo:page-sequence master-reference='M' flow-map-reference='fm'>"
          "<fo:static-content flow-name='side'/><fo:flow flow-name='main'/>"
          "<fo:flow flow-name='more'/></fo:page-sequence>";
}

} // namespace

TEST(FlowMapping, RegionChainRunsInTargetOrder)
{
    PaginationDoc doc(flowMapDocument("<fo:flow-name-specifier flow-name-reference='main'/>"
                                      "<fo:flow-name-specifier flow-name-reference='more'/>"));
    ASSERT_TRUE(doc.takeCodes().empty());
    auto* sequence = doc.find<FOPageSequence>("page-sequence");
    sequence->format();
    ASSERT_TRUE(doc.takeCodes().empty());
    auto* one = doc.find<RegionFO>("region-body");
    auto* two = doc.find<RegionFO>("region-before");
    auto* three = doc.find<RegionFO>("region-after");
    // The second region continues the flow of the first.
    EXPECT_EQ(sequence->findFlowForRegion(two), nullptr);
    // Only the second region has been asked about so far, so the whole chain must already stand
    // without a query for its first region.
    EXPECT_EQ(one->getNextRegion(), two);
    EXPECT_EQ(two->getNextRegion(), three);
    EXPECT_EQ(three->getPreviousRegion(), two);
    EXPECT_EQ(one->getPreviousRegion(), nullptr);
    auto* main = doc.find<FlowFO>("flow", 0);
    auto* more = doc.find<FlowFO>("flow", 1);
    EXPECT_EQ(sequence->findFlowForRegion(one), main);
    // Only the first source is returned for the region; the second is reached from it through the
    // flow chain, just as the later regions are reached from the first.
    EXPECT_EQ(main->getNextFlow(), more);
    EXPECT_EQ(more->getPreviousFlow(), main);
    // Asked again (the next page), the chains stay as they are.
    EXPECT_EQ(sequence->findFlowForRegion(one), main);
    // Repeating the query must not append the flows again. A link from "more" back to "main" would
    // turn the chain into a loop.
    EXPECT_EQ(more->getNextFlow(), nullptr);
}

TEST(FlowMapping, MixedSourceListReportsAndStillLinks)
{
    PaginationDoc doc(flowMapDocument("<fo:flow-name-specifier flow-name-reference='side'/>"
                                      "<fo:flow-name-specifier flow-name-reference='main'/>"));
    auto* sequence = doc.find<FOPageSequence>("page-sequence");
    sequence->format();
    // Reports from formatting are dropped here without being checked, since this test is about the
    // error thrown by the query below.
    doc.takeCodes();
    auto* one = doc.find<RegionFO>("region-body");
    try {
        sequence->findFlowForRegion(one);
        // Reached only if the query returns normally, which would otherwise let the test pass
        // without checking the error.
        ADD_FAILURE() << "no error";
    } catch (const KwError& e) {
        EXPECT_EQ(e.getErrorCode(), 0x2807);
        std::string text;
        e.getRawMessage().toUTF8String(text);
        EXPECT_EQ(text, "Incorrect flow-map (mixture of fo:static-content and fo:flow): "
                        "flow-map-name=\"fm\".");
    }
    // The links survive the throw: the static-content still leads on to the flow, so a caller that
    // catches the error finds the chain in place.
    EXPECT_EQ(doc.find<FlowFO>("static-content")->getNextFlow(), doc.find<FlowFO>("flow", 0));
}

TEST(FlowMapping, FlowsByNameAndMasterQueries)
{
    PaginationDoc doc("<fo:layout-master-set>"
                      "<fo:simple-page-master master-name='M'><fo:region-body/>"
                      "<fo:region-before/></fo:simple-page-master>"
                      "<fo:page-sequence-master master-name='P'>"
                      "<fo:repeatable-page-master-reference master-reference='M'/>"
                      "</fo:page-sequence-master></fo:layout-master-set>"
                      "<fo:page-sequence master-reference='P'>"
                      "<fo:flow flow-name='xsl-region-body'/>"
                      "<fo:static-content flow-name='xsl-region-before'/></fo:page-sequence>");
    // The sequence isn't formatted in this test, so the lookups below have to work from the loaded
    // tree alone.
    auto* sequence = doc.find<FOPageSequence>("page-sequence");
    FObject* m = doc.find("simple-page-master");
    FObject* p = doc.find("page-sequence-master");
    // A side-region name is searched only up to the first flow of another
    // name.
    EXPECT_EQ(sequence->findFlowByName(KwName(KN_xsl_region_before)), nullptr);
    // The flow comes before the static-content in this document, so the body name matches at once,
    // while the search for the side region above stops at that flow.
    EXPECT_EQ(sequence->findFlowByName(KwName(KN_xsl_region_body)), doc.find<FlowFO>("flow"));
    EXPECT_EQ(FOPageSequence::findRegionByName(m, KwName(KN_xsl_region_before)),
        doc.find<RegionFO>("region-before"));
    // The regions carry no region-name, so they're matched by the default names of their kinds.
    EXPECT_TRUE(FOPageSequence::masterHasRegionNamed(KwName(KN_xsl_region_body), m));
    EXPECT_FALSE(FOPageSequence::masterHasRegionNamed(KwName(KN_xsl_region_end), m));
    // P holds no regions itself; the answer has to come through its reference to M. The start
    // region fails by the same route, because M doesn't define one.
    EXPECT_TRUE(sequence->isFlowNameAssignable(KwName(KN_xsl_region_body), p));
    EXPECT_FALSE(sequence->isFlowNameAssignable(KwName(KN_xsl_region_start), p));
    // An empty name or a null master must give a plain false, so callers may pass on a failed
    // lookup without testing it first.
    EXPECT_FALSE(sequence->isFlowNameAssignable(KwName(), m));
    EXPECT_FALSE(sequence->isFlowNameAssignable(KwName(KN_xsl_region_body), nullptr));
}
