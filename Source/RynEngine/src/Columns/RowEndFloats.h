#pragma once

#include <KwCommon/KwObject.h>

#include <vector>

// Side floats left marked to move on in the last flow of a row of columns
// (or of a spanning part) when the part is closed by a span change.
namespace RynEngine {

class Area;

namespace Columns {

// Takes out of the flow the side floats that are marked to move on to the
// next part: the part is being closed, and no column of it follows.
std::vector<KwPtr<Area>> takeFloatsMovingOn(Area& flow);
// Puts floats taken from a closed part at the head of the next part's flow,
// to be placed there again (from its top, their anchors standing before
// it); the content laid out there afterwards runs beside them.
void carryFloatsInto(std::vector<KwPtr<Area>>& floats, Area& flow);

} // namespace Columns
} // namespace RynEngine
