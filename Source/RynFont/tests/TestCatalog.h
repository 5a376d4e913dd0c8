#pragma once

#include <filesystem>
#include <string>

namespace RynFontTest {

// The font catalog of the tests: one folder of links to installed fonts,
// named by a generated font configuration file, built once per test
// program and closed at its end.
//
//   DejaVu Sans (regular, bold, oblique), DejaVu Serif, DejaVu Sans Mono,
//   Liberation Serif, Liberation Sans (regular, bold), Liberation Mono,
//   Noto Sans (1000 units per em), IPAGothic (a fixed-pitch Japanese
//   face), WenQuanYi Micro Hei and its Mono face (one collection).
//
// Everything is linked from Debian's fonts-dejavu-core, fonts-liberation,
// fonts-noto-core, fonts-ipafont-gothic and fonts-wqy-microhei.
class TestCatalog {
public:
    static std::filesystem::path folder();
    // The installed file of a font of the catalog, for the outside oracle.
    static std::string fontFile(const char* name);
    // Points the font service at another folder's configuration (built
    // afresh on next use); restore() goes back to the test catalog.
    static void useFolder(const std::filesystem::path& fonts);
    static void restore();
};

} // namespace RynFontTest
