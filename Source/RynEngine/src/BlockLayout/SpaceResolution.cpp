#include "BlockLayout/NormalAreaWalker.h"

#include "ChainSettling.h"
#include "StackingSupport.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/Properties/RySpace.h>
#include <RynEngine/Settings/RySettings.h>
#include <RynEngine/Tables/TableAreas.h>

#include <array>
#include <vector>

namespace RynEngine {

namespace {

using Walker = NormalAreaWalker;

// The edges of one run, earliest first. Runs are the edges of areas that
// begin or end together, so a few nesting levels at most; a deeper run is
// cut at this size, which leaves its outermost spaces uncompared.
constexpr size_t kMaxRun = 64;

struct Run {
    std::array<Walker, kMaxRun> edges;
    std::array<bool, kMaxRun> settled{}; // decided before the competition
    size_t size = 0;
};

bool isCollapseThroughBlock(const Area* area)
{
    if (!area->isBlock())
        return false;
    const RyLengthRange bp = area->getBPDimRange();
    if (bp.isAuto() || !bp.isZero())
        return false;
    if (!area->hasChildNodes())
        return true;
    if (!area->isViewportArea())
        return false;
    const Area* inner = area->getFirstChildArea();
    if (!inner || inner->isFlowRootReferenceArea())
        return false;
    for (Area* c = inner->getFirstChildNormalArea(); c; c = c->getNextSiblingNormalArea()) {
        if (Walker(c, Walker::StopBefore).isSpaceBarrier() || Walker(c, Walker::StopAfter).isSpaceBarrier())
            return false;
    }
    return true;
}

bool isContinuationOnSide(const Area* area, bool before)
{
    return before ? !area->isFirst() : !area->isLast();
}

// The length of a box part on the after (end) side as a conditional
// length: its width and whether a break discards it.
KwLength afterPart(const Area* area, bool border, bool inlineMode, bool& conditional)
{
    conditional = true;
    const KwNameEnum name = border ? (inlineMode ? KN_border_end_width : KN_border_after_width)
                                   : (inlineMode ? KN_padding_end : KN_padding_after);
    const KwValue v = area->getTrait(FPName(name));
    if (v.isNull())
        return KwLength(0);
    if (!v.isCompound())
        return KwLength(v);
    const KwValue& cond = v.getNamedItem(KwName(KN_conditionality));
    if (!cond.isNull())
        conditional = cond.getNameValue() != KN_retain;
    const KwValue& whole = v.getNamedItem(KwName());
    return KwLength(whole.isNull() ? v.getNamedItem(KwName(KN_length)) : whole);
}

// Positions of the run's areas from the stop before the first edge up to
// the last one (not included: its own edge is added by the stacking that
// asked). The container's stacking end is left where the last edge begins.
void reposition(const Walker& first, const Walker& last)
{
    const Walker before = first.peekPrevious();
    RyLengthRange acc = before.atEnd() ? RyLengthRange(KwLength(0)) : before.getOffsetRange();
    Area* container = last.getContainer();
    acc = stacking::restack(first, &last, acc, container);
    // An after edge begins past its area's extent.
    if (last.stop == Walker::StopAfter && !stacking::extentOf(last.area, last.inlineMode).isAuto()) {
        acc = stacking::positionOf(last.area);
        acc += stacking::extentOf(last.area, last.inlineMode);
    }
    stacking::setStackingEnd(container, acc);
}

} // namespace

bool NormalAreaWalker::isSpaceBarrier() const
{
    if (!area)
        return true;
    const bool css = area->isCSS();
    if (css && kw_cast<TableAndCaptionArea>(area))
        return true;
    const bool simple = area->isSimpleNormalArea() || (css && isCollapseThroughBlock(area));
    if (!simple)
        return true;
    return hasBorderOrPaddingAtStop();
}

namespace {

// Walking over the edges of the same kind outward from w: whether one
// belongs to a list item (or its label or body) before a barrier.
bool edgeInSpecialArea(const Walker& w, Walker::Stop kind)
{
    if (!w.area || w.stop != kind || w.area->isLineArea() || w.area->isText())
        return false;
    const bool forward = kind == Walker::StopAfter;
    for (Walker e = forward ? w.peekNext() : w.peekPrevious(); e.area && e.stop == kind;
         forward ? e.next() : e.previous()) {
        if (e.area->isSpecialNonReferenceNormalArea())
            return true;
        if (e.isSpaceBarrier())
            return false;
    }
    return false;
}

// Whether only after edges without barriers follow the after edge w up to
// the end of its container (or of a list item's part), so that nothing
// stands after its space.
bool endsContainer(const Walker& w)
{
    for (Walker n = w.peekNext();; n.next()) {
        if (!n.area || n.stop == Walker::StopEnd)
            return true;
        if (n.stop != Walker::StopAfter)
            return false;
        if (n.area->isSpecialNonReferenceNormalArea())
            return true;
        if (n.isSpaceBarrier())
            return false;
    }
}

// The room one sequence of spaces takes when they are resolved together:
// the forcing ones add up and leave no room to the others; otherwise the
// highest precedence wins, then the largest optimum.
class SequenceWinner {
public:
    void offer(const RySpace& s)
    {
        const RyLengthRange& r = s.getLengthRange();
        if (s.isForcing()) {
            forced_ = forcing_ ? forced_ + r : r;
            forcing_ = true;
            return;
        }
        if (!best_ || s.getPrecedence() > best_->getPrecedence()
            || (s.getPrecedence() == best_->getPrecedence()
                && r.getOptimum() > best_->getLengthRange().getOptimum()))
            best_ = &s;
    }
    // The room of the sequence offered so far; starts a new one.
    RyLengthRange take()
    {
        RyLengthRange room(KwLength(0));
        if (forcing_)
            room = forced_;
        else if (best_)
            room = best_->getLengthRange();
        *this = SequenceWinner();
        return room;
    }

private:
    const RySpace* best_ = nullptr;
    RyLengthRange forced_{KwLength(0)};
    bool forcing_ = false;
};

} // namespace

bool NormalAreaWalker::isBeforeEdgeInSpecialArea() const
{
    return edgeInSpecialArea(*this, StopBefore);
}

bool NormalAreaWalker::isAfterEdgeInSpecialArea() const
{
    return edgeInSpecialArea(*this, StopAfter);
}

bool NormalAreaWalker::isSpaceDiscardable() const
{
    const RySpace* s = getStopSpace();
    if (!s)
        return false;
    const bool css = area->isCSS();
    const bool before = stop == StopBefore;
    if (s->isConditional()) {
        // "discard": at every boundary.
        if (!s->isDiscardOnlyAtBreak())
            return true;
        // An empty space goes with the edge next to it on the inside.
        if (s->isSuppressed() || s->getStoredRange().isZero()) {
            if (inlineMode || isSpaceBarrier())
                return true;
            const Walker inward = before ? peekNext() : peekPrevious();
            if (inward.area && inward.stop == stop)
                return inward.isSpaceDiscardable();
            return true;
        }
        if (css && !inlineMode && !s->isDiscardAuto())
            return isContinuationOnSide(area, before);
        const Area* container = getContainer();
        if (before) {
            // At the start of a continued part; one started by a forced
            // break keeps what is not discarded at every boundary.
            if (container && !container->isFirst()) {
                if (inlineMode || !area->isFirst())
                    return true;
                const auto* flow = kw_cast<FlowReferenceArea>(container);
                if (!flow || !isForcedBreakValue(flow->getBreakKind()))
                    return true;
            }
        } else if (container && !container->isLast()) {
            return true;
        }
        if (css && !inlineMode && container) {
            if (kw_cast<RegionReferenceArea>(container))
                return !before;
            const Area* parent = container->getParentArea();
            if (parent && kw_cast<SpanReferenceArea>(parent))
                return false;
            if (container->isColumnFlowReferenceArea()) {
                RySettings* settings = area->getSettings();
                const bool newMode = settings && settings->isNewMarginBreakMode();
                if (!newMode || !before)
                    return true;
            }
            if (!container->isFlowRootReferenceArea() && parent) {
                const RySide side(before ? RY_SIDE_BEFORE : RY_SIDE_AFTER);
                if (parent->getBorderPlusPadding(side).isZero()
                    && !isContinuationOnSide(parent, before))
                    return true;
            }
        }
    }
    return !css && s->getStoredRange().isAllZero();
}

bool NormalAreaWalker::isTrailingSpaceDiscardable() const
{
    if (!area || stop != StopAfter || area->isInline() || area->isLineArea())
        return false;
    if (!isSpaceDiscardable())
        return isAfterEdgeInSpecialArea();
    // Settling a chain, each edge's answer is that of the edges after it,
    // found by the first edge that looked.
    ChainSettling* settling = inlineMode || !ChainSettling::active()
        ? nullptr
        : ChainSettling::forContainer(getContainer());
    bool known = false;
    if (settling && settling->knownTrailing(area, known))
        return known;
    std::vector<const Area*>* passed = settling ? &settling->scratch() : nullptr;
    if (passed) {
        passed->clear();
        passed->push_back(area);
    }
    const auto answer = [&](bool result) {
        if (passed)
            settling->noteTrailing(*passed, result);
        return result;
    };
    for (Walker n = peekNext();; n.next()) {
        if (!n.area || n.stop == StopEnd)
            return answer(true);
        if (n.stop != StopAfter)
            return answer(false);
        if (n.area->isSpecialNonReferenceNormalArea())
            return answer(true);
        if (n.isSpaceBarrier())
            return answer(false);
        if (passed)
            passed->push_back(n.area);
    }
}

void NormalAreaWalker::resolveBlockProgressionSpaces(bool fromContainerEnd) const
{
    if (!isEdge())
        return;
    const unsigned serial = inlineMode ? 0 : ChainSettling::countResolution();
    Walker w = *this;
    if (fromContainerEnd && !peekNext().atEnd()) {
        Area* container = getContainer();
        w = Walker(container, StopAfter, inlineMode);
        if (!w.isEdge())
            return;
    }
    const Walker last = w;
    const bool css = w.area->isCSS();

    // Trailing spaces at the end of the container go.
    if (w.isTrailingSpaceDiscardable()) {
        // Settling a chain, the edges inside this one were settled by the
        // step before: their spaces are gone and their areas stand where
        // that step put them, so the walk back ends where that one ended
        // and restacking starts at that step's own edge.
        ChainSettling* settling = inlineMode || css || !serial
            ? nullptr
            : ChainSettling::forContainer(last.getContainer());
        const bool follows = settling && settling->runResolution + 1 == serial;
        Walker restackFrom;
        for (;;) {
            w.getStopSpace()->setSuppressed(true);
            if (w.isSpaceBarrier())
                break;
            const Walker p = w.peekPrevious();
            if (p.stop != StopAfter || !(p.isSpaceDiscardable() || p.isAfterEdgeInSpecialArea()))
                break;
            if (follows && p.area && p == settling->runLast) {
                restackFrom = p;
                w = settling->runStart;
                break;
            }
            w = p;
        }
        // The run to resolve is what comes before the discarded spaces.
        const Walker p = w.peekPrevious();
        if (p.stop != StopAfter || p.isSpaceBarrier()) {
            reposition(restackFrom.area ? restackFrom : w, last);
            if (settling) {
                settling->runStart = w;
                settling->runLast = last;
                settling->runResolution = serial;
            }
            return;
        }
        w = p;
    }

    // CSS: a block container's own before edge is settled first.
    if (css && !inlineMode) {
        Area* container = w.getContainer();
        Area* parent = container ? container->getParentArea() : nullptr;
        if (container && !container->isFlowRootReferenceArea() && container->isFirst() && parent
            && kw_cast<BlockViewportArea>(parent)
            && !Walker(parent, StopBefore).hasBorderOrPaddingAtStop()) {
            const Walker outer(parent, StopBefore);
            outer.resolveBlockProgressionSpaces(false);
            RyLengthRange position = outer.peekPrevious().atEnd() ? RyLengthRange(KwLength(0))
                                                                   : outer.peekPrevious().getOffsetRange();
            position += outer.getSpaceRange();
            stacking::setPosition(parent, position);
        }
    }

    // The run: the edges back from w with nothing between them, up to
    // content, the start of the container or a barrier. A barrier's after
    // edge belongs to the run (its space lies outside its border), a
    // barrier's before edge does not (its border lies between); nor does
    // the before edge of an area whose after edge came first.
    Run run;
    {
        std::array<Walker, kMaxRun> back;
        size_t n = 0;
        back[n++] = w;
        Walker cur = w;
        for (;;) {
            if (cur.stop == StopAfter && cur.isSpaceBarrier())
                break;
            if (!cur.hasPrecedingStop())
                break;
            const Walker p = cur.peekPrevious();
            if (!p.isEdge())
                break;
            // A before edge joins only from its first child's before edge:
            // reached from its own after edge, the area's content lies
            // between.
            if (p.stop == StopBefore && (cur.stop != StopBefore || p.isSpaceBarrier()))
                break;
            if (n == kMaxRun)
                break;
            back[n++] = p;
            cur = p;
        }
        for (size_t i = 0; i < n; ++i)
            run.edges[i] = back[n - 1 - i];
        run.size = n;
    }
    const Walker first = run.edges[0];

    // Leading spaces at the start of the container go.
    if (!first.hasPrecedingStop() && first.stop == StopBefore) {
        size_t i = 0;
        for (; i < run.size && run.edges[i].stop == StopBefore; ++i) {
            const Walker& e = run.edges[i];
            if (!e.isSpaceDiscardable() && !e.isBeforeEdgeInSpecialArea())
                break;
            e.getStopSpace()->setSuppressed(true);
            run.settled[i] = true;
        }
        if (i == run.size) {
            reposition(first, last);
            return;
        }
    }

    // A run of after edges that ends the container (a retained space among
    // them kept step one from discarding it whole): its discardable spaces
    // still go, rather than win the competition and come back at the end of
    // the page or flow.
    if (!css && !inlineMode && run.edges[run.size - 1].stop == StopAfter
        && endsContainer(run.edges[run.size - 1])) {
        for (size_t i = 0; i < run.size; ++i) {
            const Walker& e = run.edges[i];
            if (run.settled[i] || !e.isSpaceDiscardable())
                continue;
            e.getStopSpace()->setSuppressed(true);
            run.settled[i] = true;
        }
    }

    // Spaces that never compete keep themselves at either end of the run.
    size_t lo = 0;
    size_t hi = run.size; // one past the last competing edge
    auto neverCompetes = [&](size_t i, size_t neighbour) {
        const RySpace* s = run.edges[i].getStopSpace();
        return s->getPrecedence() == RySpace::SEMI_FORCE
               && run.edges[neighbour].getStopSpace()->getPrecedence() != RySpace::SEMI_FORCE;
    };
    if (hi - lo > 1 && neverCompetes(lo, lo + 1)) {
        run.edges[lo].getStopSpace()->setSuppressed(false);
        run.settled[lo++] = true;
    }
    if (hi - lo > 1 && neverCompetes(hi - 1, hi - 2)) {
        run.edges[hi - 1].getStopSpace()->setSuppressed(false);
        run.settled[--hi] = true;
    }
    if (hi - lo <= 1 && run.size > 1) {
        reposition(first, last);
        return;
    }

    // A forcing space suppresses every ordinary one.
    bool forcing = false;
    for (size_t i = 0; i < run.size; ++i)
        forcing = forcing || (!run.settled[i] && run.edges[i].getStopSpace()->isForcing());
    if (forcing) {
        for (size_t i = 0; i < run.size; ++i) {
            if (run.settled[i])
                continue;
            RySpace* s = run.edges[i].getStopSpace();
            s->setSuppressed(s->getPrecedence() < RySpace::SEMI_FORCE);
        }
        reposition(first, last);
        return;
    }

    // The competition of the ordinary spaces.
    int winner = -1;
    KwLength minimum, maximum;
    KwLength mostNegative = KwLength(0);
    bool anyNegative = false;
    for (size_t i = 0; i < run.size; ++i) {
        if (run.settled[i])
            continue;
        const RySpace* s = run.edges[i].getStopSpace();
        if (s->getPrecedence() >= RySpace::SEMI_FORCE)
            continue;
        const RyLengthRange& r = s->getStoredRange();
        if (css && r.getOptimum() < KwLength(0)) {
            // Negative margins never win; the most negative one is added to
            // the winner at the end.
            if (!anyNegative || r.getOptimum() < mostNegative)
                mostNegative = r.getOptimum();
            anyNegative = true;
            continue;
        }
        if (winner < 0) {
            winner = static_cast<int>(i);
            minimum = r.getMinimum();
            maximum = r.getMaximum();
            continue;
        }
        const RySpace* w0 = run.edges[winner].getStopSpace();
        const RyLengthRange& r0 = w0->getStoredRange();
        if (s->getPrecedence() > w0->getPrecedence()
            || (s->getPrecedence() == w0->getPrecedence() && r.getOptimum() > r0.getOptimum())) {
            winner = static_cast<int>(i);
            minimum = r.getMinimum();
            maximum = r.getMaximum();
        } else if (s->getPrecedence() == w0->getPrecedence()
                   && RyLengthRange::nearlyEqual(r.getOptimum(), r0.getOptimum())) {
            // Equal optima: the later edge wins within the tighter limits.
            winner = static_cast<int>(i);
            if (r.getMinimum() > minimum)
                minimum = r.getMinimum();
            if (r.getMaximum() < maximum)
                maximum = r.getMaximum();
        }
    }
    if (css && anyNegative) {
        // Collapsed margins: the largest plus the most negative one.
        KwLength resolved = mostNegative;
        if (winner >= 0) {
            const KwLength largest = run.edges[winner].getStopSpace()->getStoredRange().getOptimum();
            if (!(largest < KwLength(0)))
                resolved = largest + mostNegative;
        }
        // The result goes to the first competing before edge, else to the
        // last competing after edge.
        int target = -1;
        for (size_t i = 0; i < run.size && target < 0; ++i) {
            if (!run.settled[i] && run.edges[i].stop == StopBefore
                && run.edges[i].getStopSpace()->getPrecedence() < RySpace::SEMI_FORCE)
                target = static_cast<int>(i);
        }
        for (size_t i = run.size; i-- > 0 && target < 0;) {
            if (!run.settled[i] && run.edges[i].getStopSpace()->getPrecedence() < RySpace::SEMI_FORCE)
                target = static_cast<int>(i);
        }
        winner = target;
        minimum = maximum = resolved;
        if (winner >= 0) {
            RySpace* s = run.edges[winner].getStopSpace();
            s->setStoredRange(RyLengthRange(resolved));
        }
    }
    for (size_t i = 0; i < run.size; ++i) {
        if (run.settled[i])
            continue;
        RySpace* s = run.edges[i].getStopSpace();
        if (static_cast<int>(i) == winner) {
            const RyLengthRange& r = s->getStoredRange();
            s->setStoredRange(RyLengthRange(minimum, r.getOptimum(), maximum, r.getLength()));
            s->setSuppressed(false);
        } else {
            s->setSuppressed(s->getPrecedence() < RySpace::SEMI_FORCE);
        }
    }
    reposition(first, last);
}

RyLengthRange NormalAreaWalker::getRetainedAfterEdges(bool atBreak) const
{
    RyLengthRange sum(KwLength(0));
    if (!area)
        return sum;
    // The areas around the position: those holding the walker's area at an
    // edge (the area itself lies on one side of it), the area itself at a
    // unit.
    Area* enclosing = isEdge() ? area->getParentArea() : area;
    // The path from the container (the first reference area above the
    // walker's area, or line area in inline mode) down to the enclosing
    // area, at most its innermost kMaxRun areas: found on the way up, so
    // that deep nesting does not walk every ancestor at each position.
    std::array<Area*, kMaxRun> path;
    size_t n = 0;
    for (Area* a = enclosing; a && n < kMaxRun; a = a->getParentArea()) {
        if (a != area && (inlineMode ? a->isLineArea() : a->isReferenceArea()))
            break;
        if (a->isNormalArea())
            path[n++] = a;
    }
    // Walking inward from the break: the spaces between two borders or
    // paddings that stay form one sequence, and only its winner takes room.
    // In the sequence at the break itself the conditional spaces go and the
    // retained ones compete; behind a border or padding that stays, every
    // space competes, since that sequence ends at the border, not at the
    // break.
    SequenceWinner winner;
    bool behindBarrier = false;
    const RySide side(inlineMode ? RY_SIDE_END : RY_SIDE_AFTER);
    while (n > 0) {
        Area* a = path[--n];
        const RySpace& s = stacking::normalOf(a)->getSpaceAfter();
        const bool keep = behindBarrier || !s.isConditional() || (!atBreak && s.isDiscardOnlyAtBreak());
        if (keep && !s.getLengthRange().isZero())
            winner.offer(s);
        for (bool border : {true, false}) {
            if (!a->getFlag(border ? AreaFlag::BORDER : AreaFlag::PADDING))
                continue;
            bool conditional = true;
            const KwLength part = afterPart(a, border, inlineMode, conditional);
            const bool suppressed = border && a->isBorderSuppressed(side);
            if ((!conditional || !atBreak) && !suppressed && !part.isAuto() && !part.isZero()) {
                sum += winner.take();
                sum += RyLengthRange(part);
                behindBarrier = true;
            }
        }
    }
    sum += winner.take();
    return sum;
}

RyLengthRange NormalAreaWalker::getExtentBeforeBreak() const
{
    if (!area)
        return RyLengthRange(KwLength(0));
    RyLengthRange r = getStartOffsetRange();
    if (stop == StopAfter)
        r += getSpaceRange();
    const RyLengthRange retained = getRetainedAfterEdges(true);
    if (!retained.isAllZero()) {
        r += retained;
        return r;
    }
    // What the break takes away: conditional spaces of the after edges that
    // end here; then, behind them, the spaces they had beaten come back.
    Walker e = stop == StopAfter ? *this : peekPrevious();
    bool barrier = false;
    for (; e.area && e.stop == StopAfter; e.previous()) {
        const RySpace* s = e.getStopSpace();
        if (!s->isConditional())
            break;
        r -= s->getLengthRange();
        if (e.isSpaceBarrier()) {
            barrier = true;
            break;
        }
    }
    if (!barrier) {
        for (; e.area && e.stop == StopAfter; e.previous()) {
            const RySpace* s = e.getStopSpace();
            if (s->isConditional())
                break;
            if (s->isSuppressed())
                r += s->getStoredRange();
            if (e.isSpaceBarrier())
                break;
        }
    }
    return r;
}

} // namespace RynEngine
