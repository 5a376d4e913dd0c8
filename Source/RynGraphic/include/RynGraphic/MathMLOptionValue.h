#pragma once

#include <RynGraphic/RynGraphicExport.h>

#include <KwCommon/KwColor.h>
#include <KwCommon/KwValue.h>

namespace RynGraphic {
class MathMLSettingMap;
}

namespace RynGraphicMathML {

using KwCommonNS::KwColor;
using KwCommonNS::KwValue;

// The typed view of the MathML settings that layout reads: each getter
// looks its group and key up again (nothing is cached), and answers the
// stored value, a number (single precision widened), a flag or a colour.
// The settings must be set before a getter that reads them is called.
class RYNGRAPHIC_API MathMLOptionValue {
public:
    MathMLOptionValue() = default;
    MathMLOptionValue(const MathMLOptionValue&) = default;
    MathMLOptionValue& operator=(const MathMLOptionValue&) = default;

    // Not owned.
    void setMathMLSettings(const RynGraphic::MathMLSettingMap* map) { map_ = map; }
    const RynGraphic::MathMLSettingMap* getMathMLSettings() const { return map_; }

    // Stored values.
    KwValue getMathMLSettingsDoubleStruck() const;
    KwValue getMathMLSettingsScript() const;
    KwValue getMathMLSettingsFraktur() const;
    KwValue getMathMLSettingsSansSerif() const;
    KwValue getMathMLSettingsMonospace() const;
    KwValue getMathMLSettinsFontFamiyMode() const;
    KwValue getMathSmall() const;
    KwValue getMathNormal() const;
    KwValue getMathBig() const;
    KwValue getMathAxisShift() const;
    KwValue getMiItalicLspace() const;
    KwValue getMiItalicRspace() const;
    KwValue getMstyleScriptminsize() const;

    // Plain numbers.
    double getMfracBarWidth() const;
    double getMfracNumeratorSpace() const;
    double getMfracDenominatorSpace() const;
    double getMfracBarLspace() const;
    double getMfracBarRspace() const;
    double getMfracBarPadding() const;
    double getMfracThin() const;
    double getMfracMedium() const;
    double getMfracThick() const;
    double getMoLargeop() const;
    double getMoLargeopIntegral() const;
    double getMrootPaddingLeft() const;
    double getMrootPaddingRight() const;
    double getMrootPaddingTop() const;
    double getMrootPaddingBottom() const;
    double getMrootIndexRspace() const;
    double getMrootIndexShift() const;
    double getMrootRootWidth1() const;
    double getMrootRootWidth2() const;
    double getMrootRootWidth3() const;
    double getMrootRootWidth4() const;
    double getMrootRootPos1X() const;
    double getMrootRootPos1Y() const;
    double getMrootRootPos2X() const;
    double getMrootRootPos2Y() const;
    double getMrootRootPos3X() const;
    double getMrootRootPos3Y() const;
    double getMrootRootPos4X() const;
    double getMrootRootPos4Y() const;
    double getMscriptScriptRspace() const;
    double getMscriptScriptRspace2() const;
    double getMscriptScriptLspace() const;
    double getMscriptScriptLspace2() const;
    double getMscriptSuperscriptShift() const;
    double getMscriptSubscriptShift() const;
    double getMscriptSuperscriptItalicShift() const;
    double getMscriptSubscriptItalicShift() const;
    double getMscriptPresuperscriptItalicShift() const;
    double getMscriptPresubscriptItalicShift() const;
    double getMtableBorderWidth() const;
    double getMunderoverLimitSize() const;
    double getMunderoverOverscriptSpace() const;
    double getMunderoverUnderscriptSpace() const;
    double getMunderoverOveraccentShift() const;
    double getMunderoverUnderaccentShift() const;
    double getMunderoverBarWidth() const;
    double getMunderoverBarPadding() const;
    double getMunderoverUnderbarSpace() const;
    double getMunderoverOverbarSpace() const;
    double getMstyleScriptsizemultiplier() const;

    // The named math spaces, in em.
    double getMstyleVeryverythinmathspace() const;
    double getMstyleVerythinmathspace() const;
    double getMstyleThinmathspace() const;
    double getMstyleMediummathspace() const;
    double getMstyleThickmathspace() const;
    double getMstyleVerythickmathspace() const;
    double getMstyleVeryverythickmathspace() const;

    bool getMstyleDisplaystyle() const;
    KwColor getMstyleBackground() const;

    // The math axis above the baseline at a font size: (axis-shift + 0.333)
    // times the size.
    double getMathAxisY(double size) const;
    // The centre of fences: the axis less 0.1, plus the fence centre shift.
    double getMfencedCenterHeight() const;
    // The default script level; relative when written with a sign.
    void getMstyleScriptlevel(int& level, bool& relative) const;

    // Constants of layout.
    double getMrootBaseSize() const { return 1.0; }
    double getMrootIndexSize() const { return kScriptSize; }
    double getMscriptScriptSize() const { return kScriptSize; }
    bool isTendstoArrorVariable() const { return true; }

private:
    static constexpr double kScriptSize = 0.5;

    KwValue find(const char16_t* group, const char16_t* key) const;
    double plain(const char16_t* group, const char16_t* key) const;

    const RynGraphic::MathMLSettingMap* map_ = nullptr;
};

} // namespace RynGraphicMathML
