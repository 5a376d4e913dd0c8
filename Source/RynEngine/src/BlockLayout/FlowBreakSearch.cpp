// Where a full flow reference area must break: one walk over the stacked
// content that weighs keeps, forced breaks, the spaces a break discards and
// the room left, and falls back on the first position whose keep is not
// "always" when nothing better exists. Kept content taller than the flow is
// cut at its weakest keep rather than left to run off the bottom; only what
// has no position that fits at all overflows.
#include "AnchorFloatReach.h"
#include "BreakServices.h"
#include "FlowBreakSupport.h"
#include "Columns/SpanLookups.h"
#include "Floats/AnchorAreas.h"
#include "Floats/FloatReferenceAreas.h"
#include "Floats/PageNotesBelowCarriedFloats.h"
#include "Floats/NotesCitedBelowSideFloats.h"
#include "Floats/SideFloatGeometry.h"
#include "Floats/SideFloatOverflow.h"
#include "Footnotes/FootnoteQueue.h"
#include "Columns/ColumnAreas.h"
#include "Footnotes/NoteAreas.h"
#include "BlockLayout/NormalAreaWalker.h"
#include "BlockLayout/RyKeep.h"
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/Tables/TableAreas.h>

#include <RynEngine/FOTree/FObject.h>
#include "Floats/FloatAreas.h"
#include "Floats/FloatPlacement.h"
#include "Floats/FlowShape.h"
#include "Floats/SideFloat.h"
#include <RynEngine/Formatter/FContext.h>
#include "FOTree/FOPageSequence.h"

#include <KwCommon/KwNameEnum.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace RynEngine {

namespace {

using BreakLayout::kStrongKeep;
using BreakLayout::kLineGain;
using BreakLayout::kTolerance;

// Whether `node` is `top` or lies under it. `known` is a node already found
// outside `top`, so its ancestors are too: a walk that reaches it stops there.
// Asked for each area down a chain of nested areas, each walk then ends at
// the previous area's object, and the whole chain costs once its depth.
bool isWithin(const KwNode* node, const KwNode* top, const KwNode* known)
{
    for (const KwNode* n = node; n && n != known; n = n->getParentNode()) {
        if (n == top)
            return true;
    }
    return false;
}

// The page's main area holding the flow; null when none does.
const Area* mainAreaOf(const Area& flow)
{
    for (const Area* a = flow.getParentArea(); a; a = a->getParentArea())
        if (kw_cast<const MainReferenceArea>(a))
            return a;
    return nullptr;
}

// In the balancing of a row of columns, the side float cut at the column's
// share does not stand better in this column for any share: its box
// reaches past `room`, the room the page's main area leaves the row below
// what stands above it, measured from its flow's top; or it is taller than
// the share, so that the row is shortest with the float at the next
// column's top.
bool noShareHolds(const Area& sideFloat, KwLength share, KwLength room)
{
    const KwLength top = sideFloat.getPosition(RySide(RY_SIDE_BEFORE));
    const KwLength extent = sideFloat.getBPDim();
    const KwLength tolerance = KwLength::fromPoints(kTolerance);
    if (room.isAuto() || top.isAuto() || extent.isAuto())
        return false;
    return top + extent > room + tolerance || extent > share + tolerance;
}

// How far below the flow's before edge its own content reaches: its blocks
// and the side floats standing beside them (not the floats at its edges).
KwLength contentReach(const Area& flow)
{
    KwLength reach(0);
    for (const Area* c = flow.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!c->isNormalArea() && !kw_cast<const RelativeFloatArea>(c))
            continue;
        const KwLength top = c->getPosition(RySide(RY_SIDE_BEFORE));
        const KwLength extent = c->getBPDim();
        if (top.isAuto() || extent.isAuto())
            return KwLength::getAuto();
        if (reach < top + extent)
            reach = top + extent;
    }
    return reach;
}

// Whether content with an extent stands in `flow` above `area` (one of its
// descendants): the offset of the area's top from the flow's.
bool standsBelowContent(const Area& area, const Area& flow)
{
    KwLength top(0);
    for (const Area* a = &area; a && a != &flow; a = a->getParentArea()) {
        const KwLength pos = a->getPosition(RySide(RY_SIDE_BEFORE));
        if (!pos.isAuto())
            top += pos;
    }
    return top > KwLength::fromPoints(kTolerance);
}

// The state of one search on one flow reference area.
class BreakSearch {
public:
    BreakSearch(FlowReferenceArea* flow, FObject* nextFO, KwName& breakKind, bool checkAll,
                bool withFloats, bool balancing, bool noEarlyExit, int32_t keepLimit)
        : r_(flow), nextFO_(nextFO), breakKind_(breakKind), checkAll_(checkAll),
          withFloats_(withFloats), balancing_(balancing), noEarlyExit_(noEarlyExit),
          keepLimit_(keepLimit), bestKeep_(keepLimit)
    {
    }

    Area* run();
    // Whether the break taken leaves the content above it standing under
    // the after floats anchored above it: it fits the room only without
    // them.
    bool breaksUnderAfterFloats(const Area* result) const;

private:
    enum class Next { Walk, Balance, NestedRoom, Return };

    void measure();
    bool tableAtHeader() const;
    void multiColumnContainer();
    // Step at a forced break before nextFO; Next::Return when it decided.
    Next forcedBreakAtNext(Area*& result);
    void conditions();
    void columnPosition();
    // Back to the state before the walk's first candidate, for a search
    // that starts again after out-of-line content moved.
    void resetForRestart();
    Next wholeContentFits(Area*& result);
    // The content measured, less the conditional space-after of the area
    // still open at its end: a break after that area discards the space,
    // and content after it finds its own break.
    RyLengthRange contentBeforeOpenSpaceAfter() const;
    Next balancingPreCheck(Area*& result);
    bool earlyExit();
    void nestedRoom();
    // The walk; true when it returned an area (or null) by itself.
    bool walk(Area*& result);
    Area* endOfWalk(bool& again);
    Area* tryPending();
    void takeBest(Area* h, const RyLengthRange& range, int32_t keep, KwLength intrusion);
    // A fitting position that only its keep forbids, kept as the break of
    // last resort: the weakest such keep, the later of equal ones.
    void noteKeptBreak(Area* h, const RyLengthRange& range, int32_t keep, KwLength intrusion);
    // Gives a break at the top taken for the floats above the content up
    // for the kept break where the content kept with the top would not fit
    // a part without those floats either.
    void takeKeptBreakOverTopBreakForFloats();
    // No side float carried in or raised above h stands in the flow, and
    // before floats take room above it.
    bool onlyBeforeFloatsAbove(const Area* h) const;
    // Breaks the weakest keep instead of letting kept content run off the
    // bottom of the flow.
    void breakWeakestKeep();
    bool sideFloatDisplaced(const NormalAreaWalker& w, Area* h, const RyLengthRange& rh) const;
    // A side float anchored before h stands past the limit where it cannot
    // be cut: a break at h leaves it running past the foot.
    bool leavesFloatCut(const Area* h, KwLength limit);
    // A break at h, right behind the anchors that open a block, would
    // leave a before float of theirs here while the block's first line,
    // moved below it, goes on (see the definition).
    bool keepsOpeningLineBelowOwnBeforeFloat(const NormalAreaWalker& prev, const Area* h) const;
    // The break chosen, or, when it would leave such a float cut, the last
    // candidate before that float's anchor (none while the content fits
    // but for the float; the break chosen when the content overflows and
    // there is no such candidate).
    Area* avoidCutFloat(Area* result);
    // Where the content overflows a column of a row of columns, a span of a
    // page of columns, or a page of one column, a break that leaves a side
    // float cut at the foot gives way to the last one before its anchor:
    // the anchor and its float then open the next column or page (a box of
    // fixed height is not cut by the split; it stood past the foot, and the
    // lines beside it went on at its width). All but a row's last column
    // take it only as avoidCutFloat says.
    bool avoidsCutFloatsInOverflow() const
    {
        return !balancing_ && (colCount_ > 1 || inSpan_ || isPageOfOneColumn());
    }
    // Every open before or after float of the part is anchored in it at or
    // after h, or by a block's anchor above h in the block h goes on with,
    // and a keep float is anchored so: a split at h takes them all on, the
    // block's first line with them.
    bool openEdgeFloatsGoOnWith(const Area* h) const;
    // The flow of a page of one column: the text after a break goes on to
    // the next page.
    bool isPageOfOneColumn() const { return isPageFlow_ && !inSpan_ && colCount_ <= 1; }
    // The flow of a page of one column, or of a span opening a page of
    // columns (not balanced): a break sends what follows to the next page's
    // top, past this page's foot.
    bool opensPageAcrossItsWidth() const
    {
        return isPageFlow_ && !balancing_ && Floats::SideFloatOverflow::regionOfPageWideFlow(*r_);
    }
    // (Numbers past the row's count are taken modulo it: 0 is last.)
    bool isLastColumn() const { return colCount_ > 1 && colNum_ % colCount_ == 0; }
    // A column of the page's own row below a span that stands below the
    // page's top (parts laid out for pages not made yet hang in the same
    // column, numbered on past the row): each column of the row has only
    // the room the span leaves it, the next page's first row all of the
    // page's.
    bool inRowBelowASpan() const;
    // Where a float that keeps with its anchor, anchored in such a column,
    // stands cut past the foot though a fresh page holds it below its line,
    // no column of the row holds it better: the break before its anchor's
    // line (the last candidate before it that leaves no float cut, else the
    // line itself, else the column's top) sends the rest on to the next
    // page. A block kept together within the page goes on whole. Null where
    // `result` leaves no such float behind it.
    Area* breakForAFreshPage(Area* result);
    // The first piece of a block whose first line anchors a float that
    // findCutFloats found; null when no such float is anchored so.
    Area* blockOpenedByCutFloat() const;
    bool cutFloatOpensItsBlock() const { return blockOpenedByCutFloat() != nullptr; }
    // Whether the next column of the row (or the next page), opened by the
    // content from `from` on, holds whole each float that findCutFloats
    // found: the before and after floats anchored there go on with that
    // content and take their room at that column's top and foot, but for
    // those that give way to such a float there.
    bool nextColumnHoldsCutFloats(const Area* from) const;
    // Whether the cut float `f`, no taller than an empty part (a fresh
    // page's, where the text goes on to the next page) but standing
    // `pastThere` past the next column's foot below the content moved there
    // (no part holds it whole with its line), stands there past the foot by
    // more than a line less than it does here: the break gains what a
    // fresh part can give it (a float left far down a column lost its box,
    // or its words, below the page's edge).
    bool standsLessPastThere(const Area& f, KwLength pastThere) const;
    // The room a float may take in a column opening at the page's top,
    // which the page's notes shorten: the page region's whole height, where
    // that is more than `room` (a page flow's column only, not while
    // balancing); `room` elsewhere.
    KwLength roomUpToTheRegion(KwLength room) const;
    // The break `result` (a break that leaves a float that findCutFloats
    // found cut, or none), or the one before that float's anchor line as
    // keptAnchorLineOpeningAPartThatHoldsIt finds it, where no break before
    // the anchor keeps text above it.
    Area* breakBeforeKeptAnchorLine(Area* result);
    // Where no break before the anchor of a float that findCutFloats found
    // keeps text above it, because orphans or widows bind the anchor's line
    // to the lines above it: that line (its block, where it opens it),
    // where those lines fit, no keep of strength always binds it to them
    // (the hold of a keep float staying with the line above aside), and the
    // next part, which the line then opens, holds the float below it. Null
    // otherwise, and where the float fits once the floats that go on with
    // `result` leave: open before floats anchored from there on, and floats
    // held above such anchors (they go on with them where they leave a side
    // float cut); the open after floats that stay take the part's foot. A
    // null `result` (no break) takes none on.
    Area* keptAnchorLineOpeningAPartThatHoldsIt(const Area* result) const;
    // The keep before `line`, leaving out the hold that a float of move
    // kind keep anchored in the line that ends above it gives that line on
    // what follows: the float stays with its line above the break.
    int32_t keepBeforeLineOutsideKeepFloatHolds(Area& line) const;
    // Whether a side float that moved on for room is anchored at or after
    // `h`: a break there takes its anchor along, and the float, which keeps
    // its move, stands ahead of the carried content in the next part.
    bool floatMovedOnForRoomAfter(const Area* h) const;
    // Whether each float that findCutFloats found is anchored in a line
    // (not by a block's anchor standing ahead of its first line).
    bool cutFloatsAnchoredInLines() const;
    // Whether each float that findCutFloats found is anchored by a block's
    // anchor inside `h`: a break at `h` takes the block on whole, the
    // anchor and its float with it.
    bool cutFloatsOpenTheBlockAt(const Area* h) const;
    // Whether `sideFloat` stands below its anchor's line where that line
    // opens the flow, and reaches past an empty part's foot all the same:
    // no break places it better (its overrun is reported when the page is
    // done).
    bool noPartHolds(Area& sideFloat) const;
    // Whether the content overruns the limit only by such floats: the
    // lines beside them stay, rather than go on one page at a time.
    bool overrunOnlyByFloatsNoPartHolds() const;
    // In the balancing of a page's row of columns, in a column before the
    // row's last, a break that leaves a side float cut where no share of
    // the row holds it better (past the foot of the page's main area, or
    // taller than the share) gives way to the last one before its anchor:
    // the next column, laid out from the break, takes the anchor and the
    // float. Other floats past the share are left to the share-out (taking
    // their anchors on moved before floats' anchors too and put lines
    // under them).
    bool avoidsCutFloatsInBalancing() const
    {
        return balancing_ && isPageFlow_ && colCount_ > 1 && colNum_ % colCount_ != 0;
    }
    // A row's last column searched unbalanced and without floats looks for
    // cut side floats too: one anchored there that stood past the page's
    // foot, where it cannot be cut, was left so, as no later column takes
    // it. Its anchor's line goes on with it, as in a search with floats.
    bool avoidsCutFloatsInRowsLastColumn() const
    {
        return !withFloats_ && !balancing_ && noEarlyExit_ && isPageFlow_ && colCount_ > 1
            && colNum_ == colCount_;
    }
    // In the balancing of a page's first column, a break below the page's
    // foot (no earlier one fits the share: a float that cannot be cut takes
    // the room above it) is no share at all: the row would close past the
    // foot. None is taken, and the caller fills the columns unbalanced.
    bool firstColumnPastPageFoot(bool withinRoom) const
    {
        return !withinRoom && isPageFlow_ && roomFirstColumn_;
    }
    // Finds the side floats anchored in the flow that stand past `limit`
    // where they cannot be cut (once per limit); true when there are any.
    // In a balancing search of a row's earlier column, only those that no
    // share of the row holds better. A float carried in without its anchor
    // that the notes cited here push past the foot counts with the first
    // of their citations as its anchor.
    bool findCutFloats(KwLength limit);
    // That first citation for the float `f` standing past `foot`; null
    // where there is none or the notes' room would not hold the float.
    const Area* citationUnderCarriedFloat(const Area& f, KwLength foot) const;
    // The first citation, below the line of the anchor of `f`, of notes
    // whose room leaves `f` past `foot` where it would end above the foot
    // without them (and a break before its anchor gains nothing); null
    // where there is none.
    const Area* citationBelowFloat(Area& f, const KwNode& anchor, KwLength foot) const;
    // Whether a side float anchored in the flow stands over the notes at
    // the search's limit so that a break may send them on (see
    // citationBelowFloat and pastFootOnlyByNotes), or one carried in
    // without its anchor over the notes the flow cites (see
    // citationUnderCarriedFloat): where the text fits beside such a float,
    // no cut float was looked for, and it stayed over them. Not for a float
    // of move kind next where the first citation opens the part: the break
    // before it keeps nothing of the flow there, the float standing alone
    // as the page comes out anyway, and taken as a cut float there it set
    // the later pages apart (a keep float went on to the page after its
    // anchor's). A float of another kind needs that break: its note stood
    // under it.
    bool standsOverNotesCitedBelow() const;
    // Whether the line of `citation` (the area itself outside a line) is
    // the first in the flow: nothing of the flow stays above a break
    // before it.
    bool opensThePart(const Area& citation) const;
    // Whether the float `f` is of move kind next.
    static bool movesToTheNextPage(const Area& f);
    // Whether the side float `f` stands past `foot` where a break may send
    // notes cited below it on (the shared test of citationBelowFloat and
    // pastFootOnlyByNotes).
    bool standsPastFootForNotesToGoOn(const Area& f, KwLength foot) const;
    // Whether the side float `f` stands past `foot` by no more than the
    // room of the notes cited in the line of `anchor` or below it.
    bool pastFootOnlyByNotes(Area& f, const KwNode& anchor, KwLength foot) const;
    // Whether the break `h` leaves a side float standing over notes cited
    // below its anchor, in lines above `h`.
    bool leavesFloatOverNotes(const Area* h);
    // Whether content of the extent `range` would fit the search's limit
    // but for the open before floats standing above it, none of which may
    // move on to give their room.
    bool fitsBelowNoBeforeFloats(const RyLengthRange& range) const;
    // Whether content of the extent `range` would fit the room but for the
    // after floats anchored above the position, which take `intrusion` of
    // it.
    static bool fitsAboveAfterFloats(const RyLengthRange& range, KwLength intrusion, KwLength limit,
                                     KwLength bottom);
    void setBalanceMarkUp(Area* from) const;
    // Floats intrude at h, or a relative float is anchored before h or
    // placed above its anchor (see below): a break at the top moves the
    // content on.
    bool floatsBefore(const Area* h) const;
    // The part is a column at the top of its page's main area with all of
    // that area's room: the next column or page offers no more.
    bool offersAFreshPartsRoom() const;
    // The content opening the page's first column holds the citation of a
    // note that cannot begin on the next page, while notes carried from an
    // earlier page stand at this one's foot: a break at the top lets the
    // citing line go on with its note and leaves the page to those notes.
    bool opensPageCitingNoteHeldBack(const Area* h) const;
    // The same for `h` holding the anchor of a side float that stands past
    // the foot that those carried notes leave, on a page of one column (or
    // in a span opening the page), where the next page, without them,
    // holds it below its line: a break at the top sends the line on with
    // its float and leaves the page to the notes.
    bool opensPageAnchoringFloatPastCarriedNotes(const Area* h);
    // The first line of the column holds the citation of a note that
    // raised the page's notes into a float of an earlier column, or into a
    // side float carried to this one from an earlier page: no break below
    // that line keeps the note off this page, and the earlier columns (or
    // the float) stay, so a break at the top sends the citing line on with
    // its note and leaves the column to the float, or empty.
    bool opensColumnCitingNoteIntoEarlierFloat(const Area* h) const;
    // The content overflows a page's column whose foot holds notes carried
    // to it (notes kept by column), and no break keeps it above them: the
    // break at the top leaves the column to those notes and the content
    // goes on, rather than running into them.
    bool givesWayToCarriedNotes() const;
    Area* emptyContinuationOf(Area* area) const;
    Area* done(Area* result)
    {
        pending_.clear();
        return result;
    }

