#include "MathML/MathMLLength.h"
#include "MathMLTestSupport.h"

#include <RynGraphic/MathMLLimits.h>
#include <RynGraphic/MathMLOptionValue.h>
#include <RynGraphic/MathMLSettingMap.h>

#include <KwCommon/KwParser.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using namespace RynGraphicMathML;
using namespace KwCommonNS;

namespace {

// A converter as a document sets it up: the em in points and the settings'
// defaults (small 0.8, normal 1, big 1.25, multiplier 0.71, minimum 8pt).
KwPtr<MathMLLength> makeLength(float emPoints)
{
    RynGraphic::MathMLSettingMap map;
    map.init();
    MathMLOptionValue options;
    options.setMathMLSettings(&map);
    auto length = makeKw<MathMLLength>();
    length->setEmUnitSize(KwLength(emPoints));
    length->setMathMLOptionValue(options);
    return length;
}

KwValue parse(const char* text)
{
    return KwParser::parse(UnicodeString::fromUTF8(text), 0);
}

} // namespace

// Every unit through both conversions: ems with factors 1 and 2 and no
// script level, and points at a size of 10 points to the em. The em is 10
// points.
TEST(MathMLLengthTest, EveryUnitThroughBothConversions)
{
    const auto length = makeLength(10);
    const struct {
        const char* text;
        double ems;
        double points;
        bool relative;
    } cases[] = {
        { "2", 2, 20, true }, // a whole number
        { "2.5", 2.5, 25, true }, // a plain number
        { "50%", 0.5, 5, true },
        { "1.5em", 1.5, 15, true },
        { "96px", 7.2, 72, false }, // 96 per inch
        { "2.54cm", 7.2, 72, false },
        { "25.4mm", 7.2, 72, false },
        { "1in", 7.2, 72, false },
        { "5pt", 0.5, 5, false },
        { "-3pt", -0.3, -3, false },
        { "2deg", 1, 20, true }, // any other unit: 1 em, and number times size
        { "small", 0.8, 0, true },
        { "normal", 1, 0, true },
        { "big", 1.25, 0, true },
        { "veryverythinmathspace", 0.0555556, 0, true },
        { "verythinmathspace", 0.111111, 0, true },
        { "thinmathspace", 0.166667, 0, true },
        { "mediummathspace", 0.222222, 0, true },
        { "thickmathspace", 0.277778, 0, true },
        { "verythickmathspace", 0.333333, 0, true },
        { "veryverythickmathspace", 0.388889, 0, true },
        { "medium", 1, 0, true }, // any other name
        { "1 2", 1, 0, true }, // any other kind of value
        // Mended: a pica is 12 points and absolute (not 1 em and number x
        // size), and an ex is half the size in points as in ems.
        { "2pc", 2.4, 24, false },
        { "0.5pc", 0.6, 6, false },
        { "1ex", 0.5, 5, true },
        { "3ex", 1.5, 15, true },
    };
    for (const auto& c : cases) {
        const KwValue v = parse(c.text);
        EXPECT_NEAR(length->getEffectiveEmSize(v, 1, false), c.ems, 1e-6) << c.text;
        EXPECT_NEAR(length->getEffectiveEmSize(v, 2, false), 2 * c.ems, 2e-6) << c.text << " at factor 2";
        EXPECT_NEAR(length->getPointLength(v, 10), c.points, 1e-5) << c.text;
        EXPECT_EQ(MathMLLength::isRelative(v), c.relative) << c.text;
    }
}

// Pixels follow the resolution that the document sets.
TEST(MathMLLengthTest, PixelsAtTheDocumentsResolution)
{
    const auto length = makeLength(10);
    length->setDpoLength(KwLength(72));
    EXPECT_NEAR(length->getEffectiveEmSize(parse("72px"), 1, false), 7.2, 1e-6);
    EXPECT_NEAR(length->getPointLength(parse("72px"), 10), 54, 1e-5) << "points keep 96 per inch";
}

