#pragma once

#include "XsltRun.h"

#include <unicode/unistr.h>

#include <vector>

namespace RynEngine {
class RySettings;
}

namespace RynTrans {

// The options of a transformation as the settings hold them.
struct FilterOptions {
    // The external processor's command; empty while the platform processor
    // is chosen.
    UnicodeString command;
    UnicodeString paramTemplate;
    // In ascending order of names.
    std::vector<XsltParam> params;
    // The template tool's command.
    UnicodeString templateCommand;
};

FilterOptions readFilterOptions(const RynEngine::RySettings* settings);
// The style sheet registered for documents of the namespace, as stored.
UnicodeString findRegisteredStylesheet(
    const RynEngine::RySettings* settings, const UnicodeString& ns);

} // namespace RynTrans
