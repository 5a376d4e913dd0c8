#pragma once

// What breaking a flow asks of float layout, footnotes, block-container
// breaking and page sequences. Float placement, side-float intrusion,
// footnote areas, the break inside block containers and the carry-over of
// out-of-line content are laid out elsewhere; until they are, these answer
// as for a document without floats and footnotes (BreakServices.cpp).

#include <RynEngine/AreaTree/AreaClasses.h>

#include <cstdint>

namespace RynEngine {

class FObject;

namespace BreakServices {

// Relative floats: placement state (0 not placed in this flow, 1 above its
// anchor, 2 centred on the page, 3 or more must move on), anchor node,
// placement kind and the marks that a restore leaves.
int32_t getFloatState(const Area* relativeFloat);
void setFloatState(Area* relativeFloat, int32_t state);
// The float moved on whole to a later part because its placement asked it
// to (not with its anchor): it does not move on again for that reason.
void noteFloatWentOn(Area* relativeFloat);
KwNode* getFloatAnchor(const Area* relativeFloat);
KwName getFloatPlacementKind(const Area* relativeFloat);
bool isFloatTakenOver(const Area* relativeFloat);
// Marks a float kept in a flow laid out again while its anchor is laid out
// anew (set by a rollback, read by the break search).
void setFloatTakenOver(Area* relativeFloat, bool takenOver);
bool isFloatHandled(const Area* relativeFloat);
void clearFloatNextPart(Area* relativeFloat);
// Places an existing float area again across its flow.
void placeFloatAgain(Area* relativeFloat);
// Whether a float is taller than its flow and so is cut where the flow
// breaks (else it stays whole and moves on whole).
bool floatBreaksWithFlow(const Area* relativeFloat);
// A float that may be cut and reaches past `room` (the amount limit of its
// flow) is given the height left to it there, so that its own break search
// cuts it at the flow's foot; false when it was left as it was.
bool fitFloatToRoom(Area* relativeFloat, KwLength room);
// Whether a float that may be cut reaches past `room`.
bool floatCrossesFoot(const Area* relativeFloat, KwLength room);
// The rest of a cut float takes the height of its content.
void fitFloatToContent(Area* relativeFloat);
// A cut float whose rest was joined back into it takes its whole content's
// height again, and so do the containers in it that the cut went through.
void fitJoinedFloatToContent(Area* relativeFloat);

// Float queries of a reference area.
bool hasClosedTrailingFloat(const Area* area);
bool floatsIntrudeAt(const Area* flow, const Area* at);
bool floatsIntrude(const Area* area);
bool floatsPendingOrCoverBefore(const Area* area);
bool floatsCoverAfter(const Area* area);
KwLength beforeEdgeFloatOffset(const Area* area);
KwLength floatReach(const Area* area);

// Footnotes: the keep mode of a footnote area ("auto" or "always") and
// whether it has a citation.
KwName getFootnoteKeepMode(const Area* footnoteArea);
// The last continuation part of a footnote area's citation, or null.
Area* getLastContinuation(const Area* footnoteArea);


// The break inside a block container in break-search mode: the
// continuation of the viewport, or null when it has no acceptable break
// (the container then moves whole).
KwPtr<Area> breakBlockViewport(BlockViewportArea* viewport, FObject* nextFO, bool checkAll,
                               bool withFloats, bool balancing, bool noEarlyExit,
                               int32_t keepLimit);

// Page sequences: moving footnotes and before-floats anchored up to the
// break (true when something was placed), the check of a normal flow, the
// refit of the columns after a flow, the room of a flow that went on into
// a column of its own, and the float check of a flow.
bool splitAndMove(FlowReferenceArea* normalFlow, Area* breakArea, bool balancing);
bool checkNormalFlow(FlowReferenceArea* normalFlow);
void fitColumns(FlowReferenceArea* normalFlow);
// Once a column's flow has gone on into the next column: the continuation
// keeps the room above its own column's notes (none yet: the whole
// column), not the room it was split with, which belonged to the notes of
// the column it came from; the notes whose citations went on with it (the
// break may come before the room ends, for a keep) follow them, and the
// notes sent on while the break was searched move into its column.
void settleContinuedFlow(FlowReferenceArea* normalFlow, FlowReferenceArea* continuation);
bool checkFlowFloats(FlowReferenceArea* normalFlow);
// The room that notes take on a page of one column not made yet, from the
// part of the page's flow searched for its break there: the notes whose
// citations went on into that part wait beside the notes of the page left
// behind until the page is made, and only then shorten its main area.
// Counted are, on the page after the one made last (`nextPage`), the notes
// waiting from earlier pages, and, in order, those cited in `part` whose
// citing lines end within `room` beside the notes before them, with the
// separator and box of the notes' area. Zero when no note waits for the
// page, when one from an earlier page does not fit `room` whole (it is cut
// to fill the page as its notes are settled), and for notes set in
// columns.
KwLength roomOfNotesWaitingFor(const FlowReferenceArea& part, bool nextPage, KwLength room);
// Content of a flow moved on after its break was settled (a later cell of
// a table row cut at the foot is cut as it ends): the notes and before
// floats whose citations and anchors went with it follow them.
void followMovedContent(FlowReferenceArea* normalFlow);

// Whether a container's column that holds no allowed break in its room may
// pass all its content on and stay empty: a column of a row that goes on
// over the columns of later pages, standing in less room than a page
// gives (below earlier rows, at the foot of the row's first page).
bool columnMayPassContentOn(const Area* column);

} // namespace BreakServices

} // namespace RynEngine