TEST(MathMLLengthTest, ScriptLevelsAndTheMinimumSize)
{
    const auto length = makeLength(20); // minimum size 8pt = 0.4 em
    EXPECT_EQ(length->getMstyleSize().minSize, 0.4);
    const KwValue em = parse("1em");
    // The settings' multiplier is 0.71 in single precision.
    const double m = double(0.71f);
    EXPECT_EQ(length->getMstyleSize().scriptsizemultiplier, m);
    const struct {
        int level;
        bool relative;
        double factor;
        double scaledEm; // 1em with the script level applied
    } cases[] = {
        { -1, false, 1 / m, 1 / m },
        { 2, false, m * m, m * m },
        { 1, true, m * m * m, 0.4 }, // 0.357911, raised to the minimum
        { 0, false, 1, 1 },
    };
    for (const auto& c : cases) {
        length->pushScriptlevel(c.level, c.relative);
        EXPECT_NEAR(length->getMstyleSize().sizeFactor, c.factor, 1e-15) << c.level;
        EXPECT_NEAR(length->getEffectiveEmSize(em, 1, true), c.scaledEm, 1e-15) << c.level;
        EXPECT_EQ(length->getEffectiveEmSize(em, 1, false), 1) << "no minimum without the script level";
    }
    EXPECT_EQ(length->getMstyleSize().scriptlevel, 0);
    for (int i = 0; i < 4; ++i)
        length->popScriptlevel();
    EXPECT_EQ(length->getMstyleSize().scriptlevel, 0);
    length->popScriptlevel(); // the state the settings gave, at the bottom
    length->popScriptlevel(); // nothing saved: nothing changes
    EXPECT_EQ(length->getMstyleSize().sizeFactor, 1);
    EXPECT_EQ(length->getMstyleSize().minSize, 0.4);

    // The record's own multiplier is 0.71 exactly: level -1 gives 1 / 0.71,
    // level 2 gives 0.5041.
    MathMLLength::MstyleSize state;
    state.scriptlevel = -1;
    length->pushMstyleSize(state);
    EXPECT_NEAR(length->getMstyleSize().sizeFactor, 1 / 0.71, 1e-15);
    state.scriptlevel = 2;
    length->pushMstyleSize(state);
    EXPECT_NEAR(length->getMstyleSize().sizeFactor, 0.5041, 1e-15);
    EXPECT_EQ(length->getMstyleSize().minSize, 0.4) << "recomputed from the record's 8pt";
}

// Hostile levels and multipliers still give finite sizes within the bounds.
TEST(MathMLLengthTest, ClampedExtremes)
{
    const auto length = makeLength(10);
    const double lowest = std::pow(double(0.71f), kMaxScriptLevel);
    const struct {
        int level;
        bool relative;
        int expectLevel;
        double expectFactor;
    } levels[] = {
        { -100000, false, -kMaxScriptLevel, 1 / lowest },
        { INT_MAX, true, kMaxScriptLevel, lowest }, // summed without overflow
        { INT_MIN, false, -kMaxScriptLevel, 1 / lowest },
    };
    for (const auto& c : levels) {
        length->pushScriptlevel(c.level, c.relative);
        EXPECT_EQ(length->getMstyleSize().scriptlevel, c.expectLevel) << c.level;
        EXPECT_NEAR(length->getMstyleSize().sizeFactor / c.expectFactor, 1, 1e-12) << c.level;
        const double size = length->getEffectiveEmSize(parse("1em"), 1, true);
        EXPECT_TRUE(std::isfinite(size) && std::fabs(size) <= kMaxEmLength) << c.level;
        length->popScriptlevel();
    }

    const struct {
        double multiplier;
        double expect;
    } multipliers[] = {
        { 0, kMinScriptSizeMultiplier },
        { -2, kMinScriptSizeMultiplier },
        { std::nan(""), kMinScriptSizeMultiplier },
        { 1e9, kMaxScriptSizeMultiplier },
        { 0.5, 0.5 },
    };
    for (const auto& m : multipliers) {
        MathMLLength::MstyleSize state;
        state.scriptlevel = -kMaxScriptLevel;
        state.scriptsizemultiplier = m.multiplier;
        length->pushMstyleSize(state);
        EXPECT_EQ(length->getMstyleSize().scriptsizemultiplier, m.expect) << m.multiplier;
        EXPECT_TRUE(std::isfinite(length->getMstyleSize().sizeFactor)) << m.multiplier;
        EXPECT_LE(std::fabs(length->getEffectiveEmSize(parse("1em"), 1, true)), kMaxEmLength);
        length->popMstyleSize();
    }

    // Lengths beyond the bounds, or not finite (the parser refuses such
    // texts; layout may still make such values).
    const float huge = 3e38f, inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    const struct {
        KwValue value;
        double ems;
        double points;
        const char* what;
    } lengths[] = {
        { parse("100000000000em"), kMaxEmLength, kMaxPointLength, "1e11em" },
        { parse("-100000000000em"), -kMaxEmLength, -kMaxPointLength, "-1e11em" },
        { parse("99999999in"), kMaxEmLength, kMaxPointLength, "99999999in" },
        { KwValue(huge, KW_UNIT_EM), kMaxEmLength, kMaxPointLength, "3e38em" },
        { KwValue(inf, KW_UNIT_EM), 0, 0, "infinite ems" },
        { KwValue(-inf, KW_UNIT_PT), 0, 0, "infinite points" },
        { KwValue(nan, KW_UNIT_PERCENT), 0, 0, "not a number" },
    };
    for (const auto& c : lengths) {
        EXPECT_EQ(length->getEffectiveEmSize(c.value, 1, false), c.ems) << c.what;
        EXPECT_EQ(length->getPointLength(c.value, 10), c.points) << c.what;
    }
    EXPECT_EQ(length->getEffectiveEmSize(parse("1em"), std::numeric_limits<double>::infinity(), false), 0);

    // Before the em is set, absolute lengths have no size rather than an
    // infinite one.
    auto unset = makeKw<MathMLLength>();
    EXPECT_EQ(unset->getEffectiveEmSize(parse("5pt"), 1, false), 0);
    EXPECT_EQ(unset->getEffectiveEmSize(parse("0pt"), 1, false), 0);
}

