// Columns: geometry and placement, numbering around span areas, distances
// in column units, columns counted as pages, and keeps at column
// boundaries, on hand-built area trees.
#include "StackingTestSupport.h"

#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/AreaTree/PageAreas.h>

#include "Columns/ColumnAreas.h"

#include "Columns/MultiColumnManager.h"

#include <climits>

using namespace stacking_test;

namespace {

std::string text(KwName name)
{
    std::string out;
    name.toString().toUTF8String(out);
    return out;
}

struct ColumnFixture : StackingFixture {
    Area* multi = nullptr;

    // A multi-column area with its traits and the given columns (span
    // areas where the letter is 's').
    void build(int count, float gap, float ipd, const std::string& kinds = "ccc",
               KwNameEnum ruleStyle = KN_none, float ruleWidth = 0)
    {
        multi = add(root.get(), KN_MultiColumnReferenceArea, "multi");
        multi->setTrait(FPName(KN_column_count), KwValue(int32_t(count)));
        multi->setTrait(FPName(KN_column_gap), KwValue(pt(gap)));
        multi->setTrait(FPName(KN_column_rule_style), KwValue(KwName(ruleStyle)));
        multi->setTrait(FPName(KN_column_rule_width), KwValue(pt(ruleWidth)));
        multi->setIPDim(pt(ipd));
        for (size_t i = 0; i < kinds.size(); ++i) {
            Area* c = add(multi, kinds[i] == 's' ? KN_SpanReferenceArea : KN_ColumnReferenceArea,
                          "col" + std::to_string(i + 1));
            add(c, KN_FlowReferenceArea, "flow" + std::to_string(i + 1));
        }
    }
    ColumnReferenceArea* column(int i) const
    {
        ColumnReferenceArea* c = getFirstColumnReferenceArea(multi);
        while (c && --i > 0)
            c = getNextColumnReferenceArea(c);
        return c;
    }
};

} // namespace

