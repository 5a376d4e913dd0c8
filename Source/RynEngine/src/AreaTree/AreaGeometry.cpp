// Padding, borders, rectangles, relative offsets, clip and flow rectangles,
// and the reference dimensions of percentages.
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>

#include <KwCommon/KwNameEnum.h>

#include <algorithm>
#include <cmath>

namespace RynEngine {

namespace {

// Amounts at or below 0.001 mm count as zero.
constexpr float kTolerance = 0.001f * 2.8346457f;

using Rect = KwRectT<KwLength>;

// The affine map of a reference orientation, in quarter turns, with its
// origin at the corner the turned content starts from.
struct OrientationMatrix {
    float a, b, c, d, e, f; // x' = a x + c y + e; y' = b x + d y + f

    OrientationMatrix(int quarterTurns, const Rect& r)
    {
        switch (quarterTurns) {
        case 1:
            *this = {0, -1, 1, 0, r.left.getValue(), r.bottom.getValue()};
            break;
        case 2:
            *this = {-1, 0, 0, -1, r.right.getValue(), r.bottom.getValue()};
            break;
        case 3:
            *this = {0, 1, -1, 0, r.right.getValue(), r.top.getValue()};
            break;
        default:
            *this = {1, 0, 0, 1, r.left.getValue(), r.top.getValue()};
            break;
        }
    }
    OrientationMatrix(float a_, float b_, float c_, float d_, float e_, float f_)
        : a(a_), b(b_), c(c_), d(d_), e(e_), f(f_)
    {
    }

    // The inverse of a rotation by quarter turns plus a translation.
    KwPointT<KwLength> mapInverse(KwLength x, KwLength y) const
    {
        const float det = a * d - b * c;
        const float px = x.getValue() - e;
        const float py = y.getValue() - f;
        return {KwLength::fromPoints((d * px - c * py) / det),
                KwLength::fromPoints((-b * px + a * py) / det)};
    }

    Rect mapRectInverse(const Rect& r) const
    {
        auto p1 = mapInverse(r.left, r.top);
        auto p2 = mapInverse(r.right, r.bottom);
        return Rect(std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x),
                    std::max(p1.y, p2.y));
    }
};

int quarterTurns(KwOrientation o)
{
    return (((o.getDegrees() / 90) % 4) + 4) % 4;
}

bool isKeyword(const KwValue& v, KwNameEnum name)
{
    return v.isName() && v.getNameValue() == KwName(name);
}

// The length part of a length-conditional value and whether it is
// discarded at a break ("discard", the default when not given).
KwLength conditionalLength(const KwValue& value, bool& discard)
{
    discard = true;
    if (!value.isCompound())
        return KwLength(value);
    const KwValue& cond = value.getNamedItem(KwName(KN_conditionality));
    if (!cond.isNull())
        discard = !isKeyword(cond, KN_retain);
    const KwValue& whole = value.getNamedItem(KwName());
    if (!whole.isNull())
        return KwLength(whole);
    return KwLength(value.getNamedItem(KwName(KN_length)));
}

const KwNameEnum kPaddingNames[4] = {KN_padding_before, KN_padding_after, KN_padding_start,
                                     KN_padding_end};
const KwNameEnum kBorderWidthNames[4] = {KN_border_before_width, KN_border_after_width,
                                         KN_border_start_width, KN_border_end_width};

} // namespace

// --- Padding and borders ------------------------------------------------------

bool Area::isCutAt(RySide relative) const
{
    const bool inlineLevel = isInline();
    switch (relative.getIndex()) {
    case RY_SIDE_START:
        return inlineLevel && !isFirst();
    case RY_SIDE_BEFORE:
        return !inlineLevel && !isFirst();
    case RY_SIDE_END:
        return inlineLevel && !isLast();
    case RY_SIDE_AFTER:
        return !inlineLevel && !isLast();
    default:
        return false;
    }
}

KwLength Area::boxPartWidth(RySide side, bool border, bool* suppressed) const
{
    if (suppressed)
        *suppressed = false;
    if (!getFlag(border ? AreaFlag::BORDER : AreaFlag::PADDING))
        return KwLength(0);
    const RySide rel = side.isRelative() ? side : side.toRelative(getWritingMode());
    const int index = rel.getIndex();
    if (index < RY_SIDE_BEFORE || index > RY_SIDE_END)
        return KwLength(0);
    if (KwLength resolved; getResolvedBoxPartWidth(rel, border, resolved))
        return resolved;
    const KwValue value = getTrait(FPName(border ? kBorderWidthNames[index] : kPaddingNames[index]));
    if (value.isNull())
        return KwLength(0);
    bool discard = true;
    KwLength length = conditionalLength(value, discard);
    if (length.isAuto() || length.isZero())
        return KwLength(0);
    if (discard && isCutAt(rel)) {
        if (suppressed)
            *suppressed = true;
        return KwLength(0);
    }
    return length;
}

