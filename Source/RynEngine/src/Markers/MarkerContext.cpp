// The formatting object whose context governs content that is laid out
// away from where it stands: marker content, folio prefixes and suffixes,
// and the separators, prefixes and suffixes of index page citations.
#include <RynEngine/FOTree/FOElement.h>

#include "FOTree/FONodeTests.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/Formatter/FContext.h>
#include "Markers/FOMarker.h"
#include <RynEngine/AreaTree/PageAreas.h>

namespace RynEngine {

namespace {

bool isInMarkerLikeContent(const FObject* fo)
{
    if (fo->isCSS())
        return false;
    for (const KwNode* n = fo; n && n->isFO(); n = n->getParentNode())
        if (static_cast<const FObject*>(n)->isMarkerLikeElement())
            return true;
    return false;
}

// The retrieve element of the class among the element's children (and in
// its table headers, footers and wrappers); a table caption ends the
// search.
const KwNode* findRetrieveMarkerChild(const KwNode* element, KwName className)
{
    for (const KwNode* c = element->getFirstChild(); c; c = c->getNextSibling()) {
        if (!c->isFO())
            continue;
        const auto* fo = static_cast<const FObject*>(c);
        if (isFONamed(c, KN_retrieve_marker) || isFONamed(c, KN_retrieve_table_marker)) {
            if (fo->getComputedProperty(FPName(KN_retrieve_class_name)).getNameValue() == className)
                return c;
            continue;
        }
        if (isFONamed(c, KN_table_caption))
            return nullptr;
        if (isFONamed(c, KN_table_header) || isFONamed(c, KN_table_footer)
            || isFONamed(c, KN_wrapper))
            if (const KwNode* found = findRetrieveMarkerChild(c, className))
                return found;
    }
    return nullptr;
}

// The object behind an area for inheritance: a region's reference area
// stands for the static content or flow laid out in it.
FObject* governingObject(const Area* area)
{
    if (kw_cast<RegionReferenceArea>(area))
        if (const Area* viewport = area->getParentArea())
            if (FObject* flow = viewport->getFOFlow())
                return flow;
    return area->getGeneratedBy();
}

// Whether the loop stands where marker content may be laid out now: in
// static content, or inside the marker's own parent.
bool loopInside(const FContext* context, const FOMarker* marker)
{
    for (const KwNode* n = context->getCurrentFONode(); n && n->isFO(); n = n->getParentNode())
        if (isFONamed(n, KN_static_content) || marker->isOwnedBy(n))
            return true;
    return false;
}

} // namespace

FObject* FOElement::findCurrentArea(const Area* area) const
{
    const auto* marker = kw_cast<FOMarker>(this);
    if (!area || !area->getParentArea()) {
        const FContext* context = getFContext();
        if (!context)
            return nullptr;
        area = context->getCurrentArea();
        if (marker && !loopInside(context, marker))
            return nullptr;
    }
    FObject* start = nullptr;
    for (const Area* a = area; a && !start; a = a->getParentArea()) {
        FObject* fo = governingObject(a);
        if (fo && !isInMarkerLikeContent(fo))
            start = fo;
    }
    if (!start || !marker)
        return start;
    if (const KwNode* retrieve = findRetrieveMarkerChild(start, marker->getMarkerClassName()))
        if (KwNode* parent = retrieve->getParentNode(); parent && parent->isFO())
            return static_cast<FObject*>(parent);
    return start;
}

} // namespace RynEngine
