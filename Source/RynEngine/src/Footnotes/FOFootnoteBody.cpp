// Entering and leaving fo:footnote-body: the nested pass its blocks are laid
// out in, the footnote area that holds them at the foot of the region or
// column, and the room the notes then take from the flow.
#include "Footnotes/FOFootnoteBody.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include "AreaTree/AreaDiscard.h"
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/FOTree/FOTree.h>
#include "Footnotes/FOFootnote.h"
#include <RynEngine/Formatter/FContext.h>
#include "LineLayout/LineArea.h"
#include <RynEngine/AreaTree/PageAreas.h>
#include "Footnotes/NoteAreas.h"
#include "FOTree/FOPageSequence.h"

#include "FOTree/FONodeTests.h"
#include "Footnotes/FootnoteColumns.h"
#include "Footnotes/FootnoteSplit.h"
#include "Footnotes/InlineStacking.h"
#include "Footnotes/SideNotes.h"
#include "Columns/PageAreaWalk.h"

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

namespace {

// Measuring and trial passes lay the citation out but place no note.
bool footnoteBodySkipped(const FContext& ctx)
{
    const auto* sequence = kw_cast<FOPageSequence>(ctx.getPageSequence());
    return (sequence && sequence->areFootnotesSkipped()) || ctx.isTrialPass() || ctx.isMinimumContentPass()
        || ctx.tableFlags().measuring;
}

// The area of the citation (the footnote's fo:inline) in the open line: the
// last area the inline made there. Null when the citation made none.
Area* footnoteCitationArea(const FContext& ctx, const FOFootnote* footnote)
{
    const KwNode* inlineFO = footnote ? footnote->getFirstChild() : nullptr;
    while (inlineFO && !inlineFO->isFO())
        inlineFO = inlineFO->getNextSibling();
    if (!inlineFO)
        return nullptr;
    Area* top = ctx.getCurrentLineArea();
    if (!top)
        top = ctx.getCurrentArea();
    if (!top)
        return nullptr;
    Area* found = nullptr;
    for (KwNode* n = top->getFirstChild(); n; n = n->getNextInSubtree(top, true)) {
        auto* a = kw_cast<Area>(n);
        if (a && a->getGeneratedBy() == inlineFO)
            found = a;
    }
    return found;
}

// The area at the foot of which the notes of the flow stand: the column for
// column placements, else the region.
Area* footnoteHolderOf(Area* flow, KwName placement)
{
    if (FOFootnote::isColumnPlacement(placement)) {
        Area* column = flow->getParentArea();
        return kw_cast<ColumnReferenceArea>(column) ? column : nullptr;
    }
    for (Area* a = flow->getParentArea(); a; a = a->getParentArea())
        if (kw_cast<RegionReferenceArea>(a))
            return a;
    return nullptr;
}

// The holder's footnote reference area; where its notes already go on in
// continuations, the last of them, so that a new note follows the notes
// carried before it.
Area* openFootnoteReferenceArea(Area* holder)
{
    for (Area* c = holder->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (kw_cast<FootnoteReferenceArea>(c)) {
            Area* last = c;
            while (Area* next = last->getNextContinued())
                last = next;
            return last;
        }
    }
    return nullptr;
}

// The same body laid out again (the flow is laid out anew from an earlier
// point) replaces the note it made before on this page, so that the note
// links to the citation as it stands now and shows what its body says now.
// A restart takes the notes of the content it lays out again away with
// that content; this keeps one note a body where one stayed.
void dropEarlierNote(Area* holder, const FObject& body, FContext* ctx)
{
    for (Area* c = holder->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!kw_cast<FootnoteReferenceArea>(c))
            continue;
        for (Area* piece = c; piece; piece = piece->getNextContinued())
            for (Area* n : FootnoteColumns::notesOf(piece))
                if (n->getGeneratedBy() == &body)
                    AreaDiscard::discardArea(n, ctx);
        return;
    }
}

// As dropEarlierNote, for a side note: the same body laid out again
// replaces the note it made in this region.
void dropEarlierSideNote(Area& notes, const FObject& body, FContext* ctx)
{
    for (Area* n = notes.getFirstChildArea(); n;) {
        Area* next = n->getNextSiblingArea();
        if (kw_cast<SideNoteArea>(n) && n->getGeneratedBy() == &body)
            AreaDiscard::discardArea(n, ctx);
        n = next;
    }
}

FOPageSequence* footnotePageSequence(const FContext& ctx)
{
    return kw_cast<FOPageSequence>(ctx.getPageSequence());
}

void reportFootnoteOnce(FObject& fo, const char16_t* feature, const char16_t* outcome)
{
    if (auto* tree = kw_cast<FOTree>(fo.getOwnerDocument()))
        tree->reportUnbuilt(feature, outcome);
}

