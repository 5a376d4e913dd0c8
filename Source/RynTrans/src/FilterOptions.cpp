#include "FilterOptions.h"

#include <RynEngine/Settings/RySettings.h>

namespace RynTrans {

FilterOptions readFilterOptions(const RynEngine::RySettings*)
{
    // The settings hold no XSLT options yet.
    return FilterOptions();
}

UnicodeString findRegisteredStylesheet(const RynEngine::RySettings*, const UnicodeString&)
{
    return UnicodeString();
}

} // namespace RynTrans