bool Area::getResolvedBoxPartWidth(RySide relative, bool border, KwLength& width) const
{
    (void)relative;
    (void)border;
    (void)width;
    return false;
}

KwLength Area::getPadding(RySide side) const
{
    return boxPartWidth(side, false, nullptr);
}

KwLength Area::getBorderWidth(RySide side) const
{
    return boxPartWidth(side, true, nullptr);
}

bool Area::isBorderSuppressed(RySide side) const
{
    bool suppressed = false;
    boxPartWidth(side, true, &suppressed);
    return suppressed;
}

KwLength Area::getBorderPlusPadding(RySide side) const
{
    if (!getFlag(AreaFlag::BORDER) && !getFlag(AreaFlag::PADDING))
        return KwLength(0);
    return getPadding(side) + getBorderWidth(side);
}

// --- Rectangles ---------------------------------------------------------------

bool Area::isOnFinishedPage() const
{
    if (!isNormalArea())
        return false;
    const Area* page = getContainingPage();
    return page && page->isFinished();
}

KwRectT<KwLength> Area::getContentRect() const
{
    KwLength x = getPosition(RySide(RY_SIDE_LEFT));
    KwLength y = getPosition(RySide(RY_SIDE_TOP));
    // The rectangle is physical, in the parent's frame: a vertical writing
    // mode runs its inline progression down, and a perpendicular reference
    // orientation turns the area's frame against its parent's, so each
    // exchanges width and height once. (Whether the parent is written
    // vertically too does not matter: the frame is not turned by it.)
    KwLength w = getIPDim();
    KwLength h = getBPDim();
    if (isVerticalText() != getReferenceOrientation().isPerpendicular())
        std::swap(w, h);
    if (isOnFinishedPage()) {
        x += getRelativePosition(RySide(RY_SIDE_LEFT));
        y += getRelativePosition(RySide(RY_SIDE_TOP));
    }
    return Rect(x, y, x + w, y + h);
}

KwRectT<KwLength> Area::outsetContentRect(int kind) const
{
    Rect r = getContentRect();
    auto amount = [this, kind](RySideEnum s) {
        const RySide side(s);
        switch (kind) {
        case 0:
            return getPadding(side);
        case 1:
            return getBorderPlusPadding(side);
        default:
            return getAllocContentOffset(side);
        }
    };
    r.left -= amount(RY_SIDE_LEFT);
    r.top -= amount(RY_SIDE_TOP);
    r.right += amount(RY_SIDE_RIGHT);
    r.bottom += amount(RY_SIDE_BOTTOM);
    return r;
}

KwRectT<KwLength> Area::getPaddingRect() const
{
    return outsetContentRect(0);
}

KwRectT<KwLength> Area::getBorderRect() const
{
    return outsetContentRect(1);
}

KwRectT<KwLength> Area::getAllocationRect() const
{
    return outsetContentRect(2);
}

KwPointT<KwLength> Area::getAlignmentPoint() const
{
    const KwWritingMode wm = getWritingMode();
    const RySide start(RY_SIDE_START), end(RY_SIDE_END), before(RY_SIDE_BEFORE),
        after(RY_SIDE_AFTER);
    KwLength inlineCoord;
    if (wm.isRtlOrBtt())
        inlineCoord = getPosition(end.toAbsolute(wm)) + getIPDim() + getAllocContentOffset(start);
    else
        inlineCoord = getPosition(start.toAbsolute(wm)) - getAllocContentOffset(start);
    // Positions are distances from the parent's side of the same name, so
    // only a top or left position is a coordinate: the block coordinate is
    // taken from the after edge where that edge is the top or the left side
    // (lr-bt and rl-bt; tb-rl and bt-rl, whose lines stack from the right),
    // else from the before edge.
    const bool fromAfter
        = wm.isVerticalText() ? !wm.isBlockProgressionReversed() : wm.isBlockProgressionReversed();
    KwLength blockCoord;
    if (wm.isVerticalText() && !fromAfter) {
        // tb-lr and bt-lr: glyphs lie with their tops to the right in every
        // vertical mode, so the baseline keeps its depth from the left
        // edge, which is the before edge here.
        blockCoord = getPosition(before.toAbsolute(wm)) - getAllocContentOffset(before) + getBaselineAfter();
    } else if (fromAfter)
        blockCoord = getPosition(after.toAbsolute(wm)) - getAllocContentOffset(after)
            + getBaselineAfter();
    else
        blockCoord = getPosition(before.toAbsolute(wm)) - getAllocContentOffset(before)
            + (getAllocBPDim() - getBaselineAfter());
    KwPointT<KwLength> p(inlineCoord, blockCoord);
    if (wm.isVerticalText())
        p = KwPointT<KwLength>(blockCoord, inlineCoord);
    if (isOnFinishedPage()) {
        p.x += getRelativePosition(RySide(RY_SIDE_LEFT));
        p.y += getRelativePosition(RySide(RY_SIDE_TOP));
    }
    return p;
}

