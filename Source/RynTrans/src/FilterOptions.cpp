/*
 * Copies what a transformation needs out of the engine settings, so that callers deal with plain
 * values. Null settings, or a missing XSLT or TPL section, leave the matching fields at their
 * defaults, and an empty result then means that nothing is configured.
 */
#include "FilterOptions.h"

#include <RynEngine/Settings/RySettings.h>
#include <RynEngine/Settings/XSLTSettings.h>

namespace RynTrans {

FilterOptions readFilterOptions(const RynEngine::RySettings* settings)
{
    FilterOptions options;
    if (!settings)
        return options;
    if (const RynEngine::XSLTSettings* xslt = settings->getXSLTSettings()) {
        // With the MSXML choice on, a configured command is ignored, and the empty string sends
        // callers to the in-process path.
        if (!xslt->isUseMSXML())
            options.command = xslt->getCommand();
        options.paramTemplate = xslt->getParamOption();
        for (RynEngine::XSLTSettings::XSLTParamPairIterator it(*xslt); !it.isEnd(); ++it)
            options.params.emplace_back(it.getName(), it.getValue());
    }
    if (const RynEngine::TPLSettings* tpl = settings->getTPLSettings())
        options.templateCommand = tpl->getCommand();
    return options;
}

UnicodeString findRegisteredStylesheet(const RynEngine::RySettings* settings, const UnicodeString& ns)
{
    const RynEngine::XSLTSettings* xslt = settings ? settings->getXSLTSettings() : nullptr;
    return xslt ? xslt->findStylesheet(ns) : UnicodeString();
}

} // namespace RynTrans
