/*
 * Wraps the common library's number formatter with a fixed pattern and a default-constructed
 * language, so digits stay ungrouped.
 */
#include "object/KwPDFDecimal.h"

#include <KwCommon/KwLang.h>
#include <KwCommon/KwUtil.h>

namespace KwPDFNS {

icu::UnicodeString decimalText(int64_t value)
{
    return KwCommonNS::KwUtil::formatNumber(value, icu::UnicodeString(u"1"), icu::UnicodeString(), 0,
        KwCommonNS::KwLang(), KwCommonNS::KwName(KwCommonNS::KN_auto));
}

} // namespace KwPDFNS
