// Float placement answers from a float's property values. Sides given as
// physical or page-relative keywords are made relative to the writing mode
// of the reference area; a keyword that lands on the other axis belongs to
// that axis's question.
#include "Floats/FloatPlacement.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Properties/RySide.h>

#include "Floats/FloatReferenceAreas.h"

#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwParser.h>

#include <cmath>

namespace RynEngine::Floats {

namespace {

// Keywords without an entry of their own in the built-in names.
struct Words {
    KwName keep { "keep" };
    KwName next { "next" };
    KwName skip { "skip" };
    KwName autoNext { "auto-next" };
    KwName autoMove { "auto-move" };
    KwName sidenote { "sidenote" };
};

// Built on the first call, not at load time, and shared afterwards, so the names are made once.
// Callers hold a const reference and must not expect to change it.
const Words& words()
{
    static const Words w;
    return w;
}

// Anything that is not a name, null included, becomes the empty name. Callers therefore test
// isEmpty() to tell a missing keyword from a given one.
KwName nameOf(const KwValue& v)
{
    return v.isName() ? v.getNameValue() : KwName();
}

bool given(const KwValue& v)
{
    return !v.isNull() && !v.isEmpty();
}

bool isPhysical(KwName n)
{
    return n == KwName(KN_top) || n == KwName(KN_bottom) || n == KwName(KN_left)
        || n == KwName(KN_right);
}

bool isPageRelative(KwName n)
{
    return n == KwName(KN_inside) || n == KwName(KN_outside);
}

bool isInlineSide(KwName n)
{
    return n == KwName(KN_start) || n == KwName(KN_end);
}

bool isBlockSide(KwName n)
{
    return n == KwName(KN_before) || n == KwName(KN_after);
}

// One length of a value: an absolute length, or 0.
KwLength absoluteLength(const KwValue& v)
{
    return v.isAbsoluteLength() ? v.getLengthValue() : KwLength(0);
}

// The first (index 0) or second item of a value of one or two lengths; a
// single length serves both.
KwLength lengthItem(const KwValue& v, int index)
{
    // A plain absolute length ignores the index, which is how one margin applies to both sides.
    if (v.isAbsoluteLength())
        return v.getLengthValue();
    if (v.isNull())
        return KwLength(0);
    // Other values are read through their text, split at spaces, and just the wanted item is
    // parsed again. For the text "10pt 20pt" and index 1, the first pass skips characters 0 to 3
    // and raises item to 1; the second parses characters 5 to 8.
    const UnicodeString text = v.toString();
    int item = 0;
    int32_t i = 0;
    const int32_t n = text.length();
    while (i < n) {
        while (i < n && text[i] == u' ')
            ++i;
        int32_t e = i;
        while (e < n && text[e] != u' ')
            ++e;
        if (e > i) {
            // An item that is not an absolute length still takes up its position, but counts as 0.
            if (item == index)
                return absoluteLength(KwParser::parse(text.tempSubStringBetween(i, e)));
            ++item;
        }
        i = e;
    }
    // Reached when the text has fewer items than the index asks for, or none at all.
    return KwLength(0);
}

// An auto length carries no usable number and would spoil the sums and comparisons below, so it
// counts as 0 there.
float orZeroLength(KwLength l)
{
    return l.isAuto() ? 0 : l.getValue();
}

} // namespace

// A physical or page-relative keyword made relative: start/end on the inline
// axis, before/after on the block axis.
KwName FloatPlacement::relativeOnAxis(KwName k, bool inlineAxis) const
{
    // Physical keywords are converted without regard to inlineAxis, so the answer may lie on the
    // other axis. Callers must check it with isInlineSide or isBlockSide before using it.
    if (isPhysical(k))
        return RySide(k).toRelative(v_.mode).getName();
    // Relative keywords, center and the empty name pass through unchanged.
    if (!isPageRelative(k))
        return k;
    // Pages alternate along the inline axis of horizontal writing and the
    // block axis of vertical writing; on the other axis the keyword means
    // nothing.
    if (inlineAxis == v_.mode.isVerticalText())
        return KwName(KN_none);
    // An explicit page parity wins, then the page found through pageArea; with neither, the page
    // counts as odd.
    bool odd = true;
    if (v_.oddPage)
        odd = *v_.oddPage;
    else if (v_.pageArea)
        odd = v_.pageArea->getResolvedFloatPosition(KwName(KN_inside)) == KwName(KN_start);
    // True when the keyword names the leading edge. Inside on an odd page gives true == true,
    // hence start; outside on an odd page gives false == true, hence end; outside on an even page
    // gives false == false, hence start again.
    const bool leading = (k == KwName(KN_inside)) == odd;
    if (inlineAxis)
        return KwName(leading ? KN_start : KN_end);
    return KwName(leading ? KN_before : KN_after);
}

KwName FloatPlacement::getSide() const
{
    if (!v_.hasReferenceArea)
        return KwName(KN_none);
    const KwName inlineSide = nameOf(v_.inlineSide);
    // Once an inline keyword other than none is given, it decides the answer, and the float
    // property is not consulted.
    if (!inlineSide.isEmpty() && inlineSide != KwName(KN_none)) {
        KwName side = relativeOnAxis(inlineSide, true);
        // The inline keyword turned out to name a block side, so the block keyword may hold the
        // inline one. In left-to-right horizontal writing, top here with left as the block keyword
        // gives before first, then start.
        if (isBlockSide(side)) {
            side = relativeOnAxis(nameOf(v_.blockSide), true);
            return isInlineSide(side) ? side : KwName(KN_none);
        }
        if (isInlineSide(side) || side == KwName(KN_center))
            return side;
        return KwName(KN_none);
    }
    // The standard float property counts for formatting objects alone; a CSS element without an
    // inline keyword gets none.
    if (v_.formattingObject) {
        const KwName f = nameOf(v_.floatValue);
        // A before float has no inline side; getBlockSide answers for it.
        if (f.isEmpty() || f == KwName(KN_before) || f == KwName(KN_none))
            return KwName(KN_none);
        const KwName side = relativeOnAxis(f, true);
        return isInlineSide(side) ? side : KwName(KN_none);
    }
    return KwName(KN_none);
}

KwName FloatPlacement::getBlockSide() const
{
    if (!v_.hasReferenceArea)
        return KwName(KN_none);
    const KwName blockSide = nameOf(v_.blockSide);
    if (!blockSide.isEmpty() && blockSide != KwName(KN_none)) {
        const KwName side = relativeOnAxis(blockSide, false);
        if (isBlockSide(side) || side == KwName(KN_center))
            return side;
        return KwName(KN_none);
    }
    const KwName inlineSide = nameOf(v_.inlineSide);
    // Just physical keywords can cross over from the inline property, for instance top in
    // horizontal writing. Center or start there says nothing about the block axis.
    if (isPhysical(inlineSide)) {
        const KwName side = relativeOnAxis(inlineSide, false);
        if (isBlockSide(side))
            return side;
    }
    if (v_.formattingObject && nameOf(v_.floatValue) == KwName(KN_before))
        return KwName(KN_before);
    return KwName(KN_none);
}

KwName FloatPlacement::getOppositeSide() const
{
    const KwName side = getSide();
    if (side == KwName(KN_start))
        return KwName(KN_end);
    if (side == KwName(KN_end))
        return KwName(KN_start);
    return KwName(KN_none);
}

KwName FloatPlacement::getWrap() const
{
    const KwName wrap = nameOf(v_.wrap);
    // A given name is returned unchecked; toSideFloatPlacement treats every name but skip as
    // wrapping.
    if (!wrap.isEmpty() && wrap != KwName(KN_auto))
        return wrap;
    return getSide() != KwName(KN_none) ? KwName(KN_wrap) : words().skip;
}

KwName FloatPlacement::getReference() const
{
    // Auto, the initial value, counts as not given.
    const KwName r = nameOf(v_.reference);
    // Without a reference of its own, a before float goes against the page, while other floats
    // leave the choice at auto.
    if (r.isEmpty() || r == KwName(KN_auto) || !given(v_.reference)) {
        if (v_.formattingObject && nameOf(v_.floatValue) == KwName(KN_before))
            return KwName(KN_page);
        return KwName(KN_auto);
    }
    // For a formatting object normal means the same as auto; a CSS element keeps it as a distinct
    // answer.
    if (v_.formattingObject && r == KwName(KN_normal))
        return KwName(KN_auto);
    return r;
}

MoveKind FloatPlacement::getMoveKind() const
{
    const Words& w = words();
    KwName k = nameOf(v_.moveKind);
    // Formatting objects treat these two kinds as auto. For a CSS element they stay as they are,
    // match no case below and end in kNone.
    if (v_.formattingObject && (k == KwName(KN_footnote) || k == w.sidenote))
        k = KwName(KN_auto);
    // The automatic choice follows the block side: a float with one is deferred when it does not
    // fit, a float without one is kept.
    if (k.isEmpty() || k == KwName(KN_auto))
        return v_.hasReferenceArea && getBlockSide() != KwName(KN_none) ? MoveKind::kDefer
                                                                        : MoveKind::kKeep;
    if (k == w.next)
        return MoveKind::kNext;
    if (k == w.autoNext)
        return MoveKind::kDefer;
    if (k == w.autoMove)
        return MoveKind::kShift;
    if (k == w.keep || k == KwName(KN_kwr_keep_float))
        return MoveKind::kKeep;
    return MoveKind::kNone;
}

KwName FloatPlacement::getPlacementCondition() const
{
    const KwName c = nameOf(v_.condition);
    return c.isEmpty() ? KwName(KN_auto) : c;
}

// A length of the reference area: absolute as is, a percentage of the room
// the reference area leaves beside the float.
KwLength FloatPlacement::resolveAgainst(
    const KwValue& value, KwLength referenceDim, KwLength floatDim) const
{
    // The percentage applies to the free room, so 50% centers the float: with a reference of 400
    // and a float of 100, the offset is 300 * 50 / 100 = 150. A float larger than its reference
    // gives a negative room and offset.
    if (value.isPercentage()) {
        const float room = orZeroLength(referenceDim) - orZeroLength(floatDim);
        return KwLength(room * value.getRealValue(KW_UNIT_PERCENT) / 100.0f);
    }
    return absoluteLength(value);
}

KwLength FloatPlacement::getInlineOffset() const
{
    // Center is worked out as an offset of 50% and replaces any specified offset.
    if (getSide() == KwName(KN_center))
        return resolveAgainst(KwValue(50.0f, KW_UNIT_PERCENT), v_.referenceIPD, v_.floatIPD);
    return resolveAgainst(v_.inlineOffset, v_.referenceIPD, v_.floatIPD);
}

KwLength FloatPlacement::getBlockOffset() const
{
    if (getBlockSide() == KwName(KN_center))
        return resolveAgainst(KwValue(50.0f, KW_UNIT_PERCENT), v_.referenceBPD, v_.floatBPD);
    return resolveAgainst(v_.blockOffset, v_.referenceBPD, v_.floatBPD);
}

KwLength FloatPlacement::getInlineMargin(KwName side) const
{
    // Two-item margins are ordered start, end. Any name other than end reads the first item.
    return lengthItem(v_.inlineMargin, side == KwName(KN_end) ? 1 : 0);
}

KwLength FloatPlacement::getBlockMargin(KwName side) const
{
    return lengthItem(v_.blockMargin, side == KwName(KN_after) ? 1 : 0);
}

namespace {

// A float distance no larger than the margin of that side, else the margin.
KwLength cappedDistance(const KwValue& distance, int index, KwLength margin)
{
    // With no distance of their own, other floats keep as far away as the margin says. Otherwise
    // the smaller one wins: with a margin of 10, a distance of 6 stays 6 and one of 15 becomes 10.
    if (!given(distance) || nameOf(distance) == KwName(KN_auto))
        return margin;
    const KwLength d = lengthItem(distance, index);
    return d.getValue() <= margin.getValue() ? d : margin;
}

KwLength minWrap(const KwValue& v, KwLength clearance)
{
    if (v.isAbsoluteLength())
        return v.getLengthValue();
    // The keyword auto borrows the clearance as minimum. It must not be confused with the auto
    // length returned below, which means that there is no minimum.
    if (nameOf(v) == KwName(KN_auto))
        return clearance;
    return KwLength::getAuto();
}

} // namespace

KwLength FloatPlacement::getInlineFloatDistance(KwName side) const
{
    return cappedDistance(
        v_.inlineFloatDistance, side == KwName(KN_end) ? 1 : 0, getInlineMargin(side));
}

KwLength FloatPlacement::getBlockFloatDistance(KwName side) const
{
    return cappedDistance(
        v_.blockFloatDistance, side == KwName(KN_after) ? 1 : 0, getBlockMargin(side));
}

KwLength FloatPlacement::getInlineClearance() const
{
    return absoluteLength(v_.inlineClearance);
}

KwLength FloatPlacement::getBlockClearance() const
{
    return absoluteLength(v_.blockClearance);
}

KwLength FloatPlacement::getInlineMinWrap() const
{
    return minWrap(v_.inlineMinWrap, getInlineClearance());
}

KwLength FloatPlacement::getBlockMinWrap() const
{
    return minWrap(v_.blockMinWrap, getBlockClearance());
}

bool FloatPlacement::inlineMinWrapTest() const
{
    const KwName side = getSide();
    const KwLength wrap = getInlineMinWrap();
    // The test applies to a float that sits flush at its side and has a minimum. An offset splits
    // the free room, so a single difference would not describe it.
    if (!getInlineOffset().isAlmostZero(kEpsilon) || side == KwName(KN_none) || wrap.isAuto())
        return false;
    // The margin opposite the float is taken off the room. With a reference of 400, a float of 300
    // and an opposite margin of 20, the room is 80: too little for a minimum of 100, enough for
    // one of exactly 80.
    const KwLength away = getInlineMargin(KwName(side == KwName(KN_start) ? KN_end : KN_start));
    const float room = orZeroLength(v_.referenceIPD) - orZeroLength(v_.floatIPD) - away.getValue();
    return room < wrap.getValue();
}

bool FloatPlacement::blockMinWrapTest() const
{
    const KwName side = getBlockSide();
    const KwLength wrap = getBlockMinWrap();
    // Same conditions as in inlineMinWrapTest, on the block axis: a zero offset, a block side and
    // a minimum.
    if (!getBlockOffset().isAlmostZero(kEpsilon) || side == KwName(KN_none) || wrap.isAuto())
        return false;
    const KwLength away = getBlockMargin(KwName(side == KwName(KN_before) ? KN_after : KN_before));
    const float room = orZeroLength(v_.referenceBPD) - orZeroLength(v_.floatBPD) - away.getValue();
    return room < wrap.getValue();
}

bool FloatPlacement::sideFloatMinWrapTest() const
{
    const KwLength wrap = getInlineMinWrap();
    if (!v_.sideFloatArea || !getInlineOffset().isAlmostZero(kEpsilon) || wrap.isAuto())
        return false;
    // An intrusion adjustment on either side rules the test out, since the room is computed from
    // the unadjusted dimensions. An auto adjustment counts as 0.
    if (!KwLength(orZeroLength(v_.adjustStart)).isAlmostZero(kEpsilon)
        || !KwLength(orZeroLength(v_.adjustEnd)).isAlmostZero(kEpsilon))
        return false;
    const KwLength away
        = getInlineMargin(KwName(getSide() == KwName(KN_start) ? KN_end : KN_start));
    const float room = orZeroLength(v_.referenceIPD) - orZeroLength(v_.floatIPD) - away.getValue();
    return room < wrap.getValue();
}

SideFloatPlacement FloatPlacement::toSideFloatPlacement() const
{
    SideFloatPlacement p;
    p.side = getSide();
    p.wraps = getWrap() != words().skip;
    p.marginBefore = getBlockMargin(KwName(KN_before));
    p.marginAfter = getBlockMargin(KwName(KN_after));
    p.marginStart = getInlineMargin(KwName(KN_start));
    p.marginEnd = getInlineMargin(KwName(KN_end));
    p.offsetBefore = getBlockFloatDistance(KwName(KN_before));
    p.offsetAfter = getBlockFloatDistance(KwName(KN_after));
    p.offsetStart = getInlineFloatDistance(KwName(KN_start));
    p.offsetEnd = getInlineFloatDistance(KwName(KN_end));
    // The geometry gets a plain number to compare with, so a missing minimum becomes 0.
    p.minRoom = getInlineMinWrap().isAuto() ? KwLength(0) : getInlineMinWrap();
    // Both dimensions must be known before they are compared. The tolerance lets a float that
    // misses the full width by a rounding error still count as filling it; a centered float does
    // not qualify.
    p.fillsWidth = isInlineSide(p.side) && !v_.floatIPD.isAuto() && !v_.referenceIPD.isAuto()
        && v_.floatIPD.getValue() >= v_.referenceIPD.getValue() - kEpsilon;
    p.reference = getReference();
    p.moveKind = getMoveKind();
    return p;
}

FloatValues readFloatValues(const FObject& fo, const Area* referenceArea, const Area* floatArea)
{
    FloatValues v;
    const auto read
        = [&fo](KwNameEnum name) { return fo.getComputedProperty(FPName(KwName(name))); };
    v.formattingObject = !fo.isCSS();
    v.floatValue = read(KN_float);
    v.inlineSide = read(KN_kwr_float_x);
    v.blockSide = read(KN_kwr_float_y);
    v.wrap = read(KN_kwr_float_wrap);
    v.reference = read(KN_float_reference);
    v.moveKind = read(KN_kwr_float_move);
    v.condition = read(KN_kwr_float_condition);
    v.inlineOffset = read(KN_kwr_float_offset_x);
    v.blockOffset = read(KN_kwr_float_offset_y);
    v.inlineMargin = read(KN_kwr_float_margin_x);
    v.blockMargin = read(KN_kwr_float_margin_y);
    v.inlineFloatDistance = read(KN_kwr_float_distance_x);
    v.blockFloatDistance = read(KN_kwr_float_distance_y);
    v.inlineMinWrap = read(KN_kwr_float_min_wrap_x);
    v.blockMinWrap = read(KN_kwr_float_min_wrap_y);
    v.inlineClearance = read(KN_kwr_float_clearance_x);
    v.blockClearance = read(KN_kwr_float_clearance_y);
    // Without a reference area, getSide and getBlockSide both answer none, whatever the keywords
    // say.
    v.hasReferenceArea = referenceArea != nullptr;
    if (referenceArea) {
        v.mode = referenceArea->getWritingMode();
        v.referenceIPD = referenceArea->getIPDim();
        v.referenceBPD = referenceArea->getBPDim();
        // The pointer is borrowed, so the area must outlive the values and any placement built
        // from them. As oddPage stays unset here, inside and outside are resolved through this
        // area.
        v.pageArea = referenceArea;
    }
    if (floatArea) {
        v.floatIPD = floatArea->getIPDim();
        v.floatBPD = floatArea->getBPDim();
        // The cast serves purely as a type test; sideFloatMinWrapTest answers false for other
        // kinds of area.
        v.sideFloatArea = kw_cast<const RelativeFloatArea>(floatArea) != nullptr;
        v.adjustStart = floatArea->getIntrusionAdjustment(RySide(RY_SIDE_START));
        v.adjustEnd = floatArea->getIntrusionAdjustment(RySide(RY_SIDE_END));
    }
    return v;
}

} // namespace RynEngine::Floats
