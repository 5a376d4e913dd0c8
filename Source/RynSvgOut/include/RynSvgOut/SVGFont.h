#pragma once

#include <RynSvgOut/SvgExport.h>

#include <KwCommon/KwLength.h>

#include <unicode/unistr.h>

#include <cstdint>

namespace RynSvgOutNS {

using icu::UnicodeString;

using FONTWEIGHT = int32_t; // 100 to 900
using FSTYLE = int32_t;     // 0 normal, 1 italic, 2 oblique
using FVARIANT = int32_t;   // 0 normal, 1 small-caps
// -11 normal, -10 wider, -9 narrower, -8 ultra-condensed ... -1
// ultra-expanded.
using FONTSTRECH = int32_t;

// The size values -9 to -1 stand for the size keywords xx-small ... smaller.
constexpr int32_t SVG_FONTSIZE_MEDIUM = -6;
constexpr int32_t SVG_FONTADJUST_NONE = -1;
constexpr FONTSTRECH SVG_FONTSTRETCH_NORMAL = -11;

// The CSS-level attributes of a font as text elements receive them.
struct FONTATTRIBUTE {
    UnicodeString familyName;
    KwCommonNS::KwLength size = KwCommonNS::KwLength(SVG_FONTSIZE_MEDIUM);
    KwCommonNS::KwLength sizeAdjust = KwCommonNS::KwLength(SVG_FONTADJUST_NONE);
    FONTWEIGHT weight = 400;
    FSTYLE style = 0;
    FVARIANT variant = 0;
    FONTSTRECH stretch = SVG_FONTSTRETCH_NORMAL;
    // Embedded as an SVG font.
    bool embed = false;
    // Embedded with its glyphs registered by glyph index.
    bool embedGlyphs = false;
    // The font-family text of text elements set in the font.
    UnicodeString referenceName;
};

// The texts of the SVG font attributes.
struct SVGFontAttributeTexts {
    UnicodeString family = u"user";
    UnicodeString size = u"medium";
    UnicodeString sizeAdjust = u"none";
    UnicodeString weight = u"normal";
    UnicodeString style = u"normal";
    UnicodeString variant = u"normal";
    UnicodeString stretch = u"normal";
    UnicodeString referenceName;
};

// The description of a font the caller draws text in.
class RYNSVGOUT_API SVGFont {
public:
    SVGFont() = default;
    SVGFont(const SVGFont&) = default;
    SVGFont& operator=(const SVGFont&) = default;
    virtual ~SVGFont();

    // Equal family names, weights, styles and embed flags; sizes, variants,
    // stretches and reference names are not compared.
    bool operator==(const SVGFont& o) const;
    bool operator!=(const SVGFont& o) const { return !(*this == o); }
    // By family name, weight, style, then set embed flags first.
    bool operator<(const SVGFont& o) const;

    void setFontName(const UnicodeString& name) { attr_.familyName = name; }
    const UnicodeString& getFontFamilyName() const { return attr_.familyName; }
    const FONTATTRIBUTE& getFontAttribute() const { return attr_; }

    // Sets name, size, weight and style and builds the reference name: the
    // family alone with familyOnly, else the name and the family when they
    // differ, else the name; quoted where needed.
    void setFontAttribute(const UnicodeString& name, KwCommonNS::KwLength size, FONTWEIGHT weight,
                          FSTYLE style, const UnicodeString& family, bool familyOnly);

    void setFontFamilyReferenceName(const UnicodeString& name) { attr_.referenceName = name; }
    const UnicodeString& getFontFamilyReferenceName() const { return attr_.referenceName; }
    const UnicodeString& getSvgFontId() const { return attr_.referenceName; }

    void setFontVariant(FVARIANT v) { attr_.variant = v; }
    void setFontStretch(FONTSTRECH s) { attr_.stretch = s; }
    void setFontAdjust(KwCommonNS::KwLength adjust) { attr_.sizeAdjust = adjust; }
    // Embedding with glyphs implies embedding.
    void setEmbedAttribute(bool embed, bool embedGlyphs)
    {
        attr_.embed = embed || embedGlyphs;
        attr_.embedGlyphs = embedGlyphs;
    }

private:
    FONTATTRIBUTE attr_;
};

// Fills all eight texts from the attributes.
RYNSVGOUT_API void toFontAttributeTexts(const FONTATTRIBUTE& font, SVGFontAttributeTexts& texts);

} // namespace RynSvgOutNS
