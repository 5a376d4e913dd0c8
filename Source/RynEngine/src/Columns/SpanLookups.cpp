// The look-ups shared by region columns and multi-column containers when
// content switches between rows of columns and spanning parts.
#include "Columns/SpanLookups.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include "Columns/ColumnAreas.h"
#include "BlockLayout/NormalAreaWalker.h"
#include "Columns/ColumnGeometry.h"
#include "Floats/FloatReferenceAreas.h"
#include "Columns/ColumnReferenceAreas.h"
#include "Floats/FloatAreas.h"
#include "Floats/SideFloat.h"
#include <RynEngine/Formatter/FContext.h>

#include "BlockLayout/BreakServices.h"
#include "Floats/SideFloatOverflow.h"

#include "FOTree/FONodeTests.h"

#include <algorithm>
#include <climits>

namespace RynEngine::Columns {

namespace {

bool isInlineSpanContent(const KwNode* n)
{
    return !n->isFO() || n->isText() || static_cast<const FObject*>(n)->isInline();
}

KwName breakValueOf(const KwNode* n, KwNameEnum property)
{
    const KwValue v = static_cast<const FObject*>(n)->getComputedProperty(FPName(property));
    return v.isName() ? KwName(v.getNameValue()) : KwName(KN_auto);
}

// The first value other than auto of the break property met from the node
// on, stepping to the next node with step, up to inline content.
KwName firstBreakAlong(KwNode* from, KwNode* (*step)(const KwNode*), KwNameEnum property)
{
    for (KwNode* n = from; n; n = step(n)) {
        if (isInlineSpanContent(n))
            break;
        const KwName v = breakValueOf(n, property);
        if (v != KN_auto)
            return v;
    }
    return KwName(KN_auto);
}

bool isAreaAncestorOf(const Area* ancestor, const Area* area)
{
    for (const Area* a = area ? area->getParentArea() : nullptr; a; a = a->getParentArea())
        if (a == ancestor)
            return true;
    return false;
}

} // namespace

Area* pageFlowCarrying(const Area* viewport)
{
    if (!kw_cast<BlockViewportArea>(const_cast<Area*>(viewport))
        || viewport->getAreaLocalName() != KN_BlockViewportArea
        || viewport->getFlag(AreaFlag::BPDIM_SPECIFIED))
        return nullptr;
    const bool swapped = viewport->isBpIpSwapped();
    for (Area* a = viewport->getParentArea(); a; a = a->getParentArea()) {
        if (a->isBpIpSwapped() != swapped)
            return nullptr;
        const KwName name = a->getAreaLocalName();
        if (name == KN_NormalFlowReferenceArea) {
            // Inside other blocks, only a page of one column carries it:
            // the column break of a page of columns does not cut them.
            const Area* column = a->getParentArea();
            if (a != viewport->getParentArea() && column && column->getColumnCount() > 1)
                return nullptr;
            return a;
        }
        if (name == KN_BlockArea)
            continue;
        if (name == KN_FlowReferenceArea) {
            // The one flow of a block container (not of a float, a cell or
            // a column).
            const Area* holder = a->getParentArea();
            if (!holder || holder->getAreaLocalName() != KN_BlockViewportArea)
                return nullptr;
            continue;
        }
        if (name == KN_BlockViewportArea && !a->getFlag(AreaFlag::BPDIM_SPECIFIED))
            continue;
        return nullptr;
    }
    return nullptr;
}

bool isNestedInFlow(const Area* viewport)
{
    const Area* flow = pageFlowCarrying(viewport);
    return flow && viewport->getParentArea() != flow;
}

bool isPieceMovingOn(const Area* area)
{
    const auto* piece = kw_cast<BlockViewportArea>(const_cast<Area*>(area));
    return piece && area->isMultiColumnViewportArea() && !area->isFirst()
        && area->getPreviousContinued() == area->getPreviousSiblingArea()
        && (isPageBreak(piece->getBreakKind()) || piece->getBreakKind() == KN_column);
}

bool establishesOwnReferenceArea(const KwNode* n)
{
    switch (foNameOf(n)) {
    case KN_block_container:
    case KN_inline_container:
    case KN_table:
    case KN_table_caption:
    case KN_table_cell:
        return true;
    default:
        return false;
    }
}

bool isPageBreak(KwName value)
{
    return value == KN_page || value == KN_even_page || value == KN_odd_page;
}

bool spansAllColumns(const KwNode* n)
{
    return n && n->isFO() && static_cast<const FObject*>(n)->getColumnSpan() == INT_MAX;
}

bool ancestorSpansAllColumns(const FObject* fo, const FObject* stop)
{
    for (KwNode* p = fo->getParentNode(); p && p->isFO() && p != stop; p = p->getParentNode()) {
        // A float's content is out of the rows: its span switches none.
        if (foNameOf(p) == KN_flow || foNameOf(p) == KN_float)
            return false;
        if (spansAllColumns(p))
            return true;
    }
    return false;
}

bool hasAncestorBelowFlow(const FObject* fo, bool (*test)(const KwNode*))
{
    for (KwNode* p = fo->getParentNode(); p && p->isFO(); p = p->getParentNode()) {
        if (foNameOf(p) == KN_flow)
            return false;
        if (test(p))
            return true;
    }
    return false;
}

bool insideFloatContent(const FObject* fo)
{
    return hasAncestorBelowFlow(fo, [](const KwNode* n) { return foNameOf(n) == KN_float; });
}

bool firstContentSpansAllColumns(const FObject* fo)
{
    for (KwNode* n = firstSignificantChild(fo); n; n = firstSignificantChild(n)) {
        if (isInlineSpanContent(n))
            return false;
        if (spansAllColumns(n))
            return true;
        if (establishesOwnReferenceArea(n))
            return false;
    }
    return false;
}

KwName breakAfterBeforeObject(const FObject* fo)
{
    return firstBreakAlong(previousSignificantSibling(fo), lastSignificantChild, KN_break_after);
}

KwName breakBeforeOfObject(FObject* fo)
{
    return firstBreakAlong(fo, firstSignificantChild, KN_break_before);
}

KwPtr<Area> cutOpenColumnContent(FContext* context, Area* flow, Area*& reopened)
{
    Area* current = context->getCurrentArea();
    reopened = nullptr;
    if (!current || current == flow || !isAreaAncestorOf(flow, current))
        return KwPtr<Area>();
    KwPtr<Area> piece = current->splitArea(nullptr);
    if (!piece)
        return KwPtr<Area>();
    reopened = piece.get();
    // The open content climbs up to the flow's child that holds it; a cut
    // of the flow's last child instead, when a float placed after the open
    // content stands there, split every area up to the area root.
    Area* top = current;
    while (top->getParentArea() != flow)
        top = top->getParentArea();
    KwPtr<Area> moved = piece;
    if (top != current) {
        moved = top->splitArea(piece.get());
        if (!moved)
            return KwPtr<Area>();
    }
    flow->removeChild(moved.get());
    for (Area* a = current; a && a != flow; a = a->getParentArea())
        if (!a->isFinished())
            a->finish();
    return moved;
}

HeldContentLinks::HeldContentLinks(Area* held)
{
    // The held content is the open chain cut off at its end: each level's
    // continuation is the first child of the one above it.
    for (Area* part = held; part; part = part->getFirstChildArea()) {
        Area* previous = part->getPreviousContinued();
        if (!previous)
            continue;
        links_.push_back(Link{ KwPtr<Area>(previous->getFirstContinued()), part });
        previous->setNextContinued(nullptr);
        part->setPreviousContinued(nullptr);
    }
}

HeldContentLinks::~HeldContentLinks()
{
    for (const Link& link : links_) {
        Area* last = link.head->getLastContinued();
        if (last == link.part)
            continue;
        last->setNextContinued(link.part);
        link.part->setPreviousContinued(last);
    }
}

bool hasPageBreakInColumn(const Area* flow)
{
    const Area* column = flow->getParentArea();
    if (flow->getAreaLocalName() != KN_FlowReferenceArea || !kw_cast<const ColumnReferenceArea>(column)
        || !kw_cast<const MultiColumnReferenceArea>(column->getParentArea()) || column->getColumnSpan() != 0)
        return false;
    auto pageBreakValue = [](const KwValue& v) { return v.isName() && isPageBreak(KwName(v.getNameValue())); };
    const Area* previous = nullptr;
    for (Area* c = flow->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!c->isNormalArea())
            continue;
        if (previous && c->isFirst()
            && (pageBreakValue(c->getTrait(FPName(KN_break_before)))
                || (previous->isLast() && pageBreakValue(previous->getTrait(FPName(KN_break_after))))))
            return true;
        previous = c;
    }
    return false;
}

