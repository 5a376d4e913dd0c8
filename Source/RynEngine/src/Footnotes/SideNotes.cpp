// Side notes: the side-note reference area of a start or end region and the
// placing of its notes beside their anchors.
#include "Footnotes/SideNotes.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "BlockLayout/NormalAreaWalker.h"
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/FContext.h>
#include "Footnotes/NoteAreas.h"
#include "FOTree/FOPageSequence.h"
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/Properties/RySpace.h>

#include "Footnotes/FootnoteDuplicates.h"

#include <KwCommon/KwNameEnum.h>

#include <algorithm>
#include <vector>

namespace RynEngine {

namespace {

// The page (absolute number) a waiting note was taken off.
const KwName kSideNoteHeldFrom { u"side-note-held-from" };

KwLength sideNoteBefore(const Area* a)
{
    const KwLength p = a->getPosition(RySide(RY_SIDE_BEFORE));
    return p.isAuto() ? KwLength(0) : p;
}

// The offset of an area's before edge from the top of the page reference
// area: areas are placed inside their nearest reference area, so the
// area's own position and those of the reference areas above it add up.
// False when a reference area on the way turns the block direction.
bool sideNoteOffsetOnPage(const Area* area, KwLength& offset)
{
    offset = KwLength(0);
    for (const Area* a = area; a && !kw_cast<PageReferenceArea>(a); a = a->getParentArea()) {
        if (a != area && !a->isReferenceArea())
            continue;
        if (a != area && a->isBpIpSwapped())
            return false;
        offset = offset + sideNoteBefore(a);
    }
    return true;
}

// The anchor's line top, measured as the note reference area measures its
// notes: from its own before edge. Auto while the line is not placed yet.
KwLength sideNoteAnchorTarget(const SideNoteArea& note, const Area& notes)
{
    Area* citation = note.getCitation();
    Area* anchor = citation ? citation->getLastContinued() : nullptr;
    Area* line = anchor ? anchor->getContainingLineArea() : nullptr;
    if (!line || line->getPosition(RySide(RY_SIDE_BEFORE)).isAuto()
        || line->getContainingPage() != notes.getContainingPage())
        return KwLength::getAuto();
    KwLength lineTop;
    KwLength notesTop;
    if (!sideNoteOffsetOnPage(line, lineTop) || !sideNoteOffsetOnPage(&notes, notesTop))
        return KwLength(0);
    // A suppressed space counts as zero.
    lineTop = lineTop - line->getSpace(RySide(RY_SIDE_BEFORE)).getOptimum();
    return lineTop - notesTop;
}

void sideNoteRestack(SideNoteReferenceArea& notes)
{
    if (auto* first = kw_cast<NormalArea>(notes.getFirstChildArea())) {
        // The walker places the notes after the first; the first note's gap
        // is its position.
        const auto* block = kw_cast<BlockArea>(first);
        const KwLength gap = block && block->hasSideFloatCleared() ? block->getClearance() : KwLength(0);
        first->setStackPosition(RyLengthRange(gap));
        NormalAreaWalker(&notes, NormalAreaWalker::StopBefore).restackFollowing();
    } else {
        notes.setStackingEnd(RyLengthRange(KwLength(0)));
    }
}

void sideNoteSetGap(SideNoteArea& note, KwLength gap)
{
    note.setClearance(gap);
    note.setSideFloatClearedFlag(gap > KwLength(0));
}

// The page after `page` (a page viewport among its siblings) that holds
// the area; null when none of the later pages does.
Area* sideNoteLaterPageOf(const Area* page, const Area* area)
{
    const Area* held = area ? area->getContainingPage() : nullptr;
    if (!page || !held || held == page)
        return nullptr;
    for (Area* p = page->getNextSiblingArea(); p; p = p->getNextSiblingArea())
        if (p == held)
            return p;
    return nullptr;
}

Area* sideNoteAnchorOf(const Area* note)
{
    const auto* sideNote = kw_cast<const SideNoteArea>(note);
    Area* citation = sideNote ? sideNote->getCitation() : nullptr;
    return citation ? citation->getLastContinued() : nullptr;
}

std::vector<KwPtr<Area>>* sideNotePending(const Area& notes)
{
    FContext* context = notes.getFContext();
    auto* sequence = context ? kw_cast<FOPageSequence>(context->getPageSequence()) : nullptr;
    return sequence ? &sequence->pendingSideNotes() : nullptr;
}

// Inserts the notes, in their order, ahead of the notes the page's side
// region holds already (their anchors come first in the text), or after
// them (notes going back to the page they came from). Answers the notes
// that found no place on the page.
std::vector<KwPtr<Area>> sideNoteInsertOnPage(Area* page, const std::vector<KwPtr<Area>>& notes, bool ahead = true)
{
    std::vector<KwPtr<Area>> unplaced;
    SideNoteReferenceArea* target = nullptr;
    Area* before = nullptr;
    for (const KwPtr<Area>& note : notes) {
        auto* sideNote = kw_cast<SideNoteArea>(note.get());
        if (!sideNote)
            continue;
        Area* region = SideNotes::findRegion(page, sideNote->getSide());
        SideNoteReferenceArea* here = kw_cast<RegionReferenceArea>(region) ? SideNotes::openReferenceArea(region)
                                                                          : nullptr;
        if (!here)
            here = target;
        if (!here) {
            unplaced.push_back(note);
            continue;
        }
        if (here != target) {
            target = here;
            before = ahead ? target->getFirstChildArea() : nullptr;
        }
        if (Area* parent = note->getParentArea())
            parent->removeChild(note.get());
        if (before)
            target->insertBefore(note.get(), before);
        else
            target->appendChild(note.get());
        sideNote->setStackPosition(RyLengthRange(KwLength(0)));
    }
    if (target && target->isFinished())
        target->refinish();
    return unplaced;
}

// Whether the anchor stands in the content that moves on from the break
// area: the break area itself or what follows it in its flow.
bool sideNoteAnchorMoves(const Area* anchor, const Area* page, const Area* breakArea, Area* flow)
{
    if (!anchor)
        return false;
    // Content cut off the page already stands on no page.
    if (anchor == breakArea || anchor->isDescendantOf(breakArea) || anchor->getContainingPage() != page)
        return true;
    if (!flow || !anchor->isDescendantOf(flow))
        return false;
    for (const KwNode* n = breakArea; n; n = n->getNextInSubtree(flow))
        if (n == anchor)
            return true;
    return false;
}

// Notes whose anchors a page break took off this page follow them: to the
// later page that holds the anchor already, or, while the anchor waits for
// its page, into the sequence's waiting list.
void sideNoteMoveToAnchorPages(SideNoteReferenceArea& notes)
{
    const Area* page = notes.getContainingPage();
    std::vector<KwPtr<Area>>* pending = sideNotePending(notes);
    std::vector<KwPtr<Area>> later;
    Area* laterPage = nullptr;
    for (Area* a = notes.getFirstChildArea(); a;) {
        Area* next = a->getNextSiblingArea();
        const Area* anchor = sideNoteAnchorOf(a);
        if (Area* p = sideNoteLaterPageOf(page, anchor); p && (!laterPage || p == laterPage)) {
            laterPage = p;
            later.emplace_back(a);
        } else if (anchor && !anchor->getContainingPage() && pending && page) {
            pending->emplace_back(a);
            notes.removeChild(a);
        }
        a = next;
    }
    // A note the later page cannot take stays here rather than nowhere.
    if (laterPage)
        sideNoteInsertOnPage(laterPage, later);
}

// The foot of a note in its reference area.
KwLength sideNoteFoot(const Area& note)
{
    const KwLength extent = note.getBPDim();
    return sideNoteBefore(&note) + (extent.isAuto() ? KwLength(0) : extent);
}

// Notes that still pass the foot of the region once every gap is given up
// go on to the next page's side region, ahead of that page's own notes:
// every note from the first whose foot passes the region's. The first note
// of a region always stays, so that notes are never carried for ever.
bool sideNoteCarryPastFoot(SideNoteReferenceArea& notes)
{
    const KwLength room = notes.getBPDim();
    auto* page = kw_cast<PageViewportArea>(notes.getContainingPage());
    std::vector<KwPtr<Area>>* pending = sideNotePending(notes);
    Area* first = notes.getFirstChildArea();
    if (room.isAuto() || !page || !pending || !first)
        return false;
    Area* from = nullptr;
    for (Area* a = first->getNextSiblingArea(); a && !from; a = a->getNextSiblingArea())
        if (kw_cast<SideNoteArea>(a) && sideNoteFoot(*a) - room > KwLength(0.01f))
            from = a;
    if (!from)
        return false;
    std::vector<KwPtr<Area>> carried;
    for (Area* a = from; a; a = a->getNextSiblingArea())
        carried.emplace_back(a);

    for (KwPtr<Area>& note : carried) {
        notes.removeChild(note.get());
        note->setAttribute(kSideNoteHeldFrom, KwValue(page->getAbsPageNumber()));
        pending->push_back(std::move(note));
    }
    return true;
}

} // namespace

namespace SideNotes {

Area* findRegion(Area* page, KwName side)
{
    if (!page)
        return nullptr;
    if (kw_cast<PageViewportArea>(page))
        page = page->getFirstChildArea();
    if (!kw_cast<PageReferenceArea>(page))
        return nullptr;
    const KwName resolved = page->getResolvedFloatPosition(side);
    const KwNameEnum wanted = resolved == KwName(KN_start) ? KN_region_start : KN_region_end;
    for (Area* a = page->getFirstChildArea(); a; a = a->getNextSiblingArea()) {
        auto* viewport = kw_cast<RegionViewportArea>(a);
        FObject* region = viewport ? viewport->getFORegion() : nullptr;
        if (region && region->getFOName() == KwName(wanted))
            if (Area* reference = kw_cast<RegionReferenceArea>(viewport->getFirstChildArea()))
                return reference;
    }
    return page;
}

SideNoteReferenceArea* openReferenceArea(Area* region)
{
    if (!region)
        return nullptr;
    if (SideNoteReferenceArea* found = SideNoteReferenceArea::find(region))
        return found;
    FObject* maker = region->getGeneratedBy();
    if (!maker)
        return nullptr;
    KwPtr<Area> made = maker->createArea(KwName(KN_SideNoteReferenceArea), region);
    auto* notes = kw_cast<SideNoteReferenceArea>(made.get());
    if (!notes)
        return nullptr;
    for (RySide side : { RySide(RY_SIDE_BEFORE), RySide(RY_SIDE_AFTER), RySide(RY_SIDE_START), RySide(RY_SIDE_END) })
        notes->setPosition(side, KwLength(0));
    notes->setIPDim(region->getIPDim());
    notes->setBPDim(region->getBPDim());
    notes->setFlag(AreaFlag::BPDIM_SPECIFIED, true);
    notes->begin();
    return notes;
}

void position(SideNoteReferenceArea& notes)
{
    auto* first = kw_cast<SideNoteArea>(notes.getFirstChildArea());
    if (!first)
        return;
    notes.setContentAlignOffset(KwLength(0));
    for (Area* a = first; a; a = a->getNextSiblingArea())
        if (auto* note = kw_cast<SideNoteArea>(a))
            sideNoteSetGap(*note, KwLength(0));
    sideNoteRestack(notes);
    const KwName alignment = first->getAlignment();
    const KwLength room = notes.getBPDim();
    if (alignment == KwName(KN_before))
        return;
    if (alignment == KwName(KN_after)) {
        const KwLength rest = room - notes.getStackingEnd().getLength();
        notes.setContentAlignOffset(rest > KwLength(0) ? rest : KwLength(0));
        return;
    }
    // Each note level with its anchor's line, never above the end of the
    // note before it.
    for (Area* a = first; a; a = a->getNextSiblingArea()) {
        auto* note = kw_cast<SideNoteArea>(a);
        if (!note)
            continue;
        const KwLength target = sideNoteAnchorTarget(*note, notes);
        const KwLength top = sideNoteBefore(note);
        if (!target.isAuto() && top < target) {
            sideNoteSetGap(*note, target - top);
            sideNoteRestack(notes);
        }
    }
    // Notes that overflow give up the gaps nearest the bottom first.
    KwLength excess = notes.getStackingEnd().getLength() - room;
    for (Area* a = notes.getLastChildArea(); a && excess > KwLength(0); a = a->getPreviousSiblingArea()) {
        auto* note = kw_cast<SideNoteArea>(a);
        if (!note || !note->hasSideFloatCleared())
            continue;
        const KwLength gap = note->getClearance();
        const KwLength kept = gap > excess ? gap - excess : KwLength(0);
        excess = excess - (gap - kept);
        sideNoteSetGap(*note, kept);
    }
    sideNoteRestack(notes);
}

void placePending(Area* page)
{
    auto* pageArea = kw_cast<PageViewportArea>(page);
    if (!pageArea)
        return;
    FContext* context = pageArea->getFContext();
    auto* sequence = context ? kw_cast<FOPageSequence>(context->getPageSequence()) : nullptr;
    if (!sequence || sequence->pendingSideNotes().empty())
        return;
    std::vector<KwPtr<Area>>& pending = sequence->pendingSideNotes();
    std::vector<KwPtr<Area>> arrived;
    std::vector<KwPtr<Area>> waiting;
    const int32_t here = pageArea->getAbsPageNumber();
    for (KwPtr<Area>& note : pending) {
        const Area* anchor = sideNoteAnchorOf(note.get());
        const Area* anchorPage = anchor ? anchor->getContainingPage() : nullptr;
        // The page a note was taken off is completed while the content that
        // moves on still stands on it: the note waits for the next page.
        const KwValue& heldFrom = note->getAttribute(kSideNoteHeldFrom);
        if (!anchorPage || (!heldFrom.isNull() && heldFrom.getIntegerValue() >= here)) {
            waiting.push_back(std::move(note));
            continue;
        }
        note->removeAttribute(kSideNoteHeldFrom);
        if (anchorPage == page)
            arrived.push_back(std::move(note));
        // An anchor already set on a page completed before: the note stands
        // here rather than nowhere.
        else
            arrived.push_back(std::move(note));
    }
    pending = std::move(waiting);
    // Notes carried on from the foot of an earlier page come first: their
    // anchors precede those of the notes whose lines moved here.
    std::stable_partition(arrived.begin(), arrived.end(), [page](const KwPtr<Area>& note) {
        const Area* anchor = sideNoteAnchorOf(note.get());
        return anchor && anchor->getContainingPage() != page;
    });
    for (KwPtr<Area>& note : sideNoteInsertOnPage(page, arrived))
        pending.push_back(std::move(note));
}

void holdMovingNotes(Area* page, Area* breakArea)
{
    auto* pageArea = kw_cast<PageViewportArea>(page);
    Area* flow = breakArea ? breakArea->getParentArea() : nullptr;
    while (flow && !kw_cast<NormalFlowReferenceArea>(flow))
        flow = flow->getParentArea();
    std::vector<KwPtr<Area>>* pending = nullptr;
    if (pageArea)
        if (auto* sequence = kw_cast<FOPageSequence>(pageArea->getFContext() ? pageArea->getFContext()->getPageSequence() : nullptr))
            pending = &sequence->pendingSideNotes();
    Area* reference = pageArea && pending ? pageArea->getFirstChildArea() : nullptr;
    for (Area* v = reference ? reference->getFirstChildArea() : nullptr; v; v = v->getNextSiblingArea()) {
        SideNoteReferenceArea* notes = SideNoteReferenceArea::find(v->getFirstChildArea());
        bool held = false;
        for (Area* a = notes ? notes->getFirstChildArea() : nullptr; a;) {
            Area* next = a->getNextSiblingArea();
            if (sideNoteAnchorMoves(sideNoteAnchorOf(a), page, breakArea, flow)) {
                a->setAttribute(kSideNoteHeldFrom, KwValue(pageArea->getAbsPageNumber()));
                pending->emplace_back(a);
                notes->removeChild(a);
                held = true;
            }
            a = next;
        }
        if (held && notes->isFinished())
            notes->refinish();
    }
}

void holdAll(Area* page)
{
    auto* pageArea = kw_cast<PageViewportArea>(page);
    std::vector<KwPtr<Area>>* pending = nullptr;
    if (FContext* context = pageArea ? pageArea->getFContext() : nullptr)
        if (auto* sequence = kw_cast<FOPageSequence>(context->getPageSequence()))
            pending = &sequence->pendingSideNotes();
    Area* reference = pending ? pageArea->getFirstChildArea() : nullptr;
    for (Area* v = reference ? reference->getFirstChildArea() : nullptr; v; v = v->getNextSiblingArea())
        if (SideNoteReferenceArea* held = SideNoteReferenceArea::find(v->getFirstChildArea()))
            while (Area* a = held->getFirstChildArea()) {
                pending->emplace_back(a);
                held->removeChild(a);
            }
}

void returnUnplaceable(Area* newPage)
{
    auto* pageArea = kw_cast<PageViewportArea>(newPage);
    FContext* context = pageArea ? pageArea->getFContext() : nullptr;
    auto* sequence = context ? kw_cast<FOPageSequence>(context->getPageSequence()) : nullptr;
    if (!sequence || sequence->pendingSideNotes().empty())
        return;
    std::vector<KwPtr<Area>>& pending = sequence->pendingSideNotes();
    std::vector<KwPtr<Area>> waiting;
    for (KwPtr<Area>& note : pending) {
        auto* sideNote = kw_cast<SideNoteArea>(note.get());
        const KwValue& heldFrom = note->getAttribute(kSideNoteHeldFrom);
        Area* origin = nullptr;
        if (sideNote && !heldFrom.isNull()
            && !kw_cast<RegionReferenceArea>(SideNotes::findRegion(newPage, sideNote->getSide())))
            for (Area* p = newPage->getPreviousSiblingArea(); p && !origin; p = p->getPreviousSiblingArea())
                if (auto* earlier = kw_cast<PageViewportArea>(p); earlier && earlier->getAbsPageNumber() == heldFrom.getIntegerValue())
                    origin = earlier;
        if (!origin) {
            waiting.push_back(std::move(note));
            continue;
        }
        // The page its line goes to has no side region: the note stays on
        // the page it was set on, shown rather than lost.
        note->removeAttribute(kSideNoteHeldFrom);
        std::vector<KwPtr<Area>> back { note };
        if (!sideNoteInsertOnPage(origin, back, false).empty()) {
            waiting.push_back(std::move(note));
            continue;
        }
        if (SideNoteReferenceArea* there = SideNoteReferenceArea::find(SideNotes::findRegion(origin, sideNote->getSide())))
            SideNotes::reportPastFoot(*there);
    }
    pending = std::move(waiting);
}

void reportPastFoot(SideNoteReferenceArea& notes)
{
    // What still passes the foot is a note alone on its page taller than
    // the region, or notes that found no later page with the region.
    const KwLength room = notes.getBPDim();
    const KwLength used = notes.getStackingEnd().getLength();
    if (room.isAuto() || used.isAuto() || used - room <= KwLength(0.01f))
        return;
    auto* note = kw_cast<SideNoteArea>(notes.getLastChildArea());
    FObject* body = note ? note->getGeneratedBy() : nullptr;
    if (body)
        body->reportError(0x3A02, body->getFOName().toString(),
            note->getFormattedPageNumber(nullptr, false, 0));
}

bool hasCarriedPastPage(const FOPageSequence& sequence)
{
    for (const KwPtr<Area>& note : const_cast<FOPageSequence&>(sequence).pendingSideNotes()) {
        const Area* anchor = sideNoteAnchorOf(note.get());
        if (anchor && anchor->getContainingPage())
            return true;
    }
    return false;
}

void dropPending(const FObject& body)
{
    FContext* context = body.getFContext();
    auto* sequence = context ? kw_cast<FOPageSequence>(context->getPageSequence()) : nullptr;
    if (!sequence)
        return;
    std::vector<KwPtr<Area>>& pending = sequence->pendingSideNotes();
    std::erase_if(pending, [&](const KwPtr<Area>& note) { return note->getGeneratedBy() == &body; });
}

} // namespace SideNotes

SideNoteReferenceArea* SideNoteReferenceArea::find(Area* area)
{
    for (Area* c = area ? area->getFirstChildArea() : nullptr; c; c = c->getNextSiblingArea())
        if (auto* notes = kw_cast<SideNoteReferenceArea>(c))
            return notes;
    return nullptr;
}

void SideNoteReferenceArea::begin()
{
    // Laid over the region: none of the flow set-up of the region's own
    // content applies.
    Area::begin();
}

void SideNoteReferenceArea::finish()
{
    refinish();
    if (sideNoteCarryPastFoot(*this))
        refinish();
    SideNotes::reportPastFoot(*this);
    Area::finish();
}

void SideNoteReferenceArea::refinish()
{
    sideNoteMoveToAnchorPages(*this);
    FootnoteDuplicates::settle(this);
    SideNotes::position(*this);
}

} // namespace RynEngine
