#pragma once

#include <RynLinearizer/LinearizerTypes.h>

namespace RynLinearizer {

// Every failure inside the linearizer leaves by this: the code is thrown by
// value, as the interface promises its callers.
[[noreturn]] inline void fail(PDFLinearizeErr code)
{
    throw code;
}

} // namespace RynLinearizer
