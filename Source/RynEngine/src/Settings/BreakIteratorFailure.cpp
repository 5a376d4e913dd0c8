/*
 * Joins the iterator kind, the locale and ICU's name of the status into one message and throws it
 * as a KwError, with the code 0x3805 given to both message and error.
 */
#include "BreakIteratorFailure.h"

#include <RynEngine/Formatter/Formatter.h>

#include <KwCommon/KwError.h>

namespace RynEngine {

void throwBreakIteratorFailure(const char* kind, const char* locale, UErrorCode status)
{
    // US_INV with length -1 needs null-terminated strings of invariant characters, such as a
    // locale ID.
    const UnicodeString what = UnicodeString(kind, -1, US_INV) + u" break iterator for \"" +
                               UnicodeString(locale, -1, US_INV) + u"\" cannot be made (" +
                               UnicodeString(u_errorName(status), -1, US_INV) + u")";
    throw KwCommonNS::KwError(0x3805, Formatter::generateErrorMessage(0x3805, what),
                              UnicodeString(u"RynEngine::RySettings::getBreakIterator"));
}

} // namespace RynEngine
