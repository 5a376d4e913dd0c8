// List-item areas: the label and the body of an item stack their content
// side by side from the item's offset; when the item closes (and whenever it
// is finished again after a break) the two are aligned, on their first
// baselines when relative-align asks for it, and the item takes the extent
// of the taller one.
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/FContext.h>
#include "LineLayout/LineArea.h"

#include "BlockLayout/FlowFinishingSteps.h"
#include "Lists/ListAreas.h"

#include "BlockLayout/NormalAreaWalker.h"

#include <cmath>
#include <limits>

namespace RynEngine {

namespace {

FlowReferenceArea* containingFlow(const Area* area)
{
    return kw_cast<FlowReferenceArea>(area->getContainingReferenceArea());
}

// A computed indent as a length: none and auto count as zero.
KwLength indentOf(const FObject* fo, KwNameEnum name, const Area* area)
{
    const KwValue v = fo->getComputedProperty(FPName(name), area);
    if (v.isNull())
        return KwLength(0);
    const KwLength l(v);
    return l.isAuto() ? KwLength(0) : l;
}

// Whether the area is still being laid out. A continuation that a cut
// makes of an open area may carry no open mark (a flow's split reopens
// those on its new part's leading edge), so an area also counts as open
// while the formatting context's current area lies inside it.
bool isOpen(const Area* area)
{
    if (!area->isFinished())
        return true;
    const FContext* ctx = area->getFContext();
    for (const Area* a = ctx ? ctx->getCurrentArea() : nullptr; a; a = a->getParentArea())
        if (a == area)
            return true;
    return false;
}

RyLengthRange unknownRange()
{
    const KwLength nan = KwLength::fromPoints(std::numeric_limits<float>::quiet_NaN());
    return RyLengthRange(nan, nan, nan, nan);
}

bool isKnown(const RyLengthRange& r)
{
    return !std::isnan(r.getLength().getValue());
}

// The extent as stacked: auto counts as none.
RyLengthRange extentOf(const Area* area)
{
    RyLengthRange extent = area->getStoredBPDimRange();
    if (extent.isAuto())
        extent.normalizeZeroDefault();
    return extent;
}

// Part-by-part shifts of the two sub-areas that put their first baselines
// on one line: the one whose baseline lies higher moves down by the
// difference, the other stays.
void baselineShifts(const RyLengthRange& label, const RyLengthRange& body, RyLengthRange& dL,
    RyLengthRange& dB)
{
    float l[4];
    float b[4];
    const RyLengthRange d = body - label;
    const KwLength parts[4] = { d.getLength(), d.getMinimum(), d.getOptimum(), d.getMaximum() };
    for (int i = 0; i < 4; ++i) {
        const float v = parts[i].isAuto() ? 0.0f : parts[i].getValue();
        l[i] = v < 0 ? 0.0f : v;
        b[i] = v < 0 ? -v : 0.0f;
    }
    auto range = [](const float (&p)[4]) {
        return RyLengthRange(KwLength::fromPoints(p[1]), KwLength::fromPoints(p[2]),
            KwLength::fromPoints(p[3]), KwLength::fromPoints(p[0]));
    };
    dL = range(l);
    dB = range(b);
}

// Moves a sub-area to the item's offset plus its shift; refinishes it when
// it moved and is finished.
void placeSubArea(ListItemSubArea* sub, const RyLengthRange& itemPosition, const RyLengthRange& shift)
{
    sub->getSpaceBefore() = RySpace(shift, RySpace::SS_FORCING);
    const RyLengthRange position = itemPosition + shift;
    if (position == sub->getStackPosition())
        return;
    sub->setStackPosition(position);
    if (sub->isFinished())
        sub->refinish();
}

} // namespace

// --- ListItemArea -------------------------------------------------------------

void ListItemArea::begin()
{
    BlockArea::begin();
    const KwValue align = getTrait(FPName(KN_relative_align));
    baselineAligned_ = align.isName() && KwName(align.getNameValue()) == KwName(KN_baseline);
}

void ListItemArea::finish()
{
    alignLabelAndBody();
    BlockArea::finish();
}

void ListItemArea::refinish()
{
    if (!isOpen(this))
        alignLabelAndBody();
    BlockArea::refinish();
}

KwLength ListItemArea::getIntrusionOffset() const
{
    return getIntrusionAdjustment(RySide(RY_SIDE_START));
}

void ListItemArea::copyFieldsTo(Area* copy) const
{
    BlockArea::copyFieldsTo(copy);
    if (ListItemArea* c = kw_cast<ListItemArea>(copy))
        c->baselineAligned_ = baselineAligned_;
}

void ListItemArea::alignLabelAndBody()
{
    auto* label = kw_cast<ListItemLabelArea>(getFirstChildArea());
    auto* body = kw_cast<ListItemBodyArea>(getLastChildArea());
    const RyLengthRange position = getStackPosition();
    if (label && body) {
        RyLengthRange dL(KwLength(0));
        RyLengthRange dB(KwLength(0));
        if (baselineAligned_) {
            const RyLengthRange labelBaseline = label->getFirstBaselineOffset();
            const RyLengthRange bodyBaseline = body->getFirstBaselineOffset();
            if (isKnown(labelBaseline) && isKnown(bodyBaseline))
                baselineShifts(labelBaseline, bodyBaseline, dL, dB);
        }
        placeSubArea(label, position, dL);
        placeSubArea(body, position, dB);
        RyLengthRange extent = dL + extentOf(label);
        extent.toLargerEachValue(dB + extentOf(body));
        setBPDimRange(extent);
        return;
    }
    ListItemSubArea* only = label ? static_cast<ListItemSubArea*>(label) : body;
    if (only) {
        only->setStackPosition(position);
        setBPDimRange(extentOf(only));
        return;
    }
    setBPDimRange(RyLengthRange(KwLength(0)));
}

// --- ListItemSubArea ----------------------------------------------------------

void ListItemSubArea::begin()
{
    // No spaces of its own: the label and the body both start at the item's
    // offset.
    NormalArea::begin();
    FObject* fo = getGeneratedBy();
    if (fo && !getFlag(AreaFlag::CONTINUES)) {
        setStartIndent(indentOf(fo, KN_start_indent, this));
        setEndIndent(indentOf(fo, KN_end_indent, this));
    }
    getSpaceBefore() = RySpace(KwLength(0), RySpace::SS_FORCING);
    getSpaceAfter() = RySpace(KwLength(0), RySpace::SS_FORCING);
    if (auto* item = kw_cast<NormalArea>(getParentArea())) {
        setStackPosition(item->getStackPosition());
        if (FlowReferenceArea* flow = containingFlow(this))
            flow->setStackingEnd(item->getStackPosition());
    }
    setIntrusionAdjustment(0);
}

void ListItemSubArea::finish()
{
    if (FlowReferenceArea* flow = containingFlow(this)) {
        RyLengthRange extent = flow->getStackingEnd() - getStackPosition();
        extent.toLargerEachValue(RyLengthRange(KwLength(0)));
        setBPDimRange(extent);
    }
    NormalArea::finish();
}

void ListItemSubArea::refinish()
{
    if (auto* item = kw_cast<NormalArea>(getParentArea())) {
        // The value of the space before (zero while suppressed) in all
        // four parts.
        setStackPosition(item->getStackPosition() + RyLengthRange(getSpaceBefore().getLength()));
        NormalAreaWalker(this, NormalAreaWalker::StopBefore).shiftChildren(KwLength(0));
        // An open sub-area still grows with its content: its extent is
        // settled when it finishes.
        const auto* last = kw_cast<NormalArea>(getLastChildNormalArea());
        if (last && last->isBlock() && !isOpen(this))
            setBPDimRange(RyLengthRange(contentEnd()));
    }
    if (FlowReferenceArea* flow = containingFlow(this))
        computeSideFloatIntrusion(flow, true);
    BlockArea::refinish();
}

RyLengthRange ListItemSubArea::getFirstBaselineOffset() const
{
    auto* self = const_cast<ListItemSubArea*>(this);
    NormalAreaWalker w(self, NormalAreaWalker::StopBefore);
    if (!w.enterChild())
        return unknownRange();
    for (; !w.atEnd() && w.area != self; w.next()) {
        if (auto* line = kw_cast<LineArea>(w.area)) {
            // Measured from where the line stands rather than by summing the
            // edges before it: the half-leading of a line stacked by its
            // font's height lies in spaces around it, not in its extent.
            RyLengthRange offset = line->getStackPosition() - getStackPosition();
            offset += RyLengthRange(line->getBPDim() - line->getBaselineAfter());
            return offset;
        }
        // A table or another item before the first line: no line to align.
        if (w.isUnit())
            break;
    }
    return unknownRange();
}

// --- ListItemLabelArea --------------------------------------------------------

void ListItemLabelArea::begin()
{
    ListItemSubArea::begin();
    // A label is never split: the lines of the body beside it break.
    setFlag(AreaFlag::KEEP_TOGETHER, true);
}

} // namespace RynEngine
