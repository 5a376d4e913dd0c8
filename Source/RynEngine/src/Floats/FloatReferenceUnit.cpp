// The float reference areas' answer to the reference-area unit.
#include "Properties/FPReferenceAreaUnit.h"

#include "Floats/FloatReferenceAreas.h"

namespace RynEngine {

bool measuresThroughFloatPlacement(Area* ref)
{
    return kw_cast<FloatReferenceArea>(ref) != nullptr;
}

} // namespace RynEngine
