#pragma once

// The marker registry of a formatting context: the markers formatted so far,
// oldest first, and the rules by which a retrieve element picks one.

#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>

#include <cstdint>
#include <vector>

namespace RynEngine {

using namespace KwCommonNS;

class FContext;
class FObject;
class FOMarker;

namespace MarkerRegistry {

// The registry as the formatting context keeps it; every entry is a
// FOMarker.
using Entries = std::vector<KwPtr<FObject>>;

// retrieve-position.
enum class Position : uint8_t {
    FirstStarting, // first-starting-within-page (initial)
    FirstIncludingCarryover,
    LastStarting, // last-starting-within-page
    LastEnding, // last-ending-within-page
};

// retrieve-boundary.
enum class Boundary : uint8_t {
    Page,
    PageSequence, // initial
    Document,
};

// The keyword's value; an unknown keyword gives the initial value.
Position positionOf(KwName keyword);
Boundary boundaryOf(KwName keyword);

// What a retrieve element asks for, on which page. Pages are absolute
// numbers.
struct Query {
    KwName className;
    Position position = Position::FirstStarting;
    Boundary boundary = Boundary::PageSequence;
    int32_t page = 0;
    // The page was inserted blank to give the next page a forced parity:
    // no marker carries over onto it.
    bool blankParityPage = false;
    // The first page of the page sequence being laid out.
    int32_t sequenceFirstPage = 0;
};

// The absolute number of the first page of the page sequence being laid
// out (at least 1).
int32_t sequenceFirstPage(const FContext& context);

// Appends the marker, whose parent's area lies on the given page. Entries
// of the same class that can no longer be chosen on this page or a later
// one are erased first, so that the registry stays small on long
// documents; a marker formatted again (layout run again from an earlier
// point) moves to the end.
void add(Entries& registry, FOMarker* marker, int32_t page, int32_t firstSequencePage);

// The marker the query picks, or null.
FOMarker* choose(const Entries& registry, const Query& query);

} // namespace MarkerRegistry

} // namespace RynEngine
