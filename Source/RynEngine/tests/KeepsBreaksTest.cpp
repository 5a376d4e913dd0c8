/*
 * Checks the rules for keeps and breaks at a candidate break without formatting a page. Most tests
 * build a small area tree by hand, set traits on its areas, stand a walker at the stop just after
 * the break, and compare what evaluateKeepsBetween or getBreakBetween answers. Keep strengths are
 * int32_t numbers: INT_MIN where nothing keeps, INT_MAX for always, and integer keeps in between,
 * so the strongest is the largest. Break values are names instead, joined pairwise by
 * combineBreak. Traits have to be set before the walker is evaluated, and the areas must stay
 * alive until then.
 */
#include "StackingTestSupport.h"

#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/FOTree/FObject.h>

#include <climits>
#include <functional>

using namespace RynEngine;
using namespace stacking_test;

namespace {

using Walker = NormalAreaWalker;
constexpr int32_t STRONG = RyKeep::STRONG;

// A column whose numbers are given, as multi-column layout sets them.
class NumberedColumn : public ColumnReferenceArea {
public:
    NumberedColumn(KwDocument* owner, int32_t number, int32_t count)
        : ColumnReferenceArea(owner), number_(number), count_(count)
    {
    }
    int32_t getColumnNumber() const override { return number_; }
    int32_t getColumnCount() const override { return count_; }

protected:
    // Protected, so code outside the class can neither put a column on the stack nor delete one
    // directly; the test below holds its column by KwPtr.
    ~NumberedColumn() override = default;

private:
    int32_t number_;
    int32_t count_;
};

struct KeepsBreaksTest : StackingFixture {
    // The case tables call this through their fixture parameter, because their lambdas capture
    // nothing. It sets whatever trait it is given, so it serves keep-together as well as the two
    // keep-with traits.
    void keep(Area* a, KwNameEnum trait, const KwValue& v) { a->setTrait(FPName(trait), v); }
};

TEST_F(KeepsBreaksTest, KeepValues)
{
    KwValue compound = KwValue::makeCompound();
    // The item without a name is the value for components not given. Here only within-column is
    // missing, so it reads auto and gives INT_MIN, while line gives 3 and page INT_MAX.
    compound.setNamedItem(KwName(), KwValue(KwName(KN_auto)));
    compound.setNamedItem(KwName(KN_within_page), KwValue(KwName(KN_always)));
    compound.setNamedItem(KwName(KN_within_line), KwValue(3));
    struct Case {
        const char* what;
        KwValue value;
        int32_t line, column, page;
    };
    // A value that is not compound fills all three components alike, and an absent one reads the
    // same as auto.
    const Case cases[] = {
        {"absent", KwValue(), INT_MIN, INT_MIN, INT_MIN},
        {"auto", KwValue(KwName(KN_auto)), INT_MIN, INT_MIN, INT_MIN},
        {"always", KwValue(KwName(KN_always)), INT_MAX, INT_MAX, INT_MAX},
        {"integer", KwValue(5), 5, 5, 5},
        {"components", compound, 3, INT_MIN, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RyKeep k(c.value);
        EXPECT_EQ(k.withinLine, c.line);
        EXPECT_EQ(k.withinColumn, c.column);
        EXPECT_EQ(k.withinPage, c.page);
    }
}

// Each case builds blocks under the flow and answers the walker standing
// at the first stop after the candidate break.
TEST_F(KeepsBreaksTest, KeepsBetweenBlocks)
{
    struct Case {
        const char* what;
        // Builds the areas of one case under an empty flow and returns the walker to evaluate. The
        // stop it returns picks the break: StopBefore on an area means the break just before it.
        std::function<Walker(KeepsBreaksTest&, Area* flow)> build;
        int32_t expected;
    };
    const Case cases[] = {
        {"no keeps",
         [](auto& t, Area* f) {
             t.add(f, KN_BlockArea, "a");
             return Walker(t.add(f, KN_BlockArea, "b"), Walker::StopBefore);
         },
         INT_MIN},
        {"keep-with-next always",
         [](auto& t, Area* f) {
             t.keep(t.add(f, KN_BlockArea, "a"), KN_keep_with_next, KwValue(KwName(KN_always)));
             return Walker(t.add(f, KN_BlockArea, "b"), Walker::StopBefore);
         },
         INT_MAX},
        {"keep-with-next 5 against keep-with-previous 7",
         [](auto& t, Area* f) {
             t.keep(t.add(f, KN_BlockArea, "a"), KN_keep_with_next, KwValue(5));
             Area* b = t.add(f, KN_BlockArea, "b");
             t.keep(b, KN_keep_with_previous, KwValue(7));
             // Both keeps meet at the one break between a and b, and the larger wins: 7 over 5.
             return Walker(b, Walker::StopBefore);
         },
         7},
        {"keeps of nested edges count too",
         [](auto& t, Area* f) {
             Area* a = t.add(f, KN_BlockArea, "a");
             // a1 ends where a ends and b1 starts where b starts, so their keeps act at the break
             // between a and b although neither outer block has one. Of 9 and 4, the 9 is
             // answered.
             t.keep(t.add(a, KN_BlockArea, "a1"), KN_keep_with_next, KwValue(9));
             Area* b = t.add(f, KN_BlockArea, "b");
             Area* b1 = t.add(b, KN_BlockArea, "b1");
             t.keep(b1, KN_keep_with_previous, KwValue(4));
             return Walker(b, Walker::StopBefore);
         },
         9},
        {"just after a before edge",
         [](auto& t, Area* f) {
             // a1 is the first child of a, so a break here would leave nothing of a behind it. No
             // keep is set; the place alone gives INT_MAX, as in the next two cases.
             Area* a = t.add(f, KN_BlockArea, "a");
             return Walker(t.add(a, KN_BlockArea, "a1"), Walker::StopBefore);
         },
         INT_MAX},
        {"just before an after edge",
         [](auto& t, Area* f) { return Walker(t.add(f, KN_BlockArea, "a"), Walker::StopAfter); },
         INT_MAX},
        {"at the start of the flow",
         [](auto& t, Area* f) { return Walker(t.add(f, KN_BlockArea, "a"), Walker::StopBefore); },
         INT_MAX},
        {"label to body",
         [](auto& t, Area* f) {
             // No keep is set in this case either: INT_MAX comes from the two areas being the
             // label and the body of one list item.
             Area* item = t.add(f, KN_ListItemArea, "item");
             t.add(item, KN_ListItemLabelArea, "label");
             return Walker(t.add(item, KN_ListItemBodyArea, "body"), Walker::StopBefore);
         },
         INT_MAX},
        {"keep-together 6 of the parent",
         [](auto& t, Area* f) {
             // The keep stands on the parent only. It binds the break between its children x and
             // y, which have no keeps of their own.
             Area* p = t.add(f, KN_BlockArea, "p");
             t.keep(p, KN_keep_together, KwValue(6));
             t.add(p, KN_BlockArea, "x");
             return Walker(t.add(p, KN_BlockArea, "y"), Walker::StopBefore);
         },
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a flow of its own, so traits set by one case cannot reach the next. The
        // variable holds the flow until its walker has been evaluated.
        KwPtr<Area> flow = tree->createArea(KwName(KN_NormalFlowReferenceArea), nullptr);
        const Walker w = c.build(*this, flow.get());
        EXPECT_EQ(evaluateKeepsBetween(w), c.expected);
    }
}

TEST_F(KeepsBreaksTest, KeepTogetherWithinPageBindsOnlyTheLastColumn)
{
    // The two components disagree on purpose: always within the page, auto within the column. A
    // break in column 1 of 2 goes on in column 2 of the same page, so the page keep does not bind
    // and INT_MIN is expected. A break in column 2 leaves the page, so INT_MAX is expected.
    KwValue keep = KwValue::makeCompound();
    keep.setNamedItem(KwName(KN_within_page), KwValue(KwName(KN_always)));
    keep.setNamedItem(KwName(KN_within_column), KwValue(KwName(KN_auto)));
    for (int32_t number : {1, 2}) {
        SCOPED_TRACE(number);
        KwPtr<Area> span = tree->createArea(KwName(KN_MainReferenceArea), nullptr);
        KwPtr<Area> column(new (tree) NumberedColumn(tree, number, 2));
        span->appendChild(column.get());
        Area* flow = add(column.get(), KN_FlowReferenceArea, "flow");
        Area* p = add(flow, KN_BlockArea, "p");
        p->setTrait(FPName(KN_keep_together), keep);
        add(p, KN_BlockArea, "x");
        Area* y = add(p, KN_BlockArea, "y");
        // Makes sure the numbers given to the column are seen from y, two levels below the flow's
        // parent; the expectation after it means nothing otherwise.
        ASSERT_EQ(y->isLastColumn(), number == 2);
        EXPECT_EQ(evaluateKeepsBetween(Walker(y, Walker::StopBefore)), number == 2 ? INT_MAX : INT_MIN);
    }
}

TEST_F(KeepsBreaksTest, OrphansAndWidowsBetweenLines)
{
    Area* p = add(root.get(), KN_BlockArea, "p");
    Area* lines[5];
    for (int i = 0; i < 5; ++i)
        lines[i] = add(p, KN_LineArea, "l" + std::to_string(i + 1));
    // After line k the break leaves k lines behind and 5 - k ahead.
    const int32_t expected[] = {STRONG, INT_MIN, INT_MIN, STRONG};
    // lines[k] counts from 0, so it is the line just after the break that follows line k. With two
    // lines required on each side, k = 1 leaves one behind and k = 4 leaves one ahead, so both are
    // kept; k = 2 and k = 3 leave 2 and 3 or 3 and 2, and are free.
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(evaluateKeepsBetween(Walker(lines[k], Walker::StopBefore)), expected[k - 1]);
    }
    // Explicit values of the following line rule: with orphans 3 the break
    // after line 2 is kept too.
    lines[2]->setTrait(FPName(KN_orphans), KwValue(3));
    EXPECT_EQ(evaluateKeepsBetween(Walker(lines[2], Walker::StopBefore)), STRONG);
}

TEST_F(KeepsBreaksTest, CombiningBreakValues)
{
    struct Case {
        KwNameEnum first, second, expected;
    };
    // The stronger value wins in either order: auto, then column, then page, then odd-page or
    // even-page. Between odd-page and even-page neither is stronger, and the later one is taken.
    const Case cases[] = {
        {KN_auto, KN_column, KN_column},
        {KN_column, KN_page, KN_page},
        {KN_page, KN_column, KN_page},
        {KN_odd_page, KN_page, KN_odd_page},
        {KN_page, KN_even_page, KN_even_page},
        {KN_odd_page, KN_even_page, KN_even_page},
        {KN_even_page, KN_auto, KN_even_page},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
        // Starting from auto sends the first value through combineBreak too, which must return it
        // unchanged.
        EXPECT_EQ(combineBreak(combineBreak(KwName(KN_auto), KwName(c.first)), KwName(c.second)),
                  KwName(c.expected));
    }
    EXPECT_TRUE(isForcedBreakValue(KwName(KN_even_page)));
    EXPECT_FALSE(isForcedBreakValue(KwName(KN_auto)));
}

TEST_F(KeepsBreaksTest, BreakBetweenAreasAndTheNextObject)
{
    // Two empty blocks in one flow: the first has break-after column, the second break-before
    // page. They serve as the next object in the cases below.
    FOLoaded fo(foDocument("<fo:layout-master-set><fo:simple-page-master master-name='m'>"
                           "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
                           "<fo:page-sequence master-reference=\"m\"><fo:flow flow-name=\"xsl-region-body\">"
                           "<fo:block break-after=\"column\"/><fo:block break-before=\"page\"/>"
                           "</fo:flow></fo:page-sequence>"));
    FObject* first = findFO(fo.root(), "block");
    FObject* second = findFO(fo.root(), "block", 1);
    ASSERT_TRUE(first && second);

    Area* a = add(root.get(), KN_BlockArea, "a");
    Area* inner = add(a, KN_BlockArea, "inner");
    struct Case {
        const char* what;
        KwNameEnum outerAfter, innerAfter;
        FObject* next;
        KwNameEnum expected;
    };
    // The next object adds its break-before, and a null one adds nothing. In the last case column
    // from a and page from second combine to page.
    const Case cases[] = {
        {"nothing", KN_auto, KN_auto, nullptr, KN_auto},
        {"odd-page after, page before", KN_odd_page, KN_auto, second, KN_odd_page},
        {"the last descendant's break-after", KN_auto, KN_column, nullptr, KN_column},
        {"column after, page before", KN_column, KN_auto, second, KN_page},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share a and inner, so both traits are written each time, auto included, to
        // clear what the case before left.
        a->setTrait(FPName(KN_break_after), KwValue(KwName(c.outerAfter)));
        inner->setTrait(FPName(KN_break_after), KwValue(KwName(c.innerAfter)));
        EXPECT_EQ(getBreakBetween(Walker(a, Walker::StopAfter), c.next), KwName(c.expected));
    }
    // A break-after of an area continued on the next page does not count.
    a->setTrait(FPName(KN_break_after), KwValue(KwName(KN_page)));
    // With inner at auto and no next object, page on a is the only break value left, so the answer
    // auto shows the effect of the flag.
    inner->setTrait(FPName(KN_break_after), KwValue(KwName(KN_auto)));
    a->setFlag(AreaFlag::CONTINUED, true);
    EXPECT_EQ(getBreakBetween(Walker(a, Walker::StopAfter), nullptr), KwName(KN_auto));

    // Not at an after edge: the object that ended before the next one
    // gives its break-after.
    EXPECT_EQ(getBreakBetween(Walker(), second), KwName(KN_page));
    // The first block has no block before it and no break-before of its own, so nothing forces a
    // break.
    EXPECT_EQ(getBreakBetween(Walker(), first), KwName(KN_auto));
}

} // namespace
