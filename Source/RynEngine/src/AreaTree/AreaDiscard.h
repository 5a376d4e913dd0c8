#pragma once

#include <RynEngine/RynEngineExport.h>

namespace KwCommonNS {
class KwNode;
}

namespace RynEngine {

class Area;
class FContext;

// Taking areas out of the tree when layout goes back to an earlier point:
// each operation keeps the formatting context's registries (id maps, index
// keys) and the continuation links of the remaining areas consistent.
namespace AreaDiscard {

// Whether the page holding the area may still change: it has not been
// handed out yet (a renderer on another thread may read a page from then
// on, before and while it draws it). True for an area on no page.
RYNENGINE_API bool onPageNotHandedOut(const Area* area);

// Drops the area's registrations from the context and cuts the
// continuation links that point at it; the area stays in the tree.
RYNENGINE_API void unlinkDiscardedArea(Area* area, FContext* context);

// Unlinks every area of the subtree (descendants in document order, then
// the area) and removes the area from its parent.
RYNENGINE_API void discardArea(Area* area, FContext* context);

// From the area up to (not including) the stop area: at each level the
// float areas of the parent that follow its first normal child move in
// front of it, and the parent's children after the level's area are
// discarded from the last one back, stopping at a float area. A table cell
// spanning one row takes the later cells of its row instead.
RYNENGINE_API void discardAreasAfter(Area* area, Area* stop, FContext* context);

// The out-of-flow children of the container (side-note areas, rules,
// absolutely placed viewports; never floats) whose generating node is
// absent or does not precede the node are discarded.
RYNENGINE_API void discardLaterOutOfFlowAreas(KwCommonNS::KwNode* node, Area* container,
                                              FContext* context);

// In each footnote and before-float reference area below the container:
// notes of nodes that do not precede the node are discarded, a separator
// left alone with them goes too, and an emptied note area is removed.
RYNENGINE_API void discardLaterNoteAreas(KwCommonNS::KwNode* node, Area* container,
                                         FContext* context);

// The side notes of the page whose node does not precede the node go; an
// emptied side-note area is removed.
RYNENGINE_API void discardLaterSideNotes(KwCommonNS::KwNode* node, Area* page, FContext* context);

// For the table cell holding the area: when its row group continues from
// an earlier page and the row itself does not, the other continued cells
// of the row go back to the rows holding their earlier pieces, hidden.
RYNENGINE_API void returnContinuedRowCells(Area* area);

} // namespace AreaDiscard
} // namespace RynEngine
