#pragma once

#include <RynEngine/Settings/RySettings.h>

#include "OptionFileSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace RynEngine {

// One section's cases: file text in, accessors checked, and the element
// that saveSettings writes for the section compared.
struct SectionCase {
    const char* what;
    // The sections of the file, loaded into a fresh root without reset.
    const char* sections;
    // The section's element as written, from its start tag to its end
    // (empty: the section writes nothing).
    std::string written;
    // Checks through the accessors (may be null).
    std::function<void(RySettings&)> check;
};

// The section's element in a saved file, from "<name" to the end of the
// element; empty when the file has none.
inline std::string writtenSection(const std::string& file, const std::string& name)
{
    size_t from = 0;
    for (;;) {
        from = file.find("<" + name, from);
        if (from == std::string::npos)
            return std::string();
        const char next = file[from + name.size() + 1];
        if (next == ' ' || next == '/' || next == '>')
            break;
        ++from;
    }
    const size_t close = file.find('>', from);
    if (file[close - 1] == '/')
        return file.substr(from, close + 1 - from);
    const std::string end = "</" + name + ">";
    return file.substr(from, file.find(end, from) + end.size() - from);
}

// Runs the cases; each saved file also loads again with reset into a fresh
// root without a message and saves to the same bytes.
inline void runSectionCases(const std::string& section, const std::vector<SectionCase>& cases)
{
    using namespace OptionFileSupport;
    for (const SectionCase& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.sections);
        auto settings = makeKw<RySettings>(nullptr);
        loadSections(*settings, c.sections);
        if (c.check)
            c.check(*settings);
        const std::string text = save(*settings);
        EXPECT_EQ(writtenSection(text, section), c.written);
        auto again = makeKw<RySettings>(nullptr);
        load(*again, text, true);
        EXPECT_TRUE(drain(*again).empty());
        EXPECT_EQ(save(*again), text);
    }
}

} // namespace RynEngine
