// Fuzz entry point: an sfnt face read for registration and loaded for use,
// then asked for glyphs, widths, vertical advances, metrics and kerning.
#include "FuzzInput.h"

#include "sfnt/FS_SfntFace.h"

#include <KwFontService/FS_NewTextMetricEx.h>

using namespace KwFontService_NS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput buf(data, size);
    std::istream in(&buf);
    FS_SfntFace face;
    FS_TableError err;
    // The order matters: loadTables runs only when readFontFile has succeeded, and the queries
    // below only when both have.
    if (!face.readFontFile(in, FS_FILETYPE_TRUETYPE, err) || !face.loadTables(in, err))
        return 0;
    // Seven characters but eight UTF-16 units, since U+1F600 takes a surrogate pair; the 16 slots
    // below leave room even for one glyph per unit.
    icu::UnicodeString text = u"Ag\u00E9\u20AC\U0001F600\uFFFFz";
    uint16_t glyphs[16];
    int count = 0, missing = 0;
    face.getGlyphIDs(text, glyphs, count, true, &missing);
    // Sizes of both signs are passed here and below, and the missing-glyph counter is given once
    // and left null once.
    face.getTextWidth(text, -12, false, &missing);
    face.getTextWidth(text, 12, true, nullptr);
    for (int c : { 0x20, 0x41, 0xF041, 0x3042, 0x1F600 }) {
        // The glyph found here feeds the width, height and kerning calls, so those see ids that
        // the input's own character map produced.
        uint16_t g = face.getGlyphID(c, true);
        face.getGlyphWidth(g, 10, false);
        face.getGlyphAdvanceHeight(g, 10);
        face.getPairKerningValue(g, face.getGlyphID(0x41, false), -10, false);
        face.variationSequence(c, 0xFE00);
        face.getEudcGlyphID(c);
    }
    FS_NewTextMetricEx m;
    face.getOutlineTextMetrics(m, -1000, false);
    face.getOutlineTextMetrics(m, 12, true);
    face.getDefaultCharWidth(-12);
    face.getXHeight();
    return 0;
}
