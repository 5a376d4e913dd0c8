#pragma once

#include <KwCommon/KwExport.h>
#include <KwCommon/KwName.h>

#include <unicode/unistr.h>

#include <cstdint>

namespace KwCommonNS {

using icu::UnicodeString;

class KwValue;

// A colour value.
//
// The first word is the packed display colour 0xRRGGBB (red in bits 16-23)
// with the colour kind in the top byte: 0 for RGB, so a plain RGB colour's
// word is below 0x1000000. Three words are markers: 0xFFFFFFFF the
// transparent colour (also the unset RGBCOLOR -1), 0xFF000000 the invalid
// colour (no colour, the default), 0xFE000000 the current colour.
// Every real colour (RGB, CMYK, gray, separation, ICC) keeps a display RGB.
class KWCOMMON_API KwColor {
public:
    enum ColorType : uint8_t {
        COLOR_RGB = 0,
        COLOR_CMYK = 1,
        COLOR_GRAY = 2,
        COLOR_SEPARATION = 3,
        COLOR_ICC = 4,
        COLOR_CURRENT = 0xFE,
        COLOR_TRANSPARENT = 0xFD, // reported kind; the word is 0xFFFFFFFF
        COLOR_INVALID = 0xFF,
    };
    // Named RGB constants; -1 is the unset colour (transparent).
    enum RGBCOLOR : int32_t {
        RGB_UNSET = -1,
        RGB_BLACK = 0x000000,
        RGB_WHITE = 0xFFFFFF,
        RGB_RED = 0xFF0000,
        RGB_GREEN = 0x008000,
        RGB_LIME = 0x00FF00,
        RGB_BLUE = 0x0000FF,
        RGB_CYAN = 0x00FFFF,
        RGB_MAGENTA = 0xFF00FF,
        RGB_YELLOW = 0xFFFF00,
        RGB_GRAY = 0x808080,
    };
    static constexpr uint32_t TRANSPARENT_WORD = 0xFFFFFFFFu;
    static constexpr uint32_t INVALID_WORD = 0xFF000000u;
    static constexpr uint32_t CURRENT_WORD = 0xFE000000u;

    // Separation flags: which alternates were given by the document.
    enum SeparationFlag : uint8_t {
        SEP_HAS_RGB = 1,
        SEP_HAS_TINT = 2,
        SEP_HAS_CMYK = 4,
    };

    // X, Y, Z of a CIE colour.
    struct CIEPoint {
        float X = 0;
        float Y = 0;
        float Z = 0;
    };

    // The invalid colour.
    KwColor() = default;
    // A packed word taken as it is: 0xRRGGBB an RGB colour, 0xFFFFFFFF
    // transparent, 0xFF000000 invalid, 0xFE000000 current; any other word
    // with a non-zero top byte is taken as RGB of its low 24 bits.
    KwColor(uint32_t packed);
    KwColor(RGBCOLOR c);
    // Components 0-255, clamped.
    KwColor(int r, int g, int b);
    // CMYK components 0-1, clamped.
    KwColor(float c, float m, float y, float k);
    // CMYK whose display colour is given (overwrites the computed one).
    KwColor(float c, float m, float y, float k, uint32_t packedRgb);
    // A gray level 0 (black) - 1 (white).
    explicit KwColor(float gray);
    // A colour keyword: CSS/SVG named colours, system colours, transparent,
    // currentColor (ASCII case-insensitive); invalid for other names.
    explicit KwColor(KwName name);
    // The colour of a value (KwValue::getColorValue).
    explicit KwColor(const KwValue& value);
    // A separation (spot) colour. count values: 1 the tint; 4 the CMYK
    // alternate (tint 1); 5 the tint then the CMYK alternate. 0 values: tint
    // 1, no CMYK. The display colour is the alternate's RGB (an invalid
    // alternate counts as absent) tinted; without either it is the CMYK
    // alternate tinted, or black tinted.
    KwColor(const KwColor& alternate, const UnicodeString& name, int count, const float* values);
    // An ICC-based colour: profile name, up to four components and the
    // fallback colour that gives its display RGB.
    KwColor(
        const UnicodeString& profile, const float* components, int count, const KwColor& fallback);

