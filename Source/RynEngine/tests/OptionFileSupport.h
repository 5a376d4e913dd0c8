#pragma once

#include <RynEngine/Settings/RySettings.h>

#include <KwCommon/KwError.h>

#include "TestText.h"

#include <sstream>
#include <string>
#include <vector>

namespace RynEngine {

// Option setting files as texts, for the tests of their readers and
// writers.
namespace OptionFileSupport {

// A file whose root holds the given sections.
inline std::string file(const std::string& sections)
{
    return "<formatter-config>" + sections + "</formatter-config>";
}

inline void load(RySettings& settings, const std::string& text, bool reset = false)
{
    std::istringstream in(text);
    settings.loadSettings(in, reset);
}

// Loads the sections wrapped in a root.
inline void loadSections(RySettings& settings, const std::string& sections, bool reset = false)
{
    load(settings, file(sections), reset);
}

inline std::string save(const RySettings& settings)
{
    std::ostringstream out;
    settings.saveSettings(out);
    return out.str();
}

// The messages queued on the settings, drained.
inline std::vector<KwError> drain(RySettings& settings)
{
    std::vector<KwError> out;
    while (settings.hasError())
        out.push_back(settings.popError());
    return out;
}

} // namespace OptionFileSupport

} // namespace RynEngine
