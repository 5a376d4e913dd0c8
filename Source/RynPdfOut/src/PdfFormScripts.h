#pragma once

// The viewer scripts of a field's value format and the formatting of its
// shown value. format is the field's nine format words (kind in the last).

#include <unicode/unistr.h>

#include <array>
#include <cstdint>

// The keystroke and format scripts of the format's kind (1 to 5); false
// for any other kind.
bool PdfFormatScripts(const std::array<int32_t, 9>& format, icu::UnicodeString& keystroke,
    icu::UnicodeString& formatScript);
// Formats a shown value as the format says; a special format changes only
// values made of digits.
void PdfFormatShownValue(const std::array<int32_t, 9>& format, icu::UnicodeString& value);
