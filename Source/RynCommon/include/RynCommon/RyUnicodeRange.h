#pragma once

#include <RynCommon/RyExport.h>

#include <KwCommon/KwUnicodeRange.h>

namespace RynCommon {

using icu::UnicodeString;

// A set of code points in the CSS unicode-range notation. The parsing,
// merging and membership test are the common library's, so that the font
// service (which links only the common library) and this library read the
// notation the same way.
class RyUnicodeRange : public KwCommonNS::KwUnicodeRange {
public:
    using URange = KwCommonNS::KwUnicodeRange::URange;
    using KwCommonNS::KwUnicodeRange::KwUnicodeRange;
};

} // namespace RynCommon
