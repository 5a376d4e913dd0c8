/*
 * Checks queries about where an area tree currently ends: the last area still open at its trailing
 * edge, and whether a line's content ends with a space. It also checks which baseline an inline
 * viewport takes from its content. The trees are put together by hand from the fixture's add(),
 * with open() marking areas as unfinished and text() supplying fixed characters. In the
 * table-driven tests a case builds its own page or line first, and the query runs once that tree
 * is complete.
 */
#include "StackingTestSupport.h"

#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/LineLayout/TextArea.h>

#include <functional>

using namespace RynEngine;
using namespace stacking_test;

namespace {

// A text area holding a fixed text.
class FixedText : public TextArea {
public:
    // The text is given directly and getReplacedText() returns it unchanged, so a case needs no
    // font or text run to be set up.
    FixedText(KwDocument* owner, const char16_t* text) : TextArea(owner), text_(text) {}
    UnicodeString getReplacedText() const override { return text_; }

protected:
    // Protected, so a FixedText cannot be a local variable: it has to be created with new and held
    // through KwPtr.
    ~FixedText() override = default;

private:
    UnicodeString text_;
};

struct TrailingEdgeQueriesTest : StackingFixture {
    // Returns its argument so that it can wrap add() in one expression. A case that leaves the
    // call out means a finished area.
    Area* open(Area* a)
    {
        a->setFlag(AreaFlag::UNFINISHED, true);
        return a;
    }
    Area* text(Area* parent, const char16_t* chars)
    {
        KwPtr<FixedText> t(new (tree) FixedText(tree, chars));
        parent->appendChild(t.get());
        // The local reference ends here, so the raw pointer relies on the parent holding the
        // child.
        return t.get();
    }
};

TEST_F(TrailingEdgeQueriesTest, LastUnfinishedNormalArea)
{
    struct Case {
        const char* what;
        // Builds the tree below a fresh page and answers the area asked and
        // the area expected (null for none).
        std::function<std::pair<Area*, Area*>(TrailingEdgeQueriesTest&, Area* page)> build;
    };
    const Case cases[] = {
        {"open blocks down to a finished one",
         [](auto& t, Area* page) {
             Area* flow = t.add(page, KN_NormalFlowReferenceArea, "flow");
             Area* b1 = t.open(t.add(flow, KN_BlockArea, "b1"));
             Area* b2 = t.open(t.add(b1, KN_BlockArea, "b2"));
             // b3 is the last child but finished, so the answer is its open parent b2. The flow is
             // not marked open either, yet being the area asked it is still searched.
             t.add(b2, KN_BlockArea, "b3");
             return std::make_pair(flow, b2);
         }},
        {"only finished content",
         [](auto& t, Area* page) {
             Area* flow = t.add(page, KN_NormalFlowReferenceArea, "flow");
             t.add(flow, KN_BlockArea, "b");
             return std::make_pair(flow, static_cast<Area*>(nullptr));
         }},
        {"an open line is the deepest",
         [](auto& t, Area* page) {
             Area* flow = t.add(page, KN_NormalFlowReferenceArea, "flow");
             Area* b = t.open(t.add(flow, KN_BlockArea, "b"));
             Area* line = t.open(t.add(b, KN_LineArea, "l"));
             // The text is open and deeper, but a search from the flow ends at the line. Only when
             // the line itself is asked, as in the last case, does its text come back.
             t.open(t.add(line, KN_TextArea, "t"));
             return std::make_pair(flow, line);
         }},
        {"from an open page through its open last children",
         [](auto& t, Area* page) {
             t.open(page);
             Area* region = t.open(t.add(page, KN_RegionViewportArea, "rv"));
             Area* flow = t.open(t.add(region, KN_NormalFlowReferenceArea, "flow"));
             Area* b = t.open(t.add(flow, KN_BlockArea, "b"));
             return std::make_pair(page, b);
         }},
        {"a finished page holds nothing open",
         [](auto& t, Area* page) {
             Area* region = t.add(page, KN_RegionViewportArea, "rv");
             Area* flow = t.add(region, KN_NormalFlowReferenceArea, "flow");
             // The open block is out of reach because the page asked is finished. Compare the
             // first case, where a finished flow still leads to its open blocks.
             t.open(t.add(flow, KN_BlockArea, "b"));
             return std::make_pair(page, static_cast<Area*>(nullptr));
         }},
        {"a finished table with an open cell in its last row",
         [](auto& t, Area* page) {
             Area* flow = t.add(page, KN_NormalFlowReferenceArea, "flow");
             Area* vp = t.add(flow, KN_TableViewportArea, "vp");
             Area* table = t.add(vp, KN_TableArea, "table");
             Area* row = t.add(table, KN_TableRowArea, "row");
             // None of the viewport, table and row is marked open, yet the open cell makes the
             // viewport the answer. The result is the viewport as a whole, not the cell inside it.
             t.open(t.add(row, KN_TableCellArea, "cell"));
             return std::make_pair(flow, vp);
         }},
        {"below a line: its open text",
         [](auto& t, Area* page) {
             Area* flow = t.add(page, KN_NormalFlowReferenceArea, "flow");
             Area* line = t.open(t.add(flow, KN_LineArea, "l"));
             Area* txt = t.open(t.add(line, KN_TextArea, "t"));
             return std::make_pair(line, txt);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KwPtr<Area> page = tree->createArea(KwName(KN_PageViewportArea), nullptr);
        // Both pointers are raw and point into the tree held by page, so page has to outlive the
        // comparison.
        auto [asked, expected] = c.build(*this, page.get());
        EXPECT_EQ(asked->getLastUnfinishedNormalArea(), expected);
    }
}

TEST_F(TrailingEdgeQueriesTest, LineEndsWithSpace)
{
    FObject* fo = doc.root();
    struct Case {
        const char* what;
        std::function<void(TrailingEdgeQueriesTest&, Area* line)> build;
        bool expected;
    };
    const Case cases[] = {
        {"text ending with a space", [](auto& t, Area* l) { t.text(l, u"ab "); }, true},
        {"text ending with a letter", [](auto& t, Area* l) { t.text(l, u"ab"); }, false},
        {"an empty text is passed over",
         [](auto& t, Area* l) {
             t.text(l, u"x ");
             // The last child has no characters, so the answer has to come from the text before
             // it.
             t.text(l, u"");
         },
         true},
        {"text inside an inline area",
         [](auto& t, Area* l) { t.text(t.add(l, KN_InlineArea, "i"), u"a "); }, true},
        {"an inline viewport at the end",
         [](auto& t, Area* l) {
             t.text(l, u"a ");
             // The viewport ends the line, so the space in front of it no longer counts.
             t.add(l, KN_InlineViewportArea, "vp");
         },
         false},
        {"empty line", [](auto&, Area*) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lines of earlier cases stay under the root; the query is given this line alone, so they
        // do not affect it.
        Area* line = add(root.get(), KN_LineArea, "l");
        c.build(*this, line);
        EXPECT_EQ(fo->endsWithSpace(line), c.expected);
    }
}

TEST_F(TrailingEdgeQueriesTest, InlineViewportAlignsOnItsFirstLine)
{
    Area* line = add(root.get(), KN_LineArea, "outer line");
    Area* vp = add(line, KN_InlineViewportArea, "vp");
    vp->setBPDimRange(RyLengthRange(pt(40)));
    // With 40pt of height and 4pt below the baseline, the offset from the top is 40 - 4 = 36.
    vp->setBaselineAfter(pt(4));
    // Without content the viewport aligns on its own baseline.
    EXPECT_FLOAT_EQ(vp->getBaselineIdentifierOffset(KwName(KN_baseline)).getValue(), 36);

    Area* inner = add(vp, KN_FlowReferenceArea, "flow");
    Area* block = add(inner, KN_BlockArea, "b");
    // A block without lines comes first, so the search has to pass over it to reach l1.
    add(block, KN_BlockArea, "empty");
    Area* first = add(block, KN_LineArea, "l1");
    add(block, KN_LineArea, "l2");
    // Sizes are given to l1 alone. A result still at 36 would mean the viewport's own baseline was
    // used although it now has lines.
    normal(first)->setStackPosition(RyLengthRange(pt(3)));
    first->setBPDimRange(RyLengthRange(pt(12)));
    first->setBaselineAfter(pt(3));
    // The first line's position plus its baseline (12pt less 3pt below it).
    EXPECT_FLOAT_EQ(vp->getBaselineIdentifierOffset(KwName(KN_baseline)).getValue(), 12);
}

} // namespace
