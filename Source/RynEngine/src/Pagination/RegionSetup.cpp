// The areas of one region of a new page: its viewport and reference area,
// and for the region-body the main reference area with its first column and
// flow area.
#include "FOTree/FOPageSequence.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include "Columns/ColumnReferenceAreas.h"
#include "FOTree/FORegionElements.h"
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/AreaTree/PageAreas.h>

#include "Columns/PageAreaWalk.h"

#include <cmath>

namespace RynEngine {

namespace {

// A break area belongs to the flow when the flow made it or, for a column
// (which its region made), the flow area inside it.
bool belongsToFlow(const Area* breakArea, const FlowFO* flow)
{
    if (breakArea->getGeneratedBy() == flow)
        return true;
    for (Area* a = breakArea->getFirstChildArea(); a; a = a->getNextSiblingArea())
        if (a->isFlowReferenceArea())
            return a->getGeneratedBy() == flow;
    return false;
}

// The flow area of the flow in the last column (or span) of the page before
// the page, or null.
Area* lastColumnFlowOfPageBefore(const PageReferenceArea& page, const FlowFO* flow)
{
    const Area* pageViewport = page.getParentArea();
    Area* before = pageViewport ? pageViewport->getPreviousSiblingArea() : nullptr;
    if (!kw_cast<PageViewportArea>(before))
        return nullptr;
    // Page reference area, region viewports, their reference areas, the
    // main area, its columns: the text below is not walked.
    Area* found = nullptr;
    for (Area* reference = before->getFirstChildArea(); reference; reference = reference->getNextSiblingArea())
        for (Area* viewport = reference->getFirstChildArea(); viewport; viewport = viewport->getNextSiblingArea())
            for (Area* region = viewport->getFirstChildArea(); region; region = region->getNextSiblingArea())
                for (Area* main = region->getFirstChildArea(); main; main = main->getNextSiblingArea()) {
                    if (!kw_cast<MainReferenceArea>(main))
                        continue;
                    for (Area* column = main->getFirstChildArea(); column; column = column->getNextSiblingArea())
                        if (kw_cast<ColumnReferenceArea>(column))
                            if (Area* a = PageAreaWalk::firstChildAreaOf<NormalFlowReferenceArea>(column);
                                a && a->getGeneratedBy() == flow)
                                found = a;
                }
    return found;
}

float lengthOf(const FObject* fo, KwNameEnum property)
{
    const float v = fo->getComputedProperty(FPName(property)).getLengthValue().getValue();
    return std::isnan(v) ? 0.0f : v;
}

// A region's extent: a length, or a percentage of the page's dimension
// in the direction the extent runs (block-progression for the before and
// after regions, inline-progression for start and end).
float extentOf(const FObject* region, float pageDimension)
{
    const KwValue v = region->getComputedProperty(FPName(KN_extent));
    if (v.isPercentage()) {
        const float e = pageDimension * v.getRealValue() / 100.0f;
        return std::isfinite(e) ? e : 0.0f;
    }
    return lengthOf(region, KN_extent);
}

struct Insets {
    float before = 0, after = 0, start = 0, end = 0;
};

Insets insetsOf(const FObject* region)
{
    Insets i;
    i.before = lengthOf(region, KN_padding_before) + lengthOf(region, KN_border_before_width);
    i.after = lengthOf(region, KN_padding_after) + lengthOf(region, KN_border_after_width);
    i.start = lengthOf(region, KN_padding_start) + lengthOf(region, KN_border_start_width);
    i.end = lengthOf(region, KN_padding_end) + lengthOf(region, KN_border_end_width);
    return i;
}

template <class T> T* regionOf(const FObject* master)
{
    for (KwNode* n = master ? master->getFirstChild() : nullptr; n; n = n->getNextSibling())
        if (auto* r = kw_cast<T>(n))
            return r;
    return nullptr;
}

bool precedenceOf(const FObject* region)
{
    return region->getComputedProperty(FPName(KN_precedence)).getNameValue() == KN_true;
}

// Physical width and height applied through the area's writing mode.
void setPhysicalExtents(Area* area, float width, float height)
{
    if (area->getWritingMode().isVerticalText()) {
        area->setIPDim(KwLength::fromPoints(height));
        area->setBPDim(KwLength::fromPoints(width));
    } else {
        area->setIPDim(KwLength::fromPoints(width));
        area->setBPDim(KwLength::fromPoints(height));
    }
}

void setRelativePositions(Area* area, float before, float after, float start, float end)
{
    area->setPosition(RySide(KN_before), KwLength::fromPoints(before));
    area->setPosition(RySide(KN_after), KwLength::fromPoints(after));
    area->setPosition(RySide(KN_start), KwLength::fromPoints(start));
    area->setPosition(RySide(KN_end), KwLength::fromPoints(end));
}

// The viewport geometry of one region kind.
void placeViewport(Area* viewport, const RegionFO* region, const Area* page)
{
    const FObject* master = static_cast<const FObject*>(region->getParentFO());
    const bool vertical = master && master->getWritingMode().isVerticalText();
    const Insets in = insetsOf(region);
    const float pageIPD = page->getIPDim().getValue();
    const float pageBPD = page->getBPDim().getValue();
    const float unset = NAN;
    const KwNameEnum kind = static_cast<KwNameEnum>(region->getFOName());

    if (kind == KN_region_body) {
        float width = page->getWidth().getValue() - lengthOf(region, KN_margin_left)
            - lengthOf(region, KN_margin_right);
        float height = page->getHeight().getValue() - lengthOf(region, KN_margin_top)
            - lengthOf(region, KN_margin_bottom);
        width -= vertical ? in.before + in.after : in.start + in.end;
        height -= vertical ? in.start + in.end : in.before + in.after;
        setPhysicalExtents(viewport, width, height);
        viewport->setPosition(RySide(KN_top), KwLength::fromPoints(lengthOf(region, KN_margin_top)));
        viewport->setPosition(RySide(KN_bottom), KwLength::fromPoints(lengthOf(region, KN_margin_bottom)));
        viewport->setPosition(RySide(KN_left), KwLength::fromPoints(lengthOf(region, KN_margin_left)));
        viewport->setPosition(RySide(KN_right), KwLength::fromPoints(lengthOf(region, KN_margin_right)));
        const float grow[4] = { in.before, in.after, in.start, in.end };
        const KwNameEnum sides[4] = { KN_before, KN_after, KN_start, KN_end };
        for (int i = 0; i < 4; ++i) {
            const RySide side(sides[i]);
            viewport->setPosition(side, KwLength::fromPoints(viewport->getPosition(side).getValue() + grow[i]));
        }
        return;
    }

    float inl = 0, blk = 0;
    if (kind == KN_region_before || kind == KN_region_after) {
        float s = in.start, e = in.end;
        if (!precedenceOf(region)) {
            if (const auto* rs = regionOf<FORegionStart>(master))
                s += extentOf(rs, pageIPD);
            if (const auto* re = regionOf<FORegionEnd>(master))
                e += extentOf(re, pageIPD);
        }
        blk = extentOf(region, pageBPD) - in.before - in.after;
        inl = pageIPD - s - e;
        if (kind == KN_region_before)
            setRelativePositions(viewport, in.before, unset, s, e);
        else
            setRelativePositions(viewport, unset, in.after, s, e);
    } else {
        float b = in.before, a = in.after;
        const auto* rb = regionOf<FORegionBefore>(master);
        if (rb && precedenceOf(rb))
            b += extentOf(rb, pageBPD);
        const auto* ra = regionOf<FORegionAfter>(master);
        if (ra && precedenceOf(ra))
            a += extentOf(ra, pageBPD);
        inl = extentOf(region, pageIPD) - in.start - in.end;
        blk = pageBPD - b - a;
        if (kind == KN_region_start)
            setRelativePositions(viewport, b, a, in.start, unset);
        else
            setRelativePositions(viewport, b, a, unset, in.end);
    }
    // Extents in the master's inline and block terms become width and
    // height.
    setPhysicalExtents(viewport, vertical ? blk : inl, vertical ? inl : blk);
}

} // namespace

RegionViewportArea* FOPageSequence::setUpRegion(
    PageReferenceArea* page, RegionFO* region, FlowFO* flow, Area* breakArea)
{
    FContext* context = getFContext();
    if (!page || !region || !context)
        return nullptr;
    context->setCurrentFlowRegion(region);

    KwPtr<Area> viewportArea = region->createArea(KwName(KN_RegionViewportArea), page);
    auto* viewport = kw_cast<RegionViewportArea>(viewportArea.get());
    if (!viewport)
        return nullptr;
    viewport->setFORegion(region);
    viewport->setFOFlow(flow);
    context->pushArea(viewport);
    KwPtr<Area> referenceArea = region->createArea(KwName(KN_RegionReferenceArea), viewport);
    auto* reference = kw_cast<AbsoluteReferenceArea>(referenceArea.get());
    const FObject* orientationSource = regionReferenceOrientation_ ? static_cast<FObject*>(region) : this;
    const KwOrientation orientation(
        orientationSource->getComputedProperty(FPName(KN_reference_orientation)).getIntegerValue());
    if (reference)
        reference->setReferenceOrientation(orientation);
    context->pushArea(referenceArea.get());

    placeViewport(viewport, region, page);

    // The region reference area fills its viewport.
    for (KwNameEnum side : { KN_top, KN_bottom, KN_left, KN_right })
        referenceArea->setPosition(RySide(side), KwLength(0));
    // Turned a quarter, or written on the other axis than its viewport, the
    // reference area's inline progression runs along the viewport's block
    // progression.
    const bool perpendicular = orientation.isPerpendicular()
        != (referenceArea->getWritingMode().isVerticalText() != viewport->getWritingMode().isVerticalText());
    referenceArea->setIPDim(perpendicular ? viewport->getBPDim() : viewport->getIPDim());
    referenceArea->setBPDim(perpendicular ? viewport->getIPDim() : viewport->getBPDim());

    if (!kw_cast<FORegionBody>(region))
        return viewport;

    // The region-body's main reference area, first column and flow area.
    KwPtr<Area> main = region->createArea(KwName(KN_MainReferenceArea), referenceArea.get());
    context->pushArea(main.get());
    Area* column = nullptr;
    Area* flowArea = nullptr;
    KwLength movedWidth = KwLength::getAuto();
    bool movedIn = false;
    bool appended = false;
    auto appendFrom = [&](Area* first) {
        appended = true;
        movedWidth = first->getIPDim();
        for (Area* c = first; c;) {
            Area* next = c->getNextSiblingArea();
            KwPtr<Area> keep(c);
            if (Area* parent = c->getParentArea())
                parent->removeChild(c);
            main->appendChild(c);
            if (c->isFinished())
                c->refinish();
            c = next;
        }
        column = first;
        for (Area* a = first->getFirstChildArea(); a && !flowArea; a = a->getNextSiblingArea())
            if (a->isFlowReferenceArea())
                flowArea = a;
    };
    auto* fo = kw_cast<FOFlow>(flow);
    if (fo && fo != mainFlow_ && !fo->isFinished() && fo->getResumeArea()) {
        KwPtr<Area> kept(fo->getResumeArea());
        fo->setResumeArea(nullptr);
        appendFrom(kept.get());
    } else if (breakArea && flow && belongsToFlow(breakArea, flow)) {
        appendFrom(breakArea);
        movedIn = true;
    } else {
        KwPtr<Area> newColumn = region->createArea(KwName(KN_ColumnReferenceArea), main.get());
        context->pushArea(newColumn.get());
        FObject* flowOwner = flow ? static_cast<FObject*>(flow) : static_cast<FObject*>(region);
        KwPtr<Area> newFlow = flowOwner->createArea(KwName(KN_NormalFlowReferenceArea), newColumn.get());
        context->pushArea(newFlow.get());
        column = newColumn.get();
        flowArea = newFlow.get();
    }
    for (Area* a : { main.get(), column, flowArea }) {
        if (a)
            setRelativePositions(a, 0, 0, 0, 0);
    }

    // Notes carried from the previous column move into the new flow area.
    // A column moved whole to the new page has no earlier piece: the notes
    // waiting in the region of the page it left go on with it (left there,
    // they stood over that page's own notes), and so do the notes placed
    // there that it cites (left there, they stood a page before their
    // citations).
    if (flowArea && flow && flow == static_cast<FlowFO*>(mainFlow_)) {
        Area* previous = flowArea->getPreviousContinued();
        if (!previous)
            previous = lastColumnFlowOfPageBefore(*page, flow);
        if (previous && movedIn)
            moveFloatsAndFootnotes(previous, false, nullptr, true, false);
        if (previous && hasCarriedNotes(previous))
            moveNotesToNextColumn(previous, flowArea);
        placeNotesHeldForNextPage(column, flowArea);
    }
    // A column taken in from the page before (made at its break, or going
    // on whole) may hold notes carried into it: its flow gives up their
    // room again, its positions having been reset above.
    if (flowArea && appended)
        fitFootnoteAreas(flowArea);

    // Columns: side by side in the main area.
    auto* mainArea = column ? kw_cast<MainReferenceArea>(main.get()) : nullptr;
    if (mainArea)
        mainArea->positionColumns();
    // A moved column whose width the new page changes is noted for page
    // construction, which restarts its layout.
    if (column && !movedWidth.isAuto()
        && std::fabs(column->getIPDim().getValue() - movedWidth.getValue()) > PageAreaWalk::TOLERANCE)
        columnWidthChanged_ = true;
    return viewport;
}

} // namespace RynEngine
