#include <RynFont/RyFont.h>

#include <RynFont/RyStringWithGlyphInfo.h>

namespace RynFont {

// Placeholders until strings with glyph information are built: no width
// and no kerning.

KwLength RyFont::getTextWidthWithGlyphInfo(const KwLength&, RyStringWithGlyphInfo&, int, int, int* missing, int) const
{
    if (missing)
        *missing = -1;
    return KwLength();
}

KwLength RyFont::getPairKerningValues(const KwLength&, RyStringWithGlyphInfo&, int, int, KwLength* values) const
{
    if (values)
        values[0] = KwLength();
    return KwLength();
}

KwLength RyFont::getPairKerningValues(const KwLength&, const UnicodeString&, KwLength* values) const
{
    if (values)
        values[0] = KwLength();
    return KwLength();
}

} // namespace RynFont
