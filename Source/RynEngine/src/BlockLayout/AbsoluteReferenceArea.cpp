#include <RynEngine/AreaTree/AreaClasses.h>
#include "Columns/ColumnReferenceAreas.h"
#include "Floats/FlowShape.h"
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/Tables/TableAreas.h>

#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Properties/RyCompoundRect.h>

#include <KwCommon/KwNameEnum.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include "Floats/FloatReferenceAreas.h"
#include "Floats/FullFlowRect.h"
#include "Columns/SpanLookups.h"

namespace RynEngine {

namespace {

// Layout's tolerance: 0.001 mm in points.
constexpr float kTolerance = 0.001f * 72.0f / 25.4f;

int32_t relativeIndex(RySide side)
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

const int32_t kOpposite[4] = { 1, 0, 3, 2 };

bool isReferenceOrViewport(const Area* a)
{
    return a && (a->isReferenceArea() || a->isViewportArea());
}

// A range made of a stored position; auto counts as 0.
RyLengthRange positionRange(KwLength p)
{
    return RyLengthRange(p.isAuto() ? KwLength(0) : p);
}

// A stored position whose range (auto counts as 0) leaves a range it is
// taken from as it is (a negative zero would turn a zero's sign).
bool isZeroOrAuto(KwLength p)
{
    return p.isAuto() || (p.isZero() && !std::signbit(p.getValue()));
}

bool isLevelPositioned(const Area* child)
{
    return kw_cast<const AbsoluteReferenceArea>(child) != nullptr;
}

// A float placed at the after edge (its float value names the after side).
bool floatsAtAfter(const Area* floatArea)
{
    return floatArea->getFOTrait(FPName(KN_float)).getNameValue() == KN_after;
}

} // namespace

// --- Positions ---------------------------------------------------------------------

KwLength AbsoluteReferenceArea::getPosition(RySide side) const
{
    const KwWritingMode wm = getWritingMode();
    if (isLoaded())
        return getLoadedPosition(side);
    const int32_t i = relativeIndex(side.isAbsolute() ? side.toRelative(wm) : side);
    if (i < 0)
        return KwLength(0);
    KwLength p = sides_[i];
    if (p.isAuto())
        p = derivedPosition(RySide(kRelativeSides[i]));
    if (!p.isAuto() && p.isAlmostZero(kTolerance))
        return KwLength(0);
    return p;
}

KwLength AbsoluteReferenceArea::getStoredPosition(RySide side) const
{
    const int32_t i = relativeIndex(side.isAbsolute() ? side.toRelative(getWritingMode()) : side);
    return i < 0 ? KwLength::getAuto() : sides_[i];
}

// An auto position between a parent of known size and a set opposite
// position.
KwLength AbsoluteReferenceArea::derivedPosition(RySide relative) const
{
    const int32_t i = relativeIndex(relative);
    const Area* parent = getParentArea();
    const KwLength opposite = sides_[kOpposite[i]];
    if (!isReferenceOrViewport(parent) || opposite.isAuto())
        return KwLength::getAuto();
    const bool block = i < 2;
    const KwLength parentDim
        = block ? parent->getBPDimRange().getLength() : parent->getIPDimRange().getLength();
    const KwLength ownDim = block ? getBPDimRange().getLength() : getIPDimRange().getLength();
    return parentDim - opposite - ownDim;
}

void AbsoluteReferenceArea::setPosition(RySide side, KwLength length)
{
    const int32_t i = relativeIndex(side.isAbsolute() ? side.toRelative(getWritingMode()) : side);
    if (i >= 0)
        sides_[i] = length;
}

RySpace AbsoluteReferenceArea::getSpace(RySide side) const
{
    RySpace space(getPosition(side), RySpace::SS_PROPERTY);
    space.init(RySpace::SS_PROPERTY);
    return space;
}

// --- Dimensions ----------------------------------------------------------------------

// The stored range, else the parent's range along the same axis less the
// positions on that axis, bounded by the stored minimum and maximum.
RyLengthRange AbsoluteReferenceArea::derivedRange(bool block) const
{
    const RyLengthRange& stored = block ? getStoredBPDimRange() : getStoredIPDimRange();
    if (!stored.getLength().isAuto())
        return stored;
    const Area* parent = getParentArea();
    if (!isReferenceOrViewport(parent))
        return stored;
    // Turned against the parent, the block axis is the parent's inline one.
    const bool parentBlock = block != isBpIpSwapped();
    const int32_t first = parentBlock ? 0 : 2; // before and after, or start and end
    RyLengthRange range = parentBlock ? parent->getBPDimRange() : parent->getIPDimRange();
    // The chain of reference areas above a flow is asked for its extent at
    // every line and every page-fullness check, and most of its areas sit
    // at no offset: taking away two zero ranges only normalizes.
    if (isZeroOrAuto(sides_[first]) && isZeroOrAuto(sides_[first + 1]))
        range.normalize();
    else
        range = range - positionRange(sides_[first]) - positionRange(sides_[first + 1]);
    range.limitMinMaxValue(stored);
    return range;
}

RyLengthRange AbsoluteReferenceArea::getBPDimRange() const
{
    return derivedRange(true);
}

RyLengthRange AbsoluteReferenceArea::getIPDimRange() const
{
    return derivedRange(false);
}

KwLength AbsoluteReferenceArea::getAmountLimit() const
{
    const Area* parent = getParentArea();
    if (parent && parent->isViewportArea()) {
        if (isBpIpSwapped())
            return parent->getIPDimRange().getLength() + KwLength::fromPoints(kTolerance);
        const bool repeatWithHeight = parent->getOverflow() == KN_repeat
            && parent->getFlag(AreaFlag::BPDIM_SPECIFIED);
        if (!repeatWithHeight)
            return parent->getAmountLimit();
    }
    return getBPDimRange().getLength() + KwLength::fromPoints(kTolerance);
}

KwLength AbsoluteReferenceArea::resolveReferenceLength(RySide side, const KwValue& value) const
{
    const RySide relative = side.isAbsolute() ? side.toRelative(getWritingMode()) : side;
    const int32_t i = relativeIndex(relative);
    if (i < 0)
        return KwLength(0);
    const KwLength reference = i < 2 ? getReferenceBPDim(false, false) : getReferenceIPDim(false, false);
    return KwLength::fromPoints(reference.getValue() * value.getRealValue());
}

// --- Steps ---------------------------------------------------------------------------

void AbsoluteReferenceArea::begin()
{
    Area::begin();
    FObject* fo = getSetupBy();
    Area* parent = getParentArea();
    if (!fo)
        return;
    const bool parentViewport = parent && parent->isViewportArea();
    const FPName bpd(KN_block_progression_dimension);
    const FPName ipd(KN_inline_progression_dimension);

    // Under a viewport only the orientation and the parent's specified
    // dimensions count.
    if (parentViewport && !isViewportArea()) {
        if (fo->hasExplicitProperty(FPName(KN_reference_orientation)))
            orientation_ = KwOrientation(
                fo->getComputedProperty(FPName(KN_reference_orientation)).getIntegerValue());
        const bool swapped = isBpIpSwapped();
        const bool b = parent->getFlag(AreaFlag::BPDIM_SPECIFIED);
        const bool i = parent->getFlag(AreaFlag::IPDIM_SPECIFIED);
        setFlag(AreaFlag::BPDIM_SPECIFIED, swapped ? i : b);
        setFlag(AreaFlag::IPDIM_SPECIFIED, swapped ? b : i);
        return;
    }
    // The columns of a block container.
    if (!parentViewport && !isViewportArea()
        && (fo->getFOName() == KN_block_container
            || (fo->isCSS() && kw_cast<MultiColumnReferenceArea>(parent)))) {
        if (kw_cast<ColumnReferenceArea>(this)) {
            RyLengthRange range(fo->getComputedProperty(bpd, this));
            const KwLength before = sides_[0].isAuto() ? KwLength(0) : sides_[0];
            range -= RyLengthRange(before, before, before, before);
            setBPDimRange(range);
            if (!range.isAllAuto())
                setFlag(AreaFlag::BPDIM_SPECIFIED, true);
        }
        return;
    }
    // Whether the block and inline axes are exchanged against the parent.
    bool swapped = false;
    if ((isViewportArea() && (fo->isCSS() || fo->getFOName() == KN_block_container))
        || (fo->isCSS() && fo->getFOName() == KN_table_cell)) {
        const KwOrientation o(fo->getComputedProperty(FPName(KN_reference_orientation)).getIntegerValue());
        const bool verticalObject = fo->getWritingMode().isVerticalText();
        const bool verticalParent = parent && parent->getWritingMode().isVerticalText();
        swapped = (verticalObject == verticalParent) ? o.isPerpendicular() : !o.isPerpendicular();
    }
    if (fo->isHtmlRootLike())
        return;
    // A positioned block container, a table row or a table cell sized by
    // width or height: those name its inline and block dimensions in its
    // writing mode.
    auto givesDimension = [&](const FPName& relative) {
        if (fo->hasExplicitProperty(relative))
            return true;
        const bool absoluteNamesCount = (isViewportArea() && fo->getFOName() == KN_block_container)
            || kw_cast<TableRowArea>(this) || kw_cast<TableCellArea>(this);
        if (fo->isCSS() || !absoluteNamesCount)
            return false;
        const KwName absolute = RySide::toAbsoluteName(relative.getLocalName(), fo->getWritingMode());
        return !absolute.isEmpty() && fo->hasExplicitProperty(FPName(absolute));
    };
    if (givesDimension(bpd)) {
        RyLengthRange range(fo->getComputedProperty(bpd, this));
        if (swapped) {
            setIPDimRange(range);
            if (!range.isAllAuto())
                setFlag(AreaFlag::IPDIM_SPECIFIED, true);
        } else {
            if (isTableRelated() && range.getLength().isAuto() && !range.getMinimum().isAuto()) {
                const KwLength m = range.getMinimum();
                range.toLargerEachValue(RyLengthRange(m, m, m, m));
            }
            if (isFlowReferenceArea() && kw_cast<ColumnReferenceArea>(parent)) {
                const KwLength before = parent->getPosition(RySide(RY_SIDE_BEFORE));
                if (!before.isAuto() && !before.isZero())
                    range -= RyLengthRange(before, before, before, before);
            }
            setBPDimRange(range);
            if (!range.isAllAuto())
                setFlag(AreaFlag::BPDIM_SPECIFIED, true);
        }
    } else if (kw_cast<TableRowArea>(this)) {
        const KwLength nan = KwLength::getAuto();
        setBPDimRange(RyLengthRange(nan, nan, nan, nan));
    }
    if (getFlag(AreaFlag::CONTINUES))
        return;
    if (givesDimension(ipd)) {
        const RyLengthRange range(fo->getComputedProperty(ipd, this));
        if (swapped) {
            setBPDimRange(range);
            if (!range.isAllAuto())
                setFlag(AreaFlag::BPDIM_SPECIFIED, true);
        } else if (!(kw_cast<TableCellArea>(this) && getStoredIPDimRange().isFixed())) {
            setIPDimRange(range);
            if (!range.isAllAuto())
                setFlag(AreaFlag::IPDIM_SPECIFIED, true);
        }
    }
}

void AbsoluteReferenceArea::finish()
{
    if (isFlowReferenceArea() || kw_cast<PageViewportArea>(this))
        sortByZIndex();
    // Placed floats go behind the other children.
    for (const KwPtr<Area>& f : lists_[0])
        appendChild(f.get());
    Area::finish();
}

void AbsoluteReferenceArea::sortByZIndex()
{
    std::vector<KwPtr<Area>> children;
    for (Area* c = getFirstChildArea(); c; c = c->getNextSiblingArea())
        children.emplace_back(c);
    if (children.size() < 2)
        return;
    std::set<int32_t> levels;
    bool anyPositioned = false;
    std::vector<int32_t> level(children.size(), 0);
    for (size_t k = 0; k < children.size(); ++k) {
        if (isLevelPositioned(children[k].get())) {
            anyPositioned = true;
            level[k] = children[k]->getZIndex();
        }
        levels.insert(level[k]);
    }
    if (!anyPositioned)
        return;
    for (int32_t l : levels) {
        bool flowDone = false;
        for (size_t k = 0; k < children.size(); ++k) {
            if (level[k] != l)
                continue;
            Area* child = children[k].get();
            if (l != 0 || isLevelPositioned(child)) {
                appendChild(child);
                continue;
            }
            if (flowDone)
                continue;
            // The first in-flow child brings every later in-flow child.
            flowDone = true;
            for (size_t j = k; j < children.size(); ++j)
                if (!isLevelPositioned(children[j].get()))
                    appendChild(children[j].get());
        }
    }
}

void AbsoluteReferenceArea::copyFieldsTo(Area* copy) const
{
    Area::copyFieldsTo(copy);
    if (auto* c = kw_cast<AbsoluteReferenceArea>(copy)) {
        for (int i = 0; i < 4; ++i)
            c->sides_[i] = sides_[i];
        c->orientation_ = orientation_;
    }
}

KwPtr<Area> AbsoluteReferenceArea::clone(bool deep) const
{
    KwPtr<Area> copy = Area::clone(deep);
    auto* c = kw_cast<AbsoluteReferenceArea>(copy.get());
    if (!c || !deep)
        return copy;
    for (Area* child = c->getFirstChildArea(); child; child = child->getNextSiblingArea()) {
        if (!kw_cast<AbsoluteFloatArea>(child))
            continue;
        c->lists_[0].emplace_back(child);
        c->lists_[floatsAtAfter(child) ? 2 : 1].emplace_back(child);
    }
    return copy;
}

// --- Floats and shape (float layout fills these in) -------------------------------------

RyCompoundRect AbsoluteReferenceArea::getFlowCompoundRect(bool all, const Area* area) const
{
    // The flow rectangle less the floats placed in this area (nothing to
    // cut, at once, when it has none).
    return Floats::cutFloats(*this, RyCompoundRect(Floats::fullFlowRect(*this)), all, area);
}

// Placing, closing and re-placing before and after floats: Floats/EdgeFloats.cpp.

void AbsoluteReferenceArea::notifyChildrenOfFloats()
{
    // A container piece that the next page break moves on is told where it
    // lands.
    for (Area* c = getFirstChildArea(); c; c = c->getNextSiblingArea())
        if (!Columns::isPieceMovingOn(c))
            c->notifyAddFloatReferenceArea();
}

bool AbsoluteReferenceArea::processPendingFloats(bool all)
{
    (void)all;
    return false;
}

KwLength AbsoluteReferenceArea::getColumnUnitLength(float value, RySide side, KwLength origin) const
{
    (void)origin;
    return resolveReferenceLength(side, KwValue(value, KW_UNIT_NONE));
}

} // namespace RynEngine
