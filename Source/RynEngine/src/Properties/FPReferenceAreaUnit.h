#pragma once

// What the reference-area unit asks of the float wing, which answers it.

namespace RynEngine {

class Area;

// Whether the reference area measures through float placement: a float
// reference area keeps a reference-area unit as written until it lands.
bool measuresThroughFloatPlacement(Area* ref);

} // namespace RynEngine