TEST(MathMLLengthTest, NamedSpacesFollowThePushedState)
{
    const auto length = makeLength(10);
    const KwValue thick = parse("thickmathspace");
    const double byDefault = length->getMstyleSize().thickmathspace; // the settings' width
    EXPECT_NEAR(byDefault, 0.277778, 1e-6);
    EXPECT_EQ(length->getEffectiveEmSize(thick, 1, false), byDefault);
    MathMLLength::MstyleSize state = length->getMstyleSize();
    state.thickmathspace = 0.5;
    state.thinmathspace = 0.125;
    length->pushMstyleSize(state);
    EXPECT_EQ(length->getEffectiveEmSize(thick, 1, false), 0.5);
    EXPECT_EQ(length->getEffectiveEmSize(parse("thinmathspace"), 2, false), 0.25);
    length->popMstyleSize();
    EXPECT_EQ(length->getEffectiveEmSize(thick, 1, false), byDefault);

    // Setting a width changes the current state only.
    length->setEmThickmathspace(0.3);
    length->pushScriptlevel(1, true);
    EXPECT_EQ(length->getEffectiveEmSize(thick, 1, false), 0.3) << "carried into the pushed state";
    length->setEmThickmathspace(0.4);
    length->popScriptlevel();
    EXPECT_EQ(length->getEffectiveEmSize(thick, 1, false), 0.3);

    // The identity of the counted object.
    EXPECT_EQ(length->getTypeID(), 0x500F8122u);
    EXPECT_TRUE(length->isA(KwRCObject::getStaticTypeID()));
    EXPECT_STREQ(length->getTypeName(), "MathMLLength");
}

TEST(MathMLLengthTest, SettingsGiveTheStartingState)
{
    RynGraphic::MathMLSettingMap map;
    map.init();
    MathMLTest::loadSection(map,
        "<mathml><mstyle scriptlevel='-1' scriptsizemultiplier='0.5' thickmathspace='0.3em'/>"
        "<math small='0.75'/></mathml>");
    MathMLOptionValue options;
    options.setMathMLSettings(&map);
    auto length = makeKw<MathMLLength>();
    length->setEmUnitSize(KwLength(10));
    length->setMathMLOptionValue(options);
    EXPECT_EQ(length->getMstyleSize().scriptlevel, -1);
    EXPECT_EQ(length->getMstyleSize().sizeFactor, 2);
    EXPECT_EQ(length->getEffectiveEmSize(parse("small"), 1, false), 0.75);
    EXPECT_NEAR(length->getEffectiveEmSize(parse("thickmathspace"), 1, false), 0.3, 1e-7);
    EXPECT_EQ(length->getMstyleSize().minSize, 0.8);
    length->setMathSizeBigRatio(1.5);
    length->setMathSizeNormalRatio(1.1);
    EXPECT_EQ(length->getEffectiveEmSize(parse("big"), 1, false), 1.5);
    EXPECT_EQ(length->getEffectiveEmSize(parse("normal"), 1, false), 1.1);
    // The state the settings gave is complete at the bottom of the stack.
    length->popScriptlevel();
    EXPECT_EQ(length->getMstyleSize().sizeFactor, 2);
}
