// A replayed layout meets the anchor of a before or after float it laid out
// before: where the anchor stands now, and whether the content laid out so
// far still fits with the float in place.
#include "Floats/ReplayTrial.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Columns/ColumnReferenceAreas.h"
#include "Floats/FloatAreas.h"
#include "Floats/SideFloat.h"
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/AreaTree/PageAreas.h>

#include "Floats/FloatReferenceAreas.h"
#include "Footnotes/NoteAreas.h"

#include <KwCommon/KwNameEnum.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace RynEngine::Floats {

namespace {

// Keeps the restart the context waits for across the trial: the search on
// the copy may ask for one from the copy, which is gone once the trial ends.
class RestartAreaKept {
public:
    explicit RestartAreaKept(FContext* context)
        : context_(context)
        , kept_(context ? context->getRestartArea() : nullptr)
    {
    }
    ~RestartAreaKept()
    {
        if (!context_)
            return;
        context_->clearRestartArea();
        if (kept_)
            context_->setRestartArea(kept_.get());
    }
    RestartAreaKept(const RestartAreaKept&) = delete;
    RestartAreaKept& operator=(const RestartAreaKept&) = delete;

private:
    FContext* context_;
    KwPtr<Area> kept_;
};

// How a replayed anchor settles a float whose anchor's line ends `overhang`
// past the room of its flow: one that may move up stays while the overhang,
// doubled, is at most the anchor offset it had; any other goes on.
bool staysOverhanging(MoveKind kind, float overhang, float offsetBefore)
{
    return kind == MoveKind::kShift && 2 * overhang <= offsetBefore;
}

// The room of `check` that a float keeping with its anchor is measured
// against, given back `givenBack` of the open before floats of later text
// that may move on. Before floats at the head of the flow push its content
// down (the anchor's offset counts them) and leave its room as it is; but
// where they fill the whole flow, its room comes out as nothing, as if they
// were taken at its foot, and the kept line was measured past it (the keep
// float went on and stood a page from its line). Given back, the floats
// left no longer fill the flow: its room is the room above its after floats.
KwLength roomGivenBack(const Area& check, float givenBack)
{
    const KwLength limit = check.getAmountLimit();
    const auto* ref = kw_cast<const AbsoluteReferenceArea>(&check);
    if (limit.isAuto() || givenBack <= kEpsilon || !ref)
        return limit;
    const KwLength whole = ref->AbsoluteReferenceArea::getAmountLimit();
    if (whole.isAuto())
        return limit;
    const float free = whole.getValue() - openAfterFloatsExtent(check);
    const float reach = openBeforeFloatsReach(check);
    if (reach < free - kEpsilon || reach - givenBack >= free - kEpsilon)
        return limit;
    return KwLength(std::max(limit.getValue(), free));
}

// Against the page or a multi-column area, an anchor in a column with later
// columns of its set to go to is not measured against the room.
bool inColumnWithLaterColumns(const Area& anchor)
{
    for (const Area* a = anchor.getParentArea(); a; a = a->getParentArea())
        if (kw_cast<const ColumnReferenceArea>(a))
            return a->getColumnNumber() < a->getColumnCount();
    return false;
}

// How far the anchor's line ends past the room of the columns of a
// multi-column container it may still go to on this page: its column and
// the later ones of its set, each as tall as its own. A container still open
// holds its content in its columns without page breaks (it cuts itself into
// pieces when it ends), running on past a column's foot; what runs past the
// room of every column left cannot stand on this page whatever the columns'
// breaks, and the anchor goes on with it. At most 0 when the anchor's line
// may still fit (and for the columns of a page, which the page breaks).
float overhangPastLaterColumns(const Area& anchor)
{
    const Area* line = anchor.isInlineLevel() ? anchor.getContainingLineArea() : nullptr;
    const Area* flow = (line ? line : &anchor)->getContainingReferenceArea();
    const Area* column = flow ? flow->getParentArea() : nullptr;
    const Area* set = column ? column->getParentArea() : nullptr;
    if (!kw_cast<const ColumnReferenceArea>(column) || !kw_cast<const MultiColumnReferenceArea>(set)
        || kw_cast<const MainReferenceArea>(set))
        return 0;
    const KwLength limit = flow->getAmountLimit();
    if (limit.isAuto())
        return 0;
    float lineExtent = 0;
    const float at = anchorOffsetIn(anchor, *flow, lineExtent);
    const int32_t columnsLeft = column->getColumnCount() - column->getColumnNumber() + 1;
    return at + lineExtent - limit.getValue() * float(std::max(columnsLeft, 1));
}

bool insideViewport(const Area& area)
{
    for (const Area* a = area.getParentArea(); a; a = a->getParentArea())
        if (kw_cast<const BlockViewportArea>(a) || kw_cast<const AbsoluteViewportArea>(a))
            return true;
    return false;
}

// The anchor's line (the anchor itself when it has none) opens the part,
// and below what stands above it there it ends within the part's room. Not
// a line that anchors a side float laid out already: that float needs room
// below the line too, which the search on the copy measures. (One still to
// come is placed below the line as a first layout places it, and reported
// where no part holds it.) The line is measured `givenBack` higher, in the
// room those floats give back (see roomGivenBack).
bool keptAnchorLineOpensAndFits(Area& check, const Area& anchor, float givenBack)
{
    const Area* line = anchor.isInlineLevel() ? anchor.getContainingLineArea() : nullptr;
    const Area* holder = line ? line : &anchor;
    for (const Area* c = check.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        const RelativeFloatRecord* rec = kw_cast<const RelativeFloatArea>(c) ? getFloatRecord(c) : nullptr;
        const auto* sideAnchor = rec ? kw_cast<const Area>(rec->anchor.get()) : nullptr;
        if (sideAnchor && (sideAnchor == holder || sideAnchor->isDescendantOf(holder)))
            return false;
    }
    float lineExtent = 0;
    const float at = anchorOffsetIn(anchor, check, lineExtent) - givenBack;
    const KwLength limit = roomGivenBack(check, givenBack);
    return holder->isLeadingIn(&check) && !limit.isAuto() && at + lineExtent <= limit.getValue() + kEpsilon;
}

// A float placed against the page or a multi-column area, met again at its
// new anchor: whether it no longer belongs in `check`, the flow it stands in
// (its anchor's line measured givenBack higher, see replayedFloatGoesOn).
bool pageFloatGoesOn(Area& check, const Area& anchor, MoveKind kind, bool multicol, float offsetBefore,
                     float givenBack)
{
    if (!inColumnWithLaterColumns(anchor)) {
        float line = 0;
        const float at = anchorOffsetIn(anchor, check, line) - givenBack;
        const KwLength limit = roomGivenBack(check, givenBack);
        const float overhang = limit.isAuto() ? 0 : at + line - limit.getValue();
        if (overhang > kEpsilon)
            return !staysOverhanging(kind, overhang, offsetBefore);
    } else if (const float overhang = overhangPastLaterColumns(anchor); overhang > kEpsilon) {
        return !staysOverhanging(kind, overhang, offsetBefore);
    }
    // A multi-column area inside a container keeps its floats: the
    // container's columns are balanced and broken by the container.
    if (multicol && insideViewport(check))
        return false;
    // A float of move kind next met open has made its move (it was closed
    // and reopened where it went): sent on again because the content before
    // its anchor runs on past this part, it went from part to part ahead of
    // the content that was to fill each.
    if (kind == MoveKind::kNext)
        return false;
    // A float that keeps with its anchor, whose anchor's line opens the
    // part and fits below it, has nothing before its anchor to make room
    // for: the search on the copy below overfilled the part with the text
    // after the anchor, which breaks below it. Sent on, it stood a part (a
    // column, or a page) from its line.
    if (kind == MoveKind::kKeep && keptAnchorLineOpensAndFits(check, anchor, givenBack))
        return false;
    // The anchor stands within the room, but the content before it may
    // not fit there with the float in place: the break search on a copy
    // tells, and a float whose anchor is laid out high enough may stay.
    float copyAt = -1;
    if (!contentOverfillsFlow(check, anchor, copyAt))
        return false;
    return !(kind == MoveKind::kShift && copyAt >= 0 && 2 * copyAt <= offsetBefore);
}

// The block extent the notes of the page holding `flow` take from its
// main area (0 without notes).
float notesExtentOnPage(const Area& flow)
{
    float taken = 0;
    if (const Area* page = flow.getContainingPage())
        for (const KwNode* n = page; n; n = n->getNextInSubtree(page))
            if (auto* notes = kw_cast<const FootnoteReferenceArea>(n);
                notes && notes->getFirstChildArea()) {
                const KwLength dim = notes->getBPDim();
                taken += dim.isAuto() ? 0 : dim.getValue();
            }
    return taken;
}

} // namespace