    FlowReferenceArea* r_;
    FObject* nextFO_;
    KwName& breakKind_;
    bool checkAll_;
    bool withFloats_;
    bool balancing_;
    bool noEarlyExit_;
    int32_t keepLimit_;

    KwLength limit_;
    KwLength limitRaw_;
    RyLengthRange content_;
    KwLength iAll_;
    KwLength iNext_;
    Area* last_ = nullptr;
    bool isPageFlow_ = false;
    bool inSpan_ = false; // the page flow of a span across a page's columns
    KwLength room_ = KwLength::getAuto();
    KwLength target_ = KwLength::getAuto();
    Area* m_ = nullptr; // the multi-column block container of the flow

    Area* best_ = nullptr;
    RyLengthRange bestRange_;
    int32_t bestKeep_;
    KwLength bestIntrusion_{0};
    std::vector<BlockViewportArea*> pending_;

    Area* keptBreak_ = nullptr;
    RyLengthRange keptBreakRange_;
    int32_t keptBreakKeep_ = INT_MAX;
    KwLength keptBreakIntrusion_{0};
    size_t keptBreakPending_ = 0; // pending containers met before it
    // The last such position of the kept break's keep that leaves no side
    // float cut past the foot (where such floats are avoided).
    Area* clearKeptBreak_ = nullptr;
    int32_t clearKeptBreakKeep_ = INT_MAX;

    // The break at the top taken for the floats standing before the content
    // (floatsBefore) and the room those floats take above it; whether the
    // walk met a position after it that no keep binds to the top, or one
    // past the room (the walk then ends short of the content's end).
    Area* topBreakForFloats_ = nullptr;
    KwLength topFloatsRoom_{0};
    bool keptRunEnded_ = false;

    bool fits_ = false;
    bool inAbsolute_ = false;
    bool rotatedOverflow_ = false;
    bool forcedOverflow_ = false;
    KwName forcedKind_{KN_auto};
    Area* forcedArea_ = nullptr;
    Area* forcedSplitArea_ = nullptr;
    bool overflowTaken_ = false;
    bool roomAtTop_ = false;
    bool roomFirstColumn_ = false;
    bool holdBreaks_ = false;
    bool blocked_ = false;
    bool pageBreakInside_ = false; // a container column holds a page break
    bool hasRelFloat_ = false;
    bool sideStart_ = false;
    bool sideEnd_ = false;
    int32_t colCount_ = 1;
    int32_t colNum_ = 1;
    Area* nextAnchor_ = nullptr;
    // A note this column cites raised the page's notes area into a float
    // of an earlier column: no break after this citation fits.
    const Area* noteIntoFloat_ = nullptr;
    // Or into a side float of this flow, carried to it from an earlier
    // page.
    bool noteIntoOwnFloat_ = false;
    // The anchors of the side floats that findCutFloats found for the
    // limit it was last asked with.
    std::vector<const KwNode*> cutFloatAnchors_;
    // Of those, the anchors of floats that keep with them in a column of a
    // row below a span, that no column of the row holds but a fresh page
    // does (see breakForAFreshPage).
    std::vector<const KwNode*> freshPageAnchors_;
    // Of those, the citations of notes that leave a float standing over
    // them (citationBelowFloat).
    std::vector<const KwNode*> notesCitations_;
    KwLength cutFloatLimit_ = KwLength::getAuto();
    // The content fits but for such a float: the walk looks for the break
    // before its anchor.
    bool floatLeftCut_ = false;
    // The last candidate taken that leaves no such float behind it (while
    // the content fits but for a float, or overflows where such floats are
    // avoided).
    Area* clearBest_ = nullptr;
    // Set by the walk when moved floats or footnotes gave the flow more
    // room; the search then starts again from the column position.
    bool restartWalk_ = false;
    int restarts_ = 0;
    // Every restart needs a larger limit, so a few suffice; the bound only
    // guards against a carry-over that keeps answering that it moved.
    static constexpr int kMaxWalkRestarts = 8;
};

bool isPlainFlow(const Area* area)
{
    return area->getAreaLocalName() == KN_FlowReferenceArea;
}

bool hasChildOfType(const Area* area, uint32_t type)
{
    for (Area* c = area->getFirstChildArea(); c; c = c->getNextSiblingArea())
        if (c->isA(type))
            return true;
    return false;
}

Area* nearestAncestorOfType(const Area* area, uint32_t type)
{
    for (Area* a = area ? area->getParentArea() : nullptr; a; a = a->getParentArea())
        if (a->isA(type))
            return a;
    return nullptr;
}

KwName breakKindOf(const Area* area)
{
    if (const auto* v = kw_cast<const BlockViewportArea>(area))
        return v->getBreakKind();
    if (const auto* f = kw_cast<const FlowReferenceArea>(area))
        return f->getBreakKind();
    return KwName(KN_auto);
}

void BreakSearch::measure()
{
    r_->setAmountLimitGuard(true);
    limitRaw_ = r_->getAmountLimit();
    r_->setAmountLimitGuard(false);
    limit_ = limitRaw_ < KwLength::fromPoints(kTolerance) ? KwLength::fromPoints(kTolerance)
                                                          : limitRaw_;
    content_ = r_->measureContentAmount(!r_->isReflowed(), false);
    iAll_ = r_->getAfterFloatIntrusion(nullptr, true);
    iNext_ = iAll_ - r_->getAfterFloatIntrusion(nullptr, false);
    last_ = r_->getLastUnfinishedNormalArea();
    const KwName name = r_->getAreaLocalName();
    isPageFlow_ = name == KN_NormalFlowReferenceArea || name == KN_PageRegionReferenceArea;
    inSpan_ = isPageFlow_ && kw_cast<SpanReferenceArea>(r_->getParentArea());
}

// A table whose rows so far are all header rows.
bool BreakSearch::tableAtHeader() const
{
    if (!kw_cast<TableViewportArea>(last_))
        return false;
    Area* table = last_->getFirstChildArea();
    if (!kw_cast<TableArea>(table))
        return false;
    bool anyRow = false;
    for (Area* c = table->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!kw_cast<TableRowArea>(c))
            continue;
        anyRow = true;
        if (c->getRowGroupType() == KN_table_body)
            return false;
    }
    return anyRow;
}

void BreakSearch::multiColumnContainer()
{
    if (withFloats_ || balancing_)
        return;
    m_ = FlowReferenceArea::getMultiColumnBlockContainer(r_);
    if (!m_)
        return;
    const RyKeep keep(m_->getTrait(FPName(KN_keep_together)));
    if ((keep.withinColumn == INT_MAX || keep.withinPage == INT_MAX)
        && m_->getBPDimRange().isAllAuto())
        holdBreaks_ = true;
    if (m_->getBPDim().isAuto()) {
        const KwLength after = NormalAreaWalker(m_, NormalAreaWalker::StopAfter)
                                   .getSpaceRange()
                                   .getLength();
        limit_ += after;
        limitRaw_ += after;
    }
}

// Whether the area is a continued piece of a block container holding no
// content yet: only its reference areas (flows, columns, spans) and no
// block or line inside them.
bool isEmptyContainerPiece(const Area* area)
{
    if (!kw_cast<const BlockViewportArea>(area) || area->isFirst())
        return false;
    std::vector<const Area*> pending;
    for (const Area* c = area->getFirstChildArea(); c; c = c->getNextSiblingArea())
        pending.push_back(c);
    while (!pending.empty()) {
        const Area* a = pending.back();
        pending.pop_back();
        if (a->isNormalArea() && !a->isReferenceArea())
            return false;
        for (const Area* c = a->getFirstChildArea(); c; c = c->getNextSiblingArea())
            pending.push_back(c);
    }
    return true;
}

// Whether the object already has an area in the last content of the flow
// (inside a container, say): its breaks were met when it began, and ask
// for no further page. Asked only when a forced break is found.
bool hasBegunInLastContent(const Area* flow, const Area* end, const FObject* fo)
{
    const Area* last = end ? end : flow->getLastChildNormalArea();
    std::vector<const Area*> pending;
    if (last)
        pending.push_back(last);
    while (!pending.empty()) {
        const Area* a = pending.back();
        pending.pop_back();
        if (a->getGeneratedBy() == fo)
            return true;
        for (const Area* c = a->getFirstChildArea(); c; c = c->getNextSiblingArea())
            pending.push_back(c);
    }
    return false;
}

// Whether only the empty continued parts of open blocks stand before the
// position: the split that started this flow part was the break itself,
// and breaking again would leave an empty page.
bool onlyEmptyPartsBefore(NormalAreaWalker w)
{
    if (!w.area || w.stop != NormalAreaWalker::StopAfter)
        return false;
    for (; !w.atEnd(); w.previous()) {
        if (w.area->isFlowReferenceArea())
            break;
        // The empty continuation of a container counts as an empty part:
        // its inside is passed over.
        if (!w.isEdge() && isEmptyContainerPiece(w.area))
            continue;
        if (!w.isEdge() || w.area->isFirst())
            return false;
    }
    return true;
}

bool BreakSearch::opensPageCitingNoteHeldBack(const Area* h) const
{
    return isPageFlow_ && !balancing_ && !best_
        && FootnoteQueue::pageGivesWayToCarriedNotes(r_, h, nextAnchor_);
}

