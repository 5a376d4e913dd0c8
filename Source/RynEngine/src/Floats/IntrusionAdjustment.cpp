// How far side floats push a block, a line or a relative float in from its
// start and end edges, and how far it moves down to clear floats or to find
// room: the intrusion-displace and clear properties at work.
#include "SideFloatGeometry.h"

#include "LineLayout/LineArea.h"
#include <RynEngine/Settings/RySettings.h>
#include <RynEngine/Tables/TableAreas.h>

#include <KwCommon/KwNameEnum.h>

#include <algorithm>
#include "Floats/AnchorAreas.h"
#include "Floats/FloatReferenceAreas.h"
#include "Floats/FullFlowRect.h"
#include "Floats/HeldSideFloatsRise.h"
#include "Lists/ListAreas.h"

namespace RynEngine {

namespace {

using Floats::FlowGeometry;
using Floats::kEpsilon;
using Floats::kRoomTolerance;

// More steps than any flow has float edges: a guard against positions that
// never settle, not a limit layout reaches.
constexpr int kMaxSteps = 10000;

// The intrusion-displace keyword without an entry of its own in the built-in
// names.
KwName indentMode()
{
    static const KwName indent("indent");
    return indent;
}

KwName nameTrait(const Area& a, KwNameEnum name)
{
    const KwValue v = a.getTrait(FPName(KwName(name)));
    return v.isName() ? v.getNameValue() : KwName();
}

KwLength lengthTrait(const Area& a, KwNameEnum name)
{
    const KwValue v = a.getTrait(FPName(KwName(name)));
    return v.isNumeric() ? v.getLengthValue() : KwLength::getAuto();
}

struct Context {
    FlowReferenceArea* flow = nullptr;
    KwName mode; // the area's intrusion-displace, auto resolved
    bool newMode = false; // the formatter's newer intrusion-displace behaviour
    bool isFloat = false;
    bool listItem = false;
};

// Step 3: what intrusion-displace="auto" means for this area.
KwName displaceMode(const Area& a, bool isFloat, bool newMode)
{
    KwName m = nameTrait(a, KN_intrusion_displace);
    if (!m.isEmpty() && m != KwName(KN_auto))
        return m;
    if (!a.isCSS() || isFloat)
        return KwName(a.isReferenceArea() ? KN_block : KN_line);
    if (a.isFlowRootViewportArea() || a.isReplacedElement()
        || kw_cast<const TableAndCaptionArea>(&a))
        return KwName(KN_block);
    return newMode ? KwName(KN_line) : indentMode();
}

// Step 6: without side floats in the flow the pair comes from the parent.
void takeParentPair(Area& a, KwName mode)
{
    KwLength* pair = a.getIntrusionAdjustment();
    if (!pair)
        return;
    auto* parent = kw_cast<BlockArea>(a.getParentArea());
    if (!parent) {
        pair[0] = KwLength::getAuto();
        pair[1] = KwLength::getAuto();
    } else {
        const KwLength* from = parent->getIntrusionAdjustment();
        for (int i = 0; i < 2; ++i) {
            if (mode != KwName(KN_block) || pair[i].isAuto())
                pair[i] = from[i];
        }
    }
    const auto intrudes = [](KwLength l) { return !l.isAuto() && !l.isZero(); };
    a.setSideFloatIntrusionFlag(intrudes(pair[0]) || intrudes(pair[1]));
}

// Neither the area nor its parent block has an adjustment yet.
bool pairsAllAuto(Area& a)
{
    const KwLength* own = a.getIntrusionAdjustment();
    if (own && (!own[0].isAuto() || !own[1].isAuto()))
        return false;
    auto* parent = kw_cast<BlockArea>(a.getParentArea());
    const KwLength* from = parent ? parent->getIntrusionAdjustment() : nullptr;
    return !from || (from[0].isAuto() && from[1].isAuto());
}

bool anchorInside(const Area& relativeFloat, const Area& flow)
{
    const KwNode* anchor = Floats::getFloatRecord(&relativeFloat)
        ? Floats::getFloatRecord(&relativeFloat)->anchor.get()
        : nullptr;
    return anchor && anchor->isDescendantOf(&flow);
}

// Step 10: where the area's before border edge stands in its flow.
float startPosition(const Area& a, const Context& c)
{
    if (c.isFloat) {
        const Floats::RelativeFloatRecord* rec = Floats::getFloatRecord(&a);
        if (rec && rec->state == Floats::kAboveAnchor)
            return a.getPosition(RySide(RY_SIDE_BEFORE)).getValue();
        if (!anchorInside(a, *c.flow))
            return 0;
        float pos = c.flow->getStackingEnd().getLength().getValue();
        if (pos > kEpsilon && rec)
            pos += Floats::orZero(rec->placement.marginBefore);
        return pos;
    }
    const auto* normal = kw_cast<const NormalArea>(&a);
    float pos = normal ? normal->getStackPosition().getLength().getValue() : 0;
    pos -= Floats::orZero(a.getBorderPlusPadding(RySide(RY_SIDE_BEFORE)));
    if (a.isLineArea())
        pos -= Floats::orZero(a.getSpace(RySide(RY_SIDE_BEFORE)).getLength());
    return pos;
}

// The narrowest the area may become beside the floats.
float minimumWidth(const Area& a, const Context& c, bool blockLike)
{
    const float halfFont = Floats::orZero(a.getFontSize()) * 0.5f;
    if (c.isFloat) {
        const KwLength ipd = a.getIPDim();
        return ipd.isAuto() ? halfFont : ipd.getValue();
    }
    if (blockLike && !a.isLineArea()) {
        const KwLength own = a.getStoredIPDimRange().getLength();
        if (!own.isAuto())
            return own.getValue();
    }
    // A line already broken (restacked where it was carried) is not broken
    // again for the room it is given: narrowed below its words, they would
    // run past its edge. It goes down to where they fit instead.
    if (a.isLineArea() && a.isFinished())
        return std::max(halfFont, Floats::lineContentWidth(a));
    return halfFont;
}

// Whether the area opens its flow's content: the first normal area of the
// flow, or the first of one that does.
bool leadsFlow(const Area& a, const Area& flow)
{
    const Area* lead = flow.getFirstChildNormalArea();
    while (lead && lead != &a)
        lead = lead->getFirstChildNormalArea();
    return lead == &a;
}

// Moves the area down by delta: its position, its clearance and the flow's
// stacking end follow.
void moveDown(Area& a, const Context& c, float pos, float delta)
{
    if (c.isFloat) {
        a.setPosition(RySide(RY_SIDE_BEFORE), KwLength(pos));
        return;
    }
    auto* block = kw_cast<BlockArea>(&a);
    if (!block)
        return;
    // An area moved down once already (past a before float, say) keeps
    // that clearance: its stack position holds it, and a restack that
    // counted only the latest move would put it back under the float.
    const float earlier = block->hasSideFloatCleared() ? Floats::orZero(block->getClearance()) : 0.0f;
    block->setClearance(KwLength(earlier + delta));
    RyLengthRange position = block->getStackPosition();
    position += RyLengthRange(KwLength(delta));
    block->setStackPosition(position);
    RyLengthRange end = c.flow->getStackingEnd();
    end.toLargerEachValue(position);
    c.flow->setStackingEnd(end);
    a.setSideFloatClearedFlag(true);
    // The flow's leading content moved down below its before floats: the
    // side floats held above their lines move with it.
    if (leadsFlow(a, *c.flow) && c.flow->hasAbsoluteFloatArea(nullptr))
        Floats::HeldSideFloatsRise::lowerWithContent(*c.flow, pos - delta, pos);
}

bool insideListLabel(const Area& a)
{
    for (const Area* p = &a; p; p = p->getParentArea()) {
        if (kw_cast<const ListItemLabelArea>(p))
            return true;
        if (p->isReferenceArea())
            return false;
    }
    return false;
}

// Step 17: the shift less what the area's own indent already keeps clear.
float lessIndent(Area& a, const Context& c, float shift, RySide side, KwNameEnum indentName)
{
    if (shift == 0)
        return 0;
    KwLength ind = lengthTrait(a, indentName);
    if (!ind.isAuto() && a.isCSS())
        ind -= Floats::orZero(a.getBorderPlusPadding(side));
    if (c.newMode && c.mode == indentMode() && a.isLineArea()) {
        if (insideListLabel(a)) {
            if (auto* block = kw_cast<BlockArea>(&a))
                block->setEndIndent(block->getEndIndent() - KwLength(shift));
        }
        ind = KwLength(0);
    } else if (!c.newMode && c.mode == KwName(KN_line) && a.isLineArea()
        && side.getIndex() == RY_SIDE_START && LineArea::isFirstLineOfBlock(&a)) {
        const KwLength textIndent = lengthTrait(a, KN_text_indent);
        if (!textIndent.isAuto())
            ind = (ind.isAuto() ? KwLength(0) : ind) + textIndent;
    }
    if (!ind.isAuto() && !ind.isZero())
        shift = std::max(0.0f, shift - ind.getValue());
    return shift;
}

bool onlyAnchorsBefore(const Area& a)
{
    for (const Area* s = a.getPreviousSiblingArea(); s; s = s->getPreviousSiblingArea()) {
        if (!kw_cast<const BlockAnchorArea>(s))
            return false;
    }
    return true;
}

} // namespace

void Area::setIntrusionAdjustment(int32_t noClearFlag)
{
    const bool noClear = noClearFlag != 0;
    if (isInline() || kw_cast<const BlockAnchorArea>(this))
        return;
    Context c;
    c.flow = kw_cast<FlowReferenceArea>(getContainingReferenceArea());
    if (!c.flow)
        return;
    const bool noFloats
        = !Floats::holdsRelativeFloats(*c.flow) && !c.flow->hasAbsoluteFloatArea(nullptr);
    if (noFloats && pairsAllAuto(*this)) {
        // Nothing to take from the parent and nothing to push: the common
        // case of a flow without floats reads no trait.
        setSideFloatIntrusionFlag(false);
        return;
    }
    c.isFloat = kw_cast<const RelativeFloatArea>(this) != nullptr;
    const RySettings* settings = getSettings();
    c.newMode = settings && settings->isBugfixIntrusionDisplace();
    c.mode = displaceMode(*this, c.isFloat, c.newMode);
    c.listItem = kw_cast<const ListItemArea>(this) && !(c.newMode && c.mode == indentMode());

    // Absolutely placed floats count only where they leave less than the
    // whole flow rectangle.
    RyCompoundRect shape;
    bool absFloats = false;
    if (c.flow->hasAbsoluteFloatArea(nullptr)) {
        shape = c.flow->getFlowIntrusionRect(nullptr);
        absFloats = shape != RyCompoundRect(Floats::fullFlowRect(*c.flow));
        if (!absFloats)
            shape = RyCompoundRect();
    }
    if (!absFloats && !Floats::holdsRelativeFloats(*c.flow)) {
        takeParentPair(*this, c.mode);
        return;
    }

    // A line is measured against the floats where they stand now: one that
    // came into this part from an earlier one (its anchor there) may still
    // stand where it was placed before floats at the part's top moved on.
    if (isLineArea() && Floats::holdsRelativeFloats(*c.flow))
        Floats::computeSideFloatIntrusion(*c.flow, false);

    KwName clear { KN_none };
    if (!isLineArea() && !noClear && isFirst()) {
        const KwName specified = nameTrait(*this, KN_clear);
        if (!specified.isEmpty())
            clear = getResolvedFloatPosition(specified);
        if (clear.isEmpty())
            clear = KwName(KN_none);
    }

    const bool floatOutside = c.isFloat && !anchorInside(*this, *c.flow);
    const bool blockLike = c.mode == KwName(KN_block) || isLineArea()
        || kw_cast<const TableViewportArea>(this) || floatOutside;
    const bool apply = blockLike || c.listItem;
    if (!apply && clear == KwName(KN_none))
        return;

    bool clearedBoth = false;
    if (isLineArea() && clear == KwName(KN_none) && getFlag(AreaFlag::SIDE_FLOAT_CLEARED)) {
        clear = KwName(KN_both);
        clearedBoth = true;
    }

    float pos = startPosition(*this, c);
    if (c.isFloat)
        setPosition(RySide(RY_SIDE_BEFORE), KwLength(pos));

    KwLength startPos = KwLength::getAuto();
    KwLength endPos = KwLength::getAuto();
    float startShift = 0;
    float endShift = 0;

    if (absFloats) {
        if (shape.isEmpty())
            shape = RyCompoundRect(RyCompoundRect::Rect());
    }

    const float available = c.flow->getIPDim().getValue();
    KwName firstClear = clear;
    const KwName firstClearAsked = clear;
    for (int step = 0; step < kMaxSteps; ++step) {
        const bool ok = Floats::getSideFloatSpaceStartEndPos(
            *this, KwLength(pos), clear, startPos, endPos, shape);
        if (ok) {
            if (kw_cast<const BlockViewportArea>(this)) {
                const Area* prev = getPreviousContinued();
                if (prev && kw_cast<const BlockViewportArea>(prev)) {
                    const KwLength* earlier = const_cast<Area*>(prev)->getIntrusionAdjustment();
                    if (earlier) {
                        if (!earlier[0].isAuto() && (startPos.isAuto() || startPos < earlier[0]))
                            startPos = earlier[0];
                        if (!earlier[1].isAuto() && (endPos.isAuto() || endPos < earlier[1]))
                            endPos = earlier[1];
                    }
                }
            }
            const float minW = minimumWidth(*this, c, blockLike);
            startShift = Floats::orZero(startPos);
            endShift = Floats::orZero(endPos);
            const float avail = available - startShift - endShift + kRoomTolerance;
            if (minW <= avail || (startShift == 0 && endShift == 0))
                break;
        }
        if (clearedBoth && clear == KwName(KN_both))
            clear = KwName(KN_none);
        const float next
            = Floats::getNextSideFloatSpacePos(*this, KwLength(pos), firstClear, shape).getValue();
        firstClear = KwName(KN_none);
        if (pos < next) {
            const float delta = next - pos;
            pos += delta;
            moveDown(*this, c, pos, delta);
            continue;
        }
        // No position gives room: stay, keeping at least 0.001 mm of width.
        // Where only the clearing failed here (no float below to clear), the
        // area still stands beside the floats at its place, never under them.
        if (!ok && !c.isFloat && firstClearAsked != KwName(KN_none)) {
            KwLength s;
            KwLength e;
            if (Floats::getSideFloatSpaceStartEndPos(*this, KwLength(pos), KwName(KN_none), s, e, shape)) {
                startPos = s;
                endPos = e;
                startShift = Floats::orZero(s);
                endShift = Floats::orZero(e);
            }
        }
        if (c.isFloat) {
            startShift = 0;
            endShift = 0;
        } else if (available - startShift - endShift < kEpsilon) {
            endShift = available - kEpsilon - startShift;
            if (endShift < 0) {
                endShift = 0;
                startShift = available - kEpsilon;
            }
        }
        break;
    }

    if (!apply)
        return;
    bool intrudes = !startPos.isAuto() || !endPos.isAuto();
    float s = startShift;
    float e = endShift;
    if (!c.isFloat) {
        s = lessIndent(*this, c, s, RySide(RY_SIDE_START), KN_start_indent);
        e = lessIndent(*this, c, e, RySide(RY_SIDE_END), KN_end_indent);
        Area* parent = getParentArea();
        if (!clearedBoth && parent && parent->isBlock() && !parent->isReferenceArea()) {
            if (parent->isFirst() && onlyAnchorsBefore(*this))
                parent->setIntrusionAdjustment(1);
            s = std::max(s, parent->getIntrusionAdjustment(RySide(RY_SIDE_START)).getValue());
            e = std::max(e, parent->getIntrusionAdjustment(RySide(RY_SIDE_END)).getValue());
        }
        if (c.listItem && !blockLike) {
            s = 0;
            e = 0;
            intrudes = false;
        }
    }
    setSideFloatIntrusionFlag(intrudes);
    if (KwLength* pair = getIntrusionAdjustment()) {
        pair[0] = KwLength(s);
        pair[1] = KwLength(e);
    }
}

} // namespace RynEngine
