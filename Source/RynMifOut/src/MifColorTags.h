#pragma once

#include <KwCommon/KwColor.h>

#include <unicode/unistr.h>

namespace RynMifOut {

// Where formats get the tags of their colours: the colour catalog, which
// adds a colour the first time its tag is asked for.
class MifColorTags {
public:
    virtual icu::UnicodeString getColorTag(const KwCommonNS::KwColor& color) = 0;

protected:
    ~MifColorTags() = default;
};

} // namespace RynMifOut
