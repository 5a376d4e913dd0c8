#include <RynEngine/AreaTree/Area.h>

#include "AreaTraitNames.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/AreaTree/PageAreas.h>

#include <KwCommon/KwDocument.h>

namespace RynEngine {

namespace {

// The change bars open where layout stands: the formatting context's list,
// kept by the change-bar elements.
KwValue currentChangeBar(const Area* area)
{
    const FContext* ctx = area->getFContext();
    return ctx ? ctx->getOpenChangeBars() : KwValue();
}

// The overflow that a CSS page region takes over from the document: the
// root element's, or the body's when the root's is visible.
KwName propagatedOverflow(const Area* area, FObject* fo)
{
    KwName overflow = fo->getComputedProperty(FPName(KN_overflow), area).getNameValue();
    if (overflow != KN_visible && !overflow.isEmpty())
        return overflow;
    KwDocument* doc = fo->getOwnerDocument();
    if (!doc || doc->getDocumentElement() != fo)
        return overflow;
    for (KwNode* n = fo->getFirstChild(); n; n = n->getNextSibling()) {
        if (n->isElementNode() && n->getLocalName() == KN_body && n->isA(FObject::getStaticTypeID()))
            return static_cast<FObject*>(n)
                ->getComputedProperty(FPName(KN_overflow), area)
                .getNameValue();
    }
    return overflow;
}

// The flow reference area whose revision-bar mark an inline area sets: a
// column's flow, else the normal flow, else the region's flow.
Area* barFlow(const Area* area)
{
    for (Area* a = area->getParentArea(); a; a = a->getParentArea()) {
        if (a->getAreaLocalName() == KN_FlowReferenceArea && a->isColumnFlowReferenceArea())
            return kw_cast<FlowReferenceArea>(a);
    }
    for (Area* a = area->getParentArea(); a; a = a->getParentArea()) {
        if (kw_cast<NormalFlowReferenceArea>(a))
            return a;
    }
    for (Area* a = area->getParentArea(); a; a = a->getParentArea()) {
        if (kw_cast<RegionReferenceArea>(a))
            return a;
    }
    return nullptr;
}

} // namespace

void Area::begin()
{
    setFlag(AreaFlag::UNFINISHED, true);
    if (isInline()) {
        KwValue changeBar = currentChangeBar(this);
        if (!changeBar.isNull())
            setTrait(FPName(KN_change_bar), changeBar);
    }
    const bool page = kw_cast<PageViewportArea>(this) != nullptr;
    // A continuation keeps the set-up of the first area of its chain.
    if (getFlag(AreaFlag::CONTINUES) && !page)
        return;
    FObject* fo = getGeneratedBy();
    FObject* setup = getSetupBy();
    if (!fo || !setup)
        return;
    const bool css = fo->isCSS();
    // Writing mode (node bits 7 to 9).
    Area* parent = getParentArea();
    if ((!page && isViewportArea())
        || (!isViewportArea() && !css && setup->getFOName() == KN_page_sequence)) {
        if (parent)
            setWritingMode(parent->getWritingMode());
        if (css && kw_cast<PageRegionViewportArea>(this)) {
            KwName overflow = propagatedOverflow(this, fo);
            if (!overflow.isEmpty() && overflow != KN_visible)
                setTrait(FPName(KN_overflow), KwValue(overflow));
        }
    } else if (kw_cast<RegionReferenceArea>(this)) {
        // The page sequence's own writing mode, unless it defers to the
        // region (no page sequence defers yet).
        setWritingMode(fo->getFOName() == KN_page_sequence ? fo->getWritingMode()
                                                             : setup->getWritingMode());
    } else if (takesParentWritingMode()) {
        if (parent)
            setWritingMode(parent->getWritingMode());
    } else {
        setWritingMode(setup->getWritingMode());
    }
    // An inline split inside the element's own area needs no more set-up.
    if (css && isInline() && parent && parent->getGeneratedBy() == fo)
        return;

    // Border, padding and background.
    if (setup->getFlag(FOFlag::BORDER) && canHaveBorder() && !getFlag(AreaFlag::BORDER)) {
        setFlag(AreaFlag::BORDER, true);
        if (setup->getFlag(FOFlag::BORDER_EXTRA))
            setFlag(AreaFlag::BORDER_DECORATION, true);
    }
    if (setup->getFlag(FOFlag::PADDING) && canHavePadding() && !getFlag(AreaFlag::PADDING))
        setFlag(AreaFlag::PADDING, true);
    if (setup->getComputedProperty(FPName(KN_box_sizing), this).getNameValue() == KN_border_box)
        setFlag2(AreaFlag2::BORDER_BOX, true);
    FObject* background = getBackgroundSetupBy();
    if (background && background->getFlag(FOFlag::BACKGROUND) && canHaveBackground()
        && !getFlag(AreaFlag::BACKGROUND)) {
        setFlag(AreaFlag::BACKGROUND, true);
        if (setup->getFlag(FOFlag::BORDER_EXTRA))
            setFlag(AreaFlag::BORDER_DECORATION, true);
        initGraphicImage();
    }
    // The face graphics of a form button are loaded by the graphic sizing
    // of layout (not yet); the face traits keep their URIs meanwhile.

    // Bookmark and annotation belong to the first area of a chain.
    if (canHaveBackground() && !getFlag(AreaFlag::CONTINUES)) {
        // An outline item from CSS (bookmark-level) or from the
        // extension (kwr:outline-level), which its traits are read from.
        if (setup->hasExplicitProperty(FPName(KN_bookmark_level))
            || setup->hasExplicitProperty(FPName(KN_kwr_outline_level)))
            setFlag(AreaFlag::BOOKMARK, true);
        if (setup->hasExplicitProperty(FPName(KN_kwr_annotation_type)))
            setFlag(AreaFlag::ANNOTATION, true);
    }
    if (setup->getComputedProperty(FPName(KN_visibility), this).getNameValue() != KN_visible)
        setFlag(AreaFlag::HIDDEN, true);
}

void Area::finish()
{
    setFlag(AreaFlag::UNFINISHED, false);
    if (isInline()) {
        Area* flow = barFlow(this);
        if (flow && flow->isFlowReferenceArea() && !flow->getFlag(AreaFlag::HAS_BARS)) {
            const KwName style = traitOf(this, KwName(KN_kwr_revision_bar_style)).getNameValue();
            const KwLength width(traitOf(this, KwName(KN_kwr_revision_bar_width)));
            if (isRevisionBarAvailable(style, width) || !getTrait(FPName(KN_change_bar)).isNull())
                flow->setFlag(AreaFlag::HAS_BARS, true);
        }
    }
    // The markers of the generating object learn on which page its areas
    // begin and end.
    if (getFlag2(AreaFlag2::MARKERS_TO_REGISTER))
        registerMarkersOfArea();
    setFlag2(AreaFlag2::VISIBILITY_CACHED, false);
    getVisibility();
}

void Area::refinish()
{
    if (getFlag2(AreaFlag2::MARKERS_TO_REGISTER))
        registerMarkersOfArea();
    setFlag2(AreaFlag2::VISIBILITY_CACHED, false);
    getVisibility();
}

} // namespace RynEngine
