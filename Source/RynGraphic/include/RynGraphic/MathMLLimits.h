#pragma once

#include <cstdint>

namespace RynGraphicMathML {

// Bounds on user operator dictionary files, which are outside input and
// often written by hand. A file beyond one of them is refused with an
// error naming the bound; entries read before it stay merged.

// Bytes of one dictionary file.
constexpr int64_t kMaxDictionaryFileBytes = 4 * 1024 * 1024;
// Entries of one dictionary file.
constexpr int32_t kMaxDictionaryEntries = 50000;
// Value attributes of one entry.
constexpr int32_t kMaxEntryAttributes = 64;

} // namespace RynGraphicMathML
