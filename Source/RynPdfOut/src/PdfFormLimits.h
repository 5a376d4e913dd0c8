#pragma once

#include <cstddef>
#include <cstdint>

// Bounds of interactive forms on counts that come from documents, so that
// no option list or field count makes the writer's records grow without
// end. A load beyond a bound is refused with its code; nothing is stored.
namespace PdfFormLimits {

// Options of one list or combo box (3317).
inline constexpr int32_t kMaxChoiceOptions = 10000;

// Fields loaded into one document, every kind counted (3362: each field
// is an object of the file).
inline constexpr size_t kMaxFields = 200000;

} // namespace PdfFormLimits
