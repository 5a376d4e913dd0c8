// Vertical placement of inline areas: the baseline offset of one area from
// its alignment properties and baseline shift, and the line-box pass that
// gathers the extents above and below a line's baseline.
#include "LineLayout/BaselineAlignment.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>
#include "LineLayout/LineArea.h"

#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwScript.h>

#include <algorithm>

namespace RynEngine {

namespace {

// Any value that is not a name, a null trait included, gives the empty name, so callers can
// compare the result with keywords without testing the type first.
KwName nameOf(const KwValue& v)
{
    return v.isName() ? KwName(v.getNameValue()) : KwName();
}

// Only keywords that name a concrete baseline count. In getAlignmentOffset, a dominant baseline
// that fails this test and has no branch of its own sends the search on to the next ancestor.
bool isBaselineName(KwName n)
{
    switch (static_cast<int32_t>(n.getID())) {
    case KN_alphabetic:
    case KN_ideographic:
    case KN_hanging:
    case KN_mathematical:
    case KN_central:
    case KN_middle:
    case KN_text_before_edge:
    case KN_text_after_edge:
    case KN_before_edge:
    case KN_after_edge:
        return true;
    default:
        return false;
    }
}

bool hasHangingBaseline(KwScript script)
{
    switch (script.getCode()) {
    case USCRIPT_DEVANAGARI:
    case USCRIPT_BENGALI:
    case USCRIPT_GURMUKHI:
    case USCRIPT_TIBETAN:
        return true;
    default:
        return false;
    }
}

bool isAutoScript(KwScript script)
{
    return script.getCode() == KwScript::NONE || script.getCode() == KwScript::FROM_LANG
        || script.toString() == u"auto";
}

// Gives zero when the line height is null or its space is suppressed.
KwLength lineHeightOptimum(const Area* area)
{
    // A line keeps the value it read when it opened.
    KwValue v;
    const LineArea* line = kw_cast<LineArea>(const_cast<Area*>(area));
    if (!line || !line->openingLineHeight(v))
        v = area->getTrait(FPName(KN_line_height));
    if (v.isNull())
        return KwLength(0);
    const RySpace space(v, RySpace::SS_PROPERTY);
    return space.isSuppressed() ? KwLength(0) : space.getOptimum();
}

// Each extent is compared on its own, so the result may mix areas: 10 before and 3 after joined
// with 6 and 5 gives 10 and 5.
void keepLarger(BaselineAlignment::LineBoxExtents& to, const BaselineAlignment::LineBoxExtents& o)
{
    to.before = std::max(to.before, o.before);
    to.after = std::max(to.after, o.after);
    to.beforeWithLeading = std::max(to.beforeWithLeading, o.beforeWithLeading);
    to.afterWithLeading = std::max(to.afterWithLeading, o.afterWithLeading);
}

} // namespace

namespace BaselineAlignment {

// Positive values raise, negative ones lower. The keywords scale with the parent's font size: with
// a 12pt parent, sub gives -2.4pt and super 4pt. Other names and an auto length count as no shift.
KwLength getBaselineShift(const Area* area)
{
    const KwValue v = area->getTrait(FPName(KN_baseline_shift));
    if (v.isName()) {
        const Area* parent = area->getParentArea();
        const KwLength parentSize = parent ? parent->getFontSize() : area->getFontSize();
        if (v.getNameValue() == KN_sub)
            return -parentSize / 5;
        if (v.getNameValue() == KN_super)
            return parentSize / 3;
        return KwLength(0);
    }
    const KwLength l(v);
    return l.isAuto() ? KwLength(0) : l;
}

KwName getScriptDominantBaseline(const Area* area)
{
    const KwScript script = area->getScript();
    if (script.isCJK())
        return KwName(area->isVerticalText() ? KN_central : KN_ideographic);
    if (hasHangingBaseline(script))
        return KwName(KN_hanging);
    return KwName(KN_alphabetic);
}

// Sums the offsets from the area up to its outermost inline ancestor, stopping at the first area
// that is not inline. With freeze, each computed offset is also written back to its area.
KwLength totalBaselineOffset(const Area* area, bool freeze)
{
    KwLength total(0);
    for (const Area* a = area; a && a->isInline(); a = a->getParentArea()) {
        const KwLength offset = a->getBaselineOffset();
        if (freeze)
            const_cast<Area*>(a)->setBaselineOffset(offset);
        total += offset;
    }
    return total;
}

// Walks the same chain as totalBaselineOffset, so lineBoxPass can subtract the result from that
// total and leave only the alignment part.
KwLength totalBaselineShift(const Area* area)
{
    KwLength total(0);
    for (const Area* a = area; a && a->isInline(); a = a->getParentArea())
        total += getBaselineShift(a);
    return total;
}

// Works depth first: ext receives the extents of x and its content measured from the line's
// baseline, while inline containers and lines get their own size and baseline on the way back up.
// Marks collects which kinds of edge alignment occurred, including on deferred areas.
void lineBoxPass(Area* x, LineBoxExtents& ext, bool disregardShifts, bool deferBeforeEdge,
                 bool deferAfterEdge, LineBoxMarks& marks)
{
    const bool inlineLevel = x->isInline();
    bool deferred = false;
    if (inlineLevel) {
        const KwName ab = nameOf(x->getTrait(FPName(KN_alignment_baseline)));
        if (ab == KN_after_edge) {
            marks.sawAfterEdge = true;
            deferred = deferAfterEdge;
        } else if (ab == KN_before_edge) {
            marks.sawBeforeEdge = true;
            deferred = deferBeforeEdge;
        } else {
            marks.sawOther = true;
        }
    }
    KwLength h(0);
    if (!deferred && inlineLevel) {
        // Freezing matters here: getAlignmentOffset depends on the sizes and baselines of areas,
        // and this pass goes on to change those. A stored offset stays the same afterwards.
        h = totalBaselineOffset(x, true);
        if (disregardShifts)
            h -= totalBaselineShift(x);
    }
    // Half the leading goes on each side: a 16pt line height with a 12pt font gives 2pt above and
    // 2pt below. It is negative when the line height is smaller than the font.
    const KwLength w = (lineHeightOptimum(x) - x->getFontSize()) / 2;

    if (!inlineLevel && !x->isLineArea()) {
        ext = {};
        return;
    }
    if (x->isText()) {
        ext.before = x->getBaselineBefore() + h;
        ext.after = x->getBaselineAfter() - h;
        ext.beforeWithLeading = ext.before + w;
        ext.afterWithLeading = ext.after + w;
        return;
    }
    const bool container = x->isLineArea() || x->isInlineOrBdoArea()
        || (x->isLeader() && nameOf(x->getTrait(FPName(KN_leader_pattern))) == KN_use_content);
    // An empty container is measured like an atomic area, from its own baseline extents.
    if (!container || !x->getFirstChildArea()) {
        if (!deferred) {
            ext.before = x->getBaselineBefore() + h;
            ext.after = x->getBaselineAfter() - h;
        } else if (deferAfterEdge && !deferBeforeEdge) {
            // The area claims nothing above the baseline; what the line's before extent does not
            // cover goes below. A 30pt area in a line with 10pt before needs 20pt after.
            ext.before = KwLength(0);
            const Area* line = x->getContainingLineArea();
            ext.after = x->getAllocBPDim() - (line ? line->getBaselineBefore() : KwLength(0));
        } else {
            ext.before = KwLength(0);
            ext.after = KwLength(0);
        }
        ext.beforeWithLeading = ext.before + w;
        ext.afterWithLeading = ext.after + w;
        return;
    }

    bool first = true;
    for (Area* c = x->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        // The first child writes straight into ext instead of being compared with its starting
        // values, so a negative extent, such as the after side of a strongly raised child, is
        // kept.
        if (first) {
            lineBoxPass(c, ext, disregardShifts, deferBeforeEdge, deferAfterEdge, marks);
            first = false;
            continue;
        }
        LineBoxExtents fresh;
        lineBoxPass(c, fresh, disregardShifts, deferBeforeEdge, deferAfterEdge, marks);
        keepLarger(ext, fresh);
    }
    // The area's own strut, unless its content is as tall as its font.
    if (!(ext.before + ext.after - x->getFontSize()).isAlmostZero(RyLengthRange::ALMOST_ZERO)) {
        LineBoxExtents strut;
        strut.before = x->getTextAltitude() + h;
        strut.after = x->getTextDepth() - h;
        strut.beforeWithLeading = strut.before + w;
        strut.afterWithLeading = strut.after + w;
        keepLarger(ext, strut);
    }
    // Taking h out again turns the extents from the line's baseline back to the area's own: with h
    // = 4, extents of 14 and 0 become 10 and 4.
    const KwLength b0 = ext.before - h;
    KwLength a0 = ext.after + h;

    if (inlineLevel) {
        const KwLength fixed = x->getBPDim();
        // With a fixed extent of 20 and content of 14, e is 3 on each side. Content taller than
        // the extent makes e negative and shrinks the extents the line sees.
        if (x->getFlag(AreaFlag::BPDIM_SPECIFIED) && !fixed.isAuto()) {
            // The content is centred in the fixed extent.
            const KwLength e = (fixed - (b0 + a0)) / 2;
            a0 += e;
            x->setBaselineAfter(a0);
            ext.before += e;
            ext.after += e;
            ext.beforeWithLeading += e;
            ext.afterWithLeading += e;
        } else {
            x->setBPDim(b0 + a0);
            x->setBaselineAfter(a0);
        }
        return;
    }
    // Any other strategy leaves the line's size and baseline as they were.
    const KwName strategy = nameOf(x->getTrait(FPName(KN_line_stacking_strategy)));
    if (strategy == KN_line_height || strategy == KN_grid_height) {
        x->setBPDim(ext.beforeWithLeading + ext.afterWithLeading);
        x->setBaselineAfter(ext.afterWithLeading);
    } else if (strategy == KN_max_height) {
        x->setBPDim(ext.before + ext.after);
        x->setBaselineAfter(ext.after);
    }
}

} // namespace BaselineAlignment

// --- Baseline offset of an inline area ----------------------------------------------

KwLength InlineArea::getAlignmentOffset() const
{
    // Here b is the baseline to meet on the reference area, p the point of this area placed on it,
    // and d an extra distance from alignment-adjust, positive upwards.
    const KwName specified = nameOf(getTrait(FPName(KN_alignment_baseline)));
    KwName b = specified;
    if (b.isEmpty() || b == KN_auto)
        b = isText() ? BaselineAlignment::getScriptDominantBaseline(this) : KwName(KN_baseline);

    KwName p = b;
    KwLength d(0);
    const KwValue adjust = getTrait(FPName(KN_alignment_adjust));
    // A percentage only sets d and leaves p alone: 50% on text with a 12pt font raises it by 6pt.
    if (adjust.isPercentage()) {
        KwLength reference;
        if (isViewportArea() && getAreaLocalName() != KN_InlineViewportArea)
            reference = getBPDim();
        else if (isText())
            reference = getFontSize();
        else
            reference = lineHeightOptimum(this);
        d = reference * (adjust.getRealValue(KW_UNIT_PERCENT) / 100.0f);
    } else if (adjust.isName()) {
        const KwName a = adjust.getNameValue();
        // Areas that are neither text nor viewports keep p equal to b.
        if (a == KN_auto) {
            if (isText())
                p = BaselineAlignment::getScriptDominantBaseline(this);
            else if (isViewportArea())
                p = KwName(KN_auto);
        } else {
            p = a;
        }
    } else if (!adjust.isNull()) {
        const KwLength l(adjust);
        if (!l.isAuto())
            d = l;
    }

    // The reference area and the parent's dominant baseline.
    const Area* r = nullptr;
    KwName n;
    KwLength skipped(0);
    // The walk ends once a baseline name is found, but r is fixed at the first ancestor that
    // qualifies, which may be nearer. An ancestor with reset-size, for example, becomes r while
    // the name still comes from further up.
    for (const Area* q = getParentArea(); q && n.isEmpty(); q = q->getParentArea()) {
        const KwName dominant = nameOf(q->getTrait(FPName(KN_dominant_baseline)));
        if (dominant.isEmpty() || dominant == KN_auto) {
            if (!q->isInline()) {
                const KwScript script = q->getScript();
                if (isAutoScript(script))
                    n = KwName(q->isVerticalText() ? KN_central : KN_alphabetic);
                else
                    n = BaselineAlignment::getScriptDominantBaseline(q);
                if (!r)
                    r = q;
            } else if (!BaselineAlignment::getBaselineShift(q).isZero()) {
                if (!r)
                    r = q;
            } else if (!r && nameOf(q->getTrait(FPName(KN_alignment_adjust))) != KN_auto) {
                r = q;
            }
        } else if (dominant == KN_use_script) {
            n = BaselineAlignment::getScriptDominantBaseline(q);
            if (!r)
                r = q;
        } else if (dominant == KN_no_change) {
        } else if (dominant == KN_reset_size) {
            if (!r)
                r = q;
        } else if (isBaselineName(dominant)) {
            n = dominant;
            if (!r)
                r = q;
        }
        // Offsets of ancestors below r are collected because totalBaselineOffset adds them again;
        // subtracting them at the end makes the sum come out relative to r.
        if (!r)
            skipped += q->getBaselineOffset();
    }
    if (!r)
        r = getParentArea();

    if (!n.isEmpty()) {
        if (b == KN_baseline)
            b = n;
        if (p == KN_baseline && !isViewportArea())
            p = n;
    }
    if (p == KN_auto)
        p = ((specified.isEmpty() || specified == KN_auto || specified == KN_baseline)
                && b != KN_central)
            ? KwName(KN_baseline)
            : b;

    KwLength t(0);
    // Distance from r's own baseline to the wanted one, positive downwards: height 14 and
    // baselineAfter 4 put the baseline at 10, so an identifier offset of 7 gives t = -3.
    if (b != KN_baseline && r)
        t = r->getBaselineIdentifierOffset(b) - (r->getAllocBPDim() - r->getBaselineAfter());
    KwLength m(0);
    if (p != KN_baseline || getAreaLocalName() == KN_InlineViewportArea)
        m = getBaselineIdentifierOffset(p) - (getAllocBPDim() - getBaselineAfter());
    // With m = 1 (the point lies 1 below this area's baseline) and t = -3, the area rises by 4.
    return m - t + d - skipped;
}

KwLength InlineArea::getBaselineOffset() const
{
    // A stored offset, such as one frozen by lineBoxPass, wins over recomputation.
    if (!baselineOffset_.isAuto())
        return baselineOffset_;
    if (isLoaded() || !getGeneratedBy())
        return KwLength(0);
    return getAlignmentOffset() + BaselineAlignment::getBaselineShift(this);
}

KwLength InlineArea::getBaselineOffsetTotal() const
{
    return BaselineAlignment::totalBaselineOffset(this, false);
}

} // namespace RynEngine
