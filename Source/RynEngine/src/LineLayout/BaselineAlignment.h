#pragma once

// Vertical placement of inline areas in their line: baseline shifts,
// dominant baselines and the pass that derives a line's extent from its
// inline content.
#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwLength.h>
#include <KwCommon/KwName.h>

namespace RynEngine {

using namespace KwCommonNS;

class Area;

namespace BaselineAlignment {

// The area's baseline-shift: a length as it is, sub -(parent font size)/5,
// super (parent font size)/3, anything else zero.
RYNENGINE_API KwLength getBaselineShift(const Area* area);

// The dominant baseline of the area's script: central for a CJK script in
// vertical writing, ideographic for a CJK script otherwise, hanging for a
// script with a hanging baseline, alphabetic for any other.
RYNENGINE_API KwName getScriptDominantBaseline(const Area* area);

// The sum of the baseline offsets of the area and its inline ancestors;
// with freeze, each computed offset is stored in its area.
RYNENGINE_API KwLength totalBaselineOffset(const Area* area, bool freeze);

// The sum of the baseline shifts of the area and its inline ancestors.
RYNENGINE_API KwLength totalBaselineShift(const Area* area);

// Extents above and below the baseline, plain and with half-leading.
struct LineBoxExtents {
    KwLength before{0};
    KwLength after{0};
    KwLength beforeWithLeading{0};
    KwLength afterWithLeading{0};
};

// What one pass saw.
struct LineBoxMarks {
    bool sawBeforeEdge = false;
    bool sawAfterEdge = false;
    bool sawOther = false;
};

// One line-box pass over an area (a line, or inline content inside it).
RYNENGINE_API void lineBoxPass(Area* area, LineBoxExtents& extents, bool disregardShifts,
                               bool deferBeforeEdge, bool deferAfterEdge, LineBoxMarks& marks);

} // namespace BaselineAlignment
} // namespace RynEngine
