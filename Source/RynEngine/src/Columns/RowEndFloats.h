#pragma once

#include <KwCommon/KwObject.h>

#include <vector>

// Side floats left marked to move on in the last flow of a row of columns
// (or of a spanning part) when the part is closed by a span change.
namespace RynEngine {

class Area;

namespace Columns {

// The side floats of a closed part's last flow that are marked to move on
// to the next part, taken out of it: no column of the part follows. They
// are put at the head of the next part's flow (carryInto), to be placed
// there again from its top, their anchors standing before it; the content
// laid out there afterwards runs beside them. Floats that no part took
// go back where they were when the holder ends (nothing is lost).
class FloatsMovingOn {
public:
    explicit FloatsMovingOn(Area& flow);
    ~FloatsMovingOn();
    FloatsMovingOn(const FloatsMovingOn&) = delete;
    FloatsMovingOn& operator=(const FloatsMovingOn&) = delete;

    void carryInto(Area& flow);

private:
    KwCommonNS::KwPtr<Area> from_;
    std::vector<KwCommonNS::KwPtr<Area>> floats_;
};

// Marks the flow as one that holds side floats when a side float came into
// it with content joined back from the columns after it (the mark is the
// flow's own: joining moves the children, not the mark, and an unmarked
// flow's lines and later parts pass over its floats).
void markSideFloatsJoinedIn(Area& flow);

} // namespace Columns
} // namespace RynEngine
