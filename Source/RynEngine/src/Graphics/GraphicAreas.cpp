// The two areas of a graphic: the inline viewport that takes part in line
// building, and inside it the graphic area that carries the graphic, sized
// by GraphicSize and fitted into the viewport.
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Graphics/GraphicSize.h>

#include "Graphics/GraphicArea.h"

#include <RynGraphic/RyGraphicImage.h>

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

namespace {

// A graphic that sticks out by less than this (0.001 mm) fits.
constexpr float kOverflowTolerance = 0.001f * 72.0f / 25.4f;

// A src longer than this is cut in the overflow message.
constexpr int32_t kShownSrcLength = 50;

int32_t offsetIndex(RySide side)
{
    switch (static_cast<int32_t>(KwNameEnum(side))) {
    case KN_before:
        return 0;
    case KN_after:
        return 1;
    case KN_start:
        return 2;
    case KN_end:
        return 3;
    default:
        return -1;
    }
}

} // namespace

// --- Graphic viewport ---------------------------------------------------------------

void GraphicViewportArea::begin()
{
    InlineViewportArea::begin();
}

void GraphicViewportArea::finish()
{
    // The graphic area fitted the viewport's dimensions when it began: they
    // stay, with auto parts given zero defaults.
    RyLengthRange block = getBPDimRange();
    RyLengthRange inlineRange = getIPDimRange();
    block.normalizeZeroDefault();
    inlineRange.normalizeZeroDefault();
    setBPDimRange(block);
    setIPDimRange(inlineRange);
    InlineArea::finish();
}

void GraphicViewportArea::copyFieldsTo(Area* copy) const
{
    InlineViewportArea::copyFieldsTo(copy);
    if (auto* c = kw_cast<GraphicViewportArea>(copy))
        c->setScale(scaleX_, scaleY_);
}

// --- Graphic area ---------------------------------------------------------------------

RynGraphic::RyGraphicImage* GraphicArea::getGraphicImage() const
{
    return kw_cast<RynGraphic::RyGraphicImage>(graphic_.get());
}

KwLength GraphicArea::getGraphicOffset(RySide side) const
{
    const int32_t i = offsetIndex(side);
    return i < 0 ? KwLength(0) : offsets_[i];
}

void GraphicArea::copyFieldsTo(Area* copy) const
{
    AbsoluteReferenceArea::copyFieldsTo(copy);
    if (auto* c = kw_cast<GraphicArea>(copy)) {
        c->graphic_ = graphic_;
        c->source_ = source_;
        for (int i = 0; i < 4; ++i)
            c->offsets_[i] = offsets_[i];
    }
}

void GraphicArea::loadSourceGraphic()
{
    GraphicSize size;
    KwPtr<RynGraphic::RyGraphicImage> graphic = size.loadGraphic(this, FPName(KN_src));
    graphic_ = KwPtr<KwRCObject>(graphic.get());
}

bool GraphicArea::fitAxis(Area* viewport, bool block)
{
    const KwLength own = block ? getBPDim() : getIPDim();
    const RyLengthRange range = block ? viewport->getBPDimRange() : viewport->getIPDimRange();
    const auto setViewport = [&](KwLength length) {
        block ? viewport->setBPDim(length) : viewport->setIPDim(length);
    };
    if (range.getLength().isAuto()) {
        setViewport(own);
        return false;
    }
    float slack = (range.getLength() - own).getValue();
    if (slack < 0) {
        if (range.getMaximum().isAuto()) {
            setViewport(own);
            slack = 0;
        } else if (range.getLength() < range.getMaximum()) {
            setViewport(range.getMaximum());
            slack = (range.getMaximum() - own).getValue();
        }
    }
    if (slack != 0) {
        const KwLength s = KwLength::fromPoints(slack);
        const int32_t lead = block ? 0 : 2;
        KwName align;
        if (block) {
            const FObject* fo = getGeneratedBy();
            align = fo ? fo->getComputedProperty(FPName(KN_display_align)).getNameValue() : KwName();
        } else {
            align = getResolvedTextAlign();
        }
        if (align == KwName(block ? KN_after : KN_end)) {
            offsets_[lead] = s;
        } else if (align == KwName(KN_center)) {
            offsets_[lead] = s / 2.0f;
            offsets_[lead + 1] = s / 2.0f;
        } else {
            offsets_[lead + 1] = s;
        }
        setPosition(RySide(block ? RY_SIDE_BEFORE : RY_SIDE_START), offsets_[lead]);
    }
    return slack < -kOverflowTolerance;
}

void GraphicArea::begin()
{
    AbsoluteReferenceArea::begin();
    loadSourceGraphic();
    Area* viewport = getParentArea();
    if (!viewport || !kw_cast<GraphicViewportArea>(viewport))
        return;
    // The graphic's place in the viewport is always known, so that the
    // drawing never meets an open position.
    setPosition(RySide(RY_SIDE_BEFORE), KwLength(0));
    setPosition(RySide(RY_SIDE_START), KwLength(0));
    const bool overflowInline = fitAxis(viewport, false);
    const bool overflowBlock = fitAxis(viewport, true);
    FObject* fo = getGeneratedBy();
    if (!(overflowInline || overflowBlock) || !fo || getOverflow() != KwName(KN_error_if_overflow))
        return;
    UnicodeString where = getFormattedPageNumber(nullptr, false, 0);
    const KwValue src = getTrait(FPName(KN_src));
    UnicodeString text = src.isNull() ? UnicodeString() : src.getStringValue();
    if (!text.isEmpty()) {
        if (text.length() > kShownSrcLength) {
            text.truncate(kShownSrcLength);
            text.append(u"...");
        }
        where += u", \"" + text + u"\"";
    }
    fo->reportError(0x3A02, fo->getNodeName(), where);
    viewport->setTrait(FPName(KN_overflow), KwValue(KwName(KN_hidden)));
}

} // namespace RynEngine