TEST_F(ColumnFixture, GeometryAndPlacement)
{
    struct Case {
        int count;
        float gap;
        KwNameEnum ruleStyle;
        float ruleWidth;
        std::string kinds;
        float width;
        float effectiveGap;
        std::vector<float> starts; // NaN: not placed side by side
    } cases[] = {
        { 3, 12, KN_none, 0, "ccc", 92, 12, { 0, 104, 208 } },
        // A visible rule widens the gap by its width.
        { 3, 12, KN_solid, 2, "ccc", 90.666664f, 14, { 0, 104.666664f, 209.33333f } },
        // A hidden rule does not.
        { 3, 12, KN_none, 2, "ccc", 92, 12, { 0, 104, 208 } },
        // A fourth column of three is placed like the first.
        { 3, 12, KN_none, 0, "cccc", 92, 12, { 0, 104, 208, 0 } },
        // One column fills the area.
        { 1, 12, KN_none, 0, "c", 300, 12, { 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kinds + " count " + std::to_string(c.count));
        names.clear();
        while (root->getFirstChild())
            root->removeChild(root->getFirstChild());
        build(c.count, c.gap, 300, c.kinds, c.ruleStyle, c.ruleWidth);
        EXPECT_NEAR(multi->getColumnGap().getValue(), c.effectiveGap, 1e-3);
        EXPECT_NEAR(multi->getColumnWidth().getValue(), c.width, 1e-3);
        kw_cast<MultiColumnReferenceArea>(multi)->positionColumns();
        for (size_t i = 0; i < c.starts.size(); ++i) {
            ColumnReferenceArea* col = column(int(i) + 1);
            ASSERT_NE(col, nullptr);
            EXPECT_NEAR(col->getPosition(RySide(KN_start)).getValue(), c.starts[i], 1e-3) << "column " << i + 1;
            if (c.count > 1) {
                EXPECT_NEAR(col->getIPDim().getValue(), c.width, 1e-3);
                EXPECT_NEAR(getFirstFlowReferenceArea(col)->getIPDim().getValue(), c.width, 1e-3);
            }
        }
    }
}

TEST_F(ColumnFixture, SpanAreasRestartTheNumbering)
{
    build(3, 12, 300, "ccsc");
    EXPECT_EQ(column(1)->getColumnNumber(), 1);
    EXPECT_EQ(column(2)->getColumnNumber(), 2);
    EXPECT_EQ(column(4)->getColumnNumber(), 1);
    auto* span = kw_cast<SpanReferenceArea>(column(3));
    ASSERT_NE(span, nullptr);
    EXPECT_EQ(span->getColumnNumber(), 1);
    EXPECT_EQ(span->getColumnCount(), 1);
    EXPECT_EQ(span->getColumnSpan(), INT_MAX);
    EXPECT_EQ(column(2)->getColumnCount(), 3);
    EXPECT_EQ(findFirstColumnOfLastSet(multi), column(4));
    EXPECT_EQ(findFirstColumnOfLastSet(multi, column(2)), column(1));
    // A spanning area is placed across the whole width.
    kw_cast<MultiColumnReferenceArea>(multi)->positionColumns();
    EXPECT_EQ(span->getPosition(RySide(KN_start)).getValue(), 0);
    EXPECT_EQ(span->getPosition(RySide(KN_end)).getValue(), 0);
    EXPECT_NEAR(span->getIPDim().getValue(), 300, 1e-3);
}

TEST_F(ColumnFixture, APartSpanningSomeColumnsIsAsWideAsThoseColumnsAndTheirGaps)
{
    // Three columns of 100pt with 10pt gaps: a part across two of them is
    // 210pt wide and starts at the first; the columns after it count from 1.
    build(3, 10, 320, "ccsc");
    auto* span = kw_cast<SpanReferenceArea>(column(3));
    ASSERT_NE(span, nullptr);
    span->setColumnSpan(2);
    kw_cast<MultiColumnReferenceArea>(multi)->positionColumns();
    EXPECT_NEAR(span->getIPDim().getValue(), 210, 1e-3);
    EXPECT_NEAR(getFirstFlowReferenceArea(span)->getIPDim().getValue(), 210, 1e-3);
    EXPECT_EQ(span->getPosition(RySide(KN_start)).getValue(), 0);
    EXPECT_EQ(column(4)->getColumnNumber(), 1);
    EXPECT_NEAR(column(4)->getIPDim().getValue(), 100, 1e-3);
}

TEST_F(ColumnFixture, TheManagerTakesItsColumnsFromTheAreaAndANormalGapIsOneEm)
{
    struct Case {
        const char* what;
        KwValue gap;
        int count;
        float ipd;
        int usedCount;
        float width;
    } cases[] = {
        { "given gap", KwValue(pt(10)), 3, 320, 3, 100 },
        { "normal gap: the 20pt font size", KwValue(KwName(KN_normal)), 2, 220, 2, 100 },
        { "gaps wider than the room: one column", KwValue(pt(400)), 3, 300, 1, 300 },
        { "count beyond the limit", KwValue(pt(0)), 5000, 3000, 1000, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        names.clear();
        while (root->getFirstChild())
            root->removeChild(root->getFirstChild());
        build(c.count, 0, c.ipd, "c");
        multi->setTrait(FPName(KN_column_gap), c.gap);
        multi->setTrait(FPName(KN_font_size), KwValue(KwLength(20)));
        KwPtr<MultiColumnManager> manager = makeKw<MultiColumnManager>(multi);
        EXPECT_EQ(manager->getColumnCount(), c.usedCount);
        EXPECT_NEAR(manager->getColumnWidth().getValue(), c.width, 1e-3);
        // The same area at another width: a recompute reports the change.
        multi->setIPDim(pt(c.ipd * 2));
        EXPECT_TRUE(manager->computeColumns());
        EXPECT_FALSE(manager->computeColumns());
    }
}

TEST_F(ColumnFixture, ACopyOfAMultiColumnAreaSharesItsManager)
{
    build(2, 12, 300, "cc");
    auto* area = kw_cast<MultiColumnReferenceArea>(multi);
    KwPtr<KwRCObject> manager = makeKw<KwRCObject>();
    area->setMultiColumnManager(manager.get());
    KwPtr<Area> copy = area->clone(false);
    auto* copied = kw_cast<MultiColumnReferenceArea>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->getMultiColumnManager(), manager.get());
    EXPECT_EQ(copied->getColumnCount(), 2);
}

TEST_F(ColumnFixture, ColumnUnitsCountColumnsAndGapsAlternately)
{
    // Columns of 100pt with gaps of 20pt.
    build(3, 20, 340);
    const struct {
        float units;
        float length;
    } cases[] = { { 0, 0 }, { 0.5f, 50 }, { 1, 100 }, { 1.5f, 110 }, { 2, 120 }, { 2.5f, 170 }, { 3, 220 },
                  { 4.25f, 265 } };
    for (const auto& c : cases) {
        EXPECT_NEAR(columnUnitsToLength(multi, c.units).getValue(), c.length, 1e-3) << c.units;
        EXPECT_NEAR(lengthToColumnUnits(multi, pt(c.length)), c.units, 1e-4) << c.length;
    }
    // The distance from an origin to the point some units after it, cut at
    // the area's inline end; block sides take the reference extent.
    auto* area = kw_cast<MultiColumnReferenceArea>(multi);
    EXPECT_NEAR(area->getColumnUnitLength(1, RySide(KN_start), pt(50)).getValue(), 60, 1e-3);
    EXPECT_NEAR(area->getColumnUnitLength(9, RySide(KN_end), pt(300)).getValue(), 40, 1e-3);
    EXPECT_EQ(area->getColumnUnitLength(1, RySide(KN_start), pt(340)).getValue(), 0);
}

TEST_F(ColumnFixture, ColumnsStartingWithPageBreaksCountAsPages)
{
    // A page numbered p holds a main area whose first column counts as
    // page p; the second starts with the break given.
    const struct {
        int32_t page;
        KwNameEnum kind;
        int32_t second;
    } cases[] = {
        { 3, KN_even_page, 4 }, { 4, KN_even_page, 6 }, { 3, KN_odd_page, 5 }, { 4, KN_odd_page, 5 },
        { 4, KN_page, 5 }, { 4, KN_auto, 4 }, { 4, KN_column, 4 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + " " + text(KwName(c.kind)));
        while (root->getFirstChild())
            root->removeChild(root->getFirstChild());
        KwPtr<Area> pageArea = tree->createArea(KwName(KN_PageViewportArea), nullptr);
        auto* page = kw_cast<PageViewportArea>(pageArea.get());
        page->setPageNumber(c.page);
        Area* main = add(page, KN_MainReferenceArea, "main");
        main->setTrait(FPName(KN_column_count), KwValue(int32_t(2)));
        Area* first = add(main, KN_ColumnReferenceArea, "first");
        add(first, KN_FlowReferenceArea, "flow1");
        Area* second = add(main, KN_ColumnReferenceArea, "second");
        auto* flow = kw_cast<FlowReferenceArea>(add(second, KN_FlowReferenceArea, "flow2"));
        flow->setBreakKind(KwName(c.kind));
        EXPECT_EQ(first->getPageNumber(), c.page);
        EXPECT_EQ(second->getPageNumber(), c.second);
        EXPECT_EQ(getFirstFlowBreakKind(second), KwName(c.kind));
    }
}


TEST_F(ColumnFixture, KeepsAtColumnBoundaries)
{
    // A span area ends with block A; below it, at 50pt, a column set of two
    // whose first column starts with block B.
    const struct {
        KwValue keepWithNext; // of A
        KwValue keepWithPrevious; // of B
        int32_t expected;
    } cases[] = {
        { KwValue(), KwValue(), INT_MIN },
        { KwValue(int32_t(5)), KwValue(), 5 },
        { KwValue(int32_t(5)), KwValue(int32_t(7)), 7 },
        { KwValue(int32_t(9)), KwValue(int32_t(7)), 9 },
        { KwValue(KN_always), KwValue(), INT_MAX },
        { KwValue(), KwValue(KN_always), INT_MAX },
    };
    for (const auto& c : cases) {
        while (root->getFirstChild())
            root->removeChild(root->getFirstChild());
        build(2, 12, 300, "scc");
        Area* a = add(getFirstFlowReferenceArea(column(1)), KN_BlockArea, "A");
        setBPFixed(a, 40);
        Area* b = add(getFirstFlowReferenceArea(column(2)), KN_BlockArea, "B");
        setBPFixed(b, 40);
        if (!c.keepWithNext.isNull())
            a->setTrait(FPName(KN_keep_with_next), c.keepWithNext);
        if (!c.keepWithPrevious.isNull())
            b->setTrait(FPName(KN_keep_with_previous), c.keepWithPrevious);
        column(1)->setPosition(RySide(KN_before), pt(0));
        column(2)->setPosition(RySide(KN_before), pt(50));
        column(3)->setPosition(RySide(KN_before), pt(50));
        EXPECT_EQ(columnBoundaryKeep(column(2), nullptr), c.expected);
        // Within a set, a later column is bound by at least the strong keep.
        EXPECT_EQ(columnBoundaryKeep(column(3), nullptr), RyKeep::STRONG);
        // Only a first column starts a set; a set bound by nothing can be
        // left at its start.
        EXPECT_EQ(keepAtColumnSetStart(column(3), INT_MAX), INT_MAX);
        if (c.expected == INT_MIN) {
            EXPECT_EQ(keepAtColumnSetStart(column(2), INT_MAX), INT_MIN);
        }
    }

    // A column set at the very top of the page cannot be left.
    while (root->getFirstChild())
        root->removeChild(root->getFirstChild());
    build(2, 12, 300, "cc");
    column(1)->setPosition(RySide(KN_before), pt(0));
    EXPECT_EQ(columnBoundaryKeep(column(1), nullptr), INT_MAX);
}
