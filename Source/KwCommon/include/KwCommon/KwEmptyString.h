#pragma once

#include <KwCommon/KwExport.h>

#include <unicode/unistr.h>

namespace KwCommonNS {

using icu::UnicodeString;

// The shared empty text, for references that must outlive any temporary.
class KWCOMMON_API KwEmptyString {
public:
    static const UnicodeString EMPTY_VALUE;
};

// The shared null text: an ICU bogus string (isBogus() is true). It differs
// from the empty text, so it can mark "no value" where the empty text is a
// value.
class KWCOMMON_API KwBogusString {
public:
    static const UnicodeString BOGUS_VALUE;
};

} // namespace KwCommonNS
