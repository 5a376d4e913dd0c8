#include "Markers/FOMarker.h"

#include "FOTree/FONodeTests.h"
#include "FOTree/FOText.h"
#include "MarkerRegistry.h"

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Formatter/FContext.h>
#include "FOTree/TableRecords.h"
#include "LineLayout/LineArea.h"
#include <RynEngine/Tables/TableAreas.h>

#include <algorithm>

namespace RynEngine {

namespace {

constexpr KwNameEnum kMarkerProps[] = { KN_marker_class_name };

bool isBlankText(const KwNode* n)
{
    return n->isText() && FOText::isWhiteSpaceOnly(n->getText());
}

bool isMarkerNode(const KwNode* n)
{
    return isFONamed(n, KN_marker);
}

// Whether the marker's own parent is marker-like content, or lies in it:
// a marker in retrieved content is laid out, never registered.
bool inMarkerLikeContent(const KwNode* n)
{
    for (; n && n->isFO(); n = n->getParentNode())
        if (static_cast<const FObject*>(n)->isMarkerLikeElement())
            return true;
    return false;
}

// The object whose children are the markers an area gives pages to: the
// area's generating object, or the flow of a page sequence.
FObject* registeringObject(const Area* area)
{
    FObject* fo = area->getGeneratedBy();
    if (fo && isFONamed(fo, KN_page_sequence)) {
        for (KwNode* c = fo->getFirstChild(); c; c = c->getNextSibling())
            if (isFONamed(c, KN_flow))
                return static_cast<FObject*>(c);
        return nullptr;
    }
    return fo;
}

// The first content of a wrapper from the given child on (markers and
// blank text passed over, nested wrappers entered); null when none.
const KwNode* firstContentFrom(const KwNode* child)
{
    for (const KwNode* c = child; c; c = c->getNextSibling()) {
        if (!c->isFO() || isMarkerNode(c) || isBlankText(c))
            continue;
        if (!isFONamed(c, KN_wrapper))
            return c;
        if (const KwNode* inner = firstContentFrom(c->getFirstChild()))
            return inner;
    }
    return nullptr;
}

// The last content of a wrapper, walking back from its last child; null
// when a marker comes first (the content before it is the markers').
const KwNode* lastContentOf(const KwNode* wrapper, bool* metMarker)
{
    for (const KwNode* c = wrapper->getLastChild(); c; c = c->getPreviousSibling()) {
        if (!c->isFO() || isBlankText(c))
            continue;
        if (isMarkerNode(c)) {
            *metMarker = true;
            return nullptr;
        }
        if (!isFONamed(c, KN_wrapper))
            return c;
        if (const KwNode* inner = lastContentOf(c, metMarker))
            return inner;
        if (*metMarker)
            return nullptr;
    }
    return nullptr;
}

bool liesInside(const KwNode* n, const KwNode* ancestor)
{
    for (; n && n->isFO(); n = n->getParentNode())
        if (n == ancestor)
            return true;
    return false;
}

// The area itself or its nearest ancestor that is a piece of a table
// whose header or footer retrieves table markers; pieces of other tables
// are passed over.
const TableArea* markerTableArea(const Area* area)
{
    for (const Area* a = area; a; a = a->getParentArea()) {
        const auto* piece = kw_cast<TableArea>(a);
        if (!piece)
            continue;
        const FObject* table = piece->getGeneratedBy();
        const TableImpl* impl = table ? table->getTableImpl() : nullptr;
        if (impl && impl->retrievesTableMarkers)
            return piece;
    }
    return nullptr;
}

// Whether the area lies in a header or footer row repeated on a later
// piece of its table: the page it stands on is not where its markers'
// parent begins.
bool inRepeatedHeaderOrFooter(const Area* area)
{
    for (const Area* a = area; a; a = a->getParentArea()) {
        const auto* row = kw_cast<TableRowArea>(a);
        if (!row)
            continue;
        if (!row->isHeaderRow() && !row->isFooterRow())
            return false;
        const Area* piece = row->getTableArea();
        return piece && piece->getFlag(AreaFlag::CONTINUES);
    }
    return false;
}

// Where a marker's parent begins and ends, from one area: pages and table
// pieces (0 leaves a number as it is).
struct Extent {
    int32_t firstPage = 0;
    int32_t lastPage = 0;
    int32_t firstFragment = 0;
    int32_t lastFragment = 0;
    int32_t fragment = 0; // the area's table piece
};

void notePages(FOMarker* marker, const Extent& e)
{
    if (e.firstPage > 0)
        marker->setFirstPage(e.firstPage);
    if (e.lastPage > 0)
        marker->setLastPage(e.lastPage);
    if (e.firstFragment > 0)
        marker->setFirstFragment(e.firstFragment);
    if (e.lastFragment > 0)
        marker->setLastFragment(e.lastFragment);
}

// The extent an area gives: its page (unknown for a table piece not yet
// placed on one) and its table piece, where the area is the first or the
// last finished one of its object.
Extent extentOf(const Area* area, int32_t page, bool first, bool last)
{
    Extent e;
    const TableArea* piece = markerTableArea(area);
    const int32_t fragment = piece ? piece->getPieceNumber() : 0;
    e.fragment = fragment;
    if (first) {
        if (!inRepeatedHeaderOrFooter(area))
            e.firstPage = page;
        e.firstFragment = fragment;
    }
    if (last) {
        e.lastPage = page;
        e.lastFragment = fragment;
    }
    return e;
}

// A marker inside a wrapper: its parent's extent is that of the wrapper's
// content, found among the area's children.
void registerWrapped(FOMarker* marker, const Area* area, int32_t page)
{
    const KwNode* wrapper = marker->getParentNode();
    const KwNode* first = firstContentFrom(marker->getNextSibling());
    bool metMarker = false;
    const KwNode* last = lastContentOf(wrapper, &metMarker);
    if (!first && !last) {
        notePages(marker, extentOf(area, page, area->isFirst(), area->isLast() && area->isFinished()));
        return;
    }
    Area* child = area->getFirstChildArea();
    if (child && kw_cast<LineArea>(child) && first && first->isInline())
        child = child->getFirstChildArea();
    for (; child; child = child->getNextSiblingArea()) {
        const FObject* fo = child->getGeneratedBy();
        if (!liesInside(fo, wrapper))
            continue;
        if (child->isFirst() && fo == first)
            notePages(marker, extentOf(child, page, true, false));
        Area* runEnd = child;
        for (Area* next = child->getNextSiblingArea();
             next && liesInside(next->getGeneratedBy(), wrapper); next = next->getNextSiblingArea())
            runEnd = next;
        if (runEnd->isLast() && runEnd->isFinished() && runEnd->getGeneratedBy() == last)
            notePages(marker, extentOf(runEnd, page, false, true));
        return;
    }
}

// Walks the markers of a wrapper (and of wrappers inside it).
void registerInWrapper(const KwNode* wrapper, const Area* area, int32_t page)
{
    for (KwNode* c = wrapper->getFirstChild(); c; c = c->getNextSibling()) {
        if (isMarkerNode(c))
            registerWrapped(static_cast<FOMarker*>(c), area, page);
        else if (isFONamed(c, KN_wrapper))
            registerInWrapper(c, area, page);
    }
}

// Gives the markers of the area's generating object the area's page (or
// the given one, for content about to move to that page).
void registerArea(Area* area, int32_t page)
{
    if (!area->getFlag2(AreaFlag2::MARKERS_TO_REGISTER))
        return;
    FObject* fo = registeringObject(area);
    if (!fo)
        return;
    if (page <= 0)
        page = area->getAbsPageNumber();
    // A table piece not yet placed on a page still tells its piece number.
    const bool tablePiece = markerTableArea(area) != nullptr;
    if (page <= 0 && !tablePiece)
        return;
    if (page < 0)
        page = 0;
    const Extent extent = extentOf(area, page, area->isFirst(), area->isLast() && area->isFinished());
    for (KwNode* c = fo->getFirstChild(); c; c = c->getNextSibling()) {
        if (isMarkerNode(c)) {
            auto* marker = static_cast<FOMarker*>(c);
            notePages(marker, extent);
            // An area finished before a break split it: its parent goes on
            // after this page (table piece) after all.
            if (!area->isLast() && page > 0 && marker->getLastPage() != 0 && marker->getLastPage() <= page)
                marker->setLastPage(0);
            if (!area->isLast() && extent.fragment > 0 && marker->getLastFragment() != 0
                && marker->getLastFragment() <= extent.fragment)
                marker->setLastFragment(0);
        } else if (isFONamed(c, KN_wrapper)) {
            registerInWrapper(c, area, page);
        }
    }
}

// Calls the function for the area and every area below it, in document
// order, leaving out the subtree of skip. Iterative: area trees of deeply
// nested blocks are thousands of levels deep.
template <class F> void forEachArea(Area* root, const Area* skip, F&& f)
{
    Area* a = root;
    while (a) {
        if (a != skip) {
            f(a);
            if (Area* child = a->getFirstChildArea()) {
                a = child;
                continue;
            }
        }
        while (a != root && !a->getNextSiblingArea())
            a = a->getParentArea();
        if (a == root)
            return;
        a = a->getNextSiblingArea();
    }
}

} // namespace

FOMarker::~FOMarker() = default;

KwNameList FOMarker::getSpecificProperties() const
{
    return KwNameList(kMarkerProps);
}

bool FOMarker::isValidChild(KwNode* child, KwNode* previous) const
{
    (void)child;
    (void)previous;
    return true;
}

KwNode* FOMarker::findInvalidParent(KwNode* parent) const
{
    for (KwNode* p = parent; p && p->isFO(); p = p->getParentNode())
        if (isFONamed(p, KN_float))
            return p;
    for (KwNode* p = parent; p && p->isFO(); p = p->getParentNode())
        if (isFONamed(p, KN_footnote))
            return p;
    return nullptr;
}

void FOMarker::readClassName()
{
    className_ = getComputedProperty(FPName(KN_marker_class_name)).getNameValue();
}

void FOMarker::format()
{
    FContext* context = getFContext();
    if (!context)
        return;
    readClassName();
    KwNode* parent = getParentNode();
    owner_ = parent;
    table_ = getAncestorFO(KwName(KN_table));
    if (!context->isTrialPass() && !inMarkerLikeContent(parent))
        registerInContext(context);
    // The content is laid out where the marker is retrieved, not here.
    context->previousNodeFrom(this, true);
}

void FOMarker::registerInContext(FContext* context)
{
    Area* area = context->getCurrentArea();
    if (area && kw_cast<LineArea>(area))
        area = area->getParentArea();
    if (!area)
        return;
    const int32_t page = std::max(area->getAbsPageNumber(), 0);
    const TableArea* piece = markerTableArea(area);
    if (page == 0 && !piece)
        return;
    area->setFlag2(AreaFlag2::MARKERS_TO_REGISTER, true);
    MarkerRegistry::add(
        context->getMarkers(), this, page, MarkerRegistry::sequenceFirstPage(*context));
    firstPage_ = page;
    lastPage_ = 0;
    firstFragment_ = piece ? piece->getPieceNumber() : 0;
    lastFragment_ = 0;
    // A parent that makes no area of its own (an element whose layout is not
    // built yet) never tells where it ends: the marker is taken to begin and
    // end here, rather than to carry over onto every later page.
    const FObject* registering = registeringObject(area);
    const KwNode* through = getParentNode();
    while (through && isFONamed(through, KN_wrapper) && through != registering)
        through = through->getParentNode();
    if (through != registering) {
        lastPage_ = page;
        lastFragment_ = firstFragment_;
    }
}

void FOMarker::registerMarkers(Area* area, bool recursive)
{
    if (!area)
        return;
    if (!recursive) {
        registerArea(area, 0);
        return;
    }
    forEachArea(area, nullptr, [](Area* a) { registerArea(a, 0); });
}

void FOMarker::registerClosingPage(Area* page, Area* moved, int32_t movedToPage)
{
    if (!page)
        return;
    FContext* context = page->getFContext();
    if (context && context->getMarkers().empty())
        return;
    forEachArea(page, moved, [](Area* a) { registerArea(a, 0); });
    if (moved)
        forEachArea(moved, nullptr, [movedToPage](Area* a) { registerArea(a, movedToPage); });
}

} // namespace RynEngine
