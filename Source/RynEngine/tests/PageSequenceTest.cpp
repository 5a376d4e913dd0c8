/*
 * Runs the format step of a page sequence directly on small FO documents, with no pages pulled,
 * and checks what it leaves behind. A test usually joins the shared masters to a sequence, loads
 * them as a PaginationDoc, finds the sequence and calls format(), then reads the sequence's page
 * indexes and properties and the state in doc.ctx. Problems show up in two ways: as a thrown
 * KwError, which ends the step, or as codes that takeCodes() returns. The child order check stands
 * apart, as it needs elements but no formatting.
 */
#include "PaginationTestSupport.h"

#include "FOTree/FOPlaceholders.h"
#include "FOTree/FORegionElements.h"
#include "FOTree/FOTitle.h"
#include "FOTree/FOPageSequence.h"

#include <KwCommon/KwNameEnum.h>

#include <gtest/gtest.h>

#include <string>

using namespace RynEngine;
using namespace KwCommonNS;

namespace {

// The only master is 'm', with just a body and a before region, so a sequence can miss on purpose:
// 'nope' matches no master and the flow name 'orphan' matches no region.
const char* kMasters = "<fo:layout-master-set><fo:simple-page-master master-name='m'>"
                       "<fo:region-body/><fo:region-before/></fo:simple-page-master>"
                       "</fo:layout-master-set>";

// Counts the format steps the loop gives it.
template <class Base> class Counting : public Base {
public:
    explicit Counting(KwDocument* doc)
        : Base(doc)
    {
    }
    void format() override
    {
        // Counted ahead of the base call, so a step that throws would still be counted.
        ++formats;
        Base::format();
    }
    int formats = 0;
};

} // namespace

