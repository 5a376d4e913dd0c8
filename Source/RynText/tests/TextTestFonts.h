#pragma once

#include <RynFont/RyFontManager.h>

#include <KwCommon/KwObject.h>

namespace RynTextTest {

// The fonts of the shaping tests, in a catalog built once per test
// program from a generated font configuration file:
//   "DejaVu Sans"  the installed DejaVuSans.ttf;
//   "DejaVu Ivst"  a copy of it, renamed, whose character map gains a
//                  format 14 subtable mapping A followed by U+E0100 to
//                  the glyph of B.
// A manager with the defaults over that catalog.
KwCommonNS::KwPtr<RynFont::RyFontManager> makeManager();

} // namespace RynTextTest
