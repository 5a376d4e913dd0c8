#pragma once

// Side floats: what a relative float records of its placement in a flow,
// and the geometry every placement asks of a flow holding side floats
// (the room beside the floats at a block position, and the next position
// at which that room changes).

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwGeometry.h>
#include <KwCommon/KwLength.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwNode.h>
#include <KwCommon/KwObject.h>

#include <cstdint>

namespace RynEngine {

using namespace KwCommonNS;

class Area;
class RyCompoundRect;

namespace Floats {

// Points per millimetre, and the two tolerances of float geometry: lengths
// within a thousandth of a millimetre count as equal; a float must overlap
// a band by more than a hundredth of a millimetre to take room from it.
constexpr float kPointsPerMm = 2.8346457f;
constexpr float kEpsilon = 0.001f * kPointsPerMm;
constexpr float kRoomTolerance = 0.01f * kPointsPerMm;

// Placement states of a relative float in its flow.
enum FloatState : int32_t {
    kNotPlaced = 0,
    kAboveAnchor = 1, // placed above its anchor's natural position
    kCentredOnPage = 2,
    kMovesOn = 3, // this and every higher state: must move to the next part of the flow
};

// What a float does when it meets the end of the room of its flow: nothing
// special, go to the next part of the flow at once, stay with the content
// after its anchor, move up by a small overhang (else on), or move on.
enum class MoveKind : int32_t { kNone, kNext, kKeep, kShift, kDefer };

// What the placement of a relative float answers about its geometry, taken
// from its float properties when the float is placed: the side it floats
// to, the space it keeps from the text around it (margins) and from other
// floats (offsets), and the room it leaves.
struct SideFloatPlacement {
    KwName side { KN_none }; // start, end or none
    bool fillsWidth = false; // a start or end float as wide as its flow
    bool wraps = true; // false: text does not flow beside it (counts as side none)
    KwLength marginBefore, marginAfter, marginStart, marginEnd;
    KwLength offsetBefore, offsetAfter, offsetStart, offsetEnd;
    // Text below the float closer than this to the flow's end is pushed past it.
    KwLength separation;
    // The float claims the whole height of its flow.
    bool roomTest = false;
    // The narrowest line allowed beside the float.
    KwLength minRoom;
    KwName reference { KN_auto };
    MoveKind moveKind = MoveKind::kKeep;
    bool centredOnPage = false;
};

// The float state, anchor and placement of one relative float area. The
// area keeps it as a counted object; a copy of the area (a continuation)
// gets a record of its own the first time either is changed.
class RYNENGINE_API RelativeFloatRecord : public KwRCObject {
    KW_DECLARE_TYPE(RelativeFloatRecord, KwRCObject, 0x5F1D7A31u)
public:
    RelativeFloatRecord() = default;
    RelativeFloatRecord(const RelativeFloatRecord& o)
        : KwRCObject(o)
        , state(o.state)
        , anchor(o.anchor)
        , takenOver(o.takenOver)
        , placement(o.placement)
        , referenceArea(o.referenceArea)
        , referenceRect(o.referenceRect)
        , breaksWithFlow(o.breaksWithFlow)
        , anchorOffset(o.anchorOffset)
        , wentOn(o.wentOn)
        , movesAlone(o.movesAlone)
        , leftPageAboveCarriedNotes(o.leftPageAboveCarriedNotes)
        , gaveWayToSideFloat(o.gaveWayToSideFloat)
        , waitsClosedForAnchor(o.waitsClosedForAnchor)
        , levelWithOpeningLine(o.levelWithOpeningLine)
    {
    }