bool BreakSearch::opensColumnCitingNoteIntoEarlierFloat(const Area* h) const
{
    if (!noteIntoFloat_ || balancing_ || best_ || !h)
        return false;
    // Only where the citation stands in the column's first line: a break
    // below that line and above the citation is found by the walk.
    const Area* line = h;
    while (line && !line->isLineArea())
        line = line->getFirstChildArea();
    return line && noteIntoFloat_->isDescendantOf(line);
}

bool BreakSearch::opensPageAnchoringFloatPastCarriedNotes(const Area* h)
{
    if (!opensPageAcrossItsWidth() || best_ || !FootnoteQueue::onlyCarriedNotesStandBelow(r_)
        || !findCutFloats(limit_))
        return false;
    for (const KwNode* anchor : cutFloatAnchors_) {
        const auto* a = anchor && anchor->isArea() ? static_cast<const Area*>(anchor) : nullptr;
        if (a && FootnoteQueue::pageGivesWayToCarriedNotes(r_, h, a))
            return true;
    }
    return false;
}

bool BreakSearch::givesWayToCarriedNotes() const
{
    return isPageFlow_ && !balancing_ && overflowTaken_ && pending_.empty()
        && FootnoteQueue::carriedNotesStandBelow(r_);
}

Area* BreakSearch::emptyContinuationOf(Area* area) const
{
    KwPtr<Area> part = area->splitArea(nullptr);
    return part.get(); // the tree holds it
}

BreakSearch::Next BreakSearch::forcedBreakAtNext(Area*& result)
{
    // A later piece of a table stands finished on its page while the table
    // is still being laid out: a forced break before the next object inside
    // it is the table's to take, as in its first piece.
    Area* last = last_;
    if (!last) {
        Area* tail = r_->getLastChildNormalArea();
        Area* table = kw_cast<TableViewportArea>(tail) ? tail->getFirstChildArea() : nullptr;
        if (kw_cast<TableArea>(table) && table->getGeneratedBy()
            && nextFO_->isDescendantOf(table->getGeneratedBy()))
            last = tail;
    }
    NormalAreaWalker w(r_->getLastChildNormalArea(), NormalAreaWalker::StopAfter);
    if (last && last->isViewportArea() && last->getFirstChildArea()
        && last->getFirstChildArea()->hasChildNodes()) {
        w = NormalAreaWalker();
    } else {
        while (w.area && !w.area->isFinished()) {
            if (w.stop == NormalAreaWalker::StopAfter && w.enterChild())
                continue;
            w.previous();
        }
    }
    // When the next object, or an ancestor it starts, already has areas
    // ending here (also inside a block that ends with them), its
    // break-before was honoured when that content began.
    const FObject* started = outermostStartedBy(nextFO_);
    const KwNode* outside = nullptr;
    for (NormalAreaWalker p = w; started && p.area && p.stop == NormalAreaWalker::StopAfter;) {
        if (const FObject* done = p.area->getGeneratedBy()) {
            if (isWithin(done, started, outside))
                return Next::Walk;
            outside = done;
        }
        if (!p.enterChild())
            break;
    }
    KwName fb = getBreakBetween(w, nextFO_);
    // An object that already began had its breaks met when it began.
    const bool begun = fb != KN_auto && nextFO_
        && hasBegunInLastContent(r_, w.area ? w.area : last, outermostStartedBy(nextFO_));
    if (begun)
        fb = getBreakBetween(w, nullptr);
    if (fb == KN_auto || onlyEmptyPartsBefore(w))
        return Next::Walk;

    KwName held(KN_auto);
    if (auto* b = kw_cast<BlockViewportArea>(last)) {
        // A multi-column container makes the page breaks of its own content
        // itself: it is cut into pieces, one a page, when its content ends.
        if (b->isMultiColumnViewportArea() && isWithin(nextFO_, b->getGeneratedBy(), nullptr))
            return Next::Walk;
        KwPtr<Area> part = BreakServices::breakBlockViewport(b, nextFO_, false, withFloats_,
                                                             balancing_, noEarlyExit_, 1);
        if (part) {
            breakKind_ = breakKindOf(part.get());
            result = part.get();
            return Next::Return;
        }
        held = b->getBreakKind();
        b->setBreakKind(KwName(KN_auto));
    }
    if (!r_->isLast() && r_->getNextContinued())
        return Next::Walk;

    if (w.stop == NormalAreaWalker::StopAfter) {
        if (!holdBreaks_) {
            // The content's amount counts the room the after floats take
            // at the foot already, as the whole-content test reads it (less
            // them once more, a forced break below a tall after float
            // counted as overflow, and the block above it went on alone);
            // a CSS flow's offset leaves them out.
            KwLength len = content_.getLength();
            KwLength room = limit_ + iNext_;
            if (r_->isCSS()) {
                len = w.getStartOffsetRange().getLength();
                if (kw_cast<BlockAnchorArea>(w.area)) {
                    const KwLength far = getRelativeFloatFarEdge(r_, w);
                    if (far > len)
                        len = far;
                }
                room = limit_ - iAll_;
            }
            if (room < len) {
                forcedOverflow_ = true;
                forcedKind_ = fb;
            } else {
                breakKind_ = fb;
            }
        } else {
            breakKind_ = fb;
        }
        const NormalAreaWalker next = w.peekNext();
        if (next.stop == NormalAreaWalker::StopBefore && next.area) {
            if (!forcedOverflow_) {
                result = next.area;
                return Next::Return;
            }
            forcedArea_ = next.area;
            return Next::Walk;
        }
        if (next.area) {
            if (!forcedOverflow_) {
                result = emptyContinuationOf(next.area);
                return Next::Return;
            }
            forcedSplitArea_ = next.area;
            return Next::Walk;
        }
        if (forcedOverflow_)
            return Next::Walk;
        result = nullptr;
        return Next::Return;
    }

    if (held == KN_auto) {
        for (Area* c = r_->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
            if (!kw_cast<RelativeFloatArea>(c))
                continue;
            KwNode* anchor = BreakServices::getFloatAnchor(c);
            if (anchor && !BreakLayout::isInside(anchor, r_)) {
                breakKind_ = fb;
                result = r_->getFirstChildNormalArea();
                return Next::Return;
            }
        }
    }
    const KwName before = nextFO_->getComputedProperty(FPName(KN_break_before)).getNameValue();
    if (before.isEmpty() || before == KN_auto || begun)
        return Next::Walk;
    r_->setBreakKind(combineBreak(r_->getBreakKind(), before));
    result = nullptr;
    return Next::Return;
}

void BreakSearch::conditions()
{
    rotatedOverflow_ = false;
    if (last_ && last_->isViewportArea()) {
        Area* first = last_->getFirstChildArea();
        rotatedOverflow_ = first && first->isBpIpSwapped()
            && last_->getAmountLimit() < last_->getContentAmount().getLength()
            && last_->getOverflow() != KN_repeat;
    }
    hasRelFloat_ = hasChildOfType(r_, AreaIdentity::RelativeFloatArea_TYPE);
    noteIntoFloat_ = isPageFlow_ ? FootnoteQueue::citationRaisingNotesIntoEarlierFloat(r_) : nullptr;
    noteIntoOwnFloat_ = isPageFlow_ && !noteIntoFloat_;
    if (noteIntoOwnFloat_)
        noteIntoFloat_ = FootnoteQueue::citationRaisingNotesIntoCarriedSideFloat(r_);
    noteIntoOwnFloat_ = noteIntoOwnFloat_ && noteIntoFloat_;
    sideStart_ = sideEnd_ = false;
    if (!r_->isCSS() && r_->getGeneratedBy()) {
        auto* seq = kw_cast<FOPageSequence>(r_->getGeneratedBy()->getPageSequence());
        if (seq) {
            // Asked at every page-fullness check: the texts are made once.
            static const UnicodeString startColumn(u"start-column");
            static const UnicodeString endColumn(u"end-column");
            const KwName side = r_->whichSide(seq->getFootnotePlacement());
            sideStart_ = side.toString() == startColumn;
            sideEnd_ = side.toString() == endColumn;
        }
    }
    columnPosition();
}

void BreakSearch::columnPosition()
{
    colCount_ = r_->getColumnCount();
    colNum_ = r_->getColumnNumber();
    if (colCount_ > 0 && colNum_ > colCount_)
        colNum_ = colNum_ % colCount_;
}

void BreakSearch::resetForRestart()
{
    restartWalk_ = false;
    fits_ = false;
    floatLeftCut_ = false;
    clearBest_ = nullptr;
    inAbsolute_ = false;
    best_ = nullptr;
    bestRange_ = RyLengthRange();
    bestKeep_ = keepLimit_;
    bestIntrusion_ = KwLength(0);
    overflowTaken_ = false;
    pending_.clear();
    keptBreak_ = nullptr;
    keptBreakKeep_ = INT_MAX;
    clearKeptBreak_ = nullptr;
    clearKeptBreakKeep_ = INT_MAX;
    topBreakForFloats_ = nullptr;
    topFloatsRoom_ = KwLength(0);
    keptRunEnded_ = false;
    columnPosition();
}

// The room that the open after floats of `flow` anchored before `at` take at
// its foot: they stay where a break at `at` sends the rest on.
float roomOfAfterFloatsStaying(const Area& flow, const Area& at)
{
    const float going
        = Floats::openEdgeFloatsGoingOnExtent(flow, at) - Floats::openBeforeFloatsGoingOnExtent(flow, at);
    return std::max(0.0f, Floats::openAfterFloatsExtent(flow) - going);
}

// Whether the area is a multi-column container that the page's flow
// carries (right in it, or in blocks and containers of automatic height),
// or holds one, whose content is still being laid out: it cuts itself into
// pieces, one a page, when its content ends, so the page waits for it
// instead of moving it whole to the next page. A container that keeps
// together, or stands in one that does, moves whole.
bool isOpenMultiColumnContainer(const Area* area)
{
    FContext* fc = area ? area->getFContext() : nullptr;
    const Area* v = nullptr;
    for (const Area* a = fc ? fc->getCurrentArea() : nullptr; a && !v; a = a->getParentArea())
        if (a->isMultiColumnViewportArea())
            v = a;
    if (!v || !v->isFirst() || v->getNextContinued() || !Columns::pageFlowCarrying(v))
        return false;
    bool holds = false;
    for (const Area* a = v; a && a->getAreaLocalName() != KN_NormalFlowReferenceArea; a = a->getParentArea()) {
        holds = holds || a == area;
        if (a->isFlowReferenceArea())
            continue;
        const RyKeep keep(a->getTrait(FPName(KN_keep_together)));
        if (keep.withinColumn != INT_MIN || keep.withinPage != INT_MIN)
            return false;
    }
    return holds;
}

// Whether a piece of a multi-column container that a page break inside it
// started follows the piece before it in the flow, or in the blocks and
// block containers the flow holds: the page ends there even when
// everything would fit.
bool hasForcedContainerPiece(const Area* flow)
{
    for (Area* c = flow->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        const KwName name = c->getAreaLocalName();
        if (c->isMultiColumnViewportArea()) {
            if (Columns::isPieceMovingOn(c))
                return true;
            continue;
        }
        // Lines and other content hold no container piece: only blocks and
        // one-flow containers are looked into.
        if (name == KN_BlockArea || name == KN_BlockViewportArea || name == KN_FlowReferenceArea)
            if (hasForcedContainerPiece(c))
                return true;
    }
    return false;
}

BreakSearch::Next BreakSearch::wholeContentFits(Area*& result)
{
    if (forcedOverflow_ || rotatedOverflow_)
        return Next::Balance;
    if (hasForcedContainerPiece(r_))
        return Next::Balance;
    if (!checkAll_ && Columns::hasPageBreakInColumn(r_)) {
        pageBreakInside_ = true;
        return Next::Balance;
    }
    if (!(contentBeforeOpenSpaceAfter().getLength() - limit_ - iNext_).isAlmostZeroOrNegative(kTolerance)
        && !overrunOnlyByFloatsNoPartHolds())
        return Next::Balance;
    if (checkAll_) {
        if (limit_ >= r_->measureContentAmount(false, false).getLength())
            return Next::Balance;
    } else {
        if (!isPageFlow_ && nearestAncestorOfType(r_, AreaIdentity::AbsoluteViewportArea_TYPE)) {
            inAbsolute_ = true;
            return Next::Balance;
        }
        if (m_ && !m_->isFinished())
            static_cast<BlockViewportArea*>(m_)->setBreakKind(BreakLayout::balanceMark());
    }
    // The overhang of side floats counts only to the foot: one that cannot
    // be cut there may need the break before its anchor. So may one in the
    // balancing of a row's earlier column that no share of the row holds,
    // though the lines fit the share: left in this column it stood below
    // its anchor's line past the page's foot. So may one in a row's last
    // column.
    if ((withFloats_ || avoidsCutFloatsInBalancing() || avoidsCutFloatsInRowsLastColumn()
         || standsOverNotesCitedBelow())
        && findCutFloats(limit_)) {
        floatLeftCut_ = true;
        return Next::Balance;
    }
    if (noteIntoFloat_)
        return Next::Balance;
    fits_ = true;
    if (withFloats_ && sideEnd_ && colNum_ == 1)
        return Next::Balance;
    if (!((sideStart_ || sideEnd_) && colNum_ == colCount_)) {
        result = nullptr;
        return Next::Return;
    }
    return Next::Balance;
}

RyLengthRange BreakSearch::contentBeforeOpenSpaceAfter() const
{
    RyLengthRange content = content_;
    if (auto* open = kw_cast<NormalArea>(last_)) {
        const RySpace& after = open->getSpaceAfter();
        if (!after.isSuppressed() && after.isConditional())
            content -= after.getLengthRange();
    }
    return content;
}

bool BreakSearch::fitsBelowNoBeforeFloats(const RyLengthRange& range) const
{
    // In a row of columns the next column, then the next page, may still
    // hold the kept content: only a part as wide as its page is judged.
    if (colCount_ > 1)
        return false;
    const float reach = Floats::openBeforeFloatsReach(*r_);
    if (!(reach > kTolerance) || limit_.isAuto() || range.getMinimum().isAuto())
        return false;
    // Floats that may move on give their room to the content instead.
    if (Floats::openBeforeFloatMayGiveWay(*r_))
        return false;
    return !(limit_ < range.getMinimum() - KwLength(reach));
}