float stackedBeforeOffset(const Area& a)
{
    const KwLength placed = a.getPosition(RySide(RY_SIDE_BEFORE));
    if (!placed.isAuto())
        return placed.getValue();
    const auto* stacked = kw_cast<const NormalArea>(&a);
    const KwLength at = stacked ? stacked->getStackPosition().getLength() : KwLength(0);
    return at.isAuto() ? 0 : at.getValue();
}

float stackedOffsetIn(const Area& a, const Area& in)
{
    float at = 0;
    for (const Area* p = &a; p && p != &in; p = p->getParentArea())
        at += stackedBeforeOffset(*p);
    return at;
}

float anchorOffsetIn(const Area& anchor, const Area& flow, float& lineExtent)
{
    const Area* from = &anchor;
    lineExtent = 0;
    if (anchor.isInlineLevel()) {
        if (const Area* line = anchor.getContainingLineArea()) {
            from = line;
            const KwLength dim = line->getBPDim();
            lineExtent = dim.isAuto() ? 0 : dim.getValue();
        }
    }
    float at = stackedBeforeOffset(*from);
    // A float placed against the page stands in the flow outside the block
    // containers that hold its anchor: their places in their flows count.
    for (const Area* a = from->getParentArea(); a && a != &flow; a = a->getParentArea())
        if (kw_cast<const BlockViewportArea>(a))
            at += stackedBeforeOffset(*a);
    return at;
}

