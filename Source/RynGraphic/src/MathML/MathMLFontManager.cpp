/*
 * Turns font metrics into fractions of the em by measuring at the fixed reference size and
 * dividing by that size. Layout multiplies the ratios by its own sizes, so the font size set on
 * the manager plays no part in them.
 */
#include "MathML/MathMLFontManager.h"

#include <RynFont/RyFont.h>
#include <RynFont/RyFontManager.h>

namespace RynGraphicMathML {

using KwCommonNS::KwLength;

MathMLFontManager::MathMLFontManager()
    : referenceSize_(1.0f, KwCommonNS::KW_UNIT_CM)
{
}

MathMLFontManager::~MathMLFontManager() = default;

void MathMLFontManager::setFontManager(RynFont::RyFontManager* manager)
{
    if (manager != fontManager_.get())
        fontManager_ = KwCommonNS::KwPtr<RynFont::RyFontManager>(manager);
}

double MathMLFontManager::getAscentRatio(const RynFont::RyFont* font) const
{
    return font ? double(font->getAscent(referenceSize_) / referenceSize_) : 0;
}

double MathMLFontManager::getDescentRatio(const RynFont::RyFont* font) const
{
    return font ? double(font->getDescent(referenceSize_) / referenceSize_) : 0;
}

double MathMLFontManager::getDepthRatio(const RynFont::RyFont* font) const
{
    return font ? double(font->getDepth(referenceSize_) / referenceSize_) : 0;
}

// Altitude and depth together make exactly one em: a depth of 0.2 gives 0.8. With a null font the
// depth is 0, so this returns 1.
double MathMLFontManager::getAltitudeRatio(const RynFont::RyFont* font) const
{
    return 1 - getDepthRatio(font);
}

double MathMLFontManager::getEmTextLen(const icu::UnicodeString& text, const RynFont::RyFont* font) const
{
    if (!font)
        return 0;
    return double(font->getTextWidth1(referenceSize_, text, 0, -1, nullptr) / referenceSize_);
}

} // namespace RynGraphicMathML
