/*
 * Tells whether a code point is an EUDC one and finds the glyph and the font that supply it,
 * leaving the search to the font catalog.
 */
#include <KwFontService/FS_FontInfo.h>

#include "FS_FontCatalog.h"

#include <KwFontService/FS_BaseFont.h>

namespace KwFontService_NS {

bool FS_FontInfo::isEUDC(int codePoint)
{
    const FS_FontCatalog* catalog = FS_FontCatalog::current();
    return catalog && catalog->isEudcCodePoint(codePoint);
}

unsigned short FS_FontInfo::getEudcGlyphID(int codePoint) const
{
    return FS_FontCatalog::findEudcGlyph(font_, face_, codePoint);
}

bool FS_FontInfo::getEudcFontName(int codePoint, UnicodeString& name, int& weight,
    bool& italic) const
{
    FS_FaceRef from;
    // The outputs are written only past this test, and they describe the face that supplied the
    // glyph, not the handle's own.
    if (FS_FontCatalog::findEudcGlyph(font_, face_, codePoint, &from) == 0xFFFF || !from)
        return false;
    name = from.font->getPostScriptName(0, from.face);
    weight = from.font->getWeight(from.face);
    italic = from.font->isItalic(from.face);
    return true;
}

} // namespace KwFontService_NS
