/*
 * Makes definition ids from a kind's prefix and a running number, and reads the number back.
 */
#include "SVGRefIDManager.h"

#include <KwCommon/KwParser.h>
#include <KwCommon/KwUtil.h>
#include <KwCommon/KwValue.h>

namespace RynSvgOutNS {

UnicodeString SVGRefIDManager::getPrefix(int32_t kind)
{
    static const char16_t* const kPrefixes[] = {u"p", u"t", u"g", u"m", u"c", u"i"};
    return kind >= 0 && kind < 6 ? UnicodeString(kPrefixes[kind]) : UnicodeString(u"xxx");
}

UnicodeString SVGRefIDManager::newId(int32_t kind)
{
    UnicodeString id = getPrefix(kind);
    // The old count is used and then raised, so numbering starts at 0; the map creates a zero
    // counter for a new kind.
    return id.append(KwCommonNS::KwUtil::toString(counters_[kind]++));
}

int32_t SVGRefIDManager::getIdNumber(int32_t kind, const UnicodeString& id)
{
    const UnicodeString prefix = getPrefix(kind);
    // For gradients, g12 gives 12; an id without the prefix is parsed whole.
    const UnicodeString tail = id.startsWith(prefix) ? id.tempSubString(prefix.length()) : id;
    return KwCommonNS::KwParser::parse(tail).getIntegerValue();
}

} // namespace RynSvgOutNS
