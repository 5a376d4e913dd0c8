// The viewport of a block-level object with its own reference area: its
// dimensions from the object's properties, auto ones taken from the
// content, its inline placement in the containing reference area, and the
// overflow check against that area.
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Tables/TableAreas.h>

#include <cmath>

namespace RynEngine {

namespace {

// Two lengths count as equal within 0.001 mm.
constexpr float TOLERANCE = 0.001f * 72.0f / 25.4f;

RyLengthRange allParts(KwLength value)
{
    return RyLengthRange(value);
}

RyLengthRange lessBy(const RyLengthRange& range, KwLength amount)
{
    return range - RyLengthRange(amount);
}

// The flow reference area that contains the viewport.
Area* containingFlowArea(const Area* area)
{
    for (Area* a = area->getParentArea(); a; a = a->getParentArea())
        if (a->isFlowReferenceArea())
            return a;
    return nullptr;
}

} // namespace

void BlockViewportArea::begin()
{
    BlockArea::begin();
    const FObject* fo = getGeneratedBy();
    if (!fo || isCSS())
        return;
    const KwOrientation orientation(
        fo->getComputedProperty(FPName(KN_reference_orientation)).getIntegerValue());
    KwNameEnum inlineName = KN_inline_progression_dimension;
    KwNameEnum blockName = KN_block_progression_dimension;
    if (orientation.isPerpendicular())
        std::swap(inlineName, blockName);
    RyLengthRange inlineRange(fo->getComputedProperty(FPName(inlineName)));
    RyLengthRange blockRange(fo->getComputedProperty(FPName(blockName)));
    if (getFlag2(AreaFlag2::BORDER_BOX)) {
        inlineRange = lessBy(inlineRange, getBorderPlusPadding(RySide(KN_start))
                                              + getBorderPlusPadding(RySide(KN_end)));
        blockRange = lessBy(blockRange, getBorderPlusPadding(RySide(KN_before))
                                            + getBorderPlusPadding(RySide(KN_after)));
    }
    setIPDimRange(inlineRange);
    setBPDimRange(blockRange);
    setFlag(AreaFlag::BPDIM_SPECIFIED, !blockRange.isAuto());
    setFlag(AreaFlag::IPDIM_SPECIFIED, !inlineRange.isAuto());
}

// Auto dimensions follow the first child, then the viewport is placed in
// its containing reference area's inline extent.
static void resolveAutoDimensions(BlockViewportArea* viewport)
{
    Area* child = viewport->getFirstChildArea();
    if (!child)
        return;
    // The child's frame may be turned against the viewport's (a rotated
    // container): its extents then cross the viewport's.
    const bool swapped = viewport->isBpIpSwapped() != child->isBpIpSwapped();
    // A table piece followed by another holds all it will, though the table
    // finishes only with its last piece.
    if (child->isFinished() || (kw_cast<TableArea>(child) && child->getNextContinued())) {
        const RyLengthRange& own = viewport->getBPDimRange();
        if (!(viewport->getFlag(AreaFlag::BPDIM_SPECIFIED) && own.isFixed()))
            viewport->setBPDimRange(swapped ? allParts(child->getIPDim()) : child->getBPDimRange());
    }
    const RyLengthRange& ownInline = viewport->getIPDimRange();
    if (!(viewport->getFlag(AreaFlag::IPDIM_SPECIFIED) && ownInline.isFixed()))
        viewport->setIPDimRange(allParts(swapped ? child->getBPDim() : child->getIPDim()));

    // Inline placement: the end side absorbs what the viewport leaves free.
    const Area* reference = viewport->getContainingReferenceArea();
    if (!reference)
        return;
    const float free = reference->getIPDim().getValue() - viewport->getIPDim().getValue();
    if (std::isnan(free) || std::fabs(free) <= TOLERANCE)
        return;
    float end = free - viewport->getStartIndent().getValue();
    if (std::fabs(end) <= TOLERANCE)
        end = 0;
    viewport->setEndIndent(KwLength::fromPoints(end));
    if (std::fabs(viewport->getStartIndent().getValue()) <= TOLERANCE)
        viewport->setStartIndent(KwLength(0));
}

void BlockViewportArea::finish()
{
    resolveAutoDimensions(this);
    BlockArea::finish();
    Area* flowArea = containingFlowArea(this);
    if (!flowArea || flowArea->getOverflow() != KwName(KN_error_if_overflow))
        return;
    if (getIPDim().getValue() - flowArea->getIPDim().getValue() <= TOLERANCE)
        return;
    FObject* by = flowArea->getSetupBy();
    if (!by)
        return;
    by->reportError(0x3A02, by->getFOName().toString(),
                    flowArea->getFormattedPageNumber(nullptr, nullptr, PNT_PAGE, 0));
}

void BlockViewportArea::refinish()
{
    Area* child = getFirstChildArea();
    if (!child || !child->isReferenceArea())
        return;
    resolveAutoDimensions(this);
    Area::refinish();
}

RyLengthRange BlockViewportArea::getContentAmount() const
{
    Area* child = getFirstChildArea();
    if (!child)
        return RyLengthRange(KwLength(0));
    return isBpIpSwapped() ? allParts(child->getIPDim()) : child->getContentAmount();
}

} // namespace RynEngine
