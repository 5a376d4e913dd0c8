#pragma once

#include <KwCommon/KwLength.h>
#include <KwCommon/KwObject.h>
#include <KwCommon/KwValue.h>

#include <unicode/unistr.h>

namespace RynFont {
class RyFont;
class RyFontManager;
}

namespace RynGraphicMathML {

// Font-metric ratios for MathML layout: ascent, descent, depth, altitude
// and text widths of the fonts that the engine's font control selects,
// each as a fraction of the em. They are measured at a reference size of
// 1 cm, so that the float rounding of the font control stays far below
// what layout resolves. A null font gives 0.
class MathMLFontManager {
public:
    MathMLFontManager();
    ~MathMLFontManager();
    MathMLFontManager(const MathMLFontManager&) = delete;
    MathMLFontManager& operator=(const MathMLFontManager&) = delete;

    // Holds a reference to the manager, releasing the previous one.
    void setFontManager(RynFont::RyFontManager* manager);
    RynFont::RyFontManager* getFontManager() const { return fontManager_.get(); }
    void setFontSize(const KwCommonNS::KwLength& size) { fontSize_ = size; }

    double getAscentRatio(const RynFont::RyFont* font) const;
    double getDescentRatio(const RynFont::RyFont* font) const;
    double getDepthRatio(const RynFont::RyFont* font) const;
    // 1 minus the depth ratio.
    double getAltitudeRatio(const RynFont::RyFont* font) const;
    // The advance width of the whole text in ems.
    double getEmTextLen(const icu::UnicodeString& text, const RynFont::RyFont* font) const;
    // Layout takes every weight as regular.
    static int getFontWeightValue(const KwCommonNS::KwValue&) { return 400; }

private:
    KwCommonNS::KwPtr<RynFont::RyFontManager> fontManager_;
    KwCommonNS::KwLength referenceSize_;
    KwCommonNS::KwLength fontSize_ { 0 };
};

} // namespace RynGraphicMathML
