#pragma once

// The fonts of layout tests: copies kept with the fixtures (DejaVu Sans,
// Serif and Mono, regular and bold), named by the font configuration the
// build writes. The test program points the font service at it before any
// test runs (LayoutFontsEnvironment.cpp), since the service reads it only
// at the first font looked up in the process, so that golden files never
// depend on the fonts installed on the machine or on the tests run before.

#include <cstdlib>
#include <string>

namespace LayoutFonts {

inline const char* fontConfigPath()
{
    return OYL_LAYOUT_FONT_CONFIG;
}

inline const char* fontsFolder()
{
    return OYL_TEST_DATA_DIR "/fonts";
}

// Makes the font service read the layout tests' configuration.
inline void use()
{
    setenv("KWFS10_FONT_CONFIGFILE", fontConfigPath(), 1);
}

} // namespace LayoutFonts
