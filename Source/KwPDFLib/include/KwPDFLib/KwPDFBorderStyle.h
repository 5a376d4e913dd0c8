#pragma once

#include <KwPDFLib/KwPDFExport.h>
#include <KwPDFLib/KwPDFName.h>
#include <KwPDFLib/KwPDFNameEnum.h>

#include <vector>

namespace KwPDFNS {

// The line-ending styles at the start and end of a line annotation.
struct KwPDFLineEnding {
    KwPDFName start { KPN_None };
    KwPDFName end { KPN_None };
};

// A dash array and its phase.
class KWPDF_API KwPDFDashPattern {
public:
    KwPDFDashPattern() = default;
    // The array of one value, phase 0.
    explicit KwPDFDashPattern(float dash)
        : array_ { dash }
    {
    }

    const std::vector<float>& getDashArray() const { return array_; }
    std::vector<float>& getDashArray() { return array_; }
    float getPhase() const { return phase_; }
    void setPhase(float phase) { phase_ = phase; }

private:
    std::vector<float> array_;
    float phase_ = 0;
};

// An annotation's border style. Defaults: width 1, solid, dash [3] phase 0,
// no effect, cloudy intensity 0.
class KWPDF_API KwPDFBorderStyle {
public:
    float getWidth() const { return width; }
    float getCloudyIntensity() const { return cloudyIntensity; }
    // The stored name, or S when it is empty.
    KwPDFName getStyle() const { return style.isEmpty() ? KwPDFName(KPN_S) : style; }
    KwPDFName getEffect() const { return effect.isEmpty() ? KwPDFName(KPN_S) : effect; }
    const KwPDFDashPattern& getDashPattern() const { return dashPattern; }

    float width = 1.0f;
    KwPDFName style { KPN_S };
    KwPDFDashPattern dashPattern { 3.0f };
    KwPDFName effect { KPN_S };
    float cloudyIntensity = 0;
};

} // namespace KwPDFNS