    static KwColor getTransparent() { return KwColor(TRANSPARENT_WORD); }
    static KwColor getInvalidColor() { return KwColor(); }
    static KwColor getCurrentColor() { return KwColor(CURRENT_WORD); }
    // A COLORREF-style word (red in the low byte); 0xFFFFFFFF ("no colour")
    // gives the transparent colour.
    static KwColor fromBGR(uint32_t bgr);

    ColorType getColorType() const;
    // The first word as it is stored.
    uint32_t getValue() const { return word_; }
    // The packed display colour 0xRRGGBB; the marker word for transparent,
    // invalid and current colours.
    uint32_t getRGB() const;
    static uint32_t getRGB(int r, int g, int b);
    static int getR(uint32_t rgb) { return static_cast<int>((rgb >> 16) & 0xFF); }
    static int getG(uint32_t rgb) { return static_cast<int>((rgb >> 8) & 0xFF); }
    static int getB(uint32_t rgb) { return static_cast<int>(rgb & 0xFF); }

    bool isRGB() const { return getColorType() == COLOR_RGB; }
    bool isCMYK() const { return getColorType() == COLOR_CMYK; }
    bool isGray() const { return getColorType() == COLOR_GRAY; }
    bool isSeparation() const { return getColorType() == COLOR_SEPARATION; }
    bool isICC() const { return getColorType() == COLOR_ICC; }
    bool isTransparent() const { return word_ == TRANSPARENT_WORD; }
    bool isInvalid() const { return word_ == INVALID_WORD; }
    bool isCurrentColor() const { return word_ == CURRENT_WORD; }

    // Components: CMYK (0-3) of a CMYK colour; the gray level (0); the tint
    // (0) then the CMYK alternate (1-4) of a separation; the profile
    // components (0-3) of an ICC colour. Out of range gives 0.
    float getComponent(int i) const;
    float getCyan() const;
    float getMagenta() const;
    float getYellow() const;
    float getBlack() const;
    float getGray() const { return getComponent(0); }
    float getTint() const;
    // Separation name or ICC profile name.
    const UnicodeString& getName() const { return name_; }
    int getComponentCount() const { return count_; }

    // Separation parts.
    bool hasSeparationRGB() const { return (sepFlags_ & SEP_HAS_RGB) != 0; }
    bool hasSeparationTint() const { return (sepFlags_ & SEP_HAS_TINT) != 0; }
    bool hasSeparationCMYK() const { return (sepFlags_ & SEP_HAS_CMYK) != 0; }
    // The RGB alternate of a separation at full tint (0xRRGGBB).
    uint32_t getSeparationRGB() const { return altRgb_; }
    // Records which separation parts the document gave; no effect on other
    // kinds.
    void adjustSeparationFlags(bool hasRgb, bool tintGiven, bool hasCmyk);

    // The keyword of the colour when its display RGB is one of black, blue,
    // cyan, green (lime), magenta, red, white, yellow; else the empty name.
    KwName getColorName() const;

    // Conversions. rgb2cmyk/rgb2gray of a colour give a CMYK or gray colour
    // with the same display colour.
    KwColor rgb2cmyk() const;
    KwColor rgb2gray() const;
    static void rgb2cmyk(uint32_t rgb, float cmyk[4]);
    static float rgb2gray(uint32_t rgb);
    static uint32_t cmyk2rgb(float c, float m, float y, float k);
    // 0-1 to 0-255, rounding to nearest; clamped first.
    static int round255(float f);
    // Clamped to 0-1; NaN gives 0.
    static float zeroone(float f);

    // Text of the colour. svg false: "#rrggbb" for RGB colours, rgb-icc(...)
    // forms that KwParser::parseColor reads back for the other kinds,
    // "transparent", "currentColor", "" for invalid. svg true: a paint text
    // SVG accepts: "#rrggbb" (CMYK followed by " device-cmyk(c,m,y,k)"),
    // "none" for transparent, "currentColor"; "" for invalid. The same
    // colour always gives the same text.
    UnicodeString toString(bool svg) const;

    bool operator==(const KwColor& o) const;
    bool operator!=(const KwColor& o) const { return !(*this == o); }

private:
    uint32_t word_ = INVALID_WORD;
    uint32_t altRgb_ = 0;
    float comp_[5] = { 0, 0, 0, 0, 0 };
    uint8_t count_ = 0;
    uint8_t sepFlags_ = 0;
    UnicodeString name_;
};

} // namespace KwCommonNS
