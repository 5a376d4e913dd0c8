#pragma once

// The font catalog of the font tests: one folder named by a generated
// font-config.xml, set up once per test program.
//
//   DejaVu Sans (regular and bold), DejaVu Serif, DejaVu Sans Mono,
//   Liberation Serif (regular from the package; bold, italic and bold
//   italic as copies without a PostScript name whose OS/2 table declares
//   Latin-1 only), WenQuanYi Micro Hei (a collection), DejaVu Serif Bold,
//   Liberation Mono, Nimbus Roman (metrics file and program), Nimbus Sans
//   and Cantarell (CFF outlines), Noto Sans CJK (a collection of CFF
//   faces), CantaJapa (a copy of Cantarell whose code pages name Japanese
//   only), Renumbered CID (a cut of Noto Sans CJK JP whose CIDs are not
//   its glyph ids, tests/data/fonts), and the copies of DejaVu Sans
//   (regular and bold) of kPatchedDejaVu.

#include <TestFonts.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace PdfFontCatalog {

// A copy of DejaVu Sans, family "DejaVu <code>", with its OS/2 fsType and
// first code-page word changed.
struct PatchedDejaVu {
    char code[5];
    uint16_t fsType;
    uint32_t setCodePages;
    uint32_t clearCodePages;
};
inline constexpr PatchedDejaVu kPatchedDejaVu[] = {
    { "Fs00", 0x0, 0, 0 },
    { "Fs02", 0x2, 0, 0 },
    { "Fs04", 0x4, 0, 0 },
    { "Fs08", 0x8, 0, 0 },
    { "F200", 0x200, 0, 0 },
    { "Thai", 0x0, 1u << 16, 0 },
    // The symbol character set: a symbolic font.
    { "Symb", 0x0, 1u << 31, 0 },
};

// The catalog's folder.
std::filesystem::path folder();
// The installed file of a font the catalog links.
std::filesystem::path installedFile(const std::string& name);
// The file in the catalog's folder.
std::filesystem::path catalogFile(const std::string& name);

} // namespace PdfFontCatalog
