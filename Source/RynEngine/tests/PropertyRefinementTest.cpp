/*
 * Checks what property refinement leaves behind on formatting objects: computed values, error
 * reports and flags. A table of small flows drives one parameterised test, which refines a whole
 * document and compares one target element with its row. The later tests cover what a row cannot
 * express: a second refinement, writing modes passed to children, duplicate ids, formatter
 * settings, and readers in other threads. In the tests that change settings or attributes, the
 * change comes after the document is built and before it is refined, since refinement is the step
 * that turns these inputs into computed values.
 */
#include "RefineTestSupport.h"

#include "Properties/PropertyRefiner.h"
#include <RynEngine/Settings/RySettings.h>

#include <KwCommon/KwLength.h>

#include <atomic>
#include <thread>

using namespace RynEngine;

namespace {

// Computed values of the target after refining the whole tree.
struct RefinementCase {
    const char* label;
    const char* flow; // content of the flow; the target is the element named
    const char* target; // local name of the target (its first occurrence, or the skip below)
    // How many earlier elements of the same local name to pass over: 0 takes the first in the
    // document, 1 the second, which in the nested rows is the inner block.
    int skip;
    // Pairs of property name and expected text. Properties left out of the list are not compared,
    // so an empty list leaves only the reports to check.
    std::vector<std::pair<std::string, std::string>> computed;
    // The complete list of expected messages, code first. An empty list demands that nothing is
    // reported.
    std::vector<std::string> reports;
};

// The indent rows add up the inherited indent, the space or margin, the border and the padding: 10
// + 5 + 2 + 3 = 20pt, or 10 + 5 + 3 = 18pt with margin-left and no border. For tables the border
// counts only when separate: 10 + 5 + 2 = 17pt against 15pt collapsed. Three-part widths read
// minimum, optimum, maximum and are not put in order: width 100pt with min-width 150pt stays
// "150pt 100pt 100pt". Where two attributes set the same border width, the one written first wins.
const RefinementCase kRefinement[] = {
    { "a negative font-size is removed and inherited instead",
        R"(<fo:block font-size="12pt"><fo:block font-size="-2pt"/></fo:block>)", "block", 1,
        { { "font-size", "12pt" } }, {} },
    { "font-weight 450 is reported and emptied", R"(<fo:block font-weight="450"/>)", "block", 0,
        { { "font-weight", "" } }, { R"(10761 Invalid property value: font-weight="450".)" } },
    { "font-weight 500", R"(<fo:block font-weight="500"/>)", "block", 0,
        { { "font-weight", "500" } }, {} },
    { "font-weight 500.0", R"(<fo:block font-weight="500.0"/>)", "block", 0,
        { { "font-weight", "500" } }, {} },
    { "an empty text-align becomes start", R"(<fo:block text-align="''"/>)", "block", 0,
        { { "text-align", "start" } }, { R"(10761 Invalid property value: text-align="''".)" } },
    { "an invalid value is reported, cleared and inherited",
        R"(<fo:block color="green"><fo:block color="12pt"/></fo:block>)", "block", 1,
        { { "color", "#008000" } }, { R"(10761 Invalid property value: color="12pt".)" } },
    { "border-top-width before border-before-width decides",
        R"(<fo:block border-top-width="3pt" border-before-width="1pt" border-before-style="solid"/>)",
        "block", 0, { { "border-before-width", "3pt" }, { "border-top-width", "3pt" } }, {} },
    { "border-before-width before border-top-width decides",
        R"(<fo:block border-before-width="1pt" border-top-width="3pt" border-before-style="solid"/>)",
        "block", 0, { { "border-before-width", "1pt" } }, {} },
    // A conditionality alone completes no width of its own: the length
    // comes from the absolute property, whichever attribute comes first.
    { "border-before-width.conditionality before border-top-width keeps its width",
        R"(<fo:block border-before-width.conditionality="retain" border-top-width="0.5pt" border-top-style="solid"/>)",
        "block", 0, { { "border-before-width", "0.5pt retain" } }, {} },
    { "border-before-width.conditionality after border-top-width keeps its width",
        R"(<fo:block border-top-width="0.5pt" border-top-style="solid" border-before-width.conditionality="retain"/>)",
        "block", 0, { { "border-before-width", "0.5pt retain" } }, {} },
    { "padding-after.conditionality before padding-bottom keeps its width",
        R"(<fo:block padding-after.conditionality="retain" padding-bottom="2pt"/>)", "block", 0,
        { { "padding-after", "2pt retain" } }, {} },
    { "a border without style has no width", R"(<fo:block border-before-width="4pt"/>)", "block", 0,
        { { "border-before-width", "0pt" }, { "border-after-width", "0pt" } }, {} },
    { "a styled border takes the medium width and the colour",
        R"(<fo:block color="red" border-start-style="solid"/>)", "block", 0,
        { { "border-start-width", "3pt" }, { "border-start-color", "#ff0000" } }, {} },
    { "the border shorthand through refinement", R"(<fo:block border="2pt solid blue"/>)", "block",
        0, { { "border-end-width", "2pt" }, { "border-end-color", "#0000ff" } }, {} },
    { "width in vertical writing refines block-progression-dimension",
        R"(<fo:block-container writing-mode="tb-rl" width="30pt"/>)", "block-container", 0,
        { { "block-progression-dimension", "30pt" }, { "inline-progression-dimension", "auto" } },
        {} },
    { "width below min-width keeps both",
        R"(<fo:block-container width="100pt" min-width="150pt"/>)", "block-container", 0,
        { { "inline-progression-dimension", "150pt 100pt 100pt" } }, {} },
    { "a negative width gives zero", R"(<fo:block-container width="-10pt"/>)", "block-container", 0,
        { { "inline-progression-dimension", "0pt" } }, {} },
    { "a percentage width alone", R"(<fo:block-container width="50%"/>)", "block-container", 0,
        { { "inline-progression-dimension", "50%" } }, {} },
    { "a percentage width with a minimum", R"(<fo:block-container width="50%" min-width="10pt"/>)",
        "block-container", 0, { { "inline-progression-dimension", "10pt 50% auto" } }, {} },
    { "start-indent sums space-start, the inherited indent, border and padding",
        R"(<fo:block start-indent="10pt"><fo:block space-start="5pt" border-start-width="2pt"
        border-start-style="solid" padding-start="3pt"/></fo:block>)",
        "block", 1, { { "start-indent", "20pt" } }, {} },
    { "margin-left gives the same sum",
        R"(<fo:block start-indent="10pt"><fo:block margin-left="5pt" padding-start="3pt"/></fo:block>)",
        "block", 1, { { "start-indent", "18pt" } }, {} },
    { "margin-top becomes a retained space-before", R"(<fo:block margin-top="4pt"/>)", "block", 0,
        { { "space-before", "4pt retain" } }, {} },
    { "a table's collapsed borders stay out of its indent",
        R"(<fo:block start-indent="10pt"><fo:table space-start="5pt" border-start-width="2pt"
        border-start-style="solid"/></fo:block>)",
        "table", 0, { { "start-indent", "15pt" } }, {} },
    { "a table's separate borders count",
        R"(<fo:block start-indent="10pt"><fo:table space-start="5pt" border-start-width="2pt"
        border-start-style="solid" border-collapse="separate"/></fo:block>)",
        "table", 0, { { "start-indent", "17pt" } }, {} },
    { "white-space sets its longhands", R"(<fo:block white-space="pre"/>)", "block", 0,
        { { "wrap-option", "no-wrap" }, { "white-space-collapse", "false" } }, {} },
    { "an invalid component is named in the report",
        R"(<fo:block space-before.optimum="4pt" space-before.conditionality="red"/>)", "block", 0,
        { { "space-before", "0pt" } },
        { R"(10761 Invalid property value: space-before.conditionality="red".)" } },
    { "a deprecated property name", R"(<fo:block kwr:japanese-glyph-variant="jp90"/>)", "block", 0,
        {}, { "11151 Deprecated property name: 'kwr:japanese-glyph-variant'." } },
};

