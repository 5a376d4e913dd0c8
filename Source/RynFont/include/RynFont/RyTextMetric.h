#pragma once

#include <RynFont/RynFontExport.h>

#include <KwFontService/FS_LogFont.h>
#include <KwFontService/FS_NewTextMetricEx.h>

#include <cstdint>

namespace RynFont {

// What the family enumeration reported for the first face of a family: its
// logical font, its text metric and the face table it came from (2 a font
// file appended to the manager, 1 or 0 the font service's catalog). The
// record stands for a present family when the ascent of its metric is not
// zero; an all-zero record remembers an absent one.
struct RYNFONT_API RyTextMetric {
    KwFontService_NS::FS_EnumLogFontEx logFont;
    KwFontService_NS::FS_NewTextMetricEx textMetric;
    int32_t resourceType = 0;

    bool isPresent() const { return textMetric.getAscent() != 0; }
};

// The accumulator that a caller of the family enumeration hands to its
// callback: starts as an empty record (weight 400, zero metrics, type 0).
struct RYNFONT_API EnumFontCheckParam : RyTextMetric {
};

} // namespace RynFont
