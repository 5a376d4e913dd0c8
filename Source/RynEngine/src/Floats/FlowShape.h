#pragma once

// The free shape of a reference area: its flow rectangle with the floats
// placed in it cut out, and the questions pagination and the flow ask of
// it. With no float registered in the area every query answers at once
// without building a shape.

#include <RynEngine/Properties/RyCompoundRect.h>
#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwLength.h>

namespace RynEngine {

class Area;
class AbsoluteReferenceArea;

namespace Floats {

// States of the floats registered in a reference area (edge and note floats).
enum ReferenceFloatState : int32_t {
    kFloatOpen = 0,
    kFloatHeld = 1, // cuts the flow wherever its anchor lies
    kFloatPending = 2,
    kFloatClosed = 3, // moves on to a later column or page
    kFloatDeferred = 4, // its anchor was pushed on by a forced break
};

// Whether any float (before, after, or a note float with notes) is
// registered in the area.
RYNENGINE_API bool hasRegisteredFloats(const AbsoluteReferenceArea& ref);

// Cuts the area's floats out of a shape in the area's own coordinates. A
// flow request keeps each float's margins around it, a float request its
// float-to-float distances. With an area given, open floats anchored at or
// after it do not cut (they belong to later content).
RYNENGINE_API RyCompoundRect cutFloats(
    const AbsoluteReferenceArea& ref, RyCompoundRect shape, bool flowRequest, const Area* area);

// The shape floats are placed into: the area's shape cut to its flow
// rectangle, less the margin boxes of its note floats (float request).
RYNENGINE_API RyCompoundRect getFloatFreeShape(const AbsoluteReferenceArea& ref, bool flowRequest);
// The room the flow has for area (null: the whole flow), cut to the flow
// rectangle.
RYNENGINE_API RyCompoundRect getFlowIntrusionShape(const AbsoluteReferenceArea& ref, const Area* area);

// How far floats reach into the flow rectangle from its before (after) edge.
RYNENGINE_API KwLength getFloatDistanceBefore(const AbsoluteReferenceArea& ref, const Area* area);
RYNENGINE_API KwLength getFloatDistanceAfter(const AbsoluteReferenceArea& ref, const Area* area);

// Whether floats stand (or wait to stand) at the before edge; whether they
// take room at the after edge.
RYNENGINE_API bool hasRoomBefore(const AbsoluteReferenceArea& ref);
RYNENGINE_API bool hasRoomAfter(const AbsoluteReferenceArea& ref);
// Whether floats leave the flow anything but its whole rectangle.
RYNENGINE_API bool hasFlowIntrusion(const AbsoluteReferenceArea& ref, const Area* area);
// Whether the flow keeps its full inline extent beside the floats.
RYNENGINE_API bool isFlowFullWidth(const AbsoluteReferenceArea& ref);

} // namespace Floats

} // namespace RynEngine
