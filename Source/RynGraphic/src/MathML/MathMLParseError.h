#pragma once

#include <KwCommon/KwError.h>

#include <unicode/unistr.h>

#include <cstdint>

namespace RynGraphicMathML {

// The MathML parse-error record of an error kind (12: an element in the
// wrong position, 11: an unknown element, ...) with the caller's detail.
KwCommonNS::KwError makeParseError(int32_t kind, const icu::UnicodeString& detail);

} // namespace RynGraphicMathML
