#include "MarkerRegistry.h"

#include <RynEngine/Formatter/FContext.h>
#include "Markers/FOMarker.h"

#include <KwCommon/KwNameEnum.h>

#include <climits>

namespace RynEngine {

namespace MarkerRegistry {

namespace {

// A parent still being laid out ends after every page.
int32_t lastPageOf(const FOMarker* m)
{
    return m->getLastPage() == 0 ? INT32_MAX : m->getLastPage();
}

} // namespace

Position positionOf(KwName keyword)
{
    switch (static_cast<int32_t>(keyword.getID())) {
    case KN_first_including_carryover:
        return Position::FirstIncludingCarryover;
    case KN_last_starting_within_page:
        return Position::LastStarting;
    case KN_last_ending_within_page:
        return Position::LastEnding;
    default:
        return Position::FirstStarting;
    }
}

Boundary boundaryOf(KwName keyword)
{
    switch (static_cast<int32_t>(keyword.getID())) {
    case KN_page:
        return Boundary::Page;
    case KN_document:
        return Boundary::Document;
    default:
        return Boundary::PageSequence;
    }
}

int32_t sequenceFirstPage(const FContext& context)
{
    // The pages made so far, less those of the sequence before this page.
    const int32_t first = context.getDocumentPageCount() - context.getSequencePageIndex() + 1;
    return first > 0 ? first : 1;
}

void add(Entries& registry, FOMarker* marker, int32_t page, int32_t firstSequencePage)
{
    const KwName name = marker->getMarkerClassName();
    // From the newest entry back: once an entry of the class has ended
    // before this page (at D), older entries of the class that ended before
    // D can never be chosen again, on this page or a later one. Entries of
    // other classes that ended before the page sequence began end the walk:
    // what lies before them was pruned when they were added.
    int32_t threshold = 0;
    for (size_t i = registry.size(); i-- > 0;) {
        auto* m = static_cast<FOMarker*>(registry[i].get());
        const int32_t last = m->getLastPage();
        if (m == marker) {
            registry.erase(registry.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (last == 0)
            continue;
        if (m->getMarkerClassName() != name) {
            if (last < firstSequencePage)
                break;
            continue;
        }
        if (threshold == 0) {
            if (last < page)
                threshold = last;
        } else if (last < threshold) {
            registry.erase(registry.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    registry.emplace_back(static_cast<FObject*>(marker));
}

namespace {

bool qualifies(const FOMarker* m, const Query& q)
{
    if (m->getMarkerClassName() != q.className)
        return false;
    return q.boundary != Boundary::PageSequence || lastPageOf(m) >= q.sequenceFirstPage;
}

} // namespace

FOMarker* choose(const Entries& registry, const Query& q)
{
    const int32_t p = q.page;
    FOMarker* choice = nullptr;
    FOMarker* fallback = nullptr;
    for (const KwPtr<FObject>& entry : registry) {
        auto* m = static_cast<FOMarker*>(entry.get());
        if (!qualifies(m, q))
            continue;
        const int32_t first = m->getFirstPage();
        const int32_t last = lastPageOf(m);
        // The parent began on an earlier page and reaches this one; no
        // parent carries over onto a blank page inserted for parity.
        const bool carried = first < p && p <= last && !q.blankParityPage;
        switch (q.position) {
        case Position::FirstStarting:
            if (first == p)
                return m;
            if (carried && !fallback)
                fallback = m;
            break;
        case Position::FirstIncludingCarryover:
            if (first == p || carried)
                return m;
            break;
        case Position::LastStarting:
            if (first == p)
                choice = m;
            else if (carried)
                fallback = m;
            break;
        case Position::LastEnding:
            if (last == p)
                choice = m;
            else if (carried)
                fallback = m;
            break;
        }
    }
    if (choice)
        return choice;
    if (fallback)
        return fallback;
    if (q.boundary == Boundary::Page)
        return nullptr;
    // Nothing on this page: the newest marker of the class that began (for
    // last-ending: ended) before it, within the boundary.
    FOMarker* before = nullptr;
    for (const KwPtr<FObject>& entry : registry) {
        auto* m = static_cast<FOMarker*>(entry.get());
        if (!qualifies(m, q))
            continue;
        const int32_t key = q.position == Position::LastEnding ? lastPageOf(m) : m->getFirstPage();
        if (key > 0 && key < p)
            before = m;
    }
    return before;
}

} // namespace MarkerRegistry

} // namespace RynEngine
