#pragma once

#include <RynGraphic/MathMLElement.h>

namespace RynGraphicMathML {

using MathMLElementMaker = KwCommonNS::KwPtr<MathMLElement> (*)(MathMLDocument*, KwName);

// The constructor of the element class for a local name of the MathML
// namespace; null for a name that has no class (unknown names, attribute
// and value names, declare, sep).
MathMLElementMaker findElementMaker(KwName localName);
// The number of names that have a class.
int32_t elementMakerCount();

} // namespace RynGraphicMathML