bool BreakSearch::fitsAboveAfterFloats(const RyLengthRange& range, KwLength intrusion, KwLength limit,
                                       KwLength bottom)
{
    const KwLength least = range.getMinimum();
    if (least.isAuto() || limit.isAuto() || bottom.isAuto() || !(intrusion > KwLength::fromPoints(kTolerance)))
        return false;
    return !(limit < least) && !(bottom < least);
}

// A float of move kind next, closed, goes on to the next part whatever the
// break, and the text after its anchor does not follow it there: it holds
// nothing in this part. (Counted, the break right behind its block anchor
// left that anchor alone on the page, the block's lines going on.)
static bool movesOnWithoutItsText(const Area& f)
{
    const Floats::RelativeFloatRecord* rec = Floats::getFloatRecord(&f);
    return rec && rec->state >= Floats::kMovesOn && rec->placement.moveKind == Floats::MoveKind::kNext;
}

bool BreakSearch::floatsBefore(const Area* h) const
{
    // Open before and after floats that all go on with h at the split
    // (anchored at or after it, or opening its block, as a keep float at
    // least does): a part with all of a fresh one's room leaves the next
    // part just as this one. (A keep float opening a block, which no page
    // holds with the block's first line, took this break at the top of
    // every page, leaving each empty, until the content was cut off.)
    if (BreakServices::floatsIntrudeAt(r_, h) && !(offersAFreshPartsRoom() && openEdgeFloatsGoOnWith(h)))
        return true;
    for (Area* c = r_->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!kw_cast<RelativeFloatArea>(c) || movesOnWithoutItsText(*c))
            continue;
        // A float held above an anchor at or after h goes on whole with
        // it at the split. Where a part with less room than a fresh one
        // (below before floats, say) holds it, the next part may hold them
        // better; a part with all of a fresh one's room is only left empty,
        // and the next offers the same. (A float shifted up at the top of
        // every column its anchor's lines were carried to took this break
        // in each: the content went on from column to column until the
        // restart of one was refused as the replay under way, and its lines
        // stood at full width under the float, words cut off.)
        KwNode* anchor = BreakServices::getFloatAnchor(c);
        if (anchor && BreakLayout::precedes(anchor, h))
            return true;
        if (BreakServices::getFloatState(c) == Floats::kAboveAnchor && (!anchor || !offersAFreshPartsRoom()))
            return true;
    }
    return false;
}

bool BreakSearch::keepsOpeningLineBelowOwnBeforeFloat(const NormalAreaWalker& prev, const Area* h) const
{
    // The line found no room under the float and was moved below it: a
    // break between them kept the float at this part's top while the
    // block's text went on (from a page's last part to the next page, the
    // float a page ahead of its text). Held together, the float goes on
    // with its block to a part with more room, or gives way to the
    // content. (A part with all of a fresh one's room is only left empty,
    // and the next offers the same: there the break stays.)
    return isPageFlow_ && !balancing_ && prev.stop == NormalAreaWalker::StopAfter && prev.area
        && kw_cast<BlockAnchorArea>(prev.area) && h->hasSideFloatCleared() && !offersAFreshPartsRoom()
        && Floats::holdsOpenBeforeFloatOfBlockOpening(*r_, *prev.area);
}

bool BreakSearch::openEdgeFloatsGoOnWith(const Area* h) const
{
    const auto* ref = kw_cast<AbsoluteReferenceArea>(r_);
    if (!ref)
        return false;
    bool any = false;
    for (const KwPtr<Area>& f : ref->getPlacedFloats()) {
        if (BreakServices::getFloatState(f.get()) >= Floats::kFloatClosed)
            continue;
        const KwNode* anchor = BreakServices::getFloatAnchor(f.get());
        if (!anchor || !BreakLayout::isInside(anchor, r_))
            return false;
        // A block's anchor standing above h in the block that h goes on
        // with (nothing of any height before h) goes on with that block.
        // Floats anchored at or after h alone, or a float of another kind
        // than keep opening the block, take the break as before: a tall one
        // stays at the top of the part, its anchor's line going on. (Kept
        // from it, such a float, not held with the line, went on closed and
        // waited for room ahead of the floats of the lines below, a keep
        // float among them then standing a page after its line.)
        const auto* blockAnchor
            = anchor->isArea() ? kw_cast<const BlockAnchorArea>(static_cast<const Area*>(anchor)) : nullptr;
        const FObject* fo = f->getGeneratedBy();
        const bool keeps = fo
            && Floats::FloatPlacement(Floats::readFloatValues(*fo, r_, f.get())).getMoveKind()
                == Floats::MoveKind::kKeep;
        const bool opensHsBlock = keeps && blockAnchor && blockAnchor->getParentArea()
            && BreakLayout::isInside(h, blockAnchor->getParentArea());
        if (BreakLayout::precedes(anchor, h) && !opensHsBlock)
            return false;
        any = any || opensHsBlock;
    }
    return any;
}

bool BreakSearch::offersAFreshPartsRoom() const
{
    const Area* column = r_->getParentArea();
    const Area* main = mainAreaOf(*r_);
    if (!kw_cast<const ColumnReferenceArea>(column) || !main || limit_.isAuto() || main->getBPDim().isAuto())
        return false;
    const KwLength top = column->getPosition(RySide(RY_SIDE_BEFORE));
    return (top.isAuto() || top.isAlmostZero(kTolerance))
        && !(limit_ + KwLength::fromPoints(kTolerance) < main->getBPDim());
}

void BreakSearch::setBalanceMarkUp(Area* from) const
{
    for (Area* a = from; a; a = a->getParentArea())
        if (auto* v = kw_cast<BlockViewportArea>(a))
            v->setBreakKind(BreakLayout::balanceMark());
}

BreakSearch::Next BreakSearch::balancingPreCheck(Area*& result)
{
    if (withFloats_ || noEarlyExit_)
        return Next::NestedRoom;
    if (balancing_)
        return Next::Walk; // to the early exit
    if (pageBreakInside_)
        return Next::Walk;
    Area* parent = r_->getParentArea();
    if (forcedOverflow_ || rotatedOverflow_ || !kw_cast<ColumnReferenceArea>(parent)
        || colCount_ <= 1 || !(colNum_ < colCount_ || sideStart_ || sideEnd_))
        return Next::Walk;
    if (!nextFO_ && last_ && FlowReferenceArea::hasPendingForcedBreak(last_))
        return Next::Walk;
    // A note cited here that pushes this column's float past its foot goes
    // on with its citing line whatever room the later columns have: its
    // notes area stands below all of them.
    if (noteIntoOwnFloat_)
        return Next::Walk;
    KwLength perColumn = limit_;
    Area* footnote = nullptr;
    for (Area* c = parent->getFirstChildArea(); c; c = c->getNextSiblingArea())
        if (kw_cast<FootnoteReferenceArea>(c)) {
            footnote = c;
            break;
        }
    if (footnote) {
        perColumn = limitRaw_ + footnote->getAmountLimit() - iNext_;
        if (perColumn < KwLength::fromPoints(kTolerance))
            perColumn = KwLength::fromPoints(kTolerance);
    }
    const int32_t left = colCount_ - colNum_;
    KwLength capacity = limit_ + perColumn * left;
    if (iAll_.isAlmostZero(kTolerance)) {
        const KwLength byFont = r_->getFontSize() * (3 * left);
        const KwLength byLimit = limit_ / 5;
        capacity -= byFont < byLimit ? byFont : byLimit;
    }
    if (colNum_ == colCount_ && footnote
        && kw_cast<FootnoteReferenceArea>(footnote->getNextContinued())) {
        blocked_ = true;
        return Next::Walk;
    }
    const bool lastIsMultiColumn = kw_cast<BlockViewportArea>(last_)
        && hasChildOfType(last_, AreaIdentity::MultiColumnReferenceArea_TYPE);
    if (capacity >= r_->measureContentAmount(true, false).getLength() && !lastIsMultiColumn) {
        setBalanceMarkUp(m_);
        result = nullptr;
        return Next::Return;
    }
    return Next::Walk;
}

// True when the search stops because the last area still starts within
// the limit: more content will follow before a break is due.
bool BreakSearch::earlyExit()
{
    if (!last_ || checkAll_ || forcedOverflow_ || blocked_ || pageBreakInside_ || floatLeftCut_
        || noteIntoFloat_)
        return false;
    NormalAreaWalker w(r_->getLastChildNormalArea(), NormalAreaWalker::StopAfter);
    while (w.area && w.stop != NormalAreaWalker::StopBefore) {
        if (w.stop == NormalAreaWalker::StopAfter && w.enterChild())
            continue;
        w.previous();
    }
    if (!w.area)
        return false;
    const RyLengthRange extent = w.getExtentBeforeBreak();
    if (limit_ - iAll_ < extent.getLength())
        return false;
    if (kw_cast<BlockViewportArea>(last_)) // table viewports are block viewports
        return false;
    if (hasRelFloat_ && w.area->hasSideFloatIntrusion())
        return false;
    if (m_)
        static_cast<BlockViewportArea*>(m_)->setBreakKind(BreakLayout::balanceMark());
    return true;
}

void BreakSearch::nestedRoom()
{
    if (!balancing_)
        return;
    roomFirstColumn_ = colNum_ == 1;
    Area* from = r_->getParentArea();
    const bool cell = kw_cast<TableCellArea>(r_) != nullptr;
    Area* holder = nullptr; // the block viewport or table viewport in the column
    if (from && (cell || kw_cast<BlockViewportArea>(from))) {
        holder = cell ? nearestAncestorOfType(r_, AreaIdentity::TableViewportArea_TYPE) : from;
        from = nearestAncestorOfType(from, AreaIdentity::ColumnReferenceArea_TYPE);
    }
    Area* p = from ? from->getParentArea() : nullptr;
    if (kw_cast<MainReferenceArea>(p)) {
        room_ = p->getBPDim() + kTolerance;
        KwLength offset = r_->getPosition(RySide(RY_SIDE_BEFORE));
        if (offset.isAuto())
            offset = KwLength(0);
        if (cell) {
            if (Area* row = nearestAncestorOfType(r_, AreaIdentity::TableRowArea_TYPE)) {
                const KwLength rowPos = row->getPosition(RySide(RY_SIDE_BEFORE));
                if (!rowPos.isAuto())
                    offset += rowPos;
            }
        }
        if (auto* n = kw_cast<NormalArea>(holder))
            offset += n->getStackPosition().getLength();
        // A row below spans or rows above it on the page has only the room
        // left below them.
        const KwLength rowTop = from->getPosition(RySide(RY_SIDE_BEFORE));
        if (!rowTop.isAuto() && rowTop.getValue() > 0)
            offset += rowTop;
        if (offset.isZero())
            roomAtTop_ = true;
        else if (!roomAtTop_)
            room_ -= offset;
    } else if (kw_cast<MultiColumnReferenceArea>(p)) {
        if (r_->getFlag(AreaFlag::BPDIM_SPECIFIED)) {
            balancing_ = false;
            roomFirstColumn_ = false;
        } else {
            Area* m = m_ ? m_ : FlowReferenceArea::getMultiColumnBlockContainer(r_);
            if (m) {
                room_ = m->getAmountLimit();
                // Once a walk that found no room has been granted its run
                // from the top of the column, that stays so: clearing it
                // here would repeat the same walk without end.
                if (auto* n = kw_cast<NormalArea>(m); n && n->getStackPosition().getLength().isZero())
                    roomAtTop_ = true;
                // A row below other rows of the container has the room
                // left below them.
                const KwLength rowTop = from->getPosition(RySide(RY_SIDE_BEFORE));
                if (!room_.isAuto() && !rowTop.isAuto() && rowTop.getValue() > 0)
                    room_ -= rowTop;
            }
        }
    }
    if (1 < colNum_ && colNum_ < colCount_)
        target_ = (content_.getOptimum() - iAll_) / float(colCount_ - colNum_ + 1) - kTolerance;
}

void BreakSearch::takeBest(Area* h, const RyLengthRange& range, int32_t keep, KwLength intrusion)
{
    if ((floatLeftCut_ || avoidsCutFloatsInOverflow() || avoidsCutFloatsInBalancing())
        && !leavesFloatCut(h, limit_))
        clearBest_ = h;
    best_ = h;
    bestRange_ = range;
    bestKeep_ = keep;
    bestIntrusion_ = intrusion;
    pending_.clear();
}

void BreakSearch::noteKeptBreak(Area* h, const RyLengthRange& range, int32_t keep,
                                KwLength intrusion)
{
    // A table cell's content is cut where its row breaks: the table weighs
    // the keeps of its rows and cells itself.
    if (balancing_ || keepLimit_ != INT_MAX || keep > keptBreakKeep_ || kw_cast<TableCellArea>(r_))
        return;
    // A position that leaves nothing above it, or stands above the one
    // noted (offsets inside a nested container count from its own top),
    // would let everything before it run off the bottom.
    if (range.getMinimum().isAlmostZero(kTolerance)
        || (keptBreak_ && range.getMinimum() < keptBreakRange_.getMinimum()))
        return;
    keptBreak_ = h;
    keptBreakRange_ = range;
    keptBreakKeep_ = keep;
    keptBreakIntrusion_ = intrusion;
    keptBreakPending_ = pending_.size();
    if (avoidsCutFloatsInOverflow() && !leavesFloatCut(h, limit_)) {
        clearKeptBreak_ = h;
        clearKeptBreakKeep_ = keep;
    }
}

bool BreakSearch::onlyBeforeFloatsAbove(const Area* h) const
{
    // Side floats carried in above h take room that a part without them
    // would not give back to the content measured here: only before floats
    // are measured apart.
    if (!(topFloatsRoom_ > KwLength::fromPoints(kTolerance)))
        return false;
    for (Area* c = r_->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!kw_cast<RelativeFloatArea>(c))
            continue;
        const KwNode* anchor = BreakServices::getFloatAnchor(c);
        if (!anchor || BreakLayout::precedes(anchor, h) || BreakServices::getFloatState(c) == Floats::kAboveAnchor)
            return false;
    }
    return true;
}