// --- Relative offsets ---------------------------------------------------------

namespace {

// An absolute length of a relative-position offset, else auto.
KwLength absoluteOffset(const Area& area, KwNameEnum name)
{
    const KwValue v = area.getTrait(FPName(name));
    return v.isAbsoluteLength() || (v.isNumeric() && v.getRealValue() == 0) ? KwLength(v)
                                                                           : KwLength::getAuto();
}

KwLength firstOf(const Area& area, KwNameEnum first, bool firstNegated, KwNameEnum second,
                 bool secondNegated)
{
    KwLength l = absoluteOffset(area, first);
    if (!l.isAuto())
        return firstNegated ? -l : l;
    l = absoluteOffset(area, second);
    if (!l.isAuto())
        return secondNegated ? -l : l;
    return KwLength(0);
}

} // namespace

KwPointT<KwLength> Area::relativeOffset() const
{
    KwPointT<KwLength> p(KwLength(0), KwLength(0));
    if (!isNormalArea())
        return p;
    if (isLoaded() || getFlag2(AreaFlag2::RELATIVE_POSITION_DONE)) {
        const KwValue& x = getAttribute(KwName(KN_kwr_relative_offset_x));
        const KwValue& y = getAttribute(KwName(KN_kwr_relative_offset_y));
        if (!x.isNull())
            p.x = KwLength(x);
        if (!y.isNull())
            p.y = KwLength(y);
        return p;
    }
    const KwValue rel = getTrait(FPName(KN_relative_position));
    bool shifted = isKeyword(rel, KN_relative);
    const Area* parent = getParentArea();
    if (shifted && parent && parent->getGeneratedBy() == getGeneratedBy()
        && parent->isNormalArea()
        && isKeyword(parent->getTrait(FPName(KN_relative_position)), KN_relative))
        shifted = false;
    if (shifted) {
        const KwWritingMode wm = getWritingMode();
        const bool rtl = wm.isHorizontalText() && wm.isRtlOrBtt();
        p.x = rtl ? firstOf(*this, KN_right, true, KN_left, false)
                  : firstOf(*this, KN_left, false, KN_right, true);
        const bool btt = wm.isVerticalText() && wm.isRtlOrBtt();
        p.y = btt ? firstOf(*this, KN_bottom, true, KN_top, false)
                  : firstOf(*this, KN_top, false, KN_bottom, true);
    }
    if (parent) {
        const KwPointT<KwLength> up = parent->relativeOffset();
        p.x += up.x;
        p.y += up.y;
    }
    return p;
}

KwLength Area::getRelativePosition(RySide side) const
{
    const RySideEnum s = side.getIndex();
    if (s != RY_SIDE_LEFT && s != RY_SIDE_TOP)
        return KwLength(0);
    const KwPointT<KwLength> p = relativeOffset();
    return s == RY_SIDE_LEFT ? p.x : p.y;
}

void Area::settleRelativePosition()
{
    if (!isNormalArea() || isLoaded() || getFlag2(AreaFlag2::RELATIVE_POSITION_DONE))
        return;
    const KwPointT<KwLength> p = relativeOffset();
    if (!p.x.isZero())
        setAttribute(KwName(KN_kwr_relative_offset_x), KwValue(p.x));
    if (!p.y.isZero())
        setAttribute(KwName(KN_kwr_relative_offset_y), KwValue(p.y));
    setFlag2(AreaFlag2::RELATIVE_POSITION_DONE, true);
}

void Area::settleForDrawing()
{
    // Parents before their children: each offset adds the parent's kept
    // one instead of walking up again.
    for (KwNode* n = this; n; n = n->getNextInSubtree(this))
        if (n->isArea())
            static_cast<Area*>(n)->settleRelativePosition();
}