bool contentOverfillsFlow(Area& flow, const Area& anchor, float& anchorCopyAt)
{
    Area* parent = flow.getParentArea();
    auto* original = kw_cast<FlowReferenceArea>(&flow);
    if (!parent || !original)
        return false;
    // A flow being laid out again from its start is not broken until the
    // replay has passed it (its content stands past its room meanwhile):
    // the search would find no break in it either.
    FContext* context = flow.getFContext();
    if (!original->getReflowMark() && context && context->isReLayout())
        return false;
    const RestartAreaKept kept(context);
    // The copy stands beside the flow, in the same room, and takes the
    // search's marks; the flow itself is not split.
    KwPtr<Area> copy = flow.clone(true);
    auto* copied = kw_cast<FlowReferenceArea>(copy.get());
    if (!copied)
        return false;
    parent->appendChild(copy.get());
    KwName kind(KN_auto);
    const bool breaks = copied->findBreakPosition(nullptr, kind, false, true, false, false, INT_MAX) != nullptr;
    if (breaks) {
        // Only an anchor inside the flow was copied just now.
        const Area* anchorCopy = anchor.isDescendantOf(&flow) ? anchor.getLastClone() : nullptr;
        if (anchorCopy && anchorCopy->isDescendantOf(copy.get())) {
            float line = 0;
            anchorCopyAt = anchorOffsetIn(*anchorCopy, *copy, line);
        }
    }
    parent->removeChild(copy.get());
    return breaks;
}

bool replayedFloatGoesOn(Area& check, const Area& anchor, MoveKind kind, KwName reference, float offsetBefore,
                         float givenBack)
{
    const bool multicol = reference == KwName("multicol");
    if (reference == KwName(KN_page) || multicol)
        return pageFloatGoesOn(check, anchor, kind, multicol, offsetBefore, givenBack);
    // In the flow holding the anchor: the anchor's line ends past the room
    // (an anchor at the very top stays, as nothing would fit better).
    float line = 0;
    const float at = anchorOffsetIn(anchor, check, line) - givenBack;
    const KwLength limit = roomGivenBack(check, givenBack);
    return std::fabs(at) > kEpsilon && !limit.isAuto() && at + line > limit.getValue() + kEpsilon
        && !staysOverhanging(kind, at - limit.getValue(), offsetBefore);
}

bool notesCrowdAnchorAtTop(const Area& check, const Area& anchor, KwName reference)
{
    if (reference == KwName(KN_page) || reference == KwName("multicol")
        || !kw_cast<const NormalFlowReferenceArea>(&check))
        return false;
    const Area* line = anchor.isInlineLevel() ? anchor.getContainingLineArea() : nullptr;
    if (!(line ? line : &anchor)->isLeadingIn(&check))
        return false;
    float lineExtent = 0;
    const float reach = anchorOffsetIn(anchor, check, lineExtent) + lineExtent;
    const KwLength limit = check.getAmountLimit();
    if (limit.isAuto() || reach <= limit.getValue() + kEpsilon)
        return false;
    const float notes = notesExtentOnPage(check);
    return notes > kEpsilon && reach <= limit.getValue() + notes + kEpsilon;
}

bool notesHoldRestartBack(const Area& flow)
{
    if (const Area* page = flow.getContainingPage())
        for (const KwNode* n = page; n; n = n->getNextInSubtree(page))
            if (auto* notes = kw_cast<const FootnoteReferenceArea>(n); notes && notes->getFirstChildArea())
                return true;
    return false;
}

} // namespace RynEngine::Floats