void BreakSearch::takeKeptBreakOverTopBreakForFloats()
{
    // The break at the top sends the content on to a part with the room the
    // floats above it take here. Where keeps bind all of the content to the
    // top, every position fitting the room, and the content reaches past
    // that room even without the floats, the next part breaks those keeps
    // as this one would: sent on, the content left this part to the floats
    // alone (an auto-move float held there while its anchor's lines went on
    // past the next page). The keep gives way here instead. (A walk ended
    // at a position past the room is not judged: measured there, a side
    // float beside the content counts below it.)
    if (!best_ || best_ != topBreakForFloats_ || !keptBreak_ || overflowTaken_ || keptRunEnded_)
        return;
    const KwLength reach = contentReach(*r_);
    if (reach.isAuto() || !(limit_ + KwLength::fromPoints(kTolerance) < reach - topFloatsRoom_))
        return;
    overflowTaken_ = true;
}

void BreakSearch::breakWeakestKeep()
{
    if (!overflowTaken_ || !keptBreak_)
        return;
    FContext* fc = r_->getFContext();
    if (fc && fc->isReLayout() && r_->isPageFinishingMarked())
        return;
    // Containers that ended before the kept break lie wholly above it.
    pending_.erase(pending_.begin(),
                   pending_.begin() + std::ptrdiff_t(std::min(keptBreakPending_, pending_.size())));
    best_ = keptBreak_;
    bestRange_ = keptBreakRange_;
    bestKeep_ = keptBreakKeep_;
    bestIntrusion_ = keptBreakIntrusion_;
    overflowTaken_ = false;
    // Where that break, at the foot of a page, leaves a side float cut past
    // the foot, an earlier break that breaks the same keep and leaves none
    // is the clear one the float's rules may take instead: the keep is
    // broken across the pages either way. (Before a row's last column the
    // break only moves content within the page.) So it is where the kept
    // break leaves a float over the notes cited below its anchor.
    if (clearKeptBreak_ && clearKeptBreak_ != keptBreak_ && clearKeptBreakKeep_ == keptBreakKeep_
        && (isLastColumn() || isPageOfOneColumn() || leavesFloatOverNotes(keptBreak_))
        && (!clearBest_ || BreakLayout::precedes(clearBest_, clearKeptBreak_)))
        clearBest_ = clearKeptBreak_;
}

bool BreakSearch::sideFloatDisplaced(const NormalAreaWalker& w, Area* h,
                                     const RyLengthRange& rh) const
{
    return balancing_ && FlowReferenceArea::hasMarkedFirstChain(h) && !room_.isAuto()
        && !(room_ < rh.getLength())
        && getRelativeFloatFarEdge(r_, w) > w.getOffsetRange().getLength();
}

// A side float that went on into a page's column or span without its
// anchor stays there, fit or not. Where the notes cited in that part take
// the room it lacks, it stood over them, past the foot they leave: the
// break before the first of their citations sends them on, and the float
// is measured as one anchored there, a fresh page holding it. (A break in
// a span sends the rest of the page on as well.)
const Area* BreakSearch::citationUnderCarriedFloat(const Area& f, KwLength foot) const
{
    const Floats::RelativeFloatRecord* rec = Floats::getFloatRecord(&f);
    const KwLength top = f.getPosition(RySide(RY_SIDE_BEFORE));
    const KwLength tolerance = KwLength::fromPoints(kTolerance);
    if (!rec || !rec->wentOn || !isPageFlow_ || balancing_ || top.isAuto() || f.getBPDim().isAuto()
        || !(top + f.getBPDim() > foot + tolerance))
        return nullptr;
    const Floats::PageNotesBelowCarriedFloats::CitedNotes notes
        = Floats::PageNotesBelowCarriedFloats::citedIn(*r_);
    if (!notes.firstCitation || top + f.getBPDim() > foot + KwLength::fromPoints(notes.room) + tolerance)
        return nullptr;
    return notes.firstCitation;
}

bool BreakSearch::findCutFloats(KwLength limit)
{
    if (!hasRelFloat_ || limit.isAuto())
        return false;
    if (cutFloatLimit_.isAuto() || !(cutFloatLimit_ == limit)) {
        cutFloatLimit_ = limit;
        cutFloatAnchors_.clear();
        freshPageAnchors_.clear();
        notesCitations_.clear();
        // An empty part of the flow: its room without the floats at its
        // edges. Only floats anchored here: a break before the anchor takes
        // such a float on.
        // A balancing search measures against the page's main area (its
        // limit is only the column's share).
        KwLength room = r_->AbsoluteReferenceArea::getAmountLimit();
        const Area* main = avoidsCutFloatsInBalancing() ? mainAreaOf(*r_) : nullptr;
        if (main)
            room = main->getBPDim();
        // A span that overflows goes on at the top of the next page: its
        // room here is only what the parts above it left, and a float
        // taller than that, held by the page below its line, stood cut
        // past the page's foot (its words too) while its line stayed.
        if (const Area* page = inSpan_ ? mainAreaOf(*r_) : nullptr; page && !page->getBPDim().isAuto())
            room = std::max(room, page->getBPDim());
        // Notes cited on the page shorten a column that opens at the page's
        // top: a float a little taller than what they leave still stands
        // less past the foot where its line opens the next part than far
        // down this one (a note cited beside it goes there with it).
        // Measured against the shortened column, it counted as taller than
        // any part, no break was sought, and it stood 44pt and more past
        // the foot over the notes. Such a float counts only well down the
        // column: one a line below its top gains less than a line there,
        // for a page more.
        const KwLength ownRoom = room;
        // A row below a span has the main area's room only below the span:
        // a share of the row ends above the main area's foot by the span's
        // height. (Measured from the main area's top, a float that the row
        // could not hold below its line seemed to fit a larger share, and
        // stood past the row's foot over the span below.)
        KwLength rowRoom = room;
        if (main) {
            const KwLength rowTop = r_->getParentArea()->getPosition(RySide(RY_SIDE_BEFORE));
            if (!rowRoom.isAuto() && !rowTop.isAuto() && rowTop.getValue() > kTolerance)
                rowRoom -= rowTop;
        }
        room = roomUpToTheRegion(room);
        // Notes carried from earlier pages alone shorten a page of one
        // column (or a span opening the page): no break here sends them on,
        // and the next page, without them, gives a float at the top the
        // room it lacks. (A span's room above is only the main area's, the
        // notes taken off: measured so, the float fit no part.)
        const bool carriedNotesOnly
            = opensPageAcrossItsWidth() && FootnoteQueue::onlyCarriedNotesStandBelow(r_);
        if (carriedNotesOnly)
            room = std::max(room, Floats::SideFloatOverflow::regionOfPageWideFlow(*r_)->getBPDim());
        // The notes cited below the float's anchor's line go on with a break
        // before that line, and need not stand below the part it opens (a
        // break before their citations sends them on again): the float may
        // have the room they took here. Measured against the column they
        // shortened, a float near the top that the column holds without
        // them counted as gaining nothing, and its line stayed: the notes
        // went on all the same, and the float stood past the foot of a
        // column that would have held it. (Notes cited in the anchor's line
        // go along with it, and shorten the part it opens as much.)
        const auto gainsAPart = [&](const Area& c, float notesGoingOn) {
            const KwLength top = c.getPosition(RySide(RY_SIDE_BEFORE));
            return !(c.getBPDim() > ownRoom + KwLength::fromPoints(notesGoingOn + kTolerance))
                || (!top.isAuto() && top > KwLength::fromPoints(2 * kLineGain)) || carriedNotesOnly;
        };
        // A row of columns below a span has only the room the span left it
        // too. A float that keeps with its anchor may not go on alone: it is
        // measured against a fresh page, its line going there with it
        // (breakForAFreshPage). A fresh page has its region's room: the
        // notes cited on this page (in the span above, say) do not go there.
        // Measured against the main area those notes shortened, a float a
        // little taller than it counted as one no page holds, and stood past
        // the foot over the notes.
        const Area* page
            = !main && inRowBelowASpan() ? Floats::SideFloatOverflow::regionOfColumnFlow(*r_) : nullptr;
        const KwLength pageRoom
            = page && !page->getBPDim().isAuto() ? std::max(room, page->getBPDim()) : room;
        // The open after floats take the foot of the part: a side float
        // ends above them. One at the part's top counts too: the after
        // floats, placed first, leave it cut where a part without them
        // holds it, and the break before its anchor takes it there.
        const float afterFloats = Floats::openAfterFloatsExtent(*r_);
        const KwLength foot = limit - KwLength::fromPoints(afterFloats);
        for (Area* c = r_->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
            const KwNode* anchor = kw_cast<RelativeFloatArea>(c) ? BreakServices::getFloatAnchor(c) : nullptr;
            if (kw_cast<RelativeFloatArea>(c) && !(anchor && BreakLayout::isInside(anchor, r_)))
                if (const Area* citation = citationUnderCarriedFloat(*c, foot))
                    cutFloatAnchors_.push_back(citation);
            if (!anchor || !BreakLayout::isInside(anchor, r_) || noPartHolds(*c))
                continue;
            const auto standsCut = [&](KwLength partRoom) {
                return afterFloats > kTolerance
                    ? BreakServices::floatStandsCutPastLimitFromAnyOffset(*r_, *c, foot, partRoom)
                    : BreakServices::floatStandsCutPastLimit(*r_, *c, foot, partRoom);
            };
            const Floats::RelativeFloatRecord* rec = Floats::getFloatRecord(c);
            // In a balancing share-out an empty part is the page's main
            // area, which the notes cited below the float's anchor's line
            // shorten. The break before that line takes them along to the
            // next column, whose own search sends them on to the next page
            // where they leave the float past the foot: the float may have
            // their room. (Measured without it, a float a little taller
            // than the shortened area counted as one no part holds, and
            // stayed cut past the first column's foot.) Not where that room
            // holds the float where it stands: it is past only the share,
            // and the break before its line gains it nothing (taken, it
            // left the column its line opened empty).
            const float notesGoingOn
                = Floats::NotesCitedBelowSideFloats::citedBelowLineOf(*anchor, *r_).room;
            const KwLength floatTop = c->getPosition(RySide(RY_SIDE_BEFORE));
            const KwLength floatDim = c->getBPDim();
            const bool pastFootWithoutNotes = main && !floatTop.isAuto() && !floatDim.isAuto()
                && !rowRoom.isAuto()
                && floatTop + floatDim
                    > rowRoom + KwLength::fromPoints(notesGoingOn + Floats::kRoomTolerance);
            const KwLength floatRoom = pastFootWithoutNotes
                ? std::max(room, ownRoom + KwLength::fromPoints(notesGoingOn))
                : room;
            if (standsCut(floatRoom) && (!main || noShareHolds(*c, limit, rowRoom))
                && gainsAPart(*c, notesGoingOn)) {
                cutFloatAnchors_.push_back(anchor);
            } else if (pageRoom > room && rec && rec->placement.moveKind == Floats::MoveKind::kKeep
                       && standsCut(pageRoom)) {
                cutFloatAnchors_.push_back(anchor);
                freshPageAnchors_.push_back(anchor);
            } else if (const Area* citation = citationBelowFloat(*c, *anchor, foot)) {
                cutFloatAnchors_.push_back(citation);
                notesCitations_.push_back(citation);
            }
        }
    }
    return !cutFloatAnchors_.empty();
}

// Whether the side float `f`, not moving on, stands past `foot` in a page's
// flow where a break sends the text after it, and the notes cited there,
// to the next page. Before a row's last column a break moves that text
// into the next column, whose notes still stand at this page's foot; but
// that column, finding them risen into this column's float, breaks before
// their citations in turn, and the notes go on to the next page.
bool BreakSearch::standsPastFootForNotesToGoOn(const Area& f, KwLength foot) const
{
    const KwLength top = f.getPosition(RySide(RY_SIDE_BEFORE));
    const bool pageBreak = isPageOfOneColumn() || inSpan_ || colCount_ > 1;
    return isPageFlow_ && !balancing_ && pageBreak && !top.isAuto() && !f.getBPDim().isAuto() && !foot.isAuto()
        && top + f.getBPDim() > foot + KwLength::fromPoints(kTolerance)
        && BreakServices::getFloatState(&f) < Floats::kMovesOn;
}

// Notes cited in lines below a side float's anchor shorten the page's
// flow: the float, standing as high as its line lets it (at the part's
// top, where a break before its anchor gains nothing), ran past the foot
// they leave and stood over them, though the page holds it without them.
// The break before the first of those citations sends the notes on. Where
// the text fits the page, the search that follows the notes' growth looks
// for no cut float: such a float makes it look.
const Area* BreakSearch::citationBelowFloat(Area& f, const KwNode& anchor, KwLength foot) const
{
    if (!standsPastFootForNotesToGoOn(f, foot))
        return nullptr;
    const KwLength top = f.getPosition(RySide(RY_SIDE_BEFORE));
    const KwLength tolerance = KwLength::fromPoints(kTolerance);
    const Floats::NotesCitedBelowSideFloats::Citations notes
        = Floats::NotesCitedBelowSideFloats::citedBelowLineOf(anchor, *r_);
    if (!notes.first || top + f.getBPDim() > foot + KwLength::fromPoints(notes.room) + tolerance)
        return nullptr;
    return notes.first;
}

bool BreakSearch::opensThePart(const Area& citation) const
{
    const Area* line = citation.isInlineLevel() ? citation.getContainingLineArea() : &citation;
    const KwLength top = line ? line->getPosition(RySide(RY_SIDE_BEFORE)) : KwLength::getAuto();
    return !top.isAuto() && top < line->getBPDim();
}

bool BreakSearch::movesToTheNextPage(const Area& f)
{
    const Floats::RelativeFloatRecord* rec = Floats::getFloatRecord(&f);
    return rec && rec->placement.moveKind == Floats::MoveKind::kNext;
}

bool BreakSearch::standsOverNotesCitedBelow() const
{
    if (!hasRelFloat_ || limit_.isAuto())
        return false;
    const KwLength foot = limit_ - KwLength::fromPoints(Floats::openAfterFloatsExtent(*r_));
    for (Area* c = r_->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        const KwNode* anchor = kw_cast<RelativeFloatArea>(c) ? BreakServices::getFloatAnchor(c) : nullptr;
        if (anchor && BreakLayout::isInside(anchor, r_)
            && (citationBelowFloat(*c, *anchor, foot) || pastFootOnlyByNotes(*c, *anchor, foot)))
            return true;
        if (kw_cast<RelativeFloatArea>(c) && !(anchor && BreakLayout::isInside(anchor, r_)))
            if (const Area* citation = citationUnderCarriedFloat(*c, foot);
                citation && !(opensThePart(*citation) && movesToTheNextPage(*c)))
                return true;
    }
    return false;
}