// Holds no state of its own: each row builds a new document in the test body, so rows cannot
// affect one another.
class PropertyRefinement : public ::testing::TestWithParam<RefinementCase> { };

TEST_P(PropertyRefinement, StoresComputedValues)
{
    const RefinementCase& c = GetParam();
    RefineDoc d(c.flow, "", c.target);
    FObject* target = findFO(d.root(), c.target, c.skip);
    // Stops the row here if its flow has no such element, because the lines below dereference the
    // pointer.
    ASSERT_NE(target, nullptr);
    // The whole tree is refined, not just the target, because inherited values come from the
    // ancestors: an inner indent of 20pt needs the outer block's 10pt.
    d.refineAll();
    EXPECT_TRUE(target->getFlag(FOFlag::REFINED));
    for (const auto& [name, value] : c.computed)
        EXPECT_EQ(computedText(target, name.c_str()), value) << name;
    // Compares the lists as a whole, so an extra, missing or reordered message fails the row too.
    EXPECT_EQ(d.messages(), c.reports);
}

// Test names may hold only letters, digits and underscores, so the labels cannot serve and the
// row's index does: case1 is the font-weight 450 row. A row inserted in the middle renames those
// after it.
INSTANTIATE_TEST_SUITE_P(Table, PropertyRefinement, ::testing::ValuesIn(kRefinement),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Every computed value of the element, row by row.
std::vector<std::string> everyComputedValue(const FObject* o)
{
    std::vector<std::string> out;
    for (int32_t i = 1; i < FPName::getRowCount(); ++i) {
        FPName name = FPName::fromRowIndex(i);
        // Skipped rows leave no gap in the result, so a position in the list is not a row index.
        // Two lists still compare position by position, as both are built over the same rows.
        if (name.isShorthand() || name.isNonPropertyBasedTrait())
            continue;
        out.push_back(text(o->getComputedProperty(name)));
    }
    return out;
}

// Guards against refinement taking its own results as input. The inner block's indent adds margin,
// border and padding to the inherited 10pt; a second run starting from that sum would count them
// twice.
TEST(PropertyRefinementAgain, RefiningTwiceGivesTheSameValues)
{
    RefineDoc d(R"(<fo:block start-indent="10pt" font-size="11pt">
      <fo:block margin="4pt 2pt" border="thin solid red" padding="1pt" font="bold 9pt/12pt Serif"
                id="x" width="20%" min-width="5pt" font-weight="450" white-space="pre"/>
    </fo:block>)");
    FObject* target = findFO(d.root(), "block", 1);
    d.refineAll();
    std::vector<std::string> first = everyComputedValue(target);
    uint32_t flags = target->getFlags();
    // Taking the messages also empties the list; the loop at the end relies on this to see only
    // what the second refinement reports.
    std::vector<std::string> reports = d.messages();
    EXPECT_EQ(reports.size(), 1u); // the font weight, once
    // Refines the inner block alone, against a parent that is already refined.
    target->refineProperties();
    EXPECT_EQ(everyComputedValue(target), first);
    EXPECT_EQ(target->getFlags(), flags);
    // The invalid font-weight was reported the first time and must not be reported again. Each
    // message becomes a failure of its own, showing its text.
    for (const std::string& m : d.messages())
        ADD_FAILURE() << m;
}

TEST(PropertyRefinementAgain, WritingModeBits)
{
    // The inner block names no writing mode, so it has to get the container's.
    RefineDoc d(R"(<fo:block-container writing-mode="tb-rl"><fo:block/></fo:block-container>)");
    d.refineAll();
    FObject* container = findFO(d.root(), "block-container");
    FObject* block = findFO(d.root(), "block");
    EXPECT_EQ(container->getWritingMode().getIndex(), KwWritingMode(KwName("tb-rl")).getIndex());
    EXPECT_EQ(block->getWritingMode(), container->getWritingMode());
    // The flow lies outside the container and keeps index 0: the mode passes down to children, not
    // up to ancestors.
    EXPECT_EQ(findFO(d.root(), "flow")->getWritingMode().getIndex(), 0);
}

// Lets a test put the formatter into a given pass state directly, without running a two-pass
// format.
class TwoPassFormatter : public Formatter {
public:
    void setTwoPassState(int32_t state) { twoPassState_ = state; }
};

// With state 0 the second "a" is reported once over two rounds of refinement; with state 2 the
// same document must give no report.
TEST(PropertyRefinementIds, DuplicateReportedOnceAndNotInTheSecondPass)
{
    const std::string doc = foDocument(R"(<fo:layout-master-set>
  <fo:simple-page-master master-name="p"><fo:region-body/></fo:simple-page-master>
</fo:layout-master-set>
<fo:page-sequence master-reference="p"><fo:flow flow-name="xsl-region-body">
<fo:block id="a"/><fo:block id="a"/><fo:block id="b"/></fo:flow></fo:page-sequence>)");
    for (int32_t state : { 0, 2 }) {
        // A new formatter and tree for each state, so that ids met under state 0 cannot count as
        // duplicates under state 2.
        auto f = makeKw<TwoPassFormatter>();
        f->initFOTree();
        f->getFOTree()->loadXml(doc);
        f->setTwoPassState(state);
        // Discards whatever loading reported, so that the list below holds refinement messages
        // only.
        while (f->hasError())
            f->popError();
        // In the second round each element meets its own id again. That must not make "b" a
        // duplicate, nor report the second "a" once more.
        for (int round = 0; round < 2; ++round) {
            for (KwNode* n = f->getFOTree()->getRootFO(); n; n = n->getNextInSubtree(nullptr)) {
                // The walk visits every node of the tree; those that are not formatting objects
                // fail the cast and are passed over.
                if (auto* o = kw_cast<FObject>(n))
                    o->refineProperties();
            }
        }
        std::vector<std::string> reports;
        while (f->hasError()) {
            KwError e = f->popError();
            reports.push_back(std::to_string(e.getErrorCode()) + " " + utf8(e.getRawMessage()));
        }
        if (state == 2) {
            EXPECT_TRUE(reports.empty());
        } else {
            // Must be an assertion that stops the test, since the next line reads the first
            // report.
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0], R"(10768 Duplicate id value: id="a".)");
        }
        // A duplicate id is reported but kept, unlike the invalid font-weight in the table, which
        // is emptied.
        FObject* second = findFO(f->getFOTree()->getRootFO(), "block", 1);
        EXPECT_EQ(computedText(second, "id"), "a");
    }
}

