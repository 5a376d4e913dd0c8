/*
 * Picks the line before which a flow can be broken so that a side float too tall for the room
 * here, cut short by notes, goes on to a fresh page that holds it. One entry point serves the last
 * column of a row and looks at floats anchored in the flow's opening block; the other serves a
 * page-wide flow and looks at floats standing higher than their anchor's block. Both measure the
 * float against the flow's present room, then against that room plus the notes that would stay
 * behind, and give null when no line qualifies.
 */
#include "Floats/FloatReferenceAreas.h"
#include "Floats/RaisedFloatOverNotes.h"
#include "BlockLayout/BreakServices.h"
#include "BlockLayout/FlowBreakSupport.h"
#include "Floats/SideFloatOverflow.h"
#include "Footnotes/FootnoteColumns.h"
#include "Footnotes/NoteAreas.h"
#include "SideFloatGeometry.h"

#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Columns/ColumnReferenceAreas.h"
#include "Floats/FloatAreas.h"

namespace RynEngine::Floats::RaisedFloatOverNotes {

namespace {

// An extent may pass a room by this much, in points, and still count as fitting.
constexpr float kEpsilon = 0.01f;

// The room a fresh page offers: `room` and that of the notes at the
// region's foot whose citation `staysHere` holds, which stay on this page.
// Auto where a note is set in columns of its own or has no extent.
template <class StaysHere>
KwLength roomWithNotesThatStay(const Area& region, KwLength room, StaysHere staysHere)
{
    for (const Area* k = region.getFirstChildArea(); k; k = k->getNextSiblingArea()) {
        if (!kw_cast<const FootnoteReferenceArea>(k))
            continue;
        if (FootnoteColumns::isColumned(k))
            return KwLength::getAuto();
        for (const Area* n : FootnoteColumns::notesOf(k)) {
            const auto* note = kw_cast<const FootnoteArea>(n);
            const Area* citation = note && note->getCitation() ? note->getCitation()->getLastContinued() : nullptr;
            // The predicate is also called with null, for a note without a citation, so each
            // caller has to decide what that means.
            if (!staysHere(citation))
                continue;
            if (n->getBPDim().isAuto())
                return KwLength::getAuto();
            // A room of 400 with staying notes of 30 and 20 comes to 450.
            room += n->getBPDim();
        }
    }
    return room;
}

// The room a fresh page offers the content of `flow`: its own room and
// that of the notes cited outside `flow`.
KwLength roomWithoutOtherNotes(const Area& region, const Area& flow, KwLength room)
{
    // A note without a citation counts as staying here, so its room is added.
    return roomWithNotesThatStay(region, room,
        [&](const Area* citation) { return !citation || !citation->isDescendantOf(&flow); });
}

// The room a fresh page offers the content of `flow` from `from` on: its
// own room and that of the notes cited above `from`.
KwLength roomWithoutNotesAbove(const Area& region, const Area& from, KwLength room)
{
    // Notes cited inside `from` move along with it and take their room on the next page too, so
    // they add nothing. A note without a citation adds nothing either.
    return roomWithNotesThatStay(region, room, [&](const Area* citation) {
        return citation && !citation->isDescendantOf(&from) && BreakLayout::precedes(citation, &from);
    });
}

Area* firstLine(FlowReferenceArea& flow)
{
    // Steps through normal areas alone, so a float standing first in the flow or a block is passed
    // over. Null when the descent ends without a line.
    Area* a = flow.getFirstChildNormalArea();
    while (a && !a->isLineArea())
        a = a->getFirstChildNormalArea();
    return a;
}

} // namespace

Area* openingLineToSendOn(FlowReferenceArea& flow)
{
    const Area* column = flow.getParentArea();
    // Goes on only for the last column of a row that has a column before it and stands at the top.
    if (!kw_cast<const NormalFlowReferenceArea>(&flow) || !kw_cast<const ColumnReferenceArea>(column)
        || !standsAtTop(*column) || !column->getPreviousSiblingArea()
        || !kw_cast<const ColumnReferenceArea>(column->getPreviousSiblingArea())
        || columnNumberOfPart(flow) != flow.getColumnCount())
        return nullptr;
    const Area* region = SideFloatOverflow::regionOfColumnFlow(flow);
    // The qualified call takes the base class's limit, whatever a derived class may override.
    const KwLength room = flow.AbsoluteReferenceArea::getAmountLimit();
    if (!region || region->getBPDim().isAuto() || room.isAuto())
        return nullptr;
    Area* line = firstLine(flow);
    const Area* block = line ? line->getParentArea() : nullptr;
    if (!block)
        return nullptr;
    const KwLength tolerance = KwLength::fromPoints(kEpsilon);
    // Auto means not yet worked out: the notes are walked only once a float turns out too tall,
    // and the result then serves the floats after it.
    KwLength fresh = KwLength::getAuto();
    bool found = false;
    for (Area* c = flow.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!kw_cast<RelativeFloatArea>(c) || c->getPreviousContinued())
            continue;
        const KwNode* anchor = BreakServices::getFloatAnchor(c);
        const Area* anchorArea = anchor && anchor->isArea() ? static_cast<const Area*>(anchor) : nullptr;
        const Area* anchorLine = anchorArea ? anchorArea->getContainingLineArea() : nullptr;
        const KwLength extent = c->getBPDim();
        if (!anchorLine || anchorLine->getParentArea() != block || !standsAtTop(*c) || extent.isAuto()
            || extent <= room + tolerance)
            continue;
        if (fresh.isAuto())
            fresh = roomWithoutOtherNotes(*region, flow, room);
        // One float that a fresh page would not hold either cancels the whole answer, even after
        // another has qualified. With a room of 300 and 100 of notes cited elsewhere, a float of
        // 350 qualifies, while one of 420 gives null.
        if (fresh.isAuto() || extent > fresh + tolerance || extent > region->getBPDim() + tolerance)
            return nullptr;
        found = true;
    }
    return found ? line : nullptr;
}

