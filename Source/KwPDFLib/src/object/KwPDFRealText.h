#pragma once

#include <string>

namespace KwPDFNS {

// A real as PDF writes it: plain decimal notation (PDF numbers have no
// exponent) with the fewest digits that read back to the same float.
// Infinities write as the largest finite float of their sign, NaN as 0.
std::string realText(float value);

} // namespace KwPDFNS