// A float past the foot only by the room of the notes cited in its
// anchor's line or below it stands over them: where the text fits, the
// search that follows the notes' growth looks for such floats as for any
// cut one (the break before its anchor's line, or before the citations
// below it, sends those notes on and may leave it room).
bool BreakSearch::pastFootOnlyByNotes(Area& f, const KwNode& anchor, KwLength foot) const
{
    if (!standsPastFootForNotesToGoOn(f, foot))
        return false;
    const KwLength top = f.getPosition(RySide(RY_SIDE_BEFORE));
    const KwLength tolerance = KwLength::fromPoints(kTolerance);
    const float notes = Floats::NotesCitedBelowSideFloats::citedBelowLineOf(anchor, *r_, true).room;
    return notes > kTolerance && !(top + f.getBPDim() > foot + KwLength::fromPoints(notes) + tolerance);
}

bool BreakSearch::leavesFloatOverNotes(const Area* h)
{
    if (!h || !findCutFloats(limit_))
        return false;
    return std::any_of(notesCitations_.begin(), notesCitations_.end(),
                       [h](const KwNode* citation) { return BreakLayout::precedes(citation, h); });
}

bool BreakSearch::noPartHolds(Area& sideFloat) const
{
    return !balancing_ && !limit_.isAuto()
        && BreakServices::floatNoPartHolds(*r_, sideFloat, limit_);
}

bool BreakSearch::overrunOnlyByFloatsNoPartHolds() const
{
    if (!hasRelFloat_ || balancing_ || limit_.isAuto())
        return false;
    const KwLength tolerance = KwLength::fromPoints(kTolerance);
    bool any = false;
    for (Area* c = r_->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!kw_cast<RelativeFloatArea>(c))
            continue;
        const KwLength top = c->getPosition(RySide(RY_SIDE_BEFORE));
        const KwLength dim = c->getBPDim();
        if (top.isAuto() || dim.isAuto() || !(top + dim > limit_ + tolerance))
            continue;
        if (!noPartHolds(*c))
            return false;
        any = true;
    }
    if (!any)
        return false;
    const KwLength rest = r_->measureContentAmount(false, true).getLength();
    return (rest - limit_ - iNext_).isAlmostZeroOrNegative(kTolerance);
}

Area* BreakSearch::avoidCutFloat(Area* result)
{
    if (result && avoidsCutFloatsInBalancing() && clearBest_ && leavesFloatCut(result, limit_))
        return clearBest_;
    // The text fits but for a side float cut at the foot, and no break
    // before its anchor was found: orphans or widows bind the anchor's line
    // to the lines above it. They give way as below, the line going on with
    // the float (left here, the float stood past the foot, or under the
    // after floats that take the part's foot).
    if (!result && floatLeftCut_ && !forcedOverflow_ && !balancing_)
        return breakBeforeKeptAnchorLine(nullptr);
    if (!result || forcedOverflow_)
        return result;
    if (balancing_)
        return breakBeforeKeptAnchorLine(result);
    if (Area* at = breakForAFreshPage(result))
        return at;
    // A float over the notes cited below its anchor: the break before the
    // first citation sends them on, where the page keeps some text.
    if (clearBest_ && !clearBest_->isLeadingIn(r_) && leavesFloatOverNotes(result))
        return clearBest_;
    // With no break before the float's anchor, the break found below it
    // (before content of no height, say) is no better than none: orphans or
    // widows may give way as where none was found.
    if (floatLeftCut_) {
        if (result != best_)
            return result;
        for (const KwNode* anchor : cutFloatAnchors_)
            if (BreakLayout::precedes(anchor, result))
                return clearBest_ ? clearBest_ : breakBeforeKeptAnchorLine(nullptr);
        return result;
    }
    // On a page of one column with no break that fits before a cut float
    // anchored in its block's opening line, the lines above the block are
    // kept with it up to the page's top: with the float they fit no page.
    // The keep gives way before the block, where the page keeps some text,
    // as kept content taller than the flow is cut at its weakest keep.
    if (isPageOfOneColumn() && !clearBest_ && leavesFloatCut(result, limit_))
        if (Area* block = blockOpenedByCutFloat();
            block && !block->isLeadingIn(r_) && standsBelowContent(*block, *r_)
            && BreakLayout::precedes(block, result))
            return block;
    // Before the last column the text after the break goes on within the
    // row, not with the page: there the break before the anchor is taken
    // only where the column keeps some text. For a float anchored in its
    // block's opening line, only where the next column holds the float
    // beside that line with the before and after floats anchored in the
    // content moved: a float they push past that column's foot too went on
    // from there with all but the line opening the column, which stayed
    // alone at the float's width. A span across the page's columns takes
    // it on the same terms, but not for such a float: a break at its top
    // would leave it no text (whether a span's first piece goes on with
    // such a float is decided when its page is finished). A page of one
    // column takes it where the page keeps some text: the anchor's line
    // opens the next page with the float below it, where an empty page
    // holds it. So it does for a float anchored by a block's anchor where
    // the clear break is that block's: it takes the block on whole, the
    // anchor and its float with it. For a float
    // anchored below its block's opening line, only where each such float
    // is anchored in a line (a block's anchor stands ahead of its first
    // line, and a break found below the block did not take the float
    // along), and not where a side float that moved on for room
    // is anchored after the break: its anchor would go on too, and the
    // float, keeping its move, was shifted up ahead of the carried lines,
    // which were then stacked below it, past the next page's foot.
    if (avoidsCutFloatsInOverflow() && clearBest_ && leavesFloatCut(result, limit_)
        && (isPageOfOneColumn()
                ? (cutFloatOpensItsBlock() || cutFloatsOpenTheBlockAt(clearBest_)
                   || (cutFloatsAnchoredInLines() && !floatMovedOnForRoomAfter(clearBest_)))
                    && !clearBest_->isLeadingIn(r_)
                : isLastColumn()
                    || (!clearBest_->isLeadingIn(r_)
                        && (!cutFloatOpensItsBlock() || (!inSpan_ && nextColumnHoldsCutFloats(clearBest_))))))
        return clearBest_;
    return breakBeforeKeptAnchorLine(result);
}

bool BreakSearch::inRowBelowASpan() const
{
    const Area* column = isPageFlow_ && !inSpan_ && colCount_ > 1 ? r_->getParentArea() : nullptr;
    if (!kw_cast<const ColumnReferenceArea>(column) || Floats::columnNumberOfPart(*r_) > colCount_)
        return false;
    // The span left the row less than the page: the next page's row has
    // more room, and this page keeps what stands above the row.
    const KwLength top = column->getPosition(RySide(RY_SIDE_BEFORE));
    if (top.isAuto() || !(top > KwLength::fromPoints(kTolerance)))
        return false;
    for (const Area* a = column->getPreviousSiblingArea(); a; a = a->getPreviousSiblingArea())
        if (kw_cast<const SpanReferenceArea>(a))
            return true;
    return false;
}

Area* BreakSearch::breakForAFreshPage(Area* result)
{
    if (!leavesFloatCut(result, limit_) || freshPageAnchors_.empty())
        return nullptr;
    // The earliest line anchoring such a float above the break.
    Area* line = nullptr;
    for (const KwNode* anchor : freshPageAnchors_) {
        if (!anchor->isArea() || !BreakLayout::precedes(anchor, result))
            continue;
        auto* a = const_cast<Area*>(static_cast<const Area*>(anchor));
        Area* l = a->isInlineLevel() ? a->getContainingLineArea() : a;
        if (l && (!line || BreakLayout::precedes(l, line)))
            line = l;
    }
    if (!line || !BreakLayout::isInside(line, r_))
        return nullptr;
    const NormalAreaWalker beforeLine = NormalAreaWalker::at(line, NormalAreaWalker::StopBefore, false);
    Area* at = nullptr;
    if (clearBest_ && !clearBest_->isLeadingIn(r_) && !BreakLayout::precedes(line, clearBest_))
        at = clearBest_;
    else if (!line->isLeadingIn(r_) && evaluateKeepsBetween(beforeLine) != INT_MAX)
        at = line;
    else
        at = r_->getFirstChildNormalArea();
    // Not inside a block kept together within the page: it goes on whole.
    for (Area* a = at ? at->getParentArea() : nullptr; a && a != r_; a = a->getParentArea()) {
        const FObject* fo = a->getGeneratedBy();
        if (!a->isLineArea() && fo
            && RyKeep(fo->getComputedProperty(FPName(KN_keep_together))).withinPage != INT_MIN)
            at = a;
    }
    if (!at)
        return nullptr;
    breakKind_ = KwName(KN_page);
    return at;
}

Area* BreakSearch::breakBeforeKeptAnchorLine(Area* result)
{
    // No break before a cut float's anchor keeps text above it: orphans or
    // widows bind the anchor's line to the lines above. They give way where
    // that line opens the next column or page with the float below it,
    // rather than leave the float standing past the foot.
    // No break (`result` null) leaves every float of the part here.
    if ((!clearBest_ || clearBest_->isLeadingIn(r_)) && !inSpan_
        && (avoidsCutFloatsInBalancing() || avoidsCutFloatsInOverflow())
        && (result ? leavesFloatCut(result, limit_) : findCutFloats(limit_)))
        if (Area* line = keptAnchorLineOpeningAPartThatHoldsIt(result);
            line && (!result || BreakLayout::precedes(line, result)))
            return line;
    return result;
}

Area* BreakSearch::blockOpenedByCutFloat() const
{
    for (const KwNode* anchor : cutFloatAnchors_) {
        const Area* a = anchor && anchor->isArea() ? static_cast<const Area*>(anchor) : nullptr;
        const Area* line = a ? a->getContainingLineArea() : nullptr;
        if (!line)
            continue;
        bool first = true;
        for (const Area* p = line->getPreviousSiblingArea(); p && first; p = p->getPreviousSiblingArea())
            first = !p->isLineArea();
        if (Area* block = line->getParentArea(); first && block && block->isFirst())
            return block;
    }
    return nullptr;
}

bool BreakSearch::cutFloatsAnchoredInLines() const
{
    return std::all_of(cutFloatAnchors_.begin(), cutFloatAnchors_.end(), [](const KwNode* anchor) {
        return anchor && anchor->isArea() && static_cast<const Area*>(anchor)->getContainingLineArea();
    });
}

int32_t BreakSearch::keepBeforeLineOutsideKeepFloatHolds(Area& line) const
{
    const NormalAreaWalker at = NormalAreaWalker::at(&line, NormalAreaWalker::StopBefore, false);
    // The line that ends before `line`, in its block or at the end of the
    // blocks ending above it.
    Area* above = nullptr;
    for (NormalAreaWalker p = at.peekPrevious(); !above && p.area && p.stop == NormalAreaWalker::StopAfter;
         p.previous())
        if (p.area->isLineArea())
            above = p.area;
    if (!above || above->getTrait(FPName(KN_keep_with_next)).getNameValue() != KN_always)
        return evaluateKeepsBetween(at);
    const auto anchoredAbove = [above](const Area* f) {
        const KwNode* anchor = BreakServices::getFloatAnchor(f);
        return anchor && anchor->isArea() && static_cast<const Area*>(anchor)->getContainingLineArea() == above;
    };
    bool holds = false;
    if (const auto* ref = kw_cast<AbsoluteReferenceArea>(r_))
        for (const KwPtr<Area>& f : ref->getPlacedFloats()) {
            const FObject* fo = f->getGeneratedBy();
            holds = fo && anchoredAbove(f.get())
                && Floats::FloatPlacement(Floats::readFloatValues(*fo, r_, f.get())).getMoveKind()
                    == Floats::MoveKind::kKeep;
            if (holds)
                break;
        }
    for (Area* c = r_->getFirstChildArea(); c && !holds; c = c->getNextSiblingArea()) {
        const Floats::RelativeFloatRecord* rec = kw_cast<RelativeFloatArea>(c) ? Floats::getFloatRecord(c) : nullptr;
        holds = rec && anchoredAbove(c) && rec->placement.moveKind == Floats::MoveKind::kKeep;
    }
    if (!holds)
        return evaluateKeepsBetween(at);
    // Weighed as if the line above held on to nothing; its trait stands
    // again after.
    const KwValue hold = above->getTrait(FPName(KN_keep_with_next));
    above->setTrait(FPName(KN_keep_with_next), KwValue(KwName(KN_auto)));
    const int32_t keep = evaluateKeepsBetween(at);
    above->setTrait(FPName(KN_keep_with_next), hold);
    return keep;
}

bool BreakSearch::cutFloatsOpenTheBlockAt(const Area* h) const
{
    if (cutFloatAnchors_.empty())
        return false;
    const KwLength foot = limit_ - KwLength::fromPoints(Floats::openAfterFloatsExtent(*r_));
    const KwLength tolerance = KwLength::fromPoints(kTolerance);
    for (const KwNode* anchor : cutFloatAnchors_) {
        if (!anchor || !anchor->isArea() || !kw_cast<const BlockAnchorArea>(static_cast<const Area*>(anchor))
            || !BreakLayout::isInside(anchor, h))
            return false;
        // A float past the foot only by the room of the notes cited below
        // its block's anchor stays with its block: the break before those
        // citations sends the notes on, and it fits.
        const float notes = Floats::NotesCitedBelowSideFloats::citedBelowLineOf(*anchor, *r_).room;
        for (Area* c = r_->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
            if (!kw_cast<RelativeFloatArea>(c) || BreakServices::getFloatAnchor(c) != anchor)
                continue;
            const KwLength top = c->getPosition(RySide(RY_SIDE_BEFORE));
            if (notes > kTolerance && !top.isAuto() && !c->getBPDim().isAuto()
                && !(top + c->getBPDim() > foot + KwLength::fromPoints(notes) + tolerance))
                return false;
        }
    }
    return true;
}

