#pragma once

// Colours of a PDF as the writer takes them. Device colours (RGB, CMYK,
// gray) stay as they are; a separation (spot) colour is drawn in a
// Separation space of its colorant, with its CMYK alternate, else its RGB
// fallback, as the alternate space; an ICC-based colour in an ICCBased
// space over the profile its fo:color-profile names. Each space is loaded
// once per document; a profile that cannot be read is reported once and
// its colours are drawn in their fallback colour.

#include <RynPdfOut/PdfTypes.h>

#include <KwCommon/KwColor.h>

#include <unicode/unistr.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <tuple>

class C_Pdf;

namespace RynEngine {
class Area;
class Formatter;
}

namespace RynRender {

class PdfColorUse {
public:
    // check turns a failed writer call into the layer's error.
    explicit PdfColorUse(std::function<void(int32_t)> check);

    // The writer's record of the colour: a device colour, or a colour-space
    // handle with the colour's components. context is any area of the
    // document (its root holds the colour profiles); formatter receives the
    // warning of a profile that cannot be read.
    PL_ColorTD record(C_Pdf* doc, const KwCommonNS::KwColor& color,
        const RynEngine::Area* context, RynEngine::Formatter* formatter);
    // RGB colours become CMYK by the settings' RGB conversion (0 none, 1
    // black, 2 greys, 3 and 4 every colour).
    void setRgbConversion(int32_t mode) { rgbConversion_ = mode; }
    int32_t rgbConversion() const { return rgbConversion_; }
    // Makes the colour current for filling or stroking.
    void apply(C_Pdf* doc, bool stroke, const KwCommonNS::KwColor& color,
        const RynEngine::Area* context, RynEngine::Formatter* formatter);

private:
    int32_t separationSpace(C_Pdf* doc, const KwCommonNS::KwColor& color);
    // The ICCBased space of the profile and its component count; 0 when
    // the profile cannot be used (reported once).
    int32_t iccSpace(C_Pdf* doc, const KwCommonNS::KwColor& color,
        const RynEngine::Area* context, RynEngine::Formatter* formatter, int32_t& components);

    std::function<void(int32_t)> check_;
    int32_t rgbConversion_ = 0;
    // Colorant, alternate family, alternate at full tint.
    using SeparationKey = std::tuple<std::u16string, int32_t, std::array<float, 4>>;
    std::map<SeparationKey, int32_t> separations_;
    struct IccSpace {
        int32_t handle = 0;
        int32_t components = 0;
    };
    std::map<std::u16string, IccSpace> iccSpaces_;
    bool hasLast_ = false;
    KwCommonNS::KwColor last_;
    PL_ColorTD lastRecord_ {};
};

} // namespace RynRender
