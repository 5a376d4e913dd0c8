#pragma once

#include <unicode/unistr.h>

#include <cstdint>

namespace KwPDFNS {

// A number as plain decimal digits, with a leading minus sign when
// negative (the common library's number formatter with format "1", no
// grouping).
icu::UnicodeString decimalText(int64_t value);

} // namespace KwPDFNS