TEST(PageSequenceFormat, ErrorsStopWhereTheyArise)
{
    struct Case {
        const char* sequence;
        int32_t code;
        const char* text;
        bool started; // the numbering of the sequence began
    };
    // The cases run from lookups that fail before the numbering starts (master, flow map) to
    // faults found after it (no flow, a flow without a region).
    const Case cases[] = {
        { "<fo:page-sequence master-reference='nope'><fo:flow flow-name='xsl-region-body'/>"
          "</fo:page-sequence>",
            0x2803, "Page-master with master-name=\"nope\" is not found.", false },
        { "<fo:page-sequence master-reference='m' flow-map-reference='fm'>"
          "<fo:flow flow-name='xsl-region-body'/></fo:page-sequence>",
            0x2806, "fo:flow-map with flow-map-name=\"fm\" is not found.", false },
        { "<fo:page-sequence master-reference='m'>"
          "<fo:static-content flow-name='xsl-region-before'/></fo:page-sequence>",
            0x2801, "fo:flow is not given.", true },
        { "<fo:page-sequence master-reference='m'><fo:flow flow-name='orphan'/></fo:page-sequence>",
            0x2805, "Unassigned flow: flow-name=\"orphan\".", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh document for each case, since a failed format() may leave the context pointing
        // at its sequence, as the last two cases do.
        PaginationDoc doc(std::string(kMasters) + c.sequence);
        // Loading reports nothing for these documents; the fault comes out only when format()
        // runs.
        ASSERT_TRUE(doc.takeCodes().empty());
        auto* sequence = doc.find<FOPageSequence>("page-sequence");
        ASSERT_NE(sequence, nullptr);
        try {
            sequence->format();
            ADD_FAILURE() << "no error";
        } catch (const KwError& e) {
            EXPECT_EQ(e.getErrorCode(), c.code);
            std::string text;
            e.getRawMessage().toUTF8String(text);
            EXPECT_EQ(text, c.text);
        }
        // A first page index of 0 means the numbering never began. For 'nope' it stays 0 and the
        // context does not name the sequence; for a missing flow it is already 1 and the context
        // does, though no page exists in either case.
        EXPECT_EQ(sequence->getFirstPageIndex(), c.started ? 1 : 0);
        EXPECT_EQ(doc.ctx->getPageSequence() == sequence, c.started);
        EXPECT_EQ(doc.ctx->getCurrentPage(), nullptr);
    }
}

TEST(PageSequenceFormat, ChildrenBeforeTheFlowGetOneStepEach)
{
    PaginationDoc doc(std::string(kMasters)
        + "<fo:page-sequence master-reference='m'><fo:flow flow-name='xsl-region-body'/>"
          "</fo:page-sequence>");
    auto* sequence = doc.find<FOPageSequence>("page-sequence");
    auto* flow = doc.find<FlowFO>("flow");
    KwDocument* tree = doc.tree();
    // The counting children are built in code, because loading the document would create the plain
    // classes, which count nothing.
    KwPtr<Counting<FOTitle>> title(new (tree) Counting<FOTitle>(tree));
    KwPtr<Counting<FOFolioPrefix>> prefix(new (tree) Counting<FOFolioPrefix>(tree));
    KwPtr<Counting<FOStaticContent>> before(new (tree) Counting<FOStaticContent>(tree));
    KwPtr<Counting<FOStaticContent>> after(new (tree) Counting<FOStaticContent>(tree));
    // Only this static content gets a flow name; the other goes without one and must still get its
    // single step, with no code reported.
    before->setAttribute(KwName(KN_flow_name), KwValue(KwName(KN_xsl_region_before)));
    // Each child goes in directly ahead of the flow, so they end up in the order of this list.
    for (FObject* child : std::initializer_list<FObject*> { title.get(), prefix.get(), before.get(), after.get() })
        sequence->insertBefore(child, flow);
    sequence->format();
    EXPECT_TRUE(doc.takeCodes().empty());
    EXPECT_EQ(title->formats, 1);
    EXPECT_EQ(prefix->formats, 1);
    EXPECT_EQ(before->formats, 1);
    EXPECT_EQ(after->formats, 1);
    EXPECT_EQ(before->getFlowName(), KwName(KN_xsl_region_before));
    // The flow itself is not entered: no page could be made, so the loop
    // goes on at the end of the sequence.
    EXPECT_TRUE(flow->getFlowName().isEmpty());
    EXPECT_EQ(doc.ctx->getCurrentFlow(), nullptr);
    bool post = false;
    // The loop comes back to the sequence itself with post set, which is the visit after its
    // children, not a second start.
    EXPECT_EQ(doc.ctx->peekNextFONode(&post), sequence);
    EXPECT_TRUE(post);
    EXPECT_EQ(sequence->getStartPageNumber(), 1);
    EXPECT_EQ(sequence->getFirstPageIndex(), 1);
}

TEST(PageSequenceFormat, FolioElementsAndPrefixValue)
{
    PaginationDoc doc(std::string(kMasters)
        + "<fo:page-sequence master-reference='m'><fo:title>T</fo:title>"
          "<fo:folio-prefix>p-</fo:folio-prefix><fo:folio-suffix>-s</fo:folio-suffix>"
          "<fo:flow flow-name='xsl-region-body'/></fo:page-sequence>");
    ASSERT_TRUE(doc.takeCodes().empty());
    auto* sequence = doc.find<FOPageSequence>("page-sequence");
    // Both elements are found from the tree alone, before format() has run.
    EXPECT_EQ(sequence->findFolioPrefix(), doc.find("folio-prefix"));
    EXPECT_EQ(sequence->findFolioSuffix(), doc.find("folio-suffix"));
    sequence->format();
    std::string prefix;
    // The text inside fo:folio-prefix reaches layout as a computed property of the sequence, so it
    // is read here after format().
    sequence->getComputedProperty(FPName(KN_kwr_page_label_prefix)).getStringValue().toUTF8String(prefix);
    EXPECT_EQ(prefix, "p-");

    // A folio element after the flow is not found.
    PaginationDoc late(std::string(kMasters)
        + "<fo:page-sequence master-reference='m'><fo:static-content flow-name='xsl-region-before'/>"
          "<fo:flow flow-name='xsl-region-body'/></fo:page-sequence>");
    EXPECT_EQ(late.find<FOPageSequence>("page-sequence")->findFolioPrefix(), nullptr);
}

TEST(PageSequenceFormat, ChildOrderTable)
{
    // The document only serves to create elements. They are never put into its tree, as the check
    // looks at nothing but the child and the sibling before it.
    PaginationDoc doc(kMasters);
    KwDocument* tree = doc.tree();
    auto make = [&](const char* name) -> KwPtr<KwElement> {
        // This element lives in the extension namespace, so it cannot go through the fo: path
        // below.
        if (std::string(name) == "document-info")
            return tree->createElementNS(KwName(KN_ns_extension), KwName("kwr:document-info"),
                KwName(KN_kwr_document_info));
        return tree->createElementNS(KwName(KN_ns_xslfo),
            KwName(UnicodeString::fromUTF8(std::string("fo:") + name)),
            KwName(UnicodeString::fromUTF8(name)));
    };
    struct Row {
        const char* child;
        const char* previous; // "" for the first child
        bool allowed;
    };
    // Static content and flows may repeat, but a title may not. Order counts too: static content
    // may follow a folio suffix, while a suffix after static content is refused.
    const Row rows[] = {
        { "title", "", true }, { "title", "document-info", true }, { "title", "title", false },
        { "document-info", "", true }, { "document-info", "folio-prefix", false },
        { "folio-prefix", "title", true }, { "folio-prefix", "folio-suffix", false },
        { "folio-suffix", "folio-prefix", true }, { "folio-suffix", "static-content", false },
        { "static-content", "static-content", true }, { "static-content", "folio-suffix", true },
        { "static-content", "flow", false }, { "flow", "flow", true }, { "flow", "", true },
        { "flow", "static-content", true }, { "block", "", false }, { "block", "flow", false },
    };
    for (const Row& r : rows) {
        KwPtr<KwElement> child = make(r.child);
        // An empty name becomes a null previous sibling, which is how the check is told that the
        // child comes first.
        KwPtr<KwElement> previous = *r.previous ? make(r.previous) : KwPtr<KwElement>();
        EXPECT_EQ(FOPageSequence::isChildAllowedAfter(child.get(), previous.get()), r.allowed)
            << r.child << " after " << r.previous;
    }
}

TEST(PageSequenceFinish, NoPageLeavesTheSequenceAlone)
{
    PaginationDoc doc(std::string(kMasters)
        + "<fo:page-sequence master-reference='m'><fo:flow flow-name='xsl-region-body'/>"
          "</fo:page-sequence>");
    auto* sequence = doc.find<FOPageSequence>("page-sequence");
    sequence->format();
    // Called straight after format() although no page was made; the last page index must then stay
    // 0 and no code may be reported.
    sequence->finishFormat();
    EXPECT_TRUE(doc.takeCodes().empty());
    EXPECT_EQ(sequence->getLastPageIndex(), 0);
    // Without a last page there is nothing to re-make.
    EXPECT_TRUE(sequence->remakeLastPage());
}

// The page-sequence extension properties load from a document and read as
// properties, with their initial values where they are not given.
TEST(PageSequenceFormat, ExtensionPropertiesFromTheDocument)
{
    PaginationDoc doc(
        "<fo:layout-master-set><fo:simple-page-master master-name='m'>"
        "<fo:region-body kwr:footnote-placement='start-column'/><fo:region-before/>"
        "</fo:simple-page-master><fo:page-sequence-master master-name='s' kwr:restart-sequence='true'>"
        "<fo:single-page-master-reference master-reference='m'/></fo:page-sequence-master>"
        "</fo:layout-master-set>"
        "<fo:page-sequence master-reference='s' kwr:page-range='true'>"
        "<fo:flow flow-name='xsl-region-body'/></fo:page-sequence>"
        "<fo:page-sequence master-reference='m'><fo:flow flow-name='xsl-region-body'/></fo:page-sequence>");
    ASSERT_TRUE(doc.takeCodes().empty());
    EXPECT_TRUE(isPageRangeSet(doc.find("page-sequence")));
    // The index counts from zero, so 1 picks the second sequence, which leaves the property out.
    EXPECT_FALSE(isPageRangeSet(doc.find("page-sequence", 1)));
    EXPECT_TRUE(isSpecifierRestartSet(doc.find("page-sequence-master")));
    EXPECT_FALSE(isSpecifierRestartSet(doc.find("simple-page-master")));
    auto placement = [](const FObject* region) {
        std::string s;
        region->getComputedProperty(FPName(KN_kwr_footnote_placement)).getStringValue().toUTF8String(s);
        return s;
    };
    EXPECT_EQ(placement(doc.find("region-body")), "start-column");
    // This region gives no placement, so the initial value is read.
    EXPECT_EQ(placement(doc.find("region-before")), "page");

    // A placement outside its keywords is refused.
    PaginationDoc bad(std::string("<fo:layout-master-set><fo:simple-page-master master-name='m'>"
                                  "<fo:region-body kwr:footnote-placement='sideways'/>"
                                  "</fo:simple-page-master></fo:layout-master-set>")
        + "<fo:page-sequence master-reference='m'><fo:flow flow-name='xsl-region-body'/></fo:page-sequence>");
    FObject* region = bad.find("region-body");
    // The bad keyword is reported as a code and not thrown, and the property then reads 'page',
    // the same as if it had not been given.
    region->refineProperties();
    EXPECT_FALSE(bad.takeCodes().empty());
    EXPECT_EQ(placement(region), "page");
}

// A sequence starts without the title and document information of the one
// before it.
TEST(PageSequenceFormat, StartClearsTitleAndDocumentInfo)
{
    PaginationDoc doc(std::string(kMasters)
        + "<fo:page-sequence master-reference='m'><fo:flow flow-name='xsl-region-body'/></fo:page-sequence>");
    KwValue info = KwValue::makeCompound();
    info.setNamedItem(KwName(KN_title), KwValue(UnicodeString(u"earlier"), KW_UNIT_TEXT));
    doc.ctx->setCurrentTitle(UnicodeString(u"earlier"));
    doc.ctx->setSequenceDocumentInfo(info);
    // The copy is taken before format() and shows that both values really were set; otherwise the
    // checks for empty values at the end could pass without anything having been cleared.
    KwPtr<FContext> saved = doc.ctx->clone();
    EXPECT_EQ(saved->getCurrentTitle(), UnicodeString(u"earlier"));
    EXPECT_FALSE(saved->getSequenceDocumentInfo().isNull());

    doc.find<FOPageSequence>("page-sequence")->format();
    EXPECT_TRUE(doc.ctx->getCurrentTitle().isEmpty());
    EXPECT_TRUE(doc.ctx->getSequenceDocumentInfo().isNull());
}