void Area::keepPageForDrawing()
{
    settleForDrawing();
    for (KwNode* n = this; n; n = n->getNextInSubtree(this))
        if (n->isArea())
            static_cast<Area*>(n)->keepForDrawing();
}

// --- Clip and flow rectangles -------------------------------------------------

KwRectT<KwLength> Area::getNoRect()
{
    return Rect(KwLength(0), KwLength(0), KwLength(-1), KwLength(-1));
}

KwRectT<KwLength> Area::getClipRect() const
{
    if (!isViewportArea())
        return getNoRect();
    if (isLoaded()) {
        const KwValue& clip = getAttribute(KwName(KN_clip));
        if (!clip.isCompound())
            return getNoRect();
        return Rect(KwLength(clip.getNamedItem(KwName(KN_left))),
                    KwLength(clip.getNamedItem(KwName(KN_top))),
                    KwLength(clip.getNamedItem(KwName(KN_right))),
                    KwLength(clip.getNamedItem(KwName(KN_bottom))));
    }
    if (!getGeneratedBy())
        return getNoRect();
    const KwValue clip = getFOTrait(FPName(KN_clip));
    if (clip.isNull() || isKeyword(clip, KN_auto))
        return getNoRect();
    const KwLength w = getWidth();
    const KwLength h = getHeight();
    const Rect box(-getBorderPlusPadding(RySide(RY_SIDE_LEFT)),
                   -getBorderPlusPadding(RySide(RY_SIDE_TOP)),
                   w + getBorderPlusPadding(RySide(RY_SIDE_RIGHT)),
                   h + getBorderPlusPadding(RySide(RY_SIDE_BOTTOM)));
    return calcClipCropRect(clip, box, getWritingMode());
}

KwRectT<KwLength> Area::getFlowRect() const
{
    Rect r = getContentRect();
    if (r.left.isAuto() || r.top.isAuto() || r.right.isAuto() || r.bottom.isAuto()
        || r.right < r.left || r.bottom < r.top
        || (r.right == r.left && r.bottom == r.top))
        return Rect();
    const KwLength limit = getAmountLimit();
    if (!limit.isAuto() && limit.getValue() > kTolerance) {
        // The limit runs along the block-progression direction: down the
        // page for horizontal writing, across it for vertical writing or
        // a turned area.
        const bool blockAcross = getWritingMode().isVerticalText() != isBpIpSwapped();
        if (!blockAcross) {
            if (limit < r.bottom - r.top)
                r.bottom = r.top + limit;
        } else if (limit < r.right - r.left) {
            r.right = r.left + limit;
        }
    }
    return OrientationMatrix(quarterTurns(getReferenceOrientation()), r).mapRectInverse(r);
}

KwRectT<KwLength> Area::getReferenceRect(const Area* target) const
{
    const Rect content = getContentRect();
    const OrientationMatrix m(quarterTurns(getReferenceOrientation()), content);
    Rect r = content;
    if (target != this) {
        const Area* ref = getContainingReferenceArea();
        r = ref ? ref->getReferenceRect(target) : content;
    }
    return m.mapRectInverse(r);
}

bool Area::hasAbsoluteFloatArea(const Area* area) const
{
    const Area* ref = getContainingReferenceArea();
    if (!ref)
        return false;
    const Rect c = ref->getContentRect();
    if (c.left.isAuto() || c.right.isAuto() || c.top.isAuto() || c.bottom.isAuto())
        return false;
    return ref->hasAbsoluteFloatArea(area);
}

// --- Reference dimensions -----------------------------------------------------

namespace {

bool swappedAgainstParent(const Area& a)
{
    const Area* parent = a.getParentArea();
    return parent && a.isBpIpSwapped() != parent->isBpIpSwapped();
}

} // namespace

KwLength Area::referenceDim(bool block, bool swapped, bool plain) const
{
    const bool positioned = !plain && isCSS() && isKeyword(getTrait(FPName(KN_position)), KN_absolute);
    for (const Area* a = this; a; a = a->getParentArea()) {
        if (positioned) {
            const bool candidate = a->isViewportArea()
                && (a->isAbsolute()
                    || !isKeyword(a->getTrait(FPName(KN_position)), KN_static));
            if (!candidate)
                continue;
        }
        if (!plain && (a->isInlineLevel() || a->isLineArea())
            && !(block && a->isViewportArea()))
            continue;
        const bool takeBlock = block != swapped;
        const KwLength dim = takeBlock ? a->getBPDim() : a->getIPDim();
        if (dim.isAuto()) {
            if (swappedAgainstParent(*a))
                swapped = !swapped;
            continue;
        }
        if (!positioned)
            return dim;
        const RySide s1(takeBlock ? RY_SIDE_BEFORE : RY_SIDE_START);
        const RySide s2(takeBlock ? RY_SIDE_AFTER : RY_SIDE_END);
        return dim + a->getPadding(s1) + a->getPadding(s2);
    }
    return KwLength::getAuto();
}

