// The state and the small operations of flow reference areas: flow roots,
// line numbering, page numbers of flow parts, and the queries that the
// break search, overflow condensing and the footnote code ask of them.
#include <RynEngine/AreaTree/AreaClasses.h>
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/Tables/TableAreas.h>

#include "BlockLayout/NormalAreaWalker.h"

#include "BlockLayout/BreakServices.h"
#include "Floats/FloatReferenceAreas.h"
#include "RevisionBars/RevisionBarArea.h"

#include <algorithm>
#include <climits>

namespace RynEngine {

namespace {

// The strong keep of orphans, widows and anchors: a break is allowed only
// below it.
constexpr int32_t STRONG_KEEP = 2147483646;

// Area flag of an area (or the first area of its first-child chain) that
// the break search marks.
constexpr uint32_t FIRST_CHAIN_MARK = 0x1000000;

} // namespace

// The offset goes back to zero before the base class begins the area, since getSideFloatOverhang
// subtracts it from the reach of each float it measures.
void FlowReferenceArea::begin()
{
    contentAlignOffset_ = KwLength(0);
    AbsoluteReferenceArea::begin();
}

// The tests run in order and the first that matches decides. A flow without a parent is not a
// root, while a table cell or a flow directly in a column is one whatever its other properties.
bool FlowReferenceArea::isFlowRootReferenceArea() const
{
    const Area* parent = getParentArea();
    if (!parent)
        return false;
    if (kw_cast<ColumnReferenceArea>(const_cast<Area*>(parent)) || kw_cast<TableCellArea>(const_cast<FlowReferenceArea*>(this)))
        return true;
    const KwName pn = parent->getAreaLocalName();
    if (kw_cast<AbsoluteViewportArea>(const_cast<Area*>(parent)) || pn == KwName(KN_InlineViewportArea)
        || pn == KwName(KN_TableCaptionViewportArea))
        return true;
    // From here on the parent must be a viewport: the tests for overflow, writing direction,
    // orientation and display below do not apply to a flow in any other area.
    if (!parent->isViewportArea())
        return false;
    if (parent->getOverflow() != KwName(KN_visible))
        return true;
    if (parent->getWritingMode().isVerticalText() != getWritingMode().isVerticalText())
        return true;
    if (getReferenceOrientation().getNormalized() != 0)
        return true;
    // A block viewport standing in an area of the same formatting object also makes its flow a
    // root.
    if (kw_cast<BlockViewportArea>(const_cast<Area*>(parent))) {
        const Area* grand = parent->getParentArea();
        if (grand && grand->getGeneratedBy() && grand->getGeneratedBy() == getGeneratedBy())
            return true;
    }
    // A display value other than auto makes the area a root of its own.
    const KwValue display = getTrait(FPName(KN_display));
    // A display value that is not compound has no part to look at and leaves the flow an ordinary
    // one. In a compound value, a part that is present but is not a name counts like a name other
    // than auto.
    if (!display.isCompound())
        return false;
    const KwValue part = display.getNamedItem(KwName());
    return !part.isNull() && !(part.isName() && KwName(part.getNameValue()) == KwName(KN_auto));
}

void FlowReferenceArea::unsplitArea()
{
    // Taken before the base class joins the parts, so that the test sees the continuation as it
    // stood while the area was split.
    const bool joinsRest = getFlag(AreaFlag::CONTINUED) && getNextContinued();
    AbsoluteReferenceArea::unsplitArea();
    // The content is restacked from the first normal area on before refinish runs, so that
    // finishing works from the new positions. Fitting a joined relative float to its content comes
    // last, as it needs both.
    if (Area* first = getFirstChildNormalArea())
        NormalAreaWalker(first, NormalAreaWalker::StopBefore).restackFollowing();
    refinish();
    if (joinsRest && kw_cast<RelativeFloatArea>(this))
        BreakServices::fitJoinedFloatToContent(this);
}

// --- Line numbering -------------------------------------------------------------

FlowLineNumbering& FlowReferenceArea::makeLineNumbering()
{
    // The record is made by the first setter that needs it. The getters do not make one: without
    // it a flow answers 0 for its number and null for the next member.
    if (!lineNumbering_)
        lineNumbering_ = std::make_unique<FlowLineNumbering>();
    return *lineNumbering_;
}

int32_t FlowReferenceArea::getLineNumber() const
{
    return lineNumbering_ ? lineNumbering_->lineNumber : 0;
}

void FlowReferenceArea::setLineNumber(int32_t number)
{
    makeLineNumbering().lineNumber = number;
}

// As a member of the chain around it: the link and the number go, the
// flow's own chain stays.
void FlowReferenceArea::clearLineNumber()
{
    if (lineNumbering_) {
        lineNumbering_->nextNumberArea = nullptr;
        lineNumbering_->lineNumber = 0;
    }
}

// The member after this flow in the chain of the flow around it.
Area* FlowReferenceArea::getNextNumberArea() const
{
    return lineNumbering_ ? lineNumbering_->nextNumberArea.get() : nullptr;
}

void FlowReferenceArea::setNextNumberArea(Area* area)
{
    makeLineNumbering().nextNumberArea = KwPtr<Area>(area);
}

void FlowReferenceArea::remakeLineNumberArea(bool force)
{
    // The request is handed to the area this flow's own chain continues from. A flow without such
    // an area does nothing.
    if (lineNumbering_ && lineNumbering_->continuesFrom)
        lineNumbering_->continuesFrom->remakeLineNumberArea(force);
}

// Cuts this flow's own chain of numbered areas at the first member inside the ancestor. It returns
// false and changes nothing when there is no chain or no member lies inside. When the ancestor is
// null or the chain's starting area already lies inside it, the whole record is reset instead.
bool FlowReferenceArea::clearLineNumbersFrom(Area* ancestor, bool keepRootCounter)
{
    if (!lineNumbering_ || !lineNumbering_->continuesFrom)
        return false;
    Area* recorded = lineNumbering_->continuesFrom.get();
    // The climb starts at the area itself, so the ancestor counts as inside itself.
    auto inside = [ancestor](const Area* a) {
        for (const KwNode* n = a; n; n = n->getParentNode())
            if (n == ancestor)
                return true;
        return false;
    };
    if (ancestor && !inside(recorded)) {
        // The loop keeps one step behind in before. With a chain A, B, C, D where C is the first
        // inside, it stops with a at C and before at B, and B becomes the new last member.
        Area* before = recorded;
        Area* a = recorded->getNextNumberArea();
        while (a && !inside(a)) {
            before = a;
            a = a->getNextNumberArea();
        }
        if (!a)
            return false;
        before->clearLineNumber();
        lineNumbering_->clearedFrom = KwPtr<Area>(before);
        lineNumbering_->last = KwPtr<Area>(before);
    } else {
        // This link belongs to the chain of the flow around this one, not to the chain being
        // dropped. It is moved out before the record is overwritten and put back afterwards, or
        // the outer chain would end here.
        KwPtr<Area> link = std::move(lineNumbering_->nextNumberArea);
        *lineNumbering_ = FlowLineNumbering();
        lineNumbering_->nextNumberArea = std::move(link);
    }
    if (!keepRootCounter) {
        if (auto* root = kw_cast<AreaRoot>(getAreaRoot()))
            root->setNextLineNumber(recorded->getLineNumber());
    }
    return true;
}

// --- Geometry and floats --------------------------------------------------------------

KwRectT<KwLength> FlowReferenceArea::getFlowRect() const
{
    // The old value is restored rather than the flag simply cleared, so that a nested call returns
    // with the flag still set for the outer one.
    const bool saved = flowRectFlag_;
    flowRectFlag_ = true;
    KwRectT<KwLength> rect = AbsoluteReferenceArea::getFlowRect();
    flowRectFlag_ = saved;
    return rect;
}

void FlowReferenceArea::notifyAddFloatReferenceArea()
{
    AbsoluteReferenceArea::notifyAddFloatReferenceArea();
    // Only direct children are looked at, and one float area is enough. An unfinished flow is left
    // alone here; a finished one must be finished again to take the new area into account.
    bool hasFloats = false;
    for (Area* c = getFirstChildArea(); c && !hasFloats; c = c->getNextSiblingArea())
        hasFloats = kw_cast<FloatReferenceArea>(c) != nullptr;
    if (hasFloats && isFinished())
        refinish();
}

// The line numbering record is not among the fields copied here: its links name members of the
// original's chains.
void FlowReferenceArea::copyFieldsTo(Area* copy) const
{
    AbsoluteReferenceArea::copyFieldsTo(copy);
    if (FlowReferenceArea* c = kw_cast<FlowReferenceArea>(copy)) {
        c->contentAlignOffset_ = contentAlignOffset_;
        c->stackingEnd_ = stackingEnd_;
        c->breakKind_ = breakKind_;
        c->reflowed_ = reflowed_;
        c->reflowMark_ = reflowMark_;
        c->breakSearchSkipped_ = breakSearchSkipped_;
    }
}

// --- Helpers ----------------------------------------------------------------------------

void FlowReferenceArea::removeRevisionBars()
{
    if (!getFlag(AreaFlag::HAS_BARS))
        return;
    auto sweep = [](Area* holder) {
        for (Area* c = holder->getFirstChildArea(); c;) {
            // The next sibling is read before the removal, which unlinks the current one.
            Area* next = c->getNextSiblingArea();
            if (kw_cast<RevisionbarArea>(c))
                holder->removeChild(c);
            c = next;
        }
    };
    if (getColumnCount() > 0 && getColumnNumber() > 0) {
        // In columns the bars stand beside the flow in the column's area.
        for (Area* a = getNextSiblingArea(); a;) {
            Area* next = a->getNextSiblingArea();
            if (kw_cast<RevisionbarArea>(a))
                a->getParentArea()->removeChild(a);
            a = next;
        }
    }
    sweep(this);
}

void FlowReferenceArea::refinishSubtree(Area* area)
{
    if (!area)
        return;
    // The area itself is finished again before its children, and so on down the tree.
    area->refinish();
    for (Area* c = area->getFirstChildArea(); c; c = c->getNextSiblingArea())
        refinishSubtree(c);
}

// Follows first children only, so a mark on a later child does not count. getRelativeFloatFarEdge
// uses the answer to decide whether a float beside the area counts by overlap.
bool FlowReferenceArea::hasMarkedFirstChain(const Area* area)
{
    for (const Area* a = area; a; a = a->getFirstChildArea())
        if (a->getFlag(FIRST_CHAIN_MARK))
            return true;
    return false;
}

// The way up must be exactly column, multi-column area, block viewport. Any other parent on the
// way gives null, as for the columns of a page's main area.
Area* FlowReferenceArea::getMultiColumnBlockContainer(const Area* flow)
{
    const Area* column = flow ? flow->getParentArea() : nullptr;
    if (!column || !kw_cast<ColumnReferenceArea>(const_cast<Area*>(column)))
        return nullptr;
    const Area* multi = column->getParentArea();
    if (!multi || multi->getAreaLocalName() != KwName(KN_MultiColumnReferenceArea))
        return nullptr;
    Area* viewport = multi->getParentArea();
    return viewport && kw_cast<BlockViewportArea>(viewport) ? viewport : nullptr;
}

bool FlowReferenceArea::hasPendingForcedBreak(const Area* viewport)
{
    if (!viewport || !viewport->isViewportArea() || !viewport->hasChildNodes())
        return false;
    // The next object is only peeked at, not consumed. It matters here only if it is the
    // viewport's own object or lies inside it; a break before an object further on does not
    // concern this viewport.
    FObject* fo = viewport->getGeneratedBy();
    FContext* ctx = viewport->getFContext();
    FObject* next = ctx ? ctx->peekNextFONode() : nullptr;
    if (!fo || !next)
        return false;
    bool inside = false;
    for (const KwNode* n = next; n && !inside; n = n->getParentNode())
        inside = n == fo;
    if (!inside)
        return false;
    // The position where the next object's content would begin: after the
    // content stacked so far inside the viewport.
    Area* flow = viewport->getFirstChildArea();
    while (flow && !flow->isFlowReferenceArea())
        flow = flow->getFirstChildArea();
    NormalAreaWalker w(flow, NormalAreaWalker::StopAfter);
    return isForcedBreakValue(getBreakBetween(w, next));
}

// Finds the first area in document order with a break allowed before it. A keep of 2147483645
// still lets the break through, while STRONG_KEEP and above do not. Null means that no such place
// exists.
Area* FlowReferenceArea::getFirstBreakableArea(Area* area)
{
    Area* first = area ? area->getFirstChildNormalArea() : nullptr;
    if (!first)
        return nullptr;
    NormalAreaWalker w(first, NormalAreaWalker::StopBefore);
    while (w.area) {
        if (w.stop == NormalAreaWalker::StopBefore) {
            if (evaluateKeepsBetween(w) < STRONG_KEEP)
                return w.area;
            // enterChild has already moved the walker to a new stop, so next must be skipped or
            // that stop would go untested.
            if (w.area->isSpecialNormalArea() && w.enterChild())
                continue;
        }
        w.next();
    }
    return nullptr;
}

// Counts lines per outermost block and returns the largest count. Nested blocks do not start a new
// run: a block holding two paragraphs of 2 and 3 lines counts 5.
int32_t FlowReferenceArea::getMaxLineRun(Area* area)
{
    int32_t best = 0;
    int32_t run = 0;
    Area* first = area ? area->getFirstChildNormalArea() : nullptr;
    Area* entered = nullptr;
    for (NormalAreaWalker w(first, NormalAreaWalker::StopBefore); w.area; w.next()) {
        // Only the outermost open block is remembered; while it is set, blocks inside it are
        // passed over and their ends do not close the run.
        if (w.stop == NormalAreaWalker::StopBefore && !entered && w.area->isBlock()
            && !w.area->isLineArea())
            entered = w.area;
        if (w.stop == NormalAreaWalker::StopLine) {
            // Line building tells how many further lines a line stands for
            // and whether it ends a paragraph; a plain line is one line.
            run += 1;
        }
        if (w.stop == NormalAreaWalker::StopAfter && w.area == entered) {
            best = std::max(best, run);
            run = 0;
            entered = nullptr;
        }
    }
    // Lines met after the last block closed are still in run and have not been compared yet.
    return std::max(best, run);
}

bool FlowReferenceArea::isFootnoteCallKind(const Area* area)
{
    static const KwName citation("footnote-citation");
    static const KwName callout("footnote-callout");
    const FObject* fo = area ? area->getGeneratedBy() : nullptr;
    if (!fo)
        return false;
    const KwName n = fo->getLocalName();
    return n == citation || n == callout;
}

// --- Page numbers of flow parts ---------------------------------------------------------

int32_t NormalFlowReferenceArea::getPageNumber() const
{
    // The number builds on the previous sibling's, which in turn asks its own, back to the first
    // flow part, which takes the inherited number.
    const Area* previous = getPreviousSiblingArea();
    if (!previous)
        return FlowReferenceArea::getPageNumber();
    const int32_t n = previous->getPageNumber();
    const KwName kind = getBreakKind();
    // The next page of the wanted parity, never the same page: after page 4 an even break gives 6
    // and an odd one 5; after page 5 they give 6 and 7.
    if (kind == KwName(KN_even_page))
        return n % 2 == 0 ? n + 2 : n + 1;
    if (kind == KwName(KN_odd_page))
        return n % 2 == 0 ? n + 1 : n + 2;
    if (kind == KwName(KN_page))
        return n + 1;
    // A part with several columns whose count differs from the previous part's stays on the same
    // page, as when one column changes to three. Without this it would count as the next page.
    if (getColumnCount() > 1 && getColumnCount() != previous->getColumnCount())
        return n;
    return n + 1;
}

int32_t NormalFlowReferenceArea::getAbsPageNumber() const
{
    // The distance between absolute and plain number is taken from the inherited pair and added to
    // this part's own number: with 12 and 5 inherited, a part on page 7 gets 14.
    return getPageNumber() + FlowReferenceArea::getAbsPageNumber()
        - FlowReferenceArea::getPageNumber();
}

int32_t BeforeFloatReferenceArea::getPageNumber() const
{
    // The number comes from the parent, and is one higher when the sibling just before is also an
    // area of this kind.
    const Area* parent = getParentArea();
    const int32_t n = parent ? parent->getPageNumber() : FlowReferenceArea::getPageNumber();
    const Area* previous = getPreviousSiblingArea();
    return previous && kw_cast<BeforeFloatReferenceArea>(const_cast<Area*>(previous)) ? n + 1 : n;
}

int32_t BeforeFloatReferenceArea::getAbsPageNumber() const
{
    const Area* parent = getParentArea();
    const int32_t n = parent ? parent->getAbsPageNumber() : FlowReferenceArea::getAbsPageNumber();
    const Area* previous = getPreviousSiblingArea();
    return previous && kw_cast<BeforeFloatReferenceArea>(const_cast<Area*>(previous)) ? n + 1 : n;
}

// Stacks the floats again from zero and takes the area's extent from where they end. With no float
// first, the stacking end is set to zero by hand, so an emptied area shrinks to nothing instead of
// keeping its old extent.
void BeforeFloatReferenceArea::refinish()
{
    Area* first = getFirstChildArea();
    if (auto* note = kw_cast<BeforeFloatArea>(first)) {
        note->setStackPosition(RyLengthRange(KwLength(0)));
        NormalAreaWalker(note, NormalAreaWalker::StopBefore).restackFollowing();
    } else {
        setStackingEnd(RyLengthRange(KwLength(0)));
    }
    // Must follow the restacking, which settles the stacking end, and precede the base class,
    // which finishes the area with this extent.
    setBPDimRange(getStackingEnd());
    FlowReferenceArea::refinish();
}

} // namespace RynEngine
