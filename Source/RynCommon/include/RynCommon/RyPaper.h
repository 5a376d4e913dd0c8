#pragma once

#include <RynCommon/RyExport.h>

#include <KwCommon/KwUnitType.h>

#include <unicode/unistr.h>

namespace KwCommonNS {
class KwLength;
}

namespace RynCommon {

using icu::UnicodeString;

// Paper sizes by name: a fixed table of 341 names (international,
// Japanese, Chinese and North American sizes and envelopes, names of
// common printer paper lists) and self-describing names such as
// "na_letter_8.5x11in" or "custom_100x150mm".
class RYNCOMMON_API RyPaper {
public:
    RyPaper& operator=(const RyPaper&) { return *this; }

    // The name in lower case (default locale).
    static UnicodeString normalize(const UnicodeString& name);
    // True and the size set when the name is known (case ignored) or
    // self-describing (a last "_", the width, a lower-case "x", the height
    // and the unit "mm" or "in", case-sensitive); false with the outputs
    // untouched otherwise.
    static bool searchPaper(
        const UnicodeString& name, float& width, float& height, KwCommonNS::KwUnitType& unit);
    static bool searchPaper(
        const UnicodeString& name, KwCommonNS::KwLength& width, KwCommonNS::KwLength& height);
    // Frees the paper map; the next search builds it again. Call only while
    // no search can run.
    static void cleanup();
};

} // namespace RynCommon
