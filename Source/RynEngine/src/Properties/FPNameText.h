#pragma once

#include <KwCommon/KwName.h>

#include <unicode/unistr.h>

namespace RynEngine {

using namespace KwCommonNS;
using icu::UnicodeString;

// Name helpers of the property names.

// The name of a text, added to the name table when it is new.
inline KwName internName(const UnicodeString& text)
{
    return KwNameTable::getSharedNameEnum(text);
}

// The name of a text when the table knows it, else the empty name: look-ups
// of arbitrary text do not grow the table.
inline KwName knownName(const UnicodeString& text)
{
    return KwNameTable::findSharedNameEnum(text);
}

inline bool startsWith(const UnicodeString& text, const char16_t* prefix)
{
    return text.startsWith(UnicodeString(prefix));
}

// The separator after a CSS vendor part: the first "-" or "_" after the
// first character of a name that begins with "-" or "_"; -1 without one.
inline int32_t vendorSeparator(const UnicodeString& t)
{
    if (t.isEmpty() || (t.charAt(0) != u'-' && t.charAt(0) != u'_'))
        return -1;
    int32_t dash = t.indexOf(u'-', 1);
    int32_t underscore = t.indexOf(u'_', 1);
    if (dash < 0)
        return underscore;
    if (underscore < 0)
        return dash;
    return dash < underscore ? dash : underscore;
}

} // namespace RynEngine
