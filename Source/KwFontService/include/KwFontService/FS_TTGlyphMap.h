#pragma once

#include <KwFontService/KwFontServiceExport.h>

namespace KwCommonNS {
class KwMemStream;
}

namespace KwFontService_NS {

// Receives the outline data of the glyphs of a Type 42 font, one stream per
// glyph id; implemented by the PostScript output, which decides how the
// streams are kept and released.
class KWFONTSERVICE_API FS_TTGlyphMap {
public:
    // The stream that receives the data of one glyph; asked once per glyph,
    // and the data is appended to it.
    virtual KwCommonNS::KwMemStream& getGlyphStream(unsigned short glyph) = 0;
    virtual ~FS_TTGlyphMap() = default;
};

} // namespace KwFontService_NS
