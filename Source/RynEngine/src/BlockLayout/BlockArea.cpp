// Block areas: their set-up when the formatting loop opens them, their
// placement in the flow reference area, their extent from the content when
// they close, and the position, indent and space queries that relate their
// content rectangle to the containing reference area.
#include <RynEngine/AreaTree/AreaClasses.h>
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Tables/TableAreas.h>

#include "AreaTree/ReferenceHint.h"
#include "ChainSettling.h"

#include "BlockLayout/NormalAreaWalker.h"

#include <KwCommon/KwDocument.h>

#include <cmath>

namespace RynEngine {

namespace {

// Slack used throughout: leftovers up to this size snap to zero, a width mismatch up to it is left
// alone, and a limit without a reference area is widened by it.
constexpr float TOLERANCE = RyLengthRange::ALMOST_ZERO;

// A compound value is judged by the item under its default name, recursively. A length, zero
// included, never counts as auto.
bool isAutoKeyword(const KwValue& v)
{
    if (v.isCompound())
        return isAutoKeyword(v.getNamedItem(KwName()));
    return v.isName() && KwName(v.getNameValue()) == KwName(KN_auto);
}

// A null property value becomes zero here. An auto can still come out, which is why begin() tests
// the indents again after calling this.
KwLength lengthOf(const KwValue& v)
{
    return v.isNull() ? KwLength(0) : KwLength(v);
}

// The side as a relative side of the area's writing mode.
RySide relativeSide(const Area* area, RySide side)
{
    return side.isAbsolute() ? side.toRelative(area->getWritingMode()) : side;
}

// Auto is passed through untouched, since it has no number to compare with the tolerance.
KwLength zeroWithin(KwLength l)
{
    return !l.isAuto() && std::fabs(l.getValue()) <= TOLERANCE ? KwLength(0) : l;
}

// A line left empty just before a block opens takes no room: no content
// length, not split, and nothing inside but an empty inline.
bool isEmptyLine(const Area* line)
{
    if (!line || !line->isLineArea() || !line->isFirst() || !line->isLast())
        return false;
    // Even one unit of content keeps the line, because removing it would lose that content.
    if (!line->getContentAmount().getLength().isZero())
        return false;
    const Area* child = line->getFirstChildArea();
    if (!child)
        return true;
    if (child->getNextSiblingArea())
        return false;
    // Just these two inline kinds qualify, and only when childless. Any other single child, even
    // an empty one, keeps the line.
    const KwName n = child->getAreaLocalName();
    return (n == KwName(KN_InlineArea) || n == KwName(KN_BidiOverrideArea)) && !child->hasChildNodes();
}

// Null when the containing reference area is not a flow; begin() and finish() then skip the
// stacking and closing steps.
FlowReferenceArea* containingFlow(const Area* area)
{
    return kw_cast<FlowReferenceArea>(area->getContainingReferenceArea());
}

} // namespace

// --- Positions ----------------------------------------------------------------

KwLength BlockArea::getPosition(RySide side) const
{
    // A loaded area answers from its loaded position, so neither stack position nor indents are
    // consulted.
    if (isLoaded())
        return getLoadedPosition(side);
    const RySide rel = relativeSide(this, side);
    // The containing reference area lies any number of levels up; only the
    // block-progression sides need it.
    const bool blockSide = rel.getIndex() == RY_SIDE_BEFORE || rel.getIndex() == RY_SIDE_AFTER;
    const Area* ref = blockSide ? getContainingReferenceArea() : nullptr;
    const KwLength contentOffset = ref ? ref->getContentAlignOffset() : KwLength(0);
    switch (rel.getIndex()) {
    case RY_SIDE_BEFORE:
        // The stored stack position leaves out the content alignment offset, so it is added on
        // reading and taken off in setPosition(). With an offset of 20, a stored 100 reads as 120,
        // and setting 120 stores 100 again.
        return getStackPosition().getLength() + contentOffset;
    case RY_SIDE_AFTER: {
        // With an auto extent the foot of the block is unknown, so the distance cannot be found by
        // subtraction and is taken from the spaces that follow instead.
        if (getStoredBPDimRange().isAuto()) {
            // While the last area is still open nothing is known to follow it, so the distance is
            // zero; a multi-column viewport instead takes the first space the walker finds.
            if (!isFinished() && isLast()) {
                if (isMultiColumnViewportArea())
                    return NormalAreaWalker(const_cast<BlockArea*>(this), NormalAreaWalker::StopAfter)
                        .getSpaceRange()
                        .getLength();
                return KwLength(0);
            }
            float sum = 0;
            for (NormalAreaWalker w(const_cast<BlockArea*>(this), NormalAreaWalker::StopAfter);
                 w.area; w.next())
                sum += w.getSpaceRange().getLength().getValue();
            return KwLength::fromPoints(sum);
        }
        if (!ref)
            return KwLength(0);
        // What remains of the reference area below the block: in one of 500 with offset 20, stack
        // position 100 and own extent 80, the result is 300. Rounding residue is snapped to zero.
        return zeroWithin(ref->getBPDim()
                          - (contentOffset + getStackPosition().getLength() + getBPDim()));
    }
    case RY_SIDE_START:
        // The stored indent excludes the intrusion, which is added on each read; setPosition()
        // subtracts it again before storing.
        return startIndent_ + getIntrusionAdjustment(RySide(RY_SIDE_START));
    case RY_SIDE_END:
        // A viewport of definite width is shifted, not narrowed, by an intrusion at its start.
        // With indents 10 and 30 and an intrusion of 15, the sides read 25 and 15, so their sum
        // stays 40.
        if (isViewportArea() && !getStoredIPDimRange().isAuto())
            return endIndent_ - getIntrusionAdjustment(RySide(RY_SIDE_START));
        return endIndent_ + getIntrusionAdjustment(RySide(RY_SIDE_END));
    default:
        return KwLength(0);
    }
}

void BlockArea::setPosition(RySide side, KwLength v)
{
    // An absolute side is mapped through the writing mode and handled by a second call; one that
    // maps to no relative side is ignored.
    if (side.isAbsolute()) {
        const RySide rel = side.toRelative(getWritingMode());
        if (rel.getIndex() != RY_SIDE_NONE)
            setPosition(rel, v);
        return;
    }
    const Area* ref = getContainingReferenceArea();
    const KwLength contentOffset = ref ? ref->getContentAlignOffset() : KwLength(0);
    KwLength p = KwLength::getAuto();
    switch (side.getIndex()) {
    case RY_SIDE_BEFORE:
        p = v - contentOffset;
        break;
    case RY_SIDE_AFTER:
        // Without a definite extent or a reference area, a distance from the foot cannot be turned
        // into a stack position, so the request is dropped.
        if (getStoredBPDimRange().isAuto() || !ref)
            return;
        // The inverse of the after case in getPosition(): 500 - 20 - 80 - 300 gives back the stack
        // position 100.
        p = ref->getBPDim() - contentOffset - getBPDim() - v;
        break;
    case RY_SIDE_START:
        if (!v.isAuto())
            startIndent_ = v - getIntrusionAdjustment(RySide(RY_SIDE_START));
        return;
    case RY_SIDE_END:
        if (!v.isAuto())
            endIndent_ = v - getIntrusionAdjustment(RySide(RY_SIDE_END));
        return;
    default:
        return;
    }
    // A position that comes out auto leaves the earlier stack position in place.
    if (!p.isAuto())
        setStackPosition(RyLengthRange(p));
}

// Distance from the allocation edge to the content edge. In the block direction that is border and
// padding alone; in the inline direction it also holds the block's own space.
KwLength BlockArea::getAllocContentOffset(RySide side) const
{
    const RySide rel = relativeSide(this, side);
    switch (rel.getIndex()) {
    case RY_SIDE_BEFORE:
    case RY_SIDE_AFTER:
        return getBorderPlusPadding(rel);
    case RY_SIDE_START:
    case RY_SIDE_END: {
        // Indents count from the reference area, so a parent's indent is already inside the
        // child's: 30 within a parent of 20 leaves 10. A parent that is itself a reference area
        // starts the count afresh, and nothing is taken off.
        const Area* parent = getParentArea();
        const KwLength parentIndent
            = parent && !parent->isReferenceArea() ? parent->getIndent(rel) : KwLength(0);
        return getIndent(rel) - parentIndent;
    }
    default:
        return KwLength(0);
    }
}

KwLength BlockArea::getAmountLimit() const
{
    const Area* ref = getContainingReferenceArea();
    // With no reference area to bound it, the block is limited by its own extent.
    if (!ref)
        return getBPDimRange().getLength() + KwLength::fromPoints(TOLERANCE);
    // The reference area's limit counts from its own top, so the part already used above this
    // block comes off.
    KwLength limit = ref->getAmountLimit() - getStackPosition().getLength();
    if (!isViewportArea())
        return limit;
    // A viewport must leave room for the spaces after it that stay at a
    // break.
    for (const Area* a = this; a && a != ref; a = a->getParentArea()) {
        // The walk goes up to the reference area, since the spaces after the enclosing blocks also
        // need room below the viewport.
        const RySpace after = a->getSpace(RySide(RY_SIDE_AFTER));
        if (!after.isConditional())
            limit = limit - after.getLength();
        // A viewport around columns gives up its own space after even when that is conditional,
        // and its after border and padding too. The two tests on the space exclude each other, so
        // it is deducted once.
        if (a == this && kw_cast<MultiColumnReferenceArea>(getFirstChildArea())) {
            if (after.isConditional())
                limit = limit - after.getLength();
            limit = limit - getBorderPlusPadding(RySide(RY_SIDE_AFTER));
        }
    }
    return limit;
}

RySpace BlockArea::getSpace(RySide side) const
{
    const RySide rel = relativeSide(this, side);
    switch (rel.getIndex()) {
    case RY_SIDE_BEFORE:
        // The space accessors are not const and hand out references, hence the cast; the value is
        // only read here.
        return const_cast<BlockArea*>(this)->getSpaceBefore();
    case RY_SIDE_AFTER:
        return const_cast<BlockArea*>(this)->getSpaceAfter();
    case RY_SIDE_START:
    case RY_SIDE_END:
        // Inline spaces are not stored but derived: an offset of 25 with 5 of border and padding
        // leaves a space of 20.
        return RySpace(getAllocContentOffset(rel) - getBorderPlusPadding(rel), RySpace::SS_PROPERTY);
    default:
        return RySpace();
    }
}

// The plain indents without the intrusion that getPosition() adds. The block-progression sides
// have none and give zero.
KwLength BlockArea::getIndent(RySide side) const
{
    switch (relativeSide(this, side).getIndex()) {
    case RY_SIDE_START:
        return startIndent_;
    case RY_SIDE_END:
        return endIndent_;
    default:
        return KwLength(0);
    }
}

// --- Lifecycle ------------------------------------------------------------------

void BlockArea::resolveOverconstrainedWidth()
{
    const Area* ref = getContainingReferenceArea();
    FObject* fo = getGeneratedBy();
    // Blocks inside a flow of a region, a column, a cell or a block
    // container have a definite width to share out.
    if (!ref || !fo || !ref->isFlowReferenceArea())
        return;
    const KwLength refIP = ref->getIPDim();
    const KwLength own = getStoredIPDimRange().getLength();
    if (refIP.isAuto() || own.isAuto())
        return;
    // The width that own extent and both indents leave over; negative when they ask for more than
    // the reference area has.
    const float excess
        = refIP.getValue() - own.getValue() - startIndent_.getValue() - endIndent_.getValue();
    // NaN fails every comparison, so without this test it would fall into the branch below and
    // spoil the indents.
    if (std::isnan(excess))
        return;
    // Too wide a block gives way at its end side alone, where the indent may turn negative: 300 in
    // a width of 280 with zero indents gives an end indent of -20.
    if (excess < 0) {
        endIndent_ = endIndent_ + KwLength::fromPoints(excess);
    } else {
        // Auto spaces decide who takes the surplus. Of 130 left over, two auto sides get 65 each,
        // which centres the block; a lone auto start takes all 130; otherwise the end does.
        const bool startAuto = isAutoKeyword(fo->getComputedProperty(FPName(KN_space_start), this));
        const bool endAuto = isAutoKeyword(fo->getComputedProperty(FPName(KN_space_end), this));
        if (startAuto && endAuto) {
            startIndent_ = startIndent_ + KwLength::fromPoints(excess / 2);
            endIndent_ = endIndent_ + KwLength::fromPoints(excess / 2);
        } else if (startAuto) {
            startIndent_ = startIndent_ + KwLength::fromPoints(excess);
        } else {
            endIndent_ = endIndent_ + KwLength::fromPoints(excess);
        }
    }
    // The blocks inside a block container inherit its indents but stand in
    // its own reference area: where the container sits in its parent says
    // nothing about them, so the resolved placement stays with the
    // container's area (a 150pt container in a 280pt flow would otherwise
    // hand a 130pt end-indent to every line inside it). The same holds for
    // the cells of a table given a width.
    const KwName name = fo->getFOName();
    if ((name == KwName(KN_block_container) || name == KwName(KN_table)) && !fo->isCSS())
        return;
    // The resolved indents go back to the formatting object, so that blocks inside, which inherit
    // them, line up with this placement.
    fo->setPropertyValue(FPName(KN_start_indent), KwValue(startIndent_));
    fo->setPropertyValue(FPName(KN_end_indent), KwValue(endIndent_));
}

void BlockArea::begin()
{
    NormalArea::begin();
    FObject* fo = getGeneratedBy();

    // A block inside a link is a link itself.
    if (fo) {
        FOElement* parentFO = fo->getParentFO();
        if (parentFO && parentFO->getLocalName() == KwName(KN_basic_link)
            && !parentFO->isInlineBlock()) {
            setFlag(AreaFlag::LINK, true);
            const KwValue internal = static_cast<FObject*>(parentFO)->getComputedProperty(
                FPName(KN_internal_destination), this);
            // An empty string counts as no internal destination, and the link then falls back to
            // the external one.
            const bool hasInternal = !internal.isNull()
                && !(internal.isString() && internal.getStringValue().isEmpty());
            if (hasInternal)
                setTrait(FPName(KN_internal_destination), internal);
            else
                setTrait(FPName(KN_external_destination),
                         static_cast<FObject*>(parentFO)->getComputedProperty(
                             FPName(KN_external_destination), this));
        }
    }

    // The empty line goes before stackArea() runs below, so that it is no longer a sibling when
    // this block is placed.
    Area* previous = getPreviousSiblingArea();
    if (isEmptyLine(previous))
        previous->getParentNode()->removeChild(previous);

    // These areas keep the spaces, indents and extents they already have; they are still stacked
    // in the flow below.
    const bool skipSetUp = !fo || getFlag(AreaFlag::CONTINUES) || isLineArea()
        || (kw_cast<TableCaptionViewportArea>(this) && !isCSS());
    if (!skipSetUp) {
        // The kind decides how a space behaves at a break: CSS blocks get a discarding kind, with
        // one of its own for the root element, and other blocks keep the property kind.
        RySpace::SSType kind = RySpace::SS_PROPERTY;
        if (fo->isCSS()) {
            KwNode* parent = fo->getParentNode();
            kind = parent && parent == fo->getOwnerDocument() ? RySpace::SS_DISCARD_AT_BREAK
                                                               : RySpace::SS_DISCARD_AUTO;
        }
        if (canHaveMargin()) {
            getSpaceBefore() = RySpace(fo->getComputedProperty(FPName(KN_space_before), this), kind);
            getSpaceAfter() = RySpace(fo->getComputedProperty(FPName(KN_space_after), this), kind);
        } else if (fo->isCSS()) {
            getSpaceBefore() = RySpace(KwLength(0), kind);
            getSpaceAfter() = RySpace(KwLength(0), kind);
        }
        // Indents come before the inline extent, because resolveOverconstrainedWidth() reads and
        // adjusts them.
        startIndent_ = lengthOf(fo->getComputedProperty(FPName(KN_start_indent), this));
        endIndent_ = lengthOf(fo->getComputedProperty(FPName(KN_end_indent), this));
        if (startIndent_.isAuto())
            startIndent_ = KwLength(0);
        if (endIndent_.isAuto())
            endIndent_ = KwLength(0);

        RyLengthRange inlineRange(fo->getComputedProperty(FPName(KN_inline_progression_dimension), this));
        // A border-box size includes border and padding while the stored range is the content's:
        // 200 with 10 on each side is kept as 180. An auto range has nothing to subtract from.
        if (getFlag2(AreaFlag2::BORDER_BOX) && !inlineRange.isAuto())
            inlineRange -= RyLengthRange(getBorderPlusPadding(RySide(RY_SIDE_START))
                                         + getBorderPlusPadding(RySide(RY_SIDE_END)));
        setIPDimRange(inlineRange);
        if (!inlineRange.isAuto()) {
            setFlag(AreaFlag::IPDIM_SPECIFIED, true);
            resolveOverconstrainedWidth();
        }

        RyLengthRange blockRange(fo->getComputedProperty(FPName(KN_block_progression_dimension), this));
        if (getFlag2(AreaFlag2::BORDER_BOX) && !blockRange.isAuto())
            blockRange -= RyLengthRange(getBorderPlusPadding(RySide(RY_SIDE_BEFORE))
                                        + getBorderPlusPadding(RySide(RY_SIDE_AFTER)));
        if (isTableRelated() && blockRange.isAllAuto() && !inlineRange.isAllAuto())
            blockRange.toLargerEachValue(inlineRange);
        setBPDimRange(blockRange);
        if (!blockRange.isAuto())
            setFlag(AreaFlag::BPDIM_SPECIFIED, true);
    }

    if (FlowReferenceArea* flow = containingFlow(this)) {
        const ReferenceHint hint(getParentArea(), flow);
        flow->stackArea(this);
    }
    setIntrusionAdjustment(0);
}

void BlockArea::finish()
{
    // The extent is settled from the content first, so that the flow closes the block with its
    // final size.
    refinish();
    if (FlowReferenceArea* flow = containingFlow(this)) {
        const ReferenceHint hint(getParentArea(), flow);
        flow->closeArea(this);
    }
    NormalArea::finish();
}

// How far below this block's top its last normal child ends, with that child's border, padding and
// space after. A child at 150 with extent 40, border and padding 5 and space 10 ends at 205; for a
// block at 100 the result is 105. No block child at the end gives zero.
KwLength BlockArea::contentEnd() const
{
    const Area* last = getLastChildNormalArea();
    const NormalArea* child = kw_cast<NormalArea>(last);
    if (!child || !child->isBlock())
        return KwLength(0);
    RyLengthRange end = child->getStackPosition();
    end += RyLengthRange(child->getBPDimRange().getLength());
    end += RyLengthRange(child->getBorderPlusPadding(RySide(RY_SIDE_AFTER)));
    end += const_cast<NormalArea*>(child)->getSpaceAfter().getLengthRange();
    return end.getLength() - getStackPosition().getLength();
}

void BlockArea::refinish()
{
    // On a repeated pass the children go first, since this block's extent is measured from its
    // last child. Those already settled are skipped to avoid doing them twice.
    if (isFinished()) {
        const ReferenceHint hint(this);
        for (Area* c = getFirstChildArea(); c; c = c->getNextSiblingArea())
            if (!ChainSettling::wasRefinished(c))
                c->refinish();
    }
    FObject* fo = getGeneratedBy();
    if (fo && isCSS() && !getStoredIPDimRange().isAuto() && !startIndent_.isAuto()
        && !endIndent_.isAuto()) {
        const Area* ref = getContainingReferenceArea();
        if (ref && !ref->getIPDimRange().isAuto()) {
            // The reference width may differ from the one begin() saw, so the sum is checked
            // again; a match within the tolerance keeps the indents as they are.
            const float excess = ref->getIPDim().getValue() - getStoredIPDimRange().getLength().getValue()
                - startIndent_.getValue() - endIndent_.getValue();
            if (std::fabs(excess) > TOLERANCE)
                resolveOverconstrainedWidth();
        }
    }

    RyLengthRange range = getStoredBPDimRange();
    // A definite extent may still grow with its content when its maximum is open or larger. Length
    // 100 with maximum 150 and content ending at 180 becomes 150; content that fits changes
    // nothing.
    if (!range.isAuto() && (range.getMaximum().isAuto() || range.getLength() < range.getMaximum())) {
        KwLength end = contentEnd();
        if (end > range.getLength()) {
            if (!range.getMaximum().isAuto() && end > range.getMaximum())
                end = range.getMaximum();
            setBPDimRange(RyLengthRange(end));
        }
    } else if (range.isAuto() && (!range.getMinimum().isAuto() || !range.getMaximum().isAuto())) {
        // An auto extent with a minimum or maximum is the content's, held within those bounds:
        // content of 40 under a minimum of 60 gives 60.
        RyLengthRange limited(contentEnd());
        limited.limitMinMaxValue(range);
        setBPDimRange(limited);
        // The extent is now definite, so it is marked as specified like one that came from a
        // property.
        if (!limited.isAuto())
            setFlag(AreaFlag::BPDIM_SPECIFIED, true);
    }
    NormalArea::refinish();
}

// Reduces the block to no extent in the block direction. Its indents and inline extent stay as
// they were.
void BlockArea::collapse()
{
    static const KwName collapsed("kwr-collapsed");
    setAttribute(collapsed, KwValue(true));
    setFlag(AreaFlag::BPDIM_SPECIFIED, true);
    setFlag(AreaFlag::PADDING, false);
    setBPDimRange(RyLengthRange(KwLength(0)));
    if (FObject* fo = getGeneratedBy())
        fo->setFlag(FOFlag::MARGIN_OR_SPACE, false);
    // The zeros are set both as traits and in the space fields below, so that either way of
    // reading them agrees.
    for (KwNameEnum n : {KN_padding_after, KN_padding_before, KN_space_after, KN_space_before})
        setTrait(FPName(n), KwValue(KwLength(0)));
    getSpaceBefore() = RySpace(KwLength(0), RySpace::SS_PROPERTY);
    getSpaceAfter() = RySpace(KwLength(0), RySpace::SS_PROPERTY);
}

void BlockArea::copyFieldsTo(Area* copy) const
{
    NormalArea::copyFieldsTo(copy);
    // The base class copies its own fields. A field added to BlockArea must be added here too, or
    // copies lose it.
    if (BlockArea* c = kw_cast<BlockArea>(copy)) {
        c->startIndent_ = startIndent_;
        c->endIndent_ = endIndent_;
        c->intrusion_[0] = intrusion_[0];
        c->intrusion_[1] = intrusion_[1];
        c->clearance_ = clearance_;
    }
}

} // namespace RynEngine
