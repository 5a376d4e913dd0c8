#include <RynEngine/FOTree/FObject.h>

namespace RynEngine {

// Fonts are selected for elements by the text and font readers of the
// formatting objects; until then an element names no font, and its
// font-size-adjust gives no ratio.
RynFont::RyFont* FObject::selectFont(const RynCommon::RyScript& script,
    const RynCommon::RyLang& lang, int32_t c, int32_t fallbackLevel) const
{
    (void)script;
    (void)lang;
    (void)c;
    (void)fallbackLevel;
    return nullptr;
}

float FObject::getFontSizeAdjust() const
{
    return 0;
}

} // namespace RynEngine