KwLength Area::getReferenceIPDim(bool swapped, bool plain) const
{
    return referenceDim(false, swapped, plain);
}

KwLength Area::getReferenceBPDim(bool swapped, bool plain) const
{
    return referenceDim(true, swapped, plain);
}

KwLength Area::referenceExtent(bool height, bool swapped, bool plain) const
{
    for (const Area* a = this; a; a = a->getParentArea()) {
        if ((a->isInlineLevel() || a->isLineArea()) && !(plain && a->isViewportArea()))
            continue;
        if (a->isCSS() && a->getGeneratedBy()
            && !isKeyword(a->getFOTrait(FPName(KN_position)), KN_static)
            && !a->getFOTrait(FPName(KN_position)).isNull()) {
            const Rect p = a->getPaddingRect();
            return height ? p.bottom - p.top : p.right - p.left;
        }
        // Width is the inline dimension unless the area's own directions
        // are swapped; the swapped flag exchanges once more.
        bool takeBlock = a->isBpIpSwapped() != height;
        if (swapped)
            takeBlock = !takeBlock;
        KwLength dim = takeBlock ? a->getBPDim() : a->getIPDim();
        if (takeBlock && !plain && !dim.isAuto()) {
            const Area* holder = a->isReferenceArea() ? a : a->getContainingReferenceArea();
            if (holder) {
                const KwLength limit = holder->getAmountLimit();
                if (!limit.isAuto() && limit.getValue() > kTolerance && limit < dim)
                    dim = limit;
            }
        }
        if (!dim.isAuto())
            return dim;
        if (a->getReferenceOrientation().isPerpendicular())
            swapped = !swapped;
    }
    return KwLength::getAuto();
}

KwLength Area::getReferenceWidth(bool swapped, bool plain) const
{
    return referenceExtent(false, swapped, plain);
}

KwLength Area::getReferenceHeight(bool swapped, bool plain) const
{
    return referenceExtent(true, swapped, plain);
}

KwName Area::getOverflow() const
{
    const KwValue v = getTrait(FPName(KN_overflow));
    return v.isName() ? v.getNameValue() : KwName(KN_visible);
}

bool Area::isFlowRootViewportArea() const
{
    if (!isViewportArea())
        return false;
    const KwName name = getAreaLocalName();
    if (name == KN_AbsoluteViewportArea || name == KN_FixedViewportArea
        || name == KN_InlineViewportArea || name == KN_TableViewportArea
        || name == KN_TableCaptionViewportArea)
        return true;
    if (getOverflow() != KN_visible || isMultiColumnViewportArea())
        return true;
    if (const Area* child = getFirstChildArea())
        return child->isColumnFlowReferenceArea();
    const FObject* fo = getGeneratedBy();
    if (!fo)
        return false;
    if (fo->getWritingMode().isVerticalText() != getWritingMode().isVerticalText())
        return true;
    if (name == KN_BlockViewportArea) {
        const Area* parent = getParentArea();
        if (parent && parent->getGeneratedBy() == fo)
            return true;
    }
    if (isCSS()) {
        const KwValue align = getFOTrait(FPName(KN_display_align));
        if (!align.isNull() && !isKeyword(align, KN_auto))
            return true;
    }
    return false;
}

KwLength Area::getLoadedPosition(RySide side) const
{
    const RySide absolute = side.isAbsolute() ? side : side.toAbsolute(getWritingMode());
    KwNameEnum trait = KN__empty;
    switch (static_cast<int32_t>(KwNameEnum(absolute))) {
    case KN_top:
        trait = KN_top_position;
        break;
    case KN_bottom:
        trait = KN_bottom_position;
        break;
    case KN_left:
        trait = KN_left_position;
        break;
    case KN_right:
        trait = KN_right_position;
        break;
    default:
        return KwLength(0);
    }
    const KwValue& v = getAttribute(KwName(trait));
    const KwLength p = v.isNull() ? KwLength(0) : v.getLengthValue();
    return p.isAuto() ? KwLength(0) : p;
}

} // namespace RynEngine
