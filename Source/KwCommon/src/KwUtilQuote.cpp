#include <KwCommon/KwUtil.h>

namespace KwCommonNS {

UnicodeString KwUtil::quoteString(const UnicodeString& text, int32_t mode)
{
    if (mode != 6)
        return text;
    const bool hasDouble = text.indexOf(u'"') >= 0;
    const bool hasSingle = text.indexOf(u'\'') >= 0;
    if (hasDouble && !hasSingle)
        return UnicodeString(u"'") + text + u"'";
    UnicodeString inner(text);
    if (hasDouble)
        inner.findAndReplace(UnicodeString(u"\""), UnicodeString(u"'"));
    return UnicodeString(u"\"") + inner + u"\"";
}

} // namespace KwCommonNS
