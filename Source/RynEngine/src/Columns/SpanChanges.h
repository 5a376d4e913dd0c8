#pragma once

#include <RynEngine/RynEngineExport.h>

// Span changes in a region with columns. The loop hands every object it
// enters in the main flow to checkSpanChange; when the object starts content
// that spans all columns (or ends it), switchSpan closes the columns above
// at the height of the tallest and starts a span area (or a new row of
// columns) below them, or on a new page when a page break is asked for.
namespace RynEngine {

class FObject;
class FOPageSequence;

namespace Columns {

RYNENGINE_API void checkSpanChange(FOPageSequence& sequence, FObject* fo);
RYNENGINE_API void switchSpan(FOPageSequence& sequence, bool spans, bool generatedCurrent, FObject* fo);

} // namespace Columns
} // namespace RynEngine
