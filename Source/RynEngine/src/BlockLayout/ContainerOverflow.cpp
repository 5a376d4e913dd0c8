// The measures of a container's lines, the replacement of their text and
// the squeezing of the spaces between them.
#include "ContainerOverflow.h"

#include "StackingSupport.h"

#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "BlockLayout/NormalAreaWalker.h"
#include "LineLayout/LineArea.h"
#include "LineLayout/LineQueries.h"
#include <RynEngine/Properties/RySpace.h>

#include <KwCommon/KwNameEnum.h>

#include <climits>

namespace RynEngine {

namespace {

KwLength overflowEpsilon()
{
    return KwLength::fromPoints(ContainerOverflow::kEpsilon);
}

// Visits every stop of the flow's normal content in order; list items are
// entered (the walker passes over them as units otherwise). The visitor
// answers false to end the walk.
template <class Visit> void visitOverflowStops(const FlowReferenceArea* flow, Visit&& visit)
{
    NormalAreaWalker w(const_cast<FlowReferenceArea*>(flow), NormalAreaWalker::StopBefore);
    while (!w.atEnd()) {
        if (!visit(w))
            return;
        if (w.stop == NormalAreaWalker::StopBefore && w.area->isSpecialNonReferenceNormalArea()
            && !w.area->isLineArea() && w.enterChild())
            continue;
        w.next();
    }
}

// The inline length of a line's content.
KwLength overflowLineLength(const Area* line)
{
    const KwLength w = line->getContentAmount().getMinimum();
    return w.isAuto() ? KwLength(0) : w;
}

// Where the line at the walker's unit stop ends in the flow.
KwLength overflowLineEnd(const NormalAreaWalker& w)
{
    const KwLength end = w.getOffsetRange().getLength();
    return end.isAuto() ? KwLength(0) : end;
}

// Stacks the flow's content again from its first area.
void restackOverflowFlow(FlowReferenceArea* flow)
{
    flow->setStackingEnd(RyLengthRange(KwLength(0)));
    if (Area* first = flow->getFirstChildNormalArea())
        NormalAreaWalker(first, NormalAreaWalker::StopBefore).restackFollowing();
}

// The first area after the area in tree order, its descendants passed
// over, within the flow; null at the flow's end.
Area* overflowAreaAfter(const FlowReferenceArea* flow, Area* area)
{
    for (Area* a = area; a && a != flow; a = a->getParentArea())
        if (Area* next = a->getNextSiblingArea())
            return next;
    return nullptr;
}

// Removes the cut and everything after it up to the flow; ancestors left
// empty go too.
void removeOverflowFrom(FlowReferenceArea* flow, Area* cut)
{
    while (cut) {
        Area* parent = cut->getParentArea();
        if (!parent)
            return;
        for (Area* a = cut; a;) {
            Area* next = a->getNextSiblingArea();
            parent->removeChild(a);
            a = next;
        }
        if (parent == flow)
            return;
        cut = parent->getFirstChildArea() ? parent->getNextSiblingArea() : parent;
    }
}

} // namespace

KwLength getAvailableBPDimForLines(const FlowReferenceArea* flow)
{
    if (!flow)
        return KwLength(0);
    KwLength avail = flow->getBPDimRange().getLength();
    if (avail.isAuto())
        return avail;
    // Floats placed at the after edge take their room from the lines.
    if (flow->hasAbsoluteFloatArea(nullptr)) {
        avail -= flow->getAfterFloatIntrusion(nullptr, false);
        if (avail.isAlmostZeroOrNegative(ContainerOverflow::kEpsilon))
            avail = overflowEpsilon();
    }
    return avail;
}

LineExtentSums sumLineExtents(const FlowReferenceArea* flow)
{
    LineExtentSums sums;
    if (!flow)
        return sums;
    const KwLength avail = getAvailableBPDimForLines(flow);
    KwLength last(0);
    visitOverflowStops(flow, [&](const NormalAreaWalker& w) {
        if (w.stop != NormalAreaWalker::StopLine)
            return true;
        const KwLength len = overflowLineLength(w.area);
        // The first line never counts as overflowing: it always stays.
        if (sums.total.getValue() != 0 && avail < overflowLineEnd(w))
            sums.excess += len;
        sums.total += len;
        if (sums.largest < len)
            sums.largest = len;
        last = len;
        return true;
    });
    if (sums.excess.getValue() == 0)
        sums.excess = last;
    return sums;
}

ParagraphMeasures measureParagraphs(const FlowReferenceArea* flow)
{
    ParagraphMeasures m;
    if (!flow)
        return m;
    const KwLength avail = getAvailableBPDimForLines(flow);
    KwLength best(0), bestOver(0), sum(0), over(0);
    bool blockMet = false;
    visitOverflowStops(flow, [&](const NormalAreaWalker& w) {
        if (w.stop == NormalAreaWalker::StopBefore && !blockMet && !w.area->isLineArea()
            && w.area->isBlock()) {
            blockMet = true;
            sum = over = KwLength(0);
            m.paragraphs += 1;
        }
        if (w.stop != NormalAreaWalker::StopLine)
            return true;
        m.fittingLines += 1;
        const KwLength len = w.area->getContentAmount().getOptimum().isAuto()
            ? KwLength(0)
            : w.area->getContentAmount().getOptimum();
        if (m.longestLine < len)
            m.longestLine = len;
        if (sum.getValue() != 0 && avail < overflowLineEnd(w)) {
            over += len;
            m.fittingLines -= 1;
        }
        sum += len;
        if (LineQueries::endsWithHardBreak(w.area)) {
            if (over.getValue() == 0)
                over = len;
            if (best < sum) {
                best = sum;
                bestOver = over;
            }
            sum = over = KwLength(0);
            m.paragraphs += 1;
        }
        return true;
    });
    if (best < sum) {
        best = sum;
        bestOver = over;
    }
    m.longest = best;
    m.overflow = bestOver;
    return m;
}

void truncateOverflowingContent(FlowReferenceArea* flow)
{
    if (!flow)
        return;
    const KwLength limit = getAvailableBPDimForLines(flow) + overflowEpsilon();
    if (limit.isAuto())
        return;

    // Every line shows the replacement text; a line without text ends the
    // work here, keeping what was replaced.
    Area* firstLine = nullptr;
    Area* textless = nullptr;
    visitOverflowStops(flow, [&](const NormalAreaWalker& w) {
        if (w.stop != NormalAreaWalker::StopBefore || !w.area->isLineArea())
            return true;
        auto* line = static_cast<LineArea*>(w.area);
        if (!firstLine)
            firstLine = line;
        if (!line->replaceOverflowContent()) {
            textless = line;
            return false;
        }
        line->computeLineBox();
        line->refinish();
        return true;
    });

    bool firstPass = true;
    for (;;) {
        restackOverflowFlow(flow);
        Area* lastStarted = nullptr;
        Area* cut = nullptr;
        bool textlessMet = false;
        visitOverflowStops(flow, [&](const NormalAreaWalker& w) {
            if (w.area == textless)
                textlessMet = true;
            if (w.stop == NormalAreaWalker::StopBefore)
                lastStarted = w.area;
            if (w.isUnit() && limit < w.getOffsetRange().getLength()) {
                cut = w.area;
                return false;
            }
            return true;
        });
        if (!lastStarted)
            break;
        if (!cut && !(limit < flow->getStackingEnd().getLength()))
            break;
        // Past a line that kept its text nothing was replaced: leave it.
        if (textlessMet && firstPass)
            break;
        if (!cut)
            cut = lastStarted;
        // The first line always stays; what follows it goes, also when it
        // is the last line of its block.
        const bool onFirst = cut == firstLine;
        if (onFirst)
            cut = overflowAreaAfter(flow, firstLine);
        if (cut)
            removeOverflowFrom(flow, cut);
        if (onFirst || !cut)
            break;
        firstPass = false;
    }
    restackOverflowFlow(flow);
}

void condenseLineSpacing(FlowReferenceArea* flow)
{
    if (!flow)
        return;
    const KwLength avail = getAvailableBPDimForLines(flow);
    KwLength sum(0);
    int32_t n = 0;
    Area* adjustFrom = nullptr;
    auto spaceOf = [](const NormalAreaWalker& w) {
        const RySpace* s = w.getStopSpace();
        return !s || s->isSuppressed() ? KwLength(0) : s->getLength();
    };
    visitOverflowStops(flow, [&](const NormalAreaWalker& w) {
        if (w.stop == NormalAreaWalker::StopBefore
            && w.area->getAreaLocalName() == KN_ListItemBodyArea) {
            // The body stands beside the label: only its lines are squeezed.
            sum = KwLength(0);
            n = 0;
            adjustFrom = w.area;
        }
        if (w.isEdge() && w.area->isLineArea()) {
            sum += spaceOf(w);
            n += 1;
        }
        return true;
    });
    if (n == 0)
        return;
    const KwLength end = flow->getStackingEnd().getLength();
    const KwLength excess = end - avail;
    float factor = 0;
    KwLength inner(0);
    bool negative = false;
    if (!(sum < excess)) {
        factor = sum.getValue() != 0 ? (sum - excess).getValue() / sum.getValue() : 0.0f;
    } else if (n > 2) {
        inner = (avail - end + sum) / float(n - 2);
        negative = inner < KwLength(0);
        if (!negative)
            factor = 0;
    }

    int32_t j = 0;
    bool started = adjustFrom == nullptr;
    visitOverflowStops(flow, [&](const NormalAreaWalker& w) {
        if (!started) {
            if (w.area != adjustFrom)
                return true;
            started = true;
        }
        if (!w.isEdge() || !w.area->isLineArea())
            return true;
        RySpace* space = w.getStopSpace();
        if (!space)
            return true;
        const bool before = w.stop == NormalAreaWalker::StopBefore;
        if (!before)
            j += 1;
        RyLengthRange range = space->getRange();
        if (!negative) {
            range = range * factor;
        } else if (before) {
            range = j == 0 ? RyLengthRange(KwLength(0)) : RyLengthRange(inner);
        } else {
            range = j < n ? RyLengthRange(inner) : RyLengthRange(KwLength(0));
        }
        if (before)
            j += 1;
        space->setRange(range);
        space->setSuppressed(false);
        // Spaces set here never compete with their neighbours.
        space->setPrecedence(INT_MAX - 1);
        return true;
    });
    restackOverflowFlow(flow);
}

} // namespace RynEngine
