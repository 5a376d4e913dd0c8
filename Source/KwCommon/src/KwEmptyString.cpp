/*
 * Defines two shared constant strings, one empty and one in ICU's bogus state.
 */
#include <KwCommon/KwEmptyString.h>

namespace KwCommonNS {

namespace {

UnicodeString makeBogus()
{
    UnicodeString s;
    s.setToBogus();
    return s;
}

} // namespace

const UnicodeString KwEmptyString::EMPTY_VALUE;
const UnicodeString KwBogusString::BOGUS_VALUE = makeBogus();

} // namespace KwCommonNS
