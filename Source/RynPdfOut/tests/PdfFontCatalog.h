#pragma once

// The font catalog of the font tests: one folder named by a generated
// font-config.xml, set up once per test program.
//
//   DejaVu Sans (regular and bold), DejaVu Serif, DejaVu Sans Mono,
//   Liberation Serif (regular from the package; bold, italic and bold
//   italic as copies without a PostScript name whose OS/2 table declares
//   Latin-1 only), WenQuanYi Micro Hei (a collection).

#include <TestFonts.h>

#include <filesystem>
#include <string>

namespace PdfFontCatalog {

// The catalog's folder.
std::filesystem::path folder();
// The installed file of a font the catalog links.
std::filesystem::path installedFile(const std::string& name);
// The file in the catalog's folder.
std::filesystem::path catalogFile(const std::string& name);

} // namespace PdfFontCatalog
