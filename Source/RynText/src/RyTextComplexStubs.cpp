#include <RynText/RyText.h>

namespace RynText {

// Complex-script shaping is not built yet: runs of these scripts keep
// their glyphs as the font's character map gives them.

bool RyText::arabicProc(RyStringWithGlyphInfo*)
{
    return true;
}

bool RyText::insertKashida(RyStringWithGlyphInfo*, int)
{
    return false;
}

bool RyText::isKashidaPossible(RyStringWithGlyphInfo*) const
{
    return false;
}

bool RyText::devanagariProc(RyStringWithGlyphInfo*)
{
    return true;
}

bool RyText::hebrewProc(RyStringWithGlyphInfo*)
{
    return true;
}

// Answers whether it changed the text.
bool RyText::thaiProc(RyStringWithGlyphInfo*, KwCommonNS::KwError*)
{
    return false;
}

} // namespace RynText
