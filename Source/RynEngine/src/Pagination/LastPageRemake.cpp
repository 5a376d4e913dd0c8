// Re-making the last page of a sequence with the master chosen for a last
// page.
#include "FOTree/FOPageSequence.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include "Columns/ColumnReferenceAreas.h"
#include "FOTree/FORegionElements.h"
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/AreaTree/PageAreas.h>

#include <cmath>

namespace RynEngine {

namespace {

// About 0.0028 points.
constexpr float kTolerance = 0.001f * 72.0f / 25.4f;

// Looks at direct children only. A null parent gives null, so lookups can be chained down the area
// tree and tested once at the end.
template <class T> T* childOf(const Area* parent)
{
    for (Area* a = parent ? parent->getFirstChildArea() : nullptr; a; a = a->getNextSiblingArea())
        if (auto* t = kw_cast<T>(a))
            return t;
    return nullptr;
}

float lengthOf(const FObject* fo, KwNameEnum property)
{
    return fo->getComputedProperty(FPName(property)).getLengthValue().getValue();
}

// The content size a region-body of the master gives: the page size less
// the master's and the body's left and right (top and bottom) margins.
void bodySize(const FObject* master, const FObject* body, float* width, float* height)
{
    *width = lengthOf(master, KN_page_width) - lengthOf(master, KN_margin_left)
        - lengthOf(master, KN_margin_right) - lengthOf(body, KN_margin_left)
        - lengthOf(body, KN_margin_right);
    *height = lengthOf(master, KN_page_height) - lengthOf(master, KN_margin_top)
        - lengthOf(master, KN_margin_bottom) - lengthOf(body, KN_margin_top)
        - lengthOf(body, KN_margin_bottom);
}

// A gap of 0.002 points counts as equal, one of 0.003 as different.
bool differs(float a, float b)
{
    return std::fabs(a - b) > kTolerance;
}

bool isBodyWithFlow(const RegionViewportArea* viewport)
{
    return viewport->getFORegion() && viewport->getFORegion()->getFOName() == KN_region_body
        && viewport->getFOFlow() && viewport->getFOFlow()->getFOName() == KN_flow;
}

// sizeDiffers asks for a new layout of the moved content; remakeable being false makes
// remakeLastPage() give up while the old page is still untouched.
struct BodyCheck {
    bool sizeDiffers = false;
    bool remakeable = true;
};

// Steps of the region-body comparison for one region viewport.
BodyCheck checkBody(RegionViewportArea* viewport, const FObject* newMaster)
{
    // The defaults mean no objection: they are returned as they are when the new master has no
    // region of that name or the old body holds no content.
    BodyCheck result;
    auto* region = kw_cast<RegionFO>(viewport->getFORegion());
    RegionFO* newBody = FOPageSequence::findRegionByName(newMaster, region->getRegionName().isEmpty()
            ? region->getComputedProperty(FPName(KN_region_name)).getNameValue()
            : region->getRegionName());
    if (!newBody)
        return result;
    auto* reference = childOf<RegionReferenceArea>(viewport);
    auto* main = childOf<MainReferenceArea>(reference);
    auto* column = childOf<ColumnReferenceArea>(main);
    auto* flowArea = childOf<FlowReferenceArea>(column);
    if (!flowArea || !flowArea->getFirstChildArea())
        return result;
    // From here on `reference` and `main` cannot be null, because flowArea was reached through
    // them.
    float width = 0, height = 0;
    bodySize(newMaster, newBody, &width, &height);
    result.sizeDiffers = differs(width, reference->getWidth().getValue())
        || differs(height, reference->getHeight().getValue());
    // Two columns on both sides pass while the size is unchanged. If the size differs too, the
    // same two columns are refused, and so is a single column whose flow continues an earlier one.
    const int32_t columns = newBody->getComputedProperty(FPName(KN_column_count)).getIntegerValue();
    // A changed size is laid out again in the new body, which only a single
    // column that does not continue an earlier one allows.
    if (main->getColumnCount() != columns
        || (result.sizeDiffers && (columns > 1 || !flowArea->isFirst())))
        result.remakeable = false;
    return result;
}

} // namespace

// True means the caller has nothing more to do: the page was made again, needed no change, or was
// put back. False asks the caller for a further page, and is returned only before the old page is
// taken out, so the area tree is then unchanged.
bool FOPageSequence::remakeLastPage()
{
    FContext* context = getFContext();
    if (!context)
        return true;
    FObject* oldMaster = context->getCurrentPageMaster();
    // If the last-page choice gives the master already in use, the page can stay.
    FObject* newMaster = selectPageMaster(false, true);
    // Without any master there is nothing to compare the last page with.
    if (!newMaster || newMaster == oldMaster)
        return true;
    Area* root = getAreaTree() ? getAreaTree()->getAreaRoot() : nullptr;
    PageViewportArea* oldPage = nullptr;
    // Searched from the end, since the root's last child need not be a page.
    for (Area* a = root ? root->getLastChildArea() : nullptr; a && !oldPage; a = a->getPreviousSiblingArea())
        oldPage = kw_cast<PageViewportArea>(a);
    auto* oldReference = childOf<PageReferenceArea>(oldPage);
    if (!oldReference)
        return true;
    const KwOrientation newOrientation(
        newMaster->getComputedProperty(FPName(KN_reference_orientation)).getIntegerValue());
    // Compared in normalised form, so two ways of writing the same turn do not count as a change.
    if (newOrientation.getNormalized() != oldReference->getReferenceOrientation().getNormalized())
        return false;

    // All bodies are checked before anything is moved, because one refusal must leave the whole
    // page as it was. The two lists run in parallel: resized[i] belongs to bodies[i].
    std::vector<RegionViewportArea*> bodies;
    std::vector<bool> resized;
    for (Area* a = oldReference->getFirstChildArea(); a; a = a->getNextSiblingArea()) {
        auto* viewport = kw_cast<RegionViewportArea>(a);
        if (!viewport || !isBodyWithFlow(viewport))
            continue;
        const BodyCheck check = checkBody(viewport, newMaster);
        if (!check.remakeable)
            return false;
        bodies.push_back(viewport);
        resized.push_back(check.sizeDiffers);
    }

    // Take the page back and make it again.
    KwPtr<Area> removed = removeCurrentPage();
    // `removed` holds the old page from here on; oldPage and the viewports in `bodies` point into
    // it and are still read below.
    context->setCurrentPageMaster(oldPage->getFOPageMaster());
    mainFlow_ = nullptr;
    PageViewportArea* page = makePage(nullptr, false, true);
    if (!page) {
        // No page could be made: the removed page stands again as it was.
        root->appendChild(removed.get());
        // Each of these four counters goes up by one to count the page that was just put back;
        // otherwise the pages after it would be numbered one too low.
        context->setSpecifierPageCount(context->getSpecifierPageCount() + 1);
        context->setSequencePageIndex(context->getSequencePageIndex() + 1);
        context->setDocumentPageCount(context->getDocumentPageCount() + 1);
        context->setCurrentPageNumber(context->getCurrentPageNumber() + 1);
        context->setCurrentPage(removed.get());
        context->setCurrentPageMaster(oldMaster);
        return true;
    }

    // Move the content of each region-body over.
    auto* newReference = childOf<PageReferenceArea>(page);
    // Old and new viewports are matched by the flow they show and not by position, so the regions
    // of the new master may stand in another order.
    for (size_t i = 0; i < bodies.size(); ++i) {
        RegionViewportArea* oldViewport = bodies[i];
        RegionViewportArea* target = nullptr;
        for (Area* a = newReference ? newReference->getFirstChildArea() : nullptr; a && !target;
             a = a->getNextSiblingArea()) {
            auto* v = kw_cast<RegionViewportArea>(a);
            if (v && v->getFOFlow() == oldViewport->getFOFlow())
                target = v;
        }
        auto* content = childOf<RegionReferenceArea>(oldViewport);
        if (!target || !content)
            continue;
        // The new page comes with a region reference of its own, which has to go so that the
        // viewport holds just the one moved in.
        if (auto* empty = childOf<RegionReferenceArea>(target))
            target->removeChild(empty);
        // Between removeChild() and appendChild() no parent holds the content, so this pointer
        // keeps it alive.
        KwPtr<Area> keep(content);
        oldViewport->removeChild(content);
        target->appendChild(content);
        // The sizes still come from the old body; auto drops them.
        content->setIPDim(KwLength::getAuto());
        content->setBPDim(KwLength::getAuto());
        // Content laid out for another body size is laid out again.
        auto* main = childOf<MainReferenceArea>(content);
        auto* column = childOf<ColumnReferenceArea>(main);
        auto* flowArea = childOf<FlowReferenceArea>(column);
        if (resized[i] && flowArea && flowArea->getFirstChildArea()) {
            // The three inner areas lose their old sizes before relayoutContent() runs, or the
            // content would be laid out to the old body's measure again. A non-null flowArea means
            // main and column exist as well.
            for (Area* a : { static_cast<Area*>(main), static_cast<Area*>(column), static_cast<Area*>(flowArea) }) {
                a->setIPDim(KwLength::getAuto());
                a->setBPDim(KwLength::getAuto());
            }
            flowArea->relayoutContent();
        }
    }
    return true;
}

} // namespace RynEngine