namespace {

// How far below the flow's before edge its side floats that no part holds
// below their anchor's line reach (0 when none stands there): a break
// places them no better, and the part of room `room` that holds them ends
// at their foot. So for such a float below its line's place in the flow,
// not at its top (lines kept with that line stand above it): left out,
// the part ended at its lines and the float stood over the part below.
float footOfFloatsNoPartHolds(const Area& flow, float room)
{
    float foot = 0;
    for (const Area* c = flow.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        const auto* f = kw_cast<const RelativeFloatArea>(c);
        if (!f || BreakServices::getFloatState(c) >= Floats::kMovesOn)
            continue;
        const KwLength before = c->getPosition(RySide(KN_before));
        const KwLength extent = c->getBPDim();
        if (!before.isAuto() && !extent.isAuto()
            && (Floats::SideFloatOverflow::standsPastAnyPartBelowOpeningLine(*f, flow, room)
                || Floats::SideFloatOverflow::reachesPastAnyPartBelowItsLine(*f, flow)))
            foot = std::max(foot, before.getValue() + extent.getValue());
    }
    return foot;
}

// How tall a column is when its row closes: its content (for a column
// before the row's last, at least as far as its open before floats
// reach), but the space after its last block, conditional at the
// column's end, is dropped where it would carry the column past its room.
KwLength closingColumnAmount(const ColumnReferenceArea* column, bool beforeLast)
{
    KwLength amount = column->getContentAmount().getLength();
    const KwLength room = column->getAmountLimit();
    // An open before float of a column before the last stands at the
    // column's top even with no content below it (one carried onto the
    // page, its anchor's lines gone on into the next column): cut at its
    // content, the row left it standing over the part below. (The last
    // column's such float goes on into that part instead.)
    const Area* columnFlow = beforeLast ? getFirstFlowReferenceArea(column) : nullptr;
    if (columnFlow && !amount.isAuto()) {
        // So do open after floats standing alone in such a column (carried
        // onto the page, their anchor's lines gone on into the next
        // column): cut at its empty content, the row left them standing
        // past its foot.
        const float alone = amount.getValue() > Floats::kEpsilon ? 0.0f
                                                                 : Floats::openAfterFloatsExtent(*columnFlow);
        const float reach = std::max(Floats::openBeforeFloatsReach(*columnFlow), alone);
        const float most = room.isAuto() ? reach : std::min(reach, room.getValue());
        if (most > amount.getValue())
            amount = KwLength(most);
    }
    if (room.isAuto() || !(amount > room))
        return amount;
    const Area* flow = getFirstFlowReferenceArea(column);
    Area* last = flow ? flow->getLastChildNormalArea() : nullptr;
    if (!last)
        return amount;
    // Before or after floats stand within the column's room, beside or
    // below its content: the column keeps all of its room (its content
    // alone would leave them standing over its lines).
    if (flow->hasAbsoluteFloatArea(nullptr))
        return room;
    KwLength kept = NormalAreaWalker(last, NormalAreaWalker::StopAfter).getExtentBeforeBreak().getLength();
    // A side float that no part holds below its anchor's line runs past
    // the room wherever it goes: cut at its lines, the part left it
    // standing over the part below as well. The part ends at the float's
    // foot, its room at most (the overrun is reported with the page).
    const float floats = std::min(footOfFloatsNoPartHolds(*flow, room.getValue()), room.getValue());
    if (floats > kept.getValue())
        kept = KwLength(floats);
    return kept < amount ? kept : amount;
}

} // namespace

KwLength closeRowAtTallest(ColumnReferenceArea* last, bool notifyFloats)
{
    // A spanning part is a row of its own: the part before it, even a
    // spanning one that a page break ended, is not of its row.
    // A row that went on past the column count begins again with each
    // later page's set of columns.
    auto rowBegins = [](const ColumnReferenceArea* c) {
        const int32_t number = c->getColumnNumber();
        const int32_t count = c->getColumnCount();
        return number <= 1 || c->getColumnSpan() != 0 || (count > 1 && number > count && (number - 1) % count == 0);
    };
    KwLength tallest(0);
    for (ColumnReferenceArea* c = last; c; c = c->findPreviousColumn()) {
        const KwLength amount = closingColumnAmount(c, c != last);
        if (amount > tallest)
            tallest = amount;
        if (rowBegins(c))
            break;
    }
    for (ColumnReferenceArea* c = last; c; c = c->findPreviousColumn()) {
        c->setBPDim(tallest);
        c->setPosition(RySide(KN_after), KwLength::getAuto());
        if (notifyFloats)
            c->notifyAddFloatReferenceArea();
        if (rowBegins(c))
            break;
    }
    return tallest;
}

} // namespace RynEngine::Columns
