#pragma once

#include <cstdlib>

// Points the font service at the small font set of the engine's layout
// fixtures when OYL_FUZZ_FONT_CONFIG names its configuration, once per
// process, so that runs do not depend on the machine's fonts.
inline void useFuzzFontConfig()
{
    static const bool done = [] {
        if (const char* config = std::getenv("OYL_FUZZ_FONT_CONFIG"))
            setenv("KWFS10_FONT_CONFIGFILE", config, 1);
        return true;
    }();
    (void)done;
}