// The place a body outside a footnote holds where it stands: an empty area
// (in the open line, else between the blocks, kept with what follows) that
// its note follows from page to page as a note follows its citation.
Area* strayBodyAnchor(FObject& body, FContext& ctx)
{
    body.createAnchorArea();
    Area* anchor = ctx.getCurrentArea();
    if (!anchor || anchor->getGeneratedBy() != &body)
        return nullptr;
    ctx.popArea();
    return anchor;
}

} // namespace

FOFootnoteBody::~FOFootnoteBody() = default;

KwNameList FOFootnoteBody::getSpecificProperties() const
{
    static constexpr KwNameEnum kBodyProps[] = { KN_id };
    return KwNameList(kBodyProps);
}

bool FOFootnoteBody::isValidChild(KwNode* child, KwNode*) const
{
    return child->isBlock() || child->isNeutral() || isUnbuiltElement(child);
}

KwNode* FOFootnoteBody::findInvalidParent(KwNode* parent) const
{
    return isFONamed(parent, KN_footnote) ? nullptr : FOFootnote::refusingAncestor(parent);
}

bool FOFootnoteBody::isApplicableProperty(FPName) const
{
    return true;
}

void FOFootnoteBody::closeNestedPass()
{
    if (pass_) {
        pass_->restore();
        pass_.reset();
    }
    openNote_ = nullptr;
    FObject::closeNestedPass();
}

void FOFootnoteBody::format()
{
    FContext* ctx = getFContext();
    if (!ctx)
        return;
    if (pass_) {
        // A pass left open by an interrupted layout ends before a new one.
        pass_->restore();
        pass_.reset();
    }
    auto* footnote = kw_cast<FOFootnote>(getParentNode());
    if (footnoteBodySkipped(*ctx)) {
        // A footnote skips its whole self where notes are not laid out (the
        // footnote separator); a body on its own says so.
        const FOPageSequence* sequence = footnotePageSequence(*ctx);
        if (!footnote && sequence && sequence->areFootnotesSkipped())
            reportFootnoteOnce(*this, u"a fo:footnote-body in the footnote separator", u"it is left out");
        ctx->setCurrentNode(this, true);
        return;
    }
    Area* flow = ctx->getCurrentNormalFlowReferenceArea();
    FOPageSequence* sequence = footnotePageSequence(*ctx);
    if (!flow || !sequence) {
        reportFootnoteOnce(*this, u"a fo:footnote outside the flow of a page",
            u"its body is laid out where it stands");
        return;
    }
    KwName placement = footnote ? footnote->getFootnotePlacement() : KwName(KN_page);
    if (FOFootnote::isSideNotePlacement(placement)) {
        if (formatSideNote(*ctx, *footnote, flow, placement))
            return;
        // A page without the side region sets the note at its foot.
        placement = KwName(KN_page);
    }
    Area* holder = footnoteHolderOf(flow, placement);
    if (!holder && FOFootnote::isColumnPlacement(placement)) {
        placement = KwName(KN_page);
        holder = footnoteHolderOf(flow, placement);
    }
    if (!holder) {
        reportFootnoteOnce(*this, u"a fo:footnote outside the flow of a page",
            u"its body is laid out where it stands");
        return;
    }

    Area* citation = footnote ? footnoteCitationArea(*ctx, footnote) : strayBodyAnchor(*this, *ctx);
    if (!footnote) {
        // Making the place holder can break the page: the note goes to the
        // foot of the page the flow stands on now.
        flow = ctx->getCurrentNormalFlowReferenceArea();
        holder = flow ? footnoteHolderOf(flow, placement) : nullptr;
        if (!holder)
            return;
    }

    pass_ = std::make_unique<FContextSaver>(ctx, true);
    if (ctx->getCurrentLineArea())
        pass_->leaveOuterLine();
    Area* notes = openFootnoteReferenceArea(holder);
    dropEarlierNote(holder, *this, ctx);
    if (notes) {
        notes = FootnoteColumns::noteTarget(notes);
        ctx->pushArea(notes);
    } else
        notes = sequence->makeFootnoteReferenceArea(flow, placement);
    if (!notes) {
        pass_->restore();
        pass_.reset();
        return;
    }
    KwPtr<Area> note = createArea(KwName(KN_FootnoteArea), notes);
    if (!note) {
        pass_->restore();
        pass_.reset();
        return;
    }
    auto* footnoteArea = kw_cast<FootnoteArea>(note.get());
    if (footnoteArea)
        footnoteArea->setCitation(citation);
    openNote_ = note.get();
    ctx->pushArea(note.get());
    if (footnoteArea)
        InlineStacking::setUp(*footnoteArea);
}

void FOFootnoteBody::reportPastFoot(const Area& note)
{
    const int32_t page = note.getAbsPageNumber();
    if (page == reportedPastFootOn_)
        return;
    reportedPastFootOn_ = page;
    reportError(0x3A02, getFOName().toString(), note.getFormattedPageNumber(nullptr, false, 0));
}