Area* anchorBlockLineToSendOn(FlowReferenceArea& flow)
{
    if (!kw_cast<const NormalFlowReferenceArea>(&flow))
        return nullptr;
    const Area* region = SideFloatOverflow::regionOfPageWideFlow(flow);
    const KwLength room = flow.AbsoluteReferenceArea::getAmountLimit();
    if (!region || region->getBPDim().isAuto() || room.isAuto())
        return nullptr;
    const KwLength tolerance = KwLength::fromPoints(kEpsilon);
    for (Area* c = flow.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!kw_cast<RelativeFloatArea>(c) || c->getPreviousContinued())
            continue;
        const KwNode* anchor = BreakServices::getFloatAnchor(c);
        const Area* anchorArea = anchor && anchor->isArea() ? static_cast<const Area*>(anchor) : nullptr;
        const Area* anchorLine = anchorArea ? anchorArea->getContainingLineArea() : nullptr;
        Area* block = anchorLine ? anchorLine->getParentArea() : nullptr;
        const KwLength top = c->getPosition(RySide(RY_SIDE_BEFORE));
        const KwLength extent = c->getBPDim();
        // The block must be a direct child of the flow, begin here and have a normal area before
        // it, so that a break at its first line leaves content behind. The float must reach past
        // the room, measured from its own top.
        if (!block || block->getParentArea() != &flow || !block->getPreviousSiblingNormalArea()
            || block->getPreviousContinued() || top.isAuto() || extent.isAuto() || !(top + extent > room + tolerance))
            continue;
        // Only a float raised above its block: one standing at its line
        // goes on for room by the usual rules.
        const auto* normal = kw_cast<const NormalArea>(block);
        const KwLength blockTop = normal ? normal->getStackPosition().getLength() : KwLength::getAuto();
        if (blockTop.isAuto() || !(top + tolerance < blockTop))
            continue;
        // Worked out anew for each float, since the notes that stay depend on where its block
        // stands. With a room of 500, a float of 350 at 200 whose block starts at 260 reaches 550
        // and so passes the foot; it fits a fresh page, and its block's first line is returned.
        const KwLength fresh = roomWithoutNotesAbove(*region, *block, room);
        // Unlike in the column case, a float that no fresh page holds is merely passed over, and
        // later ones may still qualify.
        if (fresh.isAuto() || extent > fresh + tolerance || extent > region->getBPDim() + tolerance)
            continue;
        Area* line = block->getFirstChildNormalArea();
        while (line && !line->isLineArea())
            line = line->getFirstChildNormalArea();
        // A block without a line offers no place to break, so the search goes on with the next
        // float.
        if (line)
            return line;
    }
    return nullptr;
}

} // namespace RynEngine::Floats::RaisedFloatOverNotes
