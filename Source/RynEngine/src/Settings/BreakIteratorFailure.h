#pragma once

#include <unicode/utypes.h>

namespace RynEngine {

// Throws the fatal engine error for a break iterator that ICU could not
// make: formatting cannot go on without one.
[[noreturn]] void throwBreakIteratorFailure(const char* kind, const char* locale,
                                            UErrorCode status);

} // namespace RynEngine