bool FOFootnoteBody::formatSideNote(FContext& ctx, const FOFootnote& footnote, Area* flow, KwName placement)
{
    KwName alignment = footnote.getSideNoteAlignment();
    if (alignment != KwName(KN_before) && alignment != KwName(KN_after)) {
        // Beside the anchors only where one column of text runs beside the
        // region; the notes of several columns would meet in it.
        for (Area* a = flow; a; a = a->getParentArea())
            if (kw_cast<MainReferenceArea>(a)) {
                if (a->getColumnCount() != 1)
                    alignment = KwName(KN_before);
                break;
            }
    }
    Area* region = SideNotes::findRegion(ctx.getCurrentPage(), placement);
    if (!region || kw_cast<PageReferenceArea>(region))
        return false;
    Area* citation = footnoteCitationArea(ctx, &footnote);
    pass_ = std::make_unique<FContextSaver>(&ctx, true);
    if (ctx.getCurrentLineArea())
        pass_->leaveOuterLine();
    SideNoteReferenceArea* notes = SideNotes::openReferenceArea(region);
    SideNotes::dropPending(*this);
    if (notes)
        dropEarlierSideNote(*notes, *this, &ctx);
    KwPtr<Area> note = notes ? createArea(KwName(KN_SideNoteArea), notes) : KwPtr<Area>();
    auto* sideNote = kw_cast<SideNoteArea>(note.get());
    if (!sideNote) {
        pass_->restore();
        pass_.reset();
        return false;
    }
    sideNote->setSide(placement);
    sideNote->setAlignment(alignment);
    sideNote->setCitation(citation);
    openNote_ = sideNote;
    ctx.setCurrentArea(notes);
    ctx.pushArea(sideNote);
    return true;
}

void FOFootnoteBody::finishFormat()
{
    FContext* ctx = getFContext();
    if (!ctx || !pass_)
        return;
    Area* note = nullptr;
    for (Area* a = ctx->getCurrentArea(); a && !note; a = a->getParentArea())
        if (a == openNote_)
            note = a;
    openNote_ = nullptr;
    KwPtr<Area> held(note);
    KwPtr<Area> notes(note ? note->getParentArea() : nullptr);
    if (note) {
        if (ctx->getCurrentLineArea() && ctx->getCurrentLineArea()->isDescendantOf(note))
            ctx->endLine(true);
        while (Area* cur = ctx->getCurrentArea()) {
            const bool last = cur == note;
            ctx->popArea();
            if (last || ctx->getCurrentArea() == cur)
                break;
        }
    }
    pass_->keepPosition();
    pass_.reset();
    if (!notes)
        return;
    if (kw_cast<SideNoteReferenceArea>(notes.get())) {
        notes->refinish();
        return;
    }
    if (notes->isFinished())
        notes->refinish();
    // Set ahead of notes whose citing lines went on past its own, the note
    // stands in an earlier piece: the text above that piece gives it room.
    Area* aheadFlow = nullptr;
    if (Area* ahead = FootnoteSplit::pieceAheadOfNotesGoneOn(note)) {
        notes->removeChild(note);
        FootnoteColumns::insertNote(ahead, note, nullptr);
        notes->refinish();
        ahead->isFinished() ? ahead->refinish() : ahead->finish();
        notes = ahead;
        Area* column = ahead->getParentArea();
        if (auto* main = PageAreaWalk::firstChildAreaOf<MainReferenceArea>(column))
            column = PageAreaWalk::firstChildAreaOf<ColumnReferenceArea>(main);
        aheadFlow = PageAreaWalk::firstChildAreaOf<NormalFlowReferenceArea>(column);
    }
    // Notes in columns of their own are shared out over them again.
    if (Area* outer = FootnoteColumns::outerNotesOf(notes.get()); outer != notes.get())
        outer->isFinished() ? outer->refinish() : FootnoteColumns::balance(*outer);
    Area* flow = ctx->getCurrentNormalFlowReferenceArea();
    FOPageSequence* sequence = footnotePageSequence(*ctx);
    if (!sequence || !flow)
        return;
    const auto fit = [&] {
        sequence->fitFootnoteAreas(flow);
        if (aheadFlow && aheadFlow != flow)
            sequence->fitFootnoteAreas(aheadFlow);
    };
    fit();
    if (!FootnoteSplit::splitTallNote(note))
        return;
    fit();
    // A note cited after its flow went on (in a later cell of a row cut at
    // the column's foot) finds that flow's carry-over run already: the
    // rest sent on waits beside it and goes where the flow goes on now.
    if (FootnoteSplit::flowWentOn(flow) && sequence->hasCarriedNotes(flow))
        sequence->moveNotesToNextColumn(flow, flow->getNextContinued());
}

} // namespace RynEngine
