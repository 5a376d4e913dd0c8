// A float area dropped by a rollback.
#include "Floats/FloatReferenceAreas.h"

#include "Floats/FloatAreas.h"

namespace RynEngine {

void FloatReferenceArea::noteDiscarded()
{
    // A float whose area goes is laid out again when its anchor is.
    Floats::noteFloatAreaDropped(*this);
}

} // namespace RynEngine