bool BreakSearch::floatMovedOnForRoomAfter(const Area* h) const
{
    for (Area* c = r_->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        const Floats::RelativeFloatRecord* rec = kw_cast<RelativeFloatArea>(c) ? Floats::getFloatRecord(c) : nullptr;
        if (rec && rec->wentOn && rec->state >= Floats::kMovesOn && !BreakLayout::precedes(rec->anchor.get(), h))
            return true;
    }
    return false;
}

bool BreakSearch::nextColumnHoldsCutFloats(const Area* from) const
{
    // The first line moved opens the next column at the offset of its
    // space before. A block's anchor stands ahead of its first line, and
    // the floats it anchors with it: the column opens at the first of them.
    // (The search for the first line once stopped at such an anchor, found
    // none, and refused the break: the floats stood cut past the foot.)
    const Area* first = from;
    KwLength anchorTop = KwLength::getAuto();
    while (first && !first->isLineArea()) {
        const Area* child = first->getFirstChildNormalArea();
        for (; child && kw_cast<const BlockAnchorArea>(child); child = child->getNextSiblingNormalArea())
            if (anchorTop.isAuto())
                anchorTop = child->getPosition(RySide(RY_SIDE_BEFORE));
        first = child;
    }
    const KwLength room = r_->AbsoluteReferenceArea::getAmountLimit();
    const KwLength firstTop = first ? first->getPosition(RySide(RY_SIDE_BEFORE)) : KwLength::getAuto();
    if (room.isAuto() || firstTop.isAuto())
        return false;
    KwLength opening = firstTop - KwLength::fromPoints(Floats::spaceLength(*first, RySide(RY_SIDE_BEFORE)));
    if (!anchorTop.isAuto() && anchorTop < opening)
        opening = anchorTop;
    // The floats going on that give way there to the last of these side
    // floats take no room beside it.
    const Area* last = nullptr;
    for (const KwNode* anchor : cutFloatAnchors_)
        if (anchor && anchor->isArea() && (!last || BreakLayout::precedes(last, anchor)))
            last = static_cast<const Area*>(anchor);
    float going = Floats::openEdgeFloatsGoingOnExtent(*r_, *from);
    if (last)
        going -= Floats::openEdgeFloatsGivingWayAhead(*r_, *from, *last, opening.getValue(), room.getValue());
    const KwLength edges = KwLength::fromPoints(going);
    for (Area* c = r_->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        const KwNode* anchor = kw_cast<RelativeFloatArea>(c) ? BreakServices::getFloatAnchor(c) : nullptr;
        if (!anchor || std::find(cutFloatAnchors_.begin(), cutFloatAnchors_.end(), anchor) == cutFloatAnchors_.end())
            continue;
        const KwLength top = c->getPosition(RySide(RY_SIDE_BEFORE));
        const KwLength extent = c->getBPDim();
        if (top.isAuto() || extent.isAuto() || top < opening)
            return false;
        // No before or after floats go there with it: past that column's
        // foot, it is one that no part holds whole with its line.
        const KwLength past = edges + (top - opening) + extent - room;
        if (past > KwLength::fromPoints(kTolerance)
            && (going > kTolerance || !standsLessPastThere(*c, past)))
            return false;
    }
    return true;
}

bool BreakSearch::standsLessPastThere(const Area& f, KwLength pastThere) const
{
    KwLength room = r_->AbsoluteReferenceArea::getAmountLimit();
    const KwLength top = f.getPosition(RySide(RY_SIDE_BEFORE));
    const KwLength extent = f.getBPDim();
    if (room.isAuto() || limit_.isAuto() || top.isAuto() || extent.isAuto())
        return false;
    // The notes cited on the page shorten a column that opens at the
    // page's top. A float taller than what they leave but no taller than
    // the page's region still stands less past the foot on the next page
    // than far down this column, and the break sends the text there:
    // directly (a page of one column, a row's last column), or through the
    // row's next columns, which the same notes shorten and whose own break
    // takes the float's line on.
    room = roomUpToTheRegion(room);
    if (extent > room + KwLength::fromPoints(kTolerance))
        return false;
    const KwLength pastHere = top + extent - limit_;
    return pastThere + KwLength::fromPoints(kLineGain) < pastHere;
}

KwLength BreakSearch::roomUpToTheRegion(KwLength room) const
{
    const Area* region
        = isPageFlow_ && !inSpan_ && !balancing_ ? Floats::SideFloatOverflow::regionOfColumnFlow(*r_) : nullptr;
    if (!region)
        return room;
    const KwLength top = r_->getParentArea()->getPosition(RySide(RY_SIDE_BEFORE));
    return top.isAuto() || top.isAlmostZero(kTolerance) ? std::max(room, region->getBPDim()) : room;
}

Area* BreakSearch::keptAnchorLineOpeningAPartThatHoldsIt(const Area* result) const
{
    const KwLength tolerance = KwLength::fromPoints(kTolerance);
    // The before floats that go on with `result` leave their room to the
    // float; the after floats that stay take the part's foot (with no
    // break, every open after float stays).
    KwLength freed = KwLength::fromPoints(result ? Floats::openBeforeFloatsGoingOnExtent(*r_, *result) : 0.0f);
    const KwLength foot = limit_
        - KwLength::fromPoints(result ? roomOfAfterFloatsStaying(*r_, *result) : Floats::openAfterFloatsExtent(*r_));
    if (const auto* ref = result ? kw_cast<AbsoluteReferenceArea>(r_) : nullptr)
        for (const KwPtr<Area>& f : ref->getPlacedFloats()) {
            const KwNode* anchor = BreakServices::getFloatAnchor(f.get());
            if (anchor && BreakServices::getFloatState(f.get()) == Floats::kFloatHeld
                && !f->getBPDim().isAuto() && BreakLayout::isInside(anchor, r_)
                && !BreakLayout::precedes(anchor, result))
                freed += f->getBPDim();
        }
    bool cut = false;
    for (Area* c = r_->getFirstChildArea(); c && !cut; c = c->getNextSiblingArea()) {
        const KwNode* anchor
            = kw_cast<RelativeFloatArea>(c) ? BreakServices::getFloatAnchor(c) : nullptr;
        const KwLength top = c->getPosition(RySide(RY_SIDE_BEFORE));
        cut = anchor
            && std::find(cutFloatAnchors_.begin(), cutFloatAnchors_.end(), anchor)
                != cutFloatAnchors_.end()
            && !top.isAuto() && !c->getBPDim().isAuto()
            && top + c->getBPDim() - freed > foot + tolerance;
    }
    if (!cut)
        return nullptr;
    // The earliest line anchoring such a float: a break below it leaves
    // that float cut.
    Area* line = nullptr;
    for (const KwNode* anchor : cutFloatAnchors_) {
        const Area* a = anchor && anchor->isArea() ? static_cast<const Area*>(anchor) : nullptr;
        Area* l = a ? const_cast<Area*>(a->getContainingLineArea()) : nullptr;
        if (!l)
            return nullptr;
        if (!line || BreakLayout::precedes(l, line))
            line = l;
    }
    // A line that opens its block breaks before the block (before the line
    // itself, first inside the block, there is no break).
    while (line && line->getParentArea() && line->getParentArea() != r_
           && line->getParentArea()->getFirstChildNormalArea() == line)
        line = line->getParentArea();
    if (!line || !BreakLayout::isInside(line, r_) || line->isLeadingIn(r_)
        || floatMovedOnForRoomAfter(line))
        return nullptr;
    const KwLength top = line->getPosition(RySide(RY_SIDE_BEFORE));
    if (top.isAuto()
        || top - KwLength::fromPoints(Floats::spaceLength(*line, RySide(RY_SIDE_BEFORE))) > limit_
        || keepBeforeLineOutsideKeepFloatHolds(*line) == INT_MAX)
        return nullptr;
    return nextColumnHoldsCutFloats(line) ? line : nullptr;
}

bool BreakSearch::leavesFloatCut(const Area* h, KwLength limit)
{
    if (!findCutFloats(limit))
        return false;
    for (const KwNode* anchor : cutFloatAnchors_)
        if (BreakLayout::precedes(anchor, h))
            return true;
    return false;
}

Area* BreakSearch::tryPending()
{
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
        BlockViewportArea* v = *it;
        const bool full = !balancing_ && !v->isMultiColumnViewportArea();
        KwPtr<Area> part = BreakServices::breakBlockViewport(v, nullptr, full, withFloats_,
                                                             balancing_, noEarlyExit_, bestKeep_);
        if (part) {
            breakKind_ = breakKindOf(part.get());
            return part.get();
        }
    }
    return nullptr;
}

