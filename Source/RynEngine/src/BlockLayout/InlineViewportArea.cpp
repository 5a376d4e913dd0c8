// The viewport of an inline-level object with its own reference area: its
// dimensions from the object's properties, auto ones taken from the
// content.
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>

#include <algorithm>
#include <utility>

namespace RynEngine {

namespace {

// Content smaller than this after border and padding are taken off still
// keeps a positive extent.
constexpr float kLeast = 0.001f * 72.0f / 25.4f;

KwLength atLeastLeast(const KwLength& length)
{
    if (length.isAuto() || length.getValue() > kLeast)
        return length;
    return KwLength::fromPoints(kLeast);
}

RyLengthRange lessBy(const RyLengthRange& range, KwLength amount)
{
    if (range.isAuto())
        return range;
    const RyLengthRange r = range - RyLengthRange(amount);
    return RyLengthRange(atLeastLeast(r.getMinimum()), atLeastLeast(r.getOptimum()),
                         atLeastLeast(r.getMaximum()), atLeastLeast(r.getLength()));
}

// The area a viewport shows: its first reference-area child (placeholder
// texts of the object may stand beside it), else its first child.
Area* shownArea(const Area& viewport)
{
    for (Area* c = viewport.getFirstChildArea(); c; c = c->getNextSiblingArea())
        if (c->isReferenceArea())
            return c;
    return viewport.getFirstChildArea();
}

} // namespace

void InlineViewportArea::begin()
{
    InlineArea::begin();
    const FObject* fo = getGeneratedBy();
    if (!fo)
        return;
    RyLengthRange blockRange(fo->getComputedProperty(FPName(KN_block_progression_dimension)));
    RyLengthRange inlineRange(fo->getComputedProperty(FPName(KN_inline_progression_dimension)));
    if (getFlag2(AreaFlag2::BORDER_BOX)) {
        blockRange = lessBy(blockRange, getBorderPlusPadding(RySide(KN_before))
                                            + getBorderPlusPadding(RySide(KN_after)));
        inlineRange = lessBy(inlineRange, getBorderPlusPadding(RySide(KN_start))
                                              + getBorderPlusPadding(RySide(KN_end)));
    }
    const KwOrientation orientation(
        fo->getComputedProperty(FPName(KN_reference_orientation)).getIntegerValue());
    if (orientation.isPerpendicular())
        std::swap(blockRange, inlineRange);
    setBPDimRange(blockRange);
    setIPDimRange(inlineRange);
    setFlag(AreaFlag::BPDIM_SPECIFIED, !blockRange.isAuto());
    setFlag(AreaFlag::IPDIM_SPECIFIED, !inlineRange.isAuto());
}

void InlineViewportArea::finish()
{
    if (Area* child = shownArea(*this)) {
        const bool swapped = isBpIpSwapped();
        if (!(getFlag(AreaFlag::BPDIM_SPECIFIED) && getBPDimRange().isFixed())) {
            RyLengthRange r = swapped ? child->getIPDimRange() : child->getBPDimRange();
            if (!swapped && r.isAuto())
                r = child->getContentAmount();
            setBPDimRange(r);
        }
        if (!(getFlag(AreaFlag::IPDIM_SPECIFIED) && getIPDimRange().isFixed())) {
            RyLengthRange r = swapped ? child->getBPDimRange() : child->getIPDimRange();
            if (swapped && r.isAuto())
                r = child->getContentAmount();
            setIPDimRange(r);
        }
    }
    InlineArea::finish();
}

} // namespace RynEngine