TEST(PropertyRefinementPages, DefaultPageMarginsFollowTheSettings)
{
    for (bool on : { false, true }) {
        RefineDoc d("", "", "simple-page-master");
        d.formatter->getSettings()->setUseDefaultPageMarginXSL(on);
        // Set in both runs, so the run with the switch off shows that the 20pt has no effect by
        // itself.
        d.formatter->getSettings()->setDefaultPageMarginTop(KwValue(KwLength(20)));
        d.refineAll();
        FObject* spm = findFO(d.root(), "simple-page-master");
        EXPECT_EQ(computedText(spm, "margin-top"), on ? "20pt" : "0pt") << on;
        // The left margin is not set here, so with the switch on its 10% comes from the settings'
        // own default.
        EXPECT_EQ(computedText(spm, "margin-left"), on ? "10%" : "0pt") << on;
    }
}

// Runs the indent sum backwards: the margin is what remains of the indent after border and
// padding, 72 - 2 - 10 = 60pt. The space-before becomes the top margin unchanged, and the right
// margin stays 0pt as nothing is set on that side.
TEST(PropertyRefinementPages, RegionBodyMarginsFromIndents)
{
    RefineDoc d("");
    FObject* body = findFO(d.root(), "region-body");
    body->setAttributeEx(KwName(), KwName(), KwName("start-indent"), u"72pt");
    body->setAttributeEx(KwName(), KwName(), KwName("border-start-width"), u"2pt");
    body->setAttributeEx(KwName(), KwName(), KwName("border-start-style"), u"solid");
    body->setAttributeEx(KwName(), KwName(), KwName("padding-start"), u"10pt");
    body->setAttributeEx(KwName(), KwName(), KwName("space-before"), u"7pt");
    d.refineAll();
    EXPECT_EQ(computedText(body, "margin-left"), "60pt");
    EXPECT_EQ(computedText(body, "margin-top"), "7pt");
    EXPECT_EQ(computedText(body, "margin-right"), "0pt");
}

