#pragma once

#include <RynFont/RyFontManager.h>

#include <KwCommon/KwObject.h>

#include <string>

namespace RynTextTest {

// The fonts of the shaping tests, in a catalog built once per test
// program from a generated font configuration file:
//   "DejaVu Sans"  the installed DejaVuSans.ttf;
//   "DejaVu Ivst"  a copy of it, renamed, whose character map gains a
//                  format 14 subtable mapping A followed by U+E0100 to
//                  the glyph of B.
//   "DejaVu Nolt"  a copy of DejaVu Sans without GSUB, GPOS and GDEF;
//   "Garudn"       the same of Garuda (fonts-tlwg-garuda-ttf);
//   and, when installed, Noto Sans and Noto Serif Devanagari, Noto Naskh
//   Arabic, Noto Sans Arabic, Noto Sans Hebrew, Noto Sans Thai, Garuda.
// The path of a font file of the catalog's folder by its file name
// (links resolved), empty when it is not there.
std::string scriptFontFile(const std::string& fileName);
std::string fontFolder();
// A manager with the defaults over that catalog.
KwCommonNS::KwPtr<RynFont::RyFontManager> makeManager();

} // namespace RynTextTest