    int32_t state = kNotPlaced;
    // The area the float is anchored at (counted: a rollback may cut it
    // from the tree while the float lives on).
    KwPtr<KwNode> anchor;
    // Kept in its flow by a rollback that took its anchor out: it waits
    // for the replay to lay the anchor out again (and make the float anew).
    bool takenOver = false;
    SideFloatPlacement placement;
    // The reference area the float was placed against when its area was
    // made, and that area's content rectangle then.
    KwPtr<KwNode> referenceArea;
    KwRectT<KwLength> referenceRect;
    // Taller than its flow: cut where the flow breaks, its rest going on
    // into the next part (every part shares the mark).
    bool breaksWithFlow = false;
    // How far the anchor's line stood from the after edge of its flow when
    // the anchor was set: how far a float that may move up may overhang
    // its anchor.
    float anchorOffset = 0;
    // Moved on whole into a later part of its flow because it had to: a
    // float of move kind next has made its move and stays where it went;
    // one that moved on for want of room is placed where it went.
    bool wentOn = false;
    // Goes on without its anchor and the text after it, whatever its move
    // kind: below its anchor's line its box of fixed height fits no page.
    // Carried into a part where the before floats above it leave it less
    // room than an empty part has, it goes on again.
    bool movesAlone = false;
    // The page (absolute number, 0 for none) it was sent on from, at the
    // top of a column of a row above notes carried in from earlier, too
    // tall for the room they leave. It is sent on so from that page alone
    // (a replay of it may again): a later page that carried notes again
    // sent it on without end.
    int32_t leftPageAboveCarriedNotes = 0;
    // A before float closed to give its room to a side float anchored
    // ahead of it in the same part, which stood past that part's foot
    // below it: carried on together with its anchor into the next part,
    // it stays closed there too (reopened, it pushed that side float past
    // the foot again), and opens in the part after. (An after float so
    // closed opens beside its anchor in the part it is carried to.)
    bool gaveWayToSideFloat = false;
    // A before float closed to give its room to a side float carried into
    // its part while a restart had taken its anchor out of the tree: it
    // stays closed wherever it is carried until that anchor is made again
    // (reopened, it took the room of a part ahead of its anchor).
    bool waitsClosedForAnchor = false;
    // The words before it in its block's first line did not fit beside it,
    // and it stays level with that line (no part, or not this one, holds
    // it below), while its anchor goes on with those words into a later
    // line of the block.
    bool levelWithOpeningLine = false;
    // To be laid out again where it stands, for its anchor laid out before
    // a restart: the anchor, the place in the flow and the float's state
    // stay, its content is made anew (not copied with the area).
    bool remadeInPlace = false;
};

// The record of a float area (relative or at an edge of its reference
// area); null for other areas and for a float that has none yet.
RYNENGINE_API const RelativeFloatRecord* getFloatRecord(const Area* area);
// The record to change, made when the float has none; null for any area
// that is not a float area.
RYNENGINE_API RelativeFloatRecord* editFloatRecord(Area* area);

// Places a relative float area into a flow (before `before`, at the end when
// null) and marks the flow as one that holds side floats; flows never marked
// answer every side-float query at once.
RYNENGINE_API void addRelativeFloat(Area& flow, Area& relativeFloat, Area* before = nullptr);
RYNENGINE_API bool holdsRelativeFloats(const Area& flow);

// Gives each relative float of the flow its block position: at or below
// its anchor, below earlier side floats that leave it no room. With decide,
// also records which floats stay above their anchor, are centred on the
// page, or must move on to the next part of the flow (state kMovesOn).
// A flow restacking its content passes the area it has reached as
// `undecidedFrom`: its lines and those after it still stand where a split
// left them, and a float anchored there whose next line was narrowed beside
// it is placed but not sent on for room yet. Without judgeRoomHere (a share
// of a row being balanced, a trial) such a float is shifted up for the
// share's room but neither sent on nor recorded as held above its anchor.
RYNENGINE_API void computeSideFloatIntrusion(Area& flow, bool decide, const Area* undecidedFrom = nullptr,
                                             bool judgeRoomHere = true);

// At block position pos of its flow, how far side floats and the free shape
// intrude from the start and the end side into the area (auto where
// nothing intrudes); false when the area may not stand at pos at all.
RYNENGINE_API bool getSideFloatSpaceStartEndPos(const Area& area, KwLength pos, KwName clear,
    KwLength& start, KwLength& end, const RyCompoundRect& shape);

// The next block position below pos at which the side-float situation of
// the area changes (a float ends, the free shape begins), or 0 when none.
RYNENGINE_API KwLength getNextSideFloatSpacePos(
    const Area& area, KwLength pos, KwName clear, const RyCompoundRect& shape);

} // namespace Floats

} // namespace RynEngine