bool BreakSearch::walk(Area*& result)
{
    const KwLength bottom = room_.isAuto() ? limit_ : room_;
    KwLength limitNow = limit_;
    KwLength bottomNow = bottom;
    Area* firstNormal = r_->getFirstChildNormalArea();
    const bool inFloat = kw_cast<RelativeFloatArea>(r_)
        || nearestAncestorOfType(r_, AreaIdentity::RelativeFloatArea_TYPE);

    NormalAreaWalker w(firstNormal, NormalAreaWalker::StopBefore);
    while (w.area && w.stop != NormalAreaWalker::StopEnd) {
        Area* h = w.area;
        if (w.stop == NormalAreaWalker::StopBefore) {
            const NormalAreaWalker prev = w.peekPrevious();
            // (In a spanning part of a container the manager makes the
            // page breaks: the part is never cut into columns here.)
            if (!fits_ && h->isFirst() && isPlainFlow(r_)
                && kw_cast<ColumnReferenceArea>(r_->getParentArea()) && r_->getParentArea()->getColumnSpan() == 0
                && prev.stop == NormalAreaWalker::StopAfter) {
                if (const KwName forced = getBreakBetween(prev, h->getGeneratedBy()); forced != KN_auto) {
                    // The next column knows the break that opened it: a page
                    // break starts a new piece of a container's columns.
                    breakKind_ = forced;
                    result = h;
                    return true;
                }
            }
            if (h->isMultiColumnViewportArea() && !h->isFirst()
                && h->getPreviousContinued() == h->getPreviousSiblingArea()) {
                // The piece goes on on the next page, of the parity that a
                // page break inside the container asked for.
                if (const KwName kind = breakKindOf(h); Columns::isPageBreak(kind))
                    breakKind_ = kind;
                result = h;
                return true;
            }
            const RyLengthRange rh = w.getExtentBeforeBreak();
            if (!inFloat) {
                FlowReferenceArea* normal = kw_cast<NormalFlowReferenceArea>(r_);
                if (!normal)
                    normal = kw_cast<FlowReferenceArea>(
                        nearestAncestorOfType(r_, AreaIdentity::NormalFlowReferenceArea_TYPE));
                const bool moved = normal && BreakServices::splitAndMove(normal, h, balancing_);
                if (fits_) {
                    result = nullptr;
                    return true;
                }
                if (moved) {
                    const KwLength grown = r_->getBPDim() + kTolerance;
                    if (grown > limitNow && !nextAnchor_) {
                        nextAnchor_ = r_->findKeptFootnoteCitation();
                        // The flow got room from what moved out: decide
                        // again from its column on with the larger limit.
                        if (!nextAnchor_ && restarts_ < kMaxWalkRestarts) {
                            ++restarts_;
                            limit_ = grown;
                            restartWalk_ = true;
                            return false;
                        }
                    }
                    limitNow = grown;
                    bottomNow = limitNow;
                }
            }
            const KwLength ih = r_->getAfterFloatIntrusion(h, false);
            const bool atTop = rh.getMinimum().isAlmostZero(kTolerance);
            const Area* parent = r_->getParentArea();
            const KwLength parentBefore = parent ? parent->getPosition(RySide(RY_SIDE_BEFORE))
                                                 : KwLength(0);
            if (atTop
                && (balancing_ || (isPageFlow_ && (parentBefore.isAuto() || parentBefore.isZero()))
                    || h == firstNormal)) {
                // Not right behind a block anchor whose float finds no room
                // below it: the break before the anchor takes the float on.
                // The open after floats that stay take the foot (measured
                // without them, a side float opening the block stood into
                // one carried in, alone on its page, while its block's text
                // went on); those anchored from the anchor on go on with it.
                const bool leavesFloatCut = prev.stop == NormalAreaWalker::StopAfter
                    && BreakServices::blockAnchorFloatPastLimit(
                        *r_, prev.area, limitNow - KwLength::fromPoints(roomOfAfterFloatsStaying(*r_, *prev.area)));
                // Nor right behind a block anchor where a before float whose
                // anchor already went on takes the part's top: measured under
                // it, the part seemed full, and the block's anchor and its own
                // float stayed ahead of the block's lines, on the page before
                // them where the part ended a page.
                const bool leavesBlockAnchor = prev.stop == NormalAreaWalker::StopAfter
                    && kw_cast<BlockAnchorArea>(prev.area) && Floats::holdsOpenBeforeFloatOfAnchorGoneOn(*r_);
                const bool forFloats = isPageFlow_ && floatsBefore(h) && !leavesFloatCut && !leavesBlockAnchor;
                if (forFloats || opensPageCitingNoteHeldBack(h) || opensPageAnchoringFloatPastCarriedNotes(h)
                    || opensColumnCitingNoteIntoEarlierFloat(h)) {
                    takeBest(h, rh, INT_MIN, ih);
                    if (!topBreakForFloats_)
                        topFloatsRoom_ = KwLength(Floats::openBeforeFloatsReach(*r_));
                    topBreakForFloats_ = forFloats && !balancing_ && onlyBeforeFloatsAbove(h) ? h : nullptr;
                }
                if (!w.enterChild())
                    w.next();
                continue;
            }
            const bool hFits = !(limitNow < rh.getMinimum())
                && !(bottomNow < rh.getMinimum() + ih)
                && !(noteIntoFloat_ && BreakLayout::precedes(noteIntoFloat_, h));
            // Nor right behind a block anchor whose float keeps nothing above
            // the foot (a span opening low on its page, say): cut there, its
            // first piece stood past the foot, while the break before the
            // anchor takes it on whole to a part with more room. (A part with
            // a fresh one's room offers no more on the next page.)
            if (hFits && prev.stop == NormalAreaWalker::StopAfter && kw_cast<BlockAnchorArea>(prev.area)
                && !offersAFreshPartsRoom()
                && BreakServices::blockAnchorFloatKeepsNothingAboveFoot(*r_, prev.area, limitNow)) {
                if (!w.enterChild())
                    w.next();
                continue;
            }
            if (hFits) {
                int32_t k = INT_MIN;
                k = evaluateKeepsBetween(w);
                if (k < kStrongKeep && keepsOpeningLineBelowOwnBeforeFloat(prev, h))
                    k = kStrongKeep;
                if (w.getStartOffsetRange().getLength().isAlmostZero(kTolerance)
                    && (!prev.area
                        || (kw_cast<BlockAnchorArea>(prev.area)
                            && prev.getStopKeep().withinColumn == INT_MIN
                            && prev.getStopKeep().withinPage == INT_MIN
                            && prev.getStopKeep().withinLine == INT_MIN))
                    && !r_->getSideFloatOverhang(h, false).isAlmostZero(kTolerance))
                    k = INT_MIN;
                if (k < kStrongKeep && sideFloatDisplaced(w, h, rh))
                    k = kStrongKeep;
                if (k >= kStrongKeep)
                    noteKeptBreak(h, rh, k, ih);
                else if (best_ && best_ == topBreakForFloats_)
                    keptRunEnded_ = true;
                if (k < kStrongKeep && k <= bestKeep_) {
                    if (nextAnchor_ && best_ && !BreakLayout::precedes(nextAnchor_, best_)
                        && BreakLayout::precedes(nextAnchor_, h)) {
                        result = best_;
                        return true;
                    }
                    const bool shrinking = limitNow < rh.getOptimum()
                        || bottomNow < rh.getOptimum() + ih;
                    if (shrinking) {
                        if (roomFirstColumn_
                            && (room_.isAuto() || !(room_ < rh.getOptimum() + ih))) {
                            takeBest(h, rh, k, ih);
                            break;
                        }
                        if (best_) {
                            const float dh = -rh.getDeviation(limitNow - bestIntrusion_);
                            const float db = bestRange_.getDeviation(limitNow - ih);
                            result = db > dh ? h : best_;
                            return true;
                        }
                        // Nothing earlier may break: shrinking here beats
                        // overflowing further on.
                        takeBest(h, rh, k, ih);
                    } else if (!(rotatedOverflow_ && !checkAll_ && !(limitNow < content_.getLength()))) {
                        takeBest(h, rh, k, ih);
                    }
                }
            } else {
                if (Area* part = tryPending()) {
                    result = part;
                    return true;
                }
                if (balancing_ && colNum_ < colCount_) {
                    const KwLength hOpt = BreakLayout::stackOptimum(h);
                    bool stop = false;
                    if (best_ && roomFirstColumn_) {
                        stop = limitNow - ((hOpt - bestRange_.getOptimum()) / 2.0f + 1.0f)
                                < bestRange_.getOptimum()
                            || (limitNow * 0.85f < hOpt && limitNow * 1.5f < rh.getOptimum());
                    } else if (best_) {
                        stop = (!target_.isAuto() && !(target_ > bestRange_.getOptimum()))
                            || limitNow > (content_.getOptimum() - iAll_ - bestRange_.getOptimum())
                                        / float(colCount_ - colNum_)
                                    - 6.0f;
                    }
                    if (stop)
                        break;
                    int32_t k2 = INT_MIN;
                    k2 = evaluateKeepsBetween(w);
                    if (k2 < kStrongKeep && sideFloatDisplaced(w, h, rh))
                        k2 = kStrongKeep;
                    const bool withinRoom = room_.isAuto() || !(room_ < rh.getOptimum() + ih);
                    if (k2 < kStrongKeep && k2 <= bestKeep_
                        && ((!best_ && keepLimit_ == INT_MAX && !firstColumnPastPageFoot(withinRoom))
                            || withinRoom))
                        takeBest(h, rh, k2, ih);
                } else if (best_) {
                    if (best_ == topBreakForFloats_)
                        keptRunEnded_ = true;
                    break;
                } else if (keepLimit_ == INT_MAX) {
                    int32_t k3 = INT_MIN;
                    k3 = evaluateKeepsBetween(w);
                    if (k3 != INT_MAX) {
                        takeBest(h, rh, k3, ih);
                        overflowTaken_ = true;
                    } else if (!keptBreak_ && fitsBelowNoBeforeFloats(rh)) {
                        // No break so far fits the room, only because the
                        // before floats above the content take it: the
                        // first one a keep binds is where that keep gives
                        // way, as where kept content is taller than the
                        // room.
                        noteKeptBreak(h, rh, k3, ih);
                    } else if ((!keptBreak_ || keptBreakIntrusion_ < ih)
                               && fitsAboveAfterFloats(rh, ih, limitNow, bottomNow)
                               && Floats::afterFloatsStandBelowAnchorsBefore(*r_, *h)) {
                        // Only the after floats anchored above take the
                        // room of what a keep binds to their anchors'
                        // lines: the first such break is where that keep
                        // gives way, the floats staying with their
                        // anchors. (The content stands on below them
                        // otherwise; the caller lets floats that may
                        // move on go instead.)
                        noteKeptBreak(h, rh, k3, ih);
                    }
                }
            }
            if (!w.enterChild())
                w.next();
            continue;
        }
        if (w.stop == NormalAreaWalker::StopAfter && h->isViewportArea()
            && (!best_ || !overflowTaken_)) {
            const RyLengthRange rv = w.getExtentBeforeBreak();
            const KwLength iv = r_->getAfterFloatIntrusion(h, false);
            auto* v = kw_cast<BlockViewportArea>(h);
            if (v && v->isFinished() && !rv.getOptimum().isAuto()
                && !(limitNow < rv.getOptimum() + iv)) {
                if (!rotatedOverflow_)
                    pending_.push_back(v);
            } else if (v) {
                int32_t x = bestKeep_;
                bool passOver = false;
                const KwLength vOpt = BreakLayout::stackOptimum(v);
                if (balancing_) {
                    if (x != INT_MIN && v->isFinished() && limitNow < rv.getOptimum() + iv
                        && !room_.isAuto() && rv.getOptimum() + iv < room_) {
                        NormalAreaWalker inner = w;
                        for (inner.next(); inner.area; inner.next()) {
                            if (inner.stop != NormalAreaWalker::StopBefore)
                                continue;
                            const RyLengthRange rb = inner.getExtentBeforeBreak();
                            if (room_ < rb.getOptimum() + r_->getAfterFloatIntrusion(inner.area, false))
                                break;
                            int32_t kb = INT_MIN;
                            kb = evaluateKeepsBetween(inner);
                            if (kb < x)
                                x = kb;
                        }
                    }
                } else if (x != INT_MAX && !room_.isAuto() && room_ < vOpt + iv) {
                    passOver = true;
                }
                if (!passOver) {
                    const int32_t passLimit = x == INT_MAX && !pending_.empty() ? kStrongKeep : x;
                    const bool full = !balancing_ && !v->isMultiColumnViewportArea();
                    KwPtr<Area> part = BreakServices::breakBlockViewport(
                        v, nullptr, full, withFloats_, balancing_, noEarlyExit_, passLimit);
                    if (part) {
                        breakKind_ = breakKindOf(part.get());
                        result = part.get();
                        return true;
                    }
                    if (v->getBreakKind() == BreakLayout::balanceMark()) {
                        v->setBreakKind(KwName(KN_auto));
                        if (auto* up = kw_cast<BlockViewportArea>(
                                nearestAncestorOfType(v, AreaIdentity::BlockViewportArea_TYPE)))
                            up->setBreakKind(BreakLayout::balanceMark());
                        result = nullptr;
                        return true;
                    }
                    if (v == last_ && hasChildOfType(v, AreaIdentity::MultiColumnReferenceArea_TYPE)) {
                        const RyKeep keep(v->getTrait(FPName(KN_keep_together)));
                        if (keep.withinColumn == INT_MAX && keep.withinPage != INT_MAX
                            && v->getBPDimRange().isAllAuto()) {
                            result = nullptr;
                            return true;
                        }
                    }
                }
            }
        }
        w.next();
    }
    return false;
}

Area* BreakSearch::endOfWalk(bool& again)
{
    again = false;
    if (!overflowTaken_) {
        if (!best_ && limit_ < content_.getMinimum())
            overflowTaken_ = true;
    }
    if (balancing_ && overflowTaken_) {
        overflowTaken_ = false;
        if (!room_.isAuto() && room_ < content_.getMinimum()) {
            if (isPageFlow_ || roomAtTop_ || keepLimit_ == INT_MAX) {
                overflowTaken_ = true;
            } else if (kw_cast<ColumnReferenceArea>(r_->getParentArea())) {
                roomAtTop_ = true;
                again = true;
                return nullptr;
            } else {
                overflowTaken_ = true;
            }
        }
    }
    takeKeptBreakOverTopBreakForFloats();
    breakWeakestKeep();
    if (overflowTaken_) {
        auto* c = kw_cast<ColumnReferenceArea>(r_->getParentArea());
        const int32_t cb = c ? columnBoundaryKeep(c, nullptr) : INT_MAX;
        if (keepLimit_ < cb) {
            if (pending_.empty())
                return done(nullptr);
            best_ = nullptr;
            bestKeep_ = keepLimit_;
            overflowTaken_ = false;
            forcedOverflow_ = false;
        }
    }
    FContext* fc = r_->getFContext();
    if (overflowTaken_ && !(fc && fc->isReLayout() && r_->isPageFinishingMarked())) {
        if (fc && fc->isTrialPass())
            return done(nullptr);
        auto* c = kw_cast<ColumnReferenceArea>(r_->getParentArea());
        const int32_t cb = c ? columnBoundaryKeep(c, nullptr) : INT_MAX;
        if (isPageFlow_) {
            if (cb == INT_MAX && givesWayToCarriedNotes())
                return done(r_->getFirstChildNormalArea());
            r_->setFlag(AreaFlag::OVERFLOW_LEFT, true);
            if (cb != INT_MAX)
                return done(nullptr);
            Area* grand = r_->getParentArea() ? r_->getParentArea()->getParentArea() : nullptr;
            const KwLength grandBefore = grand ? grand->getPosition(RySide(RY_SIDE_BEFORE))
                                               : KwLength(0);
            if (!(limit_ > KwLength::fromPoints(kTolerance)) && colNum_ == 1
                && !grandBefore.isAuto() && !grandBefore.isZero())
                return done(r_->getFirstChildNormalArea());
        } else if (c && nearestAncestorOfType(c, AreaIdentity::BlockViewportArea_TYPE)) {
            // A container's column short of a page's room at the foot of its
            // row's first page passes its content on to the next page's
            // columns rather than letting it run past its foot.
            if (BreakServices::columnMayPassContentOn(c))
                return done(r_->getFirstChildNormalArea());
            c->setFlag(AreaFlag::OVERFLOW_LEFT, true);
        }
    }
    if (Area* part = tryPending()) {
        r_->setFlag(AreaFlag::OVERFLOW_LEFT, false);
        return done(part);
    }
    if (best_)
        return done(!overflowTaken_ && inAbsolute_ ? nullptr : best_);
    if (forcedOverflow_) {
        breakKind_ = forcedKind_;
        if (forcedSplitArea_)
            return done(emptyContinuationOf(forcedSplitArea_));
        return done(forcedArea_);
    }
    return done(nullptr);
}

Area* BreakSearch::run()
{
    breakKind_ = KwName(KN_auto);
    if (!r_->getFirstChildNormalArea())
        return done(nullptr);
    // A page that waits for an open multi-column container is not measured:
    // that would look at every column the container has made so far, at
    // every line of it.
    {
        const KwName name = r_->getAreaLocalName();
        if ((name == KN_NormalFlowReferenceArea || name == KN_PageRegionReferenceArea)
            && isOpenMultiColumnContainer(r_->getLastUnfinishedNormalArea()))
            return done(nullptr);
    }
    measure();
    if (tableAtHeader()) {
        if (isPageFlow_ || !(limit_ < content_.getLength())) {
            FContext* fc = r_->getFContext();
            if (!fc || !fc->isTrialPass())
                return done(nullptr);
        } else {
            last_ = nullptr;
        }
    }
    multiColumnContainer();
    Area* result = nullptr;
    if (nextFO_ && forcedBreakAtNext(result) == Next::Return)
        return done(result);
    if (holdBreaks_)
        return done(nullptr);

    conditions();
    for (;;) {
        if (wholeContentFits(result) == Next::Return)
            return done(result);
        const Next step = balancingPreCheck(result);
        if (step == Next::Return)
            return done(result);
        if (step != Next::NestedRoom && earlyExit())
            return done(nullptr);
        // A balancing walk that found no room may run once more from the top
        // of the column.
        bool again = true;
        while (again) {
            nestedRoom();
            nextAnchor_ = r_->findKeptFootnoteCitation();
            if (walk(result))
                return done(avoidCutFloat(result));
            if (restartWalk_)
                break;
            result = avoidCutFloat(endOfWalk(again));
        }
        if (!restartWalk_)
            return result;
        resetForRestart();
    }
}

bool BreakSearch::breaksUnderAfterFloats(const Area* result) const
{
    // Only a break that a keep of strength always forbade: a weaker keep
    // already gives way at the first break past the room, with the float
    // below the lines above it, and nothing moves.
    if (!result || result != best_ || balancing_ || bestKeep_ != INT_MAX)
        return false;
    const KwLength bottom = room_.isAuto() ? limit_ : room_;
    return fitsAboveAfterFloats(bestRange_, bestIntrusion_, limit_, bottom)
        && bottom < bestRange_.getMinimum() + bestIntrusion_
        && Floats::afterFloatsStandBelowAnchorsBefore(*r_, *result);
}

} // namespace

Area* FlowReferenceArea::findBreakPosition(FObject* nextFO, KwName& breakKind, bool checkAll,
                                           bool withFloats, bool balancing, bool noEarlyExit,
                                           int32_t keepLimit, bool* overAfterFloats)
{
    BreakSearch search(this, nextFO, breakKind, checkAll, withFloats, balancing, noEarlyExit,
                       keepLimit);
    Area* result = search.run();
    if (overAfterFloats)
        *overAfterFloats = search.breaksUnderAfterFloats(result);
    return result;
}

} // namespace RynEngine
