#pragma once

#include <cstdint>

// Bounds on what an imported PDF file gives the writer, checked before use
// so that no page box, count or number read from a file makes the writer
// divide by nothing, write a real PDF cannot hold or grow its tables
// without end. A value beyond a bound refuses the page with its code.
namespace PdfImportLimits {

// Page-box coordinates (3333 beyond): far past any page PDF can describe,
// yet finite once scaled into a placement.
inline constexpr float kMaxCoordinate = 1.0e7f;

// The highest object number a placement may reserve (3362 beyond): the
// cross-reference section's own bound.
inline constexpr int64_t kMaxObjectNumber = 0x7FFFFF;

} // namespace PdfImportLimits
