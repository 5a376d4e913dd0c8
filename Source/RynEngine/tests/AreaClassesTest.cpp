/*
 * Pins down the identity and basic answers of the area classes. A table expanded from
 * AreaClasses.def gives each class its base, type id and area class, and EXPECTED adds the kinds
 * and box parts of the concrete ones; one test makes an area of each concrete class and compares
 * it with both. The other tests append areas to small trees, because border model, page number and
 * column role depend on the areas around them. Each test starts with its own empty area tree.
 */
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/LineLayout/TextArea.h>
#include <RynEngine/AreaTree/PageAreas.h>
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/Tables/TableAreas.h>

#include <TestText.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <sstream>
#include <string>

using namespace RynEngine;

namespace {

// One row of the class list. The base is kept as a name, so chainOf can look up the base's own row
// and climb from there.
struct ClassRow {
    const char* name;
    const char* base;
    uint32_t typeId;
    KwNameEnum areaClass;
    bool made;
};

// The def file is included with AREA_CLASS defined to emit an initializer, so each entry there
// becomes one row here. The macro must be defined before the include and have the same five
// parameters as the entries.
const ClassRow CLASS_ROWS[] = {
#define AREA_CLASS(Class, Base, Id, AreaClassName, Made)                                      \
    {#Class, #Base, Id, KN_##AreaClassName, Made == 1},
#include <RynEngine/AreaTree/AreaClasses.def>
#undef AREA_CLASS
};

// Kind predicates and box parts of a fresh area with no parent, no
// generating object and outside CSS. Kinds: b block, i inline, n normal
// (stackable), r reference, v viewport, k inline-block, f flow reference,
// t table related, F float, a absolute, l line, g glyph, x text, s special
// non-reference normal. Box parts: margin, border, padding, background.
const std::map<std::string, std::pair<std::string, std::string>> EXPECTED = {
    {"AbsoluteFloatArea", {"barfF", "0111"}},
    {"AbsoluteViewportArea", {"barv", "0111"}},
    {"AreaRoot", {"", "0000"}},
    {"BarReferenceArea", {"barf", "0000"}},
    {"BeforeFloatArea", {"bn", "1111"}},
    {"BeforeFloatReferenceArea", {"barf", "0000"}},
    {"BidiOverrideArea", {"in", "1111"}},
    {"BlockAnchorArea", {"bn", "0000"}},
    {"BlockArea", {"bn", "1111"}},
    {"BlockViewportArea", {"bnrv", "1111"}},
    {"ColumnReferenceArea", {"bar", "0000"}},
    {"ColumnruleArea", {"barf", "0000"}},
    {"EmphasisArea", {"inx", "1000"}},
    {"FixedViewportArea", {"barv", "0111"}},
    {"FloatViewportArea", {"barv", "0111"}},
    {"FlowReferenceArea", {"barf", "0000"}},
    {"FootnoteArea", {"bn", "1111"}},
    {"FootnoteReferenceArea", {"barf", "0000"}},
    {"FormArea", {"bn", "1111"}},
    {"FormFieldArea", {"in", "1111"}},
    {"GlyphArea", {"g", "1111"}},
    {"GraphicArea", {"bar", "0000"}},
    {"GraphicViewportArea", {"inrvk", "1111"}},
    {"InlineAnchorArea", {"in", "1111"}},
    {"InlineArea", {"in", "1111"}},
    {"InlineViewportArea", {"inrvk", "1111"}},
    {"LeaderArea", {"ins", "1111"}},
    {"LineArea", {"bnl", "0000"}},
    {"ListBlockArea", {"bn", "1111"}},
    {"ListItemArea", {"bns", "1111"}},
    {"ListItemBodyArea", {"bns", "0000"}},
    {"ListItemLabelArea", {"bns", "0000"}},
    {"MainReferenceArea", {"bar", "0000"}},
    {"MarginRegionReferenceArea", {"barf", "0000"}},
    {"MarginRegionViewportArea", {"barv", "1111"}},
    {"MultiColumnReferenceArea", {"bar", "0000"}},
    {"NopArea", {"", "1111"}},
    {"NormalFlowReferenceArea", {"barf", "0000"}},
    {"PageReferenceArea", {"bar", "1000"}},
    {"PageRegionReferenceArea", {"barf", "0000"}},
    {"PageRegionViewportArea", {"barv", "1111"}},
    {"PageViewportArea", {"barv", "0011"}},
    {"RegionReferenceArea", {"barf", "0000"}},
    {"RegionViewportArea", {"barv", "1111"}},
    {"RelativeFloatArea", {"barfF", "0000"}},
    {"RevisionbarArea", {"barf", "0000"}},
    {"RubyArea", {"in", "1111"}},
    {"RubyBaseArea", {"bn", "1111"}},
    {"RubyContainerArea", {"inrvk", "1111"}},
    {"RubyTextArea", {"bn", "1111"}},
    {"SideNoteArea", {"bn", "1111"}},
    {"SideNoteReferenceArea", {"barf", "0000"}},
    {"SpanReferenceArea", {"bar", "0000"}},
    {"TableAndCaptionArea", {"bnt", "1111"}},
    {"TableArea", {"bart", "0110"}},
    {"TableCaptionArea", {"barft", "0000"}},
    {"TableCaptionViewportArea", {"bnrvt", "1111"}},
    {"TableCellArea", {"barft", "0111"}},
    {"TableColumnArea", {"bart", "0001"}},
    {"TableColumnGroupArea", {"bart", "0001"}},
    {"TableFooterGroupArea", {"bart", "0001"}},
    {"TableHeaderGroupArea", {"bart", "0001"}},
    {"TableRowArea", {"bart", "0001"}},
    {"TableRowGroupArea", {"bart", "0001"}},
    {"TableViewportArea", {"bnrvt", "1001"}},
    {"TextArea", {"inx", "1000"}},
    {"UnknownArea", {"", "1111"}},
};

// Turns the predicates into letters, one for each that holds. Since a letter is added or left out
// on its own, an unexpected extra kind shows up in the comparison as well as a missing one.
std::string kindsOf(const Area* a)
{
    std::string s;
    auto add = [&s](bool on, char c) {
        if (on)
            s += c;
    };
    add(a->isBlock(), 'b');
    add(a->isInline(), 'i');
    // Both conditions must hold: a normal area that cannot be stacked gets no letter here.
    add(a->isNormalArea() && a->isStackable(), 'n');
    add(a->isAbsolute(), 'a');
    add(a->isReferenceArea(), 'r');
    add(a->isViewportArea(), 'v');
    add(a->isInlineBlock(), 'k');
    add(a->isFlowReferenceArea(), 'f');
    add(a->isTableRelated(), 't');
    add(a->isFloat(), 'F');
    add(a->isLineArea(), 'l');
    add(a->isGlyphArea(), 'g');
    add(a->isText(), 'x');
    add(a->isSpecialNonReferenceNormalArea(), 's');
    return s;
}

std::string str(KwName n)
{
    return utf8(n.toString());
}

// Lets a row of EXPECTED list its kinds in any order: "barfF" and "fFrab" both become "Fabfr".
std::string sorted(std::string s)
{
    std::sort(s.begin(), s.end());
    return s;
}

// One digit for each part, in the order margin, border, padding, background, so "0110" means
// border and padding only.
std::string boxOf(const Area* a)
{
    std::string s;
    for (bool b : {a->canHaveMargin(), a->canHaveBorder(), a->canHavePadding(),
                   a->canHaveBackground()})
        s += b ? '1' : '0';
    return s;
}

// The type ids of a class and its area bases, up to Area.
std::set<uint32_t> chainOf(const std::string& name)
{
    // Area has no row of its own in the table, so its id goes in first and the walk stops at its
    // name.
    std::set<uint32_t> ids{Area::getStaticTypeID()};
    std::string cur = name;
    while (cur != "Area") {
        const ClassRow* row = nullptr;
        for (const ClassRow& r : CLASS_ROWS)
            if (cur == r.name)
                row = &r;
        // A name without a row ends the walk with the ids found so far; for a misspelt class that
        // is Area's id alone.
        if (!row)
            break;
        ids.insert(row->typeId);
        cur = row->base;
    }
    return ids;
}

struct AreaTreeFixture : ::testing::Test {
    KwPtr<AreaTree> tree{new AreaTree()};

    // A concrete class by name: through the factory, or the one class that
    // exists only as a base.
    KwPtr<Area> make(const std::string& name)
    {
        if (name == "BarReferenceArea")
            return KwPtr<Area>(new (tree.get()) BarReferenceArea(tree.get()));
        // A name the factory does not know gives an UnknownArea that keeps the name it was asked
        // for, which is why the identity test expects SomethingArea as its element name.
        if (name == "UnknownArea")
            return tree->createArea(KwName("SomethingArea"), nullptr);
        return tree->createArea(KwName(name.c_str()), nullptr);
    }
};

using AreaClassTable = AreaTreeFixture;

TEST_F(AreaClassTable, IdentityKindsAndBoxPartsOfEveryClass)
{
    // A class added to the def file changes this count. If it is concrete, it also needs a row in
    // EXPECTED and a higher total at the end of the test.
    ASSERT_EQ(std::size(CLASS_ROWS), 71u); // with Area, 72 classes
    // These four have no instances to test, so only their made flag is checked: 71 rows less 4
    // leaves the 67 concrete classes counted below.
    const std::set<std::string> abstractClasses{"AbsoluteReferenceArea", "NormalArea",
                                                "ListItemSubArea", "FloatReferenceArea"};
    int concrete = 0;
    for (const ClassRow& row : CLASS_ROWS) {
        SCOPED_TRACE(row.name);
        if (abstractClasses.count(row.name)) {
            EXPECT_FALSE(row.made);
            continue;
        }
        ++concrete;
        KwPtr<Area> a = make(row.name);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->getTypeID(), row.typeId);
        EXPECT_STREQ(a->getTypeName(), row.name);
        std::string element = str(a->getLocalName());
        // Two classes differ from the rule that the element name equals the class name.
        // BarReferenceArea still reports its own type name, but its element name is
        // FlowReferenceArea.
        if (std::string(row.name) == "BarReferenceArea")
            EXPECT_EQ(element, "FlowReferenceArea");
        else if (std::string(row.name) == "UnknownArea")
            EXPECT_EQ(element, "SomethingArea");
        else
            EXPECT_EQ(element, row.name);
        EXPECT_EQ(a->getAreaLocalName(), a->getLocalName());
        EXPECT_EQ(a->getNamespaceUri(), KN_ns_area_tree);
        EXPECT_EQ(a->getAreaClass(), KwName(row.areaClass));
        EXPECT_TRUE(a->isArea());
        // isA holds for exactly the class and its area bases.
        std::set<uint32_t> chain = chainOf(row.name);
        // Compares against every row, not just the bases, so an isA that answers true for an
        // unrelated class fails too.
        for (const ClassRow& other : CLASS_ROWS)
            EXPECT_EQ(a->isA(other.typeId), chain.count(other.typeId) == 1) << other.name;
        EXPECT_TRUE(a->isA(Area::getStaticTypeID()));
        // KwElement lies above Area, where chainOf stops, so it needs a check of its own.
        EXPECT_TRUE(a->isA(KwElement::getStaticTypeID()));
        auto it = EXPECTED.find(row.name);
        // Stops here if the class has no row, because the iterator is dereferenced next.
        ASSERT_NE(it, EXPECTED.end());
        EXPECT_EQ(sorted(kindsOf(a.get())), sorted(it->second.first));
        EXPECT_EQ(boxOf(a.get()), it->second.second);
    }
    EXPECT_EQ(concrete, 67);
}

TEST_F(AreaClassTable, EmphasisAreaIsATextInlineNormalArea)
{
    KwPtr<Area> a = tree->createArea(KwName(KN_EmphasisArea), nullptr);
    for (uint32_t id : {EmphasisArea::getStaticTypeID(), TextArea::getStaticTypeID(),
                        InlineArea::getStaticTypeID(), NormalArea::getStaticTypeID(),
                        Area::getStaticTypeID()})
        EXPECT_TRUE(a->isA(id));
    EXPECT_FALSE(a->isA(BlockArea::getStaticTypeID()));
    // Checked holders keep an area only as its own class or a base.
    EXPECT_TRUE(KwPtr<TextArea>(a));
    // Converting to a class the area does not belong to leaves the holder empty, so code that
    // converts this way has to test the result.
    EXPECT_FALSE(KwPtr<TableCellArea>(a));
    EXPECT_FALSE(KwPtr<FlowReferenceArea>(a));
}

// A table built as layout builds it: viewport, table, row group, row, cell,
// column, with the viewport reading border-collapse when it begins.
struct TableModel {
    KwPtr<Area> viewport, table, group, row, cell, column, columnGroup;
};

// Links the parts from the top down. Row group, column and column group are all children of the
// table; the row sits in the group and the cell in the row.
TableModel makeTable(AreaTree* tree, KwNameEnum collapse)
{
    TableModel m;
    m.viewport = tree->createArea(KwName(KN_TableViewportArea), nullptr);
    m.table = tree->createArea(KwName(KN_TableArea), nullptr);
    m.group = tree->createArea(KwName(KN_TableHeaderGroupArea), nullptr);
    m.row = tree->createArea(KwName(KN_TableRowArea), nullptr);
    m.cell = tree->createArea(KwName(KN_TableCellArea), nullptr);
    m.column = tree->createArea(KwName(KN_TableColumnArea), nullptr);
    m.columnGroup = tree->createArea(KwName(KN_TableColumnGroupArea), nullptr);
    m.viewport->appendChild(m.table.get());
    m.table->appendChild(m.group.get());
    m.table->appendChild(m.column.get());
    m.table->appendChild(m.columnGroup.get());
    m.group->appendChild(m.row.get());
    m.row->appendChild(m.cell.get());
    // The trait has to be in place before begin, which reads it. It is set on the viewport alone
    // and no other part is begun, so the table, rows and cell can only learn the border model
    // through their ancestors.
    m.viewport->setTrait(FPName(KN_border_collapse), KwValue(collapse));
    m.viewport->begin();
    return m;
}

TEST_F(AreaClassTable, TableBoxPartsFollowTheBorderModel)
{
    struct Case {
        KwNameEnum collapse;
        bool separate;
    };
    // Both collapsing values must count as not separate.
    for (Case c : {Case{KN_separate, true}, Case{KN_collapse, false},
                   Case{KN_collapse_with_precedence, false}}) {
        SCOPED_TRACE(str(KwName(c.collapse)));
        TableModel m = makeTable(tree.get(), c.collapse);
        EXPECT_EQ(m.viewport->isBorderSeparate(), c.separate);
        // Border and padding change owner with the model. When separate, the viewport has all four
        // parts and the table none; when collapsed, the viewport keeps margin and background, and
        // the table takes border and padding.
        EXPECT_EQ(boxOf(m.viewport.get()), c.separate ? "1111" : "1001");
        EXPECT_EQ(m.table->isBorderSeparate(), c.separate);
        EXPECT_EQ(boxOf(m.table.get()), c.separate ? "0000" : "0110");
        // Rows, row groups and columns: never border or padding; a
        // background only where the borders collapse.
        for (Area* a : {m.group.get(), m.row.get(), m.column.get()}) {
            EXPECT_EQ(a->isBorderSeparate(), c.separate) << a->getTypeName();
            EXPECT_EQ(boxOf(a), c.separate ? "0000" : "0001") << a->getTypeName();
        }
        // Kept out of the loop above because a column group may have a background under either
        // model, while a column loses it when borders are separate.
        EXPECT_EQ(boxOf(m.columnGroup.get()), "0001");
        EXPECT_EQ(m.cell->isBorderSeparate(), c.separate);
        // The cell is the one part with its own border, padding and background in both models.
        EXPECT_EQ(boxOf(m.cell.get()), "0111");
    }
}

TEST_F(AreaClassTable, PageNumbersCountFromThePreviousPage)
{
    KwPtr<Area> root = tree->createArea(KwName(KN_AreaRoot), nullptr);
    tree->appendChild(root.get());
    std::vector<KwPtr<Area>> pages;
    for (int i = 0; i < 3; ++i) {
        pages.push_back(tree->createArea(KwName(KN_PageViewportArea), nullptr));
        root->appendChild(pages.back().get());
    }
    EXPECT_EQ(pages[0]->getPageNumber(), 1);
    EXPECT_EQ(pages[2]->getPageNumber(), 3);
    EXPECT_EQ(pages[2]->getAbsPageNumber(), 3);
    // The cast is unchecked; it holds because the loop above made each page as a PageViewportArea.
    static_cast<PageViewportArea*>(pages[1].get())->setPageNumber(10);
    // The third page answered 3 a moment ago and now gives 10 + 1, so its number follows the page
    // before it and is not fixed at the first reading. The absolute number ignores the change and
    // still counts position.
    EXPECT_EQ(pages[2]->getPageNumber(), 11);
    EXPECT_EQ(pages[2]->getAbsPageNumber(), 3);
    // Areas on a page answer the page's number; the root answers 0 and an
    // invalid prefix.
    KwPtr<Area> block = tree->createArea(KwName(KN_BlockArea), nullptr);
    pages[1]->appendChild(block.get());
    EXPECT_EQ(block->getPageNumber(), 10);
    EXPECT_EQ(root->getPageNumber(), 0);
    EXPECT_TRUE(root->getPageNumberPrefix().isBogus());
    EXPECT_TRUE(pages[0]->getPageNumberPrefix().isBogus());
    // Only page viewports carry the pending-area lock.
    EXPECT_NE(pages[0]->getPagePendingAreaLock(), nullptr);
    EXPECT_EQ(block->getPagePendingAreaLock(), nullptr);
    // A page is unfinished while it is open.
    pages[0]->begin();
    EXPECT_FALSE(pages[0]->isFinished());
    pages[0]->finish();
    EXPECT_TRUE(pages[0]->isFinished());
}

TEST_F(AreaClassTable, IntrusionAdjustmentsAreZeroUntilSet)
{
    for (KwNameEnum n : {KN_BlockArea, KN_RelativeFloatArea}) {
        KwPtr<Area> a = tree->createArea(KwName(n), nullptr);
        // Reading by side gives 0 while the stored entry is still auto, as the raw pair shows just
        // below.
        EXPECT_EQ(a->getIntrusionAdjustment(RySide(RY_SIDE_START)).getValue(), 0.0f);
        // Points at the area's own pair, start first and end second, so writing through it changes
        // what the reads by side return.
        KwLength* pair = a->getIntrusionAdjustment();
        ASSERT_NE(pair, nullptr);
        EXPECT_TRUE(pair[0].isAuto());
        pair[0] = KwLength(5);
        pair[1] = KwLength(7);
        EXPECT_EQ(a->getIntrusionAdjustment(RySide(RY_SIDE_START)).getValue(), 5.0f);
        EXPECT_EQ(a->getIntrusionAdjustment(RySide(RY_SIDE_END)).getValue(), 7.0f);
        // The before side reads the second entry, like end, and so gives 7 rather than 5.
        EXPECT_EQ(a->getIntrusionAdjustment(RySide(RY_SIDE_BEFORE)).getValue(), 7.0f);
    }
    // An inline area has no such pair and answers null, so the pointer must be tested before it is
    // indexed.
    EXPECT_EQ(tree->createArea(KwName(KN_InlineArea), nullptr)->getIntrusionAdjustment(),
              nullptr);
}

TEST_F(AreaClassTable, ColumnsAndSpans)
{
    KwPtr<Area> span = tree->createArea(KwName(KN_SpanReferenceArea), nullptr);
    EXPECT_EQ(span->getColumnCount(), 1);
    // The largest int, so no column count can exceed it.
    EXPECT_EQ(span->getColumnSpan(), INT_MAX);
    KwPtr<Area> column = tree->createArea(KwName(KN_ColumnReferenceArea), nullptr);
    KwPtr<Area> flow = tree->createArea(KwName(KN_NormalFlowReferenceArea), nullptr);
    EXPECT_FALSE(flow->isColumnFlowReferenceArea());
    // Being a column flow depends on the parent: the same flow area answers false while detached
    // and true once it is in a column.
    column->appendChild(flow.get());
    EXPECT_TRUE(flow->isColumnFlowReferenceArea());
    KwPtr<Area> footnotes = tree->createArea(KwName(KN_FootnoteReferenceArea), nullptr);
    column->appendChild(footnotes.get());
    // Standing in a column is not enough. A footnote area is a flow reference area too, yet it is
    // not the column's flow.
    EXPECT_FALSE(footnotes->isColumnFlowReferenceArea());
    // A list label must not be broken once it begins.
    KwPtr<Area> label = tree->createArea(KwName(KN_ListItemLabelArea), nullptr);
    label->begin();
    EXPECT_TRUE(label->getFlag(AreaFlag::KEEP_TOGETHER));
}

} // namespace
