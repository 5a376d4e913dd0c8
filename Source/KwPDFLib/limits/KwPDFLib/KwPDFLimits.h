#pragma once

#include <cstdint>

// The caps of the PDF reader library: how far a damaged or hostile file can
// drive it before reading stops. Every nesting depth, count, size and chain
// length that the library bounds is named here.
namespace KwPDFNS::Limits {

// Warnings delivered per document, with or without a listener to receive
// them. The warning after the last one allowed is replaced by one warning
// that names the cap (1200), and the operation then ends with error 1
// ("Interrupt process"); so does every later warning of the document.
// Warnings suppressed by the quiet flag are not counted.
inline constexpr uint32_t kMaxWarningsPerDocument = 5000;

} // namespace KwPDFNS::Limits
