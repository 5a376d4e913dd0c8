/*
 * Gives typed access to the formula layout settings, so that callers need not know the group and
 * key strings. Nearly every getter is one lookup through find, which asks the setting map, and the
 * getters differ in how they convert the result. Some hand back the value as stored, many go
 * through plain for a bare number, and the named math spaces are read in em. A few at the end
 * combine settings with fixed constants or interpret the text of a setting. Nothing is cached
 * here, so each call sees the map's current content.
 */
#include <RynGraphic/MathMLOptionValue.h>

#include <RynGraphic/MathMLSettingMap.h>

#include <KwCommon/KwParser.h>

namespace RynGraphicMathML {

using namespace KwCommonNS;

namespace {

// The constants of the axis formulas, single-precision values widened.
constexpr double kAxis = double(0.333f);
// Widening keeps the rounding of the float: 0.1f becomes about 0.1000000015. A plain 0.1 would
// change results in the ninth decimal place.
constexpr double kFenceDrop = double(0.1f);

} // namespace

// The map pointer is used unchecked, so it must be set before any getter is called. Both strings
// have to match the stored spelling exactly, as they are passed on unchanged.
KwValue MathMLOptionValue::find(const char16_t* group, const char16_t* key) const
{
    return map_->find(UnicodeString(group), UnicodeString(key));
}

// Asks for the number without a unit, so the result is a bare figure and the caller has to know
// what to scale it by.
double MathMLOptionValue::plain(const char16_t* group, const char16_t* key) const
{
    return double(find(group, key).getRealValue(KW_UNIT_NONE));
}

KwValue MathMLOptionValue::getMathMLSettingsDoubleStruck() const
{
    // The empty group name selects the general settings, which belong to no element. This key has
    // an underscore, while sans-serif and font-family-mode have hyphens.
    return find(u"", u"double_struck");
}

KwValue MathMLOptionValue::getMathMLSettingsScript() const
{
    return find(u"", u"script");
}

KwValue MathMLOptionValue::getMathMLSettingsFraktur() const
{
    return find(u"", u"fraktur");
}

KwValue MathMLOptionValue::getMathMLSettingsSansSerif() const
{
    return find(u"", u"sans-serif");
}

KwValue MathMLOptionValue::getMathMLSettingsMonospace() const
{
    return find(u"", u"monospace");
}

KwValue MathMLOptionValue::getMathMLSettinsFontFamiyMode() const
{
    return find(u"", u"font-family-mode");
}

// The values for small, normal and big are returned unconverted, which leaves the choice of unit
// to the caller.
KwValue MathMLOptionValue::getMathSmall() const
{
    return find(u"math", u"small");
}

KwValue MathMLOptionValue::getMathNormal() const
{
    return find(u"math", u"normal");
}

KwValue MathMLOptionValue::getMathBig() const
{
    return find(u"math", u"big");
}

// Returns the stored value itself. getMathAxisY and getMfencedCenterHeight read the same key as a
// bare number and add the axis constant, so a new value here moves both of their results.
KwValue MathMLOptionValue::getMathAxisShift() const
{
    return find(u"math", u"axis-shift");
}

KwValue MathMLOptionValue::getMiItalicLspace() const
{
    return find(u"mi", u"italic-lspace");
}

KwValue MathMLOptionValue::getMiItalicRspace() const
{
    return find(u"mi", u"italic-rspace");
}

// Stays a KwValue, unlike the script size multiplier of the same group, which is read as a bare
// number.
KwValue MathMLOptionValue::getMstyleScriptminsize() const
{
    return find(u"mstyle", u"scriptminsize");
}

double MathMLOptionValue::getMfracBarWidth() const
{
    return plain(u"mfrac", u"bar-width");
}

double MathMLOptionValue::getMfracNumeratorSpace() const
{
    // The key is spelled neumerator-space and has to agree with the key in the mfrac group;
    // changing it on one side only would make the lookup miss.
    return plain(u"mfrac", u"neumerator-space");
}

double MathMLOptionValue::getMfracDenominatorSpace() const
{
    return plain(u"mfrac", u"denominator-space");
}

double MathMLOptionValue::getMfracBarLspace() const
{
    return plain(u"mfrac", u"bar-lspace");
}

double MathMLOptionValue::getMfracBarRspace() const
{
    return plain(u"mfrac", u"bar-rspace");
}

double MathMLOptionValue::getMfracBarPadding() const
{
    return plain(u"mfrac", u"bar-padding");
}

double MathMLOptionValue::getMfracThin() const
{
    return plain(u"mfrac", u"thin");
}

double MathMLOptionValue::getMfracMedium() const
{
    return plain(u"mfrac", u"medium");
}

double MathMLOptionValue::getMfracThick() const
{
    return plain(u"mfrac", u"thick");
}

double MathMLOptionValue::getMoLargeop() const
{
    return plain(u"mo", u"largeop");
}

// Integrals have a size setting of their own, so changing largeop alone does not affect this one.
double MathMLOptionValue::getMoLargeopIntegral() const
{
    return plain(u"mo", u"largeop-integral");
}

double MathMLOptionValue::getMrootPaddingLeft() const
{
    return plain(u"mroot", u"padding-left");
}

double MathMLOptionValue::getMrootPaddingRight() const
{
    return plain(u"mroot", u"padding-right");
}

double MathMLOptionValue::getMrootPaddingTop() const
{
    return plain(u"mroot", u"padding-top");
}

double MathMLOptionValue::getMrootPaddingBottom() const
{
    return plain(u"mroot", u"padding-bottom");
}

double MathMLOptionValue::getMrootIndexRspace() const
{
    return plain(u"mroot", u"index-rspace");
}

double MathMLOptionValue::getMrootIndexShift() const
{
    return plain(u"mroot", u"index-shift");
}

// The four widths and the four positions below are separate settings numbered 1 to 4, each read on
// its own; no order among their values is checked here.
double MathMLOptionValue::getMrootRootWidth1() const
{
    return plain(u"mroot", u"root-width1");
}

double MathMLOptionValue::getMrootRootWidth2() const
{
    return plain(u"mroot", u"root-width2");
}

double MathMLOptionValue::getMrootRootWidth3() const
{
    return plain(u"mroot", u"root-width3");
}

double MathMLOptionValue::getMrootRootWidth4() const
{
    return plain(u"mroot", u"root-width4");
}

// The dot is part of the key. The x and y of a position are two independent entries in the mroot
// group, not parts of one stored point.
double MathMLOptionValue::getMrootRootPos1X() const
{
    return plain(u"mroot", u"root-pos1.x");
}

double MathMLOptionValue::getMrootRootPos1Y() const
{
    return plain(u"mroot", u"root-pos1.y");
}

double MathMLOptionValue::getMrootRootPos2X() const
{
    return plain(u"mroot", u"root-pos2.x");
}

double MathMLOptionValue::getMrootRootPos2Y() const
{
    return plain(u"mroot", u"root-pos2.y");
}

double MathMLOptionValue::getMrootRootPos3X() const
{
    return plain(u"mroot", u"root-pos3.x");
}

double MathMLOptionValue::getMrootRootPos3Y() const
{
    return plain(u"mroot", u"root-pos3.y");
}

double MathMLOptionValue::getMrootRootPos4X() const
{
    return plain(u"mroot", u"root-pos4.x");
}

double MathMLOptionValue::getMrootRootPos4Y() const
{
    return plain(u"mroot", u"root-pos4.y");
}

// All script settings sit in the single group mscript, including those for scripts placed before
// the base.
double MathMLOptionValue::getMscriptScriptRspace() const
{
    return plain(u"mscript", u"script-rspace");
}

double MathMLOptionValue::getMscriptScriptRspace2() const
{
    return plain(u"mscript", u"script-rspace2");
}

double MathMLOptionValue::getMscriptScriptLspace() const
{
    return plain(u"mscript", u"script-lspace");
}

double MathMLOptionValue::getMscriptScriptLspace2() const
{
    return plain(u"mscript", u"script-lspace2");
}

double MathMLOptionValue::getMscriptSuperscriptShift() const
{
    return plain(u"mscript", u"superscript-shift");
}

double MathMLOptionValue::getMscriptSubscriptShift() const
{
    return plain(u"mscript", u"subscript-shift");
}

double MathMLOptionValue::getMscriptSuperscriptItalicShift() const
{
    return plain(u"mscript", u"superscript-italic-shift");
}

double MathMLOptionValue::getMscriptSubscriptItalicShift() const
{
    return plain(u"mscript", u"subscript-italic-shift");
}

double MathMLOptionValue::getMscriptPresuperscriptItalicShift() const
{
    return plain(u"mscript", u"presuperscript-italic-shift");
}

double MathMLOptionValue::getMscriptPresubscriptItalicShift() const
{
    return plain(u"mscript", u"presubscript-italic-shift");
}

double MathMLOptionValue::getMtableBorderWidth() const
{
    return plain(u"mtable", u"border-width");
}

double MathMLOptionValue::getMunderoverLimitSize() const
{
    return plain(u"munderover", u"limit-size");
}

double MathMLOptionValue::getMunderoverOverscriptSpace() const
{
    return plain(u"munderover", u"overscript-space");
}

double MathMLOptionValue::getMunderoverUnderscriptSpace() const
{
    return plain(u"munderover", u"underscript-space");
}

double MathMLOptionValue::getMunderoverOveraccentShift() const
{
    return plain(u"munderover", u"overaccent-shift");
}

double MathMLOptionValue::getMunderoverUnderaccentShift() const
{
    return plain(u"munderover", u"underaccent-shift");
}

double MathMLOptionValue::getMunderoverBarWidth() const
{
    // The munderover group has its own bar-width and bar-padding, apart from the mfrac keys of the
    // same names.
    return plain(u"munderover", u"bar-width");
}

double MathMLOptionValue::getMunderoverBarPadding() const
{
    return plain(u"munderover", u"bar-padding");
}

double MathMLOptionValue::getMunderoverUnderbarSpace() const
{
    return plain(u"munderover", u"underbar-space");
}

double MathMLOptionValue::getMunderoverOverbarSpace() const
{
    return plain(u"munderover", u"overbar-space");
}

double MathMLOptionValue::getMstyleScriptsizemultiplier() const
{
    return plain(u"mstyle", u"scriptsizemultiplier");
}

// The named spaces from here to veryverythickmathspace are requested in em and not through plain,
// so the result has to be multiplied by a font size to get a length.
double MathMLOptionValue::getMstyleVeryverythinmathspace() const
{
    return double(find(u"mstyle", u"veryverythinmathspace").getRealValue(KW_UNIT_EM));
}

double MathMLOptionValue::getMstyleVerythinmathspace() const
{
    return double(find(u"mstyle", u"verythinmathspace").getRealValue(KW_UNIT_EM));
}

double MathMLOptionValue::getMstyleThinmathspace() const
{
    return double(find(u"mstyle", u"thinmathspace").getRealValue(KW_UNIT_EM));
}

double MathMLOptionValue::getMstyleMediummathspace() const
{
    return double(find(u"mstyle", u"mediummathspace").getRealValue(KW_UNIT_EM));
}

double MathMLOptionValue::getMstyleThickmathspace() const
{
    return double(find(u"mstyle", u"thickmathspace").getRealValue(KW_UNIT_EM));
}

double MathMLOptionValue::getMstyleVerythickmathspace() const
{
    return double(find(u"mstyle", u"verythickmathspace").getRealValue(KW_UNIT_EM));
}

double MathMLOptionValue::getMstyleVeryverythickmathspace() const
{
    return double(find(u"mstyle", u"veryverythickmathspace").getRealValue(KW_UNIT_EM));
}

bool MathMLOptionValue::getMstyleDisplaystyle() const
{
    return find(u"mstyle", u"displaystyle").isTrue();
}

KwColor MathMLOptionValue::getMstyleBackground() const
{
    return find(u"mstyle", u"background").getColorValue();
}

// Adds the configured shift to the axis constant before scaling, so the shift is also a fraction
// of the size. With a shift of 0.05 and a size of 10 the result is (0.05 + 0.333) * 10, about
// 3.83.
double MathMLOptionValue::getMathAxisY(double size) const
{
    return (plain(u"math", u"axis-shift") + kAxis) * size;
}

// Starts from the same axis as getMathAxisY but is not multiplied by a size. With both shifts at 0
// it gives 0.333 - 0.1, about 0.233; an axis-shift of 0.05 raises that to about 0.283.
double MathMLOptionValue::getMfencedCenterHeight() const
{
    const double axis = plain(u"math", u"axis-shift") + kAxis;
    return plain(u"mfenced", u"center-shift") + (axis - kFenceDrop);
}

// The setting is read as text because a number could not tell a signed level from an unsigned one.
// A leading plus or minus makes it relative, so -1 is relative and 2 is absolute; empty text
// counts as absolute.
void MathMLOptionValue::getMstyleScriptlevel(int& level, bool& relative) const
{
    const UnicodeString text = find(u"mstyle", u"scriptlevel").getStringValue();
    relative = !text.isEmpty() && (text.charAt(0) == u'+' || text.charAt(0) == u'-');
    // The whole text is parsed, sign included, so a caller that handles a relative level should
    // not apply the sign again.
    level = KwParser::parse(text, 0).getIntegerValue();
}

} // namespace RynGraphicMathML
