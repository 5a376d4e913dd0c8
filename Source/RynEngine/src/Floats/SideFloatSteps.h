#pragma once

// Side floats of documents: a float whose inline side is start, end or
// centre and whose block side is none stands beside its anchor's lines in
// the flow, and the lines of the flow run around it.

#include <RynEngine/AreaTree/Area.h>

#include <memory>

namespace RynEngine {

class FContext;
class FContextSaver;
class FObject;

namespace Floats::SideFloatSteps {

// Anchors the float at the front of its line and opens its float area in
// the current flow, with the pass its content is laid out in; or moves the
// loop past a float whose area stands elsewhere. False: there is no flow to
// float in (the content is laid out in place).
bool layout(FObject& fo, FContext& ctx, std::unique_ptr<FContextSaver>& pass);

// The float area is closed: it is sized to its content, given its inline
// place and block position, and the lines around it make room.
void finish(FObject& fo, FContext& ctx, Area& floatArea);

// Lays the float's content out again in a nested pass of the loop, into
// a new area that takes the old one's place, anchor and state in its flow
// (the flow is laid out again from a point after the anchor, at a width or
// on a page the old content may not fit).
void layOutAgainInPlace(FContext& ctx, Area& floatArea);

// Whether the float is being laid out again so (its span and kind were
// settled when it was first laid out).
bool isLaidOutAgainInPlace(const FObject& fo, const FContext& ctx);

// Whether the float area is taller than the page or column flow it stands
// in: such a float is not kept whole but cut where the flow breaks.
bool tallerThanItsFlow(const Area& floatArea, const Area& flow);

// Sets the inline position of the float area in its flow: its inline
// offset from its side, beyond the room earlier floats take there, or
// centred when the room beside it is below its minimum wrap.
void position(const FObject& fo, Area& floatArea, const Area& flow);

} // namespace Floats::SideFloatSteps

} // namespace RynEngine