// The same markup gives 17pt in the table of cases. As a reference area the table drops the
// inherited 10pt, leaving 5 + 2 = 7pt.
TEST(PropertyRefinementPages, TablesAsReferenceAreasTakeNoInheritedIndent)
{
    RefineDoc d(R"(<fo:block start-indent="10pt"><fo:table space-start="5pt"
        border-start-width="2pt" border-start-style="solid" border-collapse="separate"/></fo:block>)");
    d.formatter->getSettings()->setTableIsReferenceArea(true);
    d.refineAll();
    EXPECT_EQ(computedText(findFO(d.root(), "table"), "start-indent"), "7pt");
}

} // namespace

namespace {

// Refinement running again on one element while other threads read its
// properties: refinement serialises on the refinement lock and readers
// never wait for a whole refinement. While the map is rebuilt a reader may
// see the specified value instead of the computed one, never a torn or
// foreign one.
TEST(PropertyRefinementThreads, ReadersDuringRepeatedRefinement)
{
    RefineDoc d(R"(<fo:block font-size="12pt" start-indent="3pt">
      <fo:block border="1pt solid" padding="2pt" color="red" margin-left="4pt"/></fo:block>)");
    // A first refinement before any thread starts, so that readers find computed values and the
    // indent to compare with is settled.
    d.refineAll();
    FObject* outer = findFO(d.root(), "block");
    FObject* inner = findFO(d.root(), "block", 1);
    // By the sum above this is 3 + 4 + 1 + 2 = 10pt. The inner block is then refined 400 more
    // times, so any part added twice would show at the end.
    const std::string indent = computedText(inner, "start-indent");
    std::atomic<bool> stop { false };
    // Readers count wrong values instead of reporting each one, so a failing run gives a single
    // message.
    std::atomic<int> wrong { 0 };
    std::vector<std::thread> threads;
    for (int r = 0; r < 2; ++r) {
        // The lambdas hold references to locals of this test, so every thread has to be joined
        // before the test returns.
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                // Both writers refine the same two elements, so they contend for each element as
                // well as with the readers.
                outer->refineProperties();
                inner->refineProperties();
            }
        });
    }
    for (int r = 0; r < 2; ++r) {
        threads.emplace_back([&] {
            while (!stop.load()) {
                // Read once into a local: with two separate reads, the value could change between
                // the comparisons and a correct pair would count as wrong.
                const std::string color = computedText(inner, "color");
                // The font size has one valid text, as the inner block inherits it and the outer
                // block specifies 12pt, which is also its computed form. The colour has two: "red"
                // as specified and "#ff0000" as computed.
                if (computedText(inner, "font-size") != "12pt"
                    || (color != "#ff0000" && color != "red"))
                    ++wrong;
            }
        });
    }
    // The writers, threads 0 and 1, end by themselves and are joined first. The readers loop until
    // the flag is set, so joining one before that would never return.
    threads[0].join();
    threads[1].join();
    stop = true;
    threads[2].join();
    threads[3].join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(computedText(inner, "start-indent"), indent);
}

} // namespace
