// Revision-bar areas: the walk that records which stretches of a flow each
// bar covers, the joining of those stretches and the bar areas made from
// them.
#include "RevisionBars/RevisionBars.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/AreaTree/PageAreas.h>

#include "Floats/FloatReferenceAreas.h"
#include "RevisionBars/RevisionBarArea.h"

#include <KwCommon/KwNameEnum.h>

#include <map>
#include <set>
#include <vector>

namespace RynEngine {

namespace RevisionBars {

namespace {

// Lines within a block's own bar whose end lies no further than this
// beyond it belong to that bar.
constexpr float kBarTolerance = 0.0028346f;

// One stretch a bar must cover, in the frame of the flow's parent.
struct BarSegment {
    int32_t ordinal; // 0: a block's own bar; else the visiting ordinal of the line
    KwLength start;
    KwLength end;
    bool collapsed() const { return start.getValue() == end.getValue(); }
    void collapse() { start = end; }
};

using BarSegments = std::map<Area::RevisionBarInfo, std::vector<BarSegment>>;

KwLength barPositionOf(const Area* area, RySide side)
{
    const KwLength p = area->getPosition(side);
    return p.isAuto() ? KwLength(0) : p;
}

// The side along the flow's block-progression direction, and the extent
// read, for an accumulated orientation.
struct BarFrame {
    RySide side;
    bool perpendicular;
};

BarFrame barFrameOf(KwOrientation o)
{
    switch (o.getNormalized()) {
    case 90:
        return { RySide(RY_SIDE_END), true };
    case 180:
        return { RySide(RY_SIDE_AFTER), false };
    case 270:
        return { RySide(RY_SIDE_START), true };
    default:
        return { RySide(RY_SIDE_BEFORE), false };
    }
}

KwLength barExtentOf(const Area* area, const BarFrame& frame)
{
    const KwLength e = frame.perpendicular ? area->getIPDimRange().getLength()
                                           : area->getBPDimRange().getLength();
    return e.isAuto() ? KwLength(0) : e;
}

bool hasOwnRevisionBar(const Area* area)
{
    // The record made from the area's traits says whether it asks for one.
    const Area::RevisionBarInfo own(*area);
    return Area::isRevisionBarAvailable(own.style, own.width);
}

void collectRevisionBars(const Area* area, BarSegments& bars, KwLength offset, int32_t& counter,
    KwOrientation orientation)
{
    if (kw_cast<ColumnReferenceArea>(area) || kw_cast<RelativeFloatArea>(area)
        || kw_cast<RevisionbarArea>(area) || area->getVisibility() != KN_visible)
        return;
    if (area->isReferenceArea() && area->isBpIpSwapped())
        orientation = KwOrientation(
            orientation.getDegrees() + area->getReferenceOrientation().getDegrees());
    const BarFrame frame = barFrameOf(orientation);
    const KwLength position = barPositionOf(area, frame.side);
    if (hasOwnRevisionBar(area)) {
        const KwLength start = offset + position;
        bars[Area::RevisionBarInfo(*area)].push_back(
            { 0, start, start + barExtentOf(area, frame) });
    }
    if (area->isReferenceArea())
        offset += position;
    for (const Area* c = area->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (c->isLineArea()) {
            std::set<Area::RevisionBarInfo> found;
            for (const Area* k = c->getFirstChildArea(); k; k = k->getNextSiblingArea())
                k->findRevisionBar(found);
            if (!found.empty()) {
                const KwLength start = offset + barPositionOf(c, frame.side);
                const KwLength end = start + barExtentOf(c, frame);
                for (const Area::RevisionBarInfo& bar : found)
                    bars[bar].push_back({ counter, start, end });
            }
        } else {
            collectRevisionBars(c, bars, offset, counter, orientation);
        }
        counter += 1;
    }
}

// A change bar runs from the first to the last marked line of the flow.
void joinChangeBar(std::vector<BarSegment>& segments)
{
    BarSegment& first = segments.front();
    for (size_t i = 1; i < segments.size(); ++i) {
        BarSegment& s = segments[i];
        if (s.start < first.start)
            first.start = s.start;
        if (first.end < s.end)
            first.end = s.end;
        s.collapse();
    }
}

// Revision bars join lines that follow each other in one block; a block's
// own bar takes in the lines within it and the block bars that overlap it.
void joinRevisionBar(std::vector<BarSegment>& segments)
{
    size_t open = 0;
    int32_t expected = segments[0].ordinal + 1;
    size_t pending = SIZE_MAX;
    std::vector<BarSegment> kept;
    kept.reserve(segments.size());
    size_t i = segments[0].ordinal != 0 ? 1 : 0;
    if (i == 1)
        kept.push_back(segments[0]);
    // Indexes below refer to kept.
    for (; i < segments.size(); ++i) {
        BarSegment s = segments[i];
        if (s.ordinal == 0) {
            if (pending == SIZE_MAX || kept[pending].end < s.start) {
                kept.push_back(s);
                pending = kept.size() - 1;
            } else if (kept[pending].end < s.end) {
                kept[pending].end = s.end;
            }
            expected = 0;
            continue;
        }
        if (pending != SIZE_MAX
            && !(kept[pending].end < s.end - KwLength::fromPoints(kBarTolerance))) {
            expected = 0;
            continue;
        }
        if (s.ordinal == expected && open < kept.size()) {
            kept[open].end = s.end;
            s.collapse();
            kept.push_back(s);
            expected += 1;
        } else {
            kept.push_back(s);
            open = kept.size() - 1;
            expected = s.ordinal + 1;
        }
    }
    segments.swap(kept);
}

struct BarPlace {
    FlowReferenceArea* flow;
    Area* receiver; // the flow, or the column area in columns
    int32_t page;
    int32_t column;
    int32_t columns;
    KwLength startGap;
    KwLength endGap;
};

bool isOddBarPage(int32_t page)
{
    return page % 2 != 0;
}

// Which borders a bar draws: bit 0 start, bit 1 end.
int32_t barSidesOf(const Area::RevisionBarInfo& bar, const BarPlace& at)
{
    constexpr int32_t start = 1, end = 2;
    switch (bar.placement.getID()) {
    case KN_end:
    case KN_right:
        return end;
    case KN_both:
        return start | end;
    case KN_inside:
        return isOddBarPage(at.page) ? start : end;
    case KN_outside:
        return isOddBarPage(at.page) ? end : start;
    case KN_alternate:
        if (bar.barClass.isEmpty() || at.columns == 2)
            return at.columns > 1 && at.column == at.columns ? end : start;
        return isOddBarPage(at.page) ? end : start;
    default:
        return start;
    }
}

void setBarBorder(Area* bar, const Area::RevisionBarInfo& info, bool endSide)
{
    bar->setTrait(
        FPName(endSide ? KN_border_end_style : KN_border_start_style), KwValue(info.style));
    bar->setTrait(
        FPName(endSide ? KN_border_end_width : KN_border_start_width), KwValue(info.width));
    bar->setTrait(
        FPName(endSide ? KN_border_end_color : KN_border_start_color), KwValue(info.color));
}

// The before position of a bar in the receiving area's frame.
KwLength barBeforeIn(const BarPlace& at, KwLength start)
{
    return at.receiver == at.flow ? start - barPositionOf(at.flow, RySide(RY_SIDE_BEFORE)) : start;
}

void makeRevisionBarArea(
    const BarPlace& at, const Area::RevisionBarInfo& info, const BarSegment& s, Area*& firstMade)
{
    AreaTree* tree = at.flow->getAreaTree();
    if (!tree)
        return;
    KwPtr<Area> bar = tree->createArea(KwName(KN_RevisionbarArea), at.flow->getGeneratedBy());
    if (!bar)
        return;
    // Bars stand in the order of their starts, a longer one first.
    const KwLength before = barBeforeIn(at, s.start);
    const KwLength end = before + (s.end - s.start);
    Area* next = nullptr;
    for (Area* b = firstMade; b; b = b->getNextSiblingArea()) {
        if (!kw_cast<RevisionbarArea>(b))
            continue;
        const KwLength bBefore = barPositionOf(b, RySide(RY_SIDE_BEFORE));
        if (before < bBefore
            || (before.getValue() == bBefore.getValue() && end < bBefore + b->getBPDim())) {
            next = b;
            break;
        }
    }
    at.receiver->insertBefore(bar.get(), next);
    if (!firstMade || next == firstMade)
        firstMade = bar.get();
    bar->setWritingMode(at.flow->getWritingMode());

    const int32_t sides = barSidesOf(info, at);
    if (sides & 2)
        setBarBorder(bar.get(), info, true);
    if (sides & 1)
        setBarBorder(bar.get(), info, false);

    KwLength k = info.offset;
    KwLength l = info.offset;
    if (at.column == 1)
        k += at.startGap;
    if (at.column == at.columns)
        l += at.endGap;
    bar->setPosition(RySide(RY_SIDE_BEFORE), before);
    if (at.receiver != at.flow) {
        const KwLength extent = at.receiver->getBPDimRange().getLength();
        bar->setPosition(RySide(RY_SIDE_AFTER), (extent.isAuto() ? KwLength(0) : extent) - s.end);
    }
    bar->setBPDim(s.end - s.start);
    bar->setPosition(RySide(RY_SIDE_START), -k);
    bar->setPosition(RySide(RY_SIDE_END), -l);
}

// The gaps between the region's border edge and its content on the start
// and end sides, by the flow's reference orientation.
void revisionBarRegionGaps(
    const FlowReferenceArea& flow, KwOrientation o, KwLength& startGap, KwLength& endGap)
{
    startGap = endGap = KwLength(0);
    const Area* region = nullptr;
    for (const Area* a = flow.getParentArea(); a && !region; a = a->getParentArea())
        if (kw_cast<RegionViewportArea>(a))
            region = a;
    if (!region)
        return;
    const KwRectT<KwLength> border = region->getBorderRect();
    const KwRectT<KwLength> content = region->getContentRect();
    switch (o.getNormalized()) {
    case 90:
        startGap = border.bottom - content.bottom;
        endGap = content.top - border.top;
        break;
    case 180:
        startGap = border.right - content.right;
        endGap = content.left - border.left;
        break;
    case 270:
        startGap = content.top - border.top;
        endGap = border.bottom - content.bottom;
        break;
    default:
        startGap = content.left - border.left;
        endGap = border.right - content.right;
        break;
    }
}

} // namespace

void makeRevisionBars(FlowReferenceArea& flow)
{
    if (!flow.getFlag(AreaFlag::HAS_BARS))
        return;
    const KwOrientation o = flow.getReferenceOrientation();
    const int32_t n0 = o.getNormalized();
    BarSegments bars;
    int32_t counter = 1;
    collectRevisionBars(
        &flow, bars, KwLength(0), counter, KwOrientation(n0 == 0 || n0 == 180 ? 0 : -n0));
    if (bars.empty()) {
        flow.setFlag(AreaFlag::HAS_BARS, false);
        return;
    }

    BarPlace at { &flow, &flow, flow.getPageNumber(), 1, 1, KwLength(0), KwLength(0) };
    revisionBarRegionGaps(flow, o, at.startGap, at.endGap);
    if (const int32_t count = flow.getColumnCount(); count != 0 && flow.getParentArea()) {
        at.columns = count;
        at.column = ((flow.getColumnNumber() - 1) % count + count) % count + 1;
        at.receiver = flow.getParentArea();
    }

    for (auto& [info, segments] : bars) {
        if (segments.size() > 1) {
            if (info.barClass.isEmpty())
                joinRevisionBar(segments);
            else
                joinChangeBar(segments);
        }
    }
    Area* firstMade = nullptr;
    for (const auto& [info, segments] : bars)
        for (const BarSegment& s : segments)
            if (!s.collapsed())
                makeRevisionBarArea(at, info, s, firstMade);
}

} // namespace RevisionBars

} // namespace RynEngine
