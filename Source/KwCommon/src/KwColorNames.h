#pragma once

#include <unicode/unistr.h>

#include <cstdint>

namespace KwCommonNS {

// The packed RGB of a colour keyword: a CSS/SVG named colour or a system
// colour (lower-case ASCII text, compared case-insensitively). False when the
// text names no such colour. transparent and currentColor are not in the
// table.
bool findNamedColor(const icu::UnicodeString& name, uint32_t& rgb);
// True when the table is in the order the lookup needs.
bool namedColorTableIsSorted();

} // namespace KwCommonNS
