/*
 * Checks the getters of MathMLOptionValue against a MathMLSettingMap, first on the defaults and
 * then after an XML section has changed them. Two tables pair getters, held as member pointers,
 * with their default and with the element and attribute that feed them, and one test walks both
 * tables. The other tests cover a flag, a colour, values computed from several settings, the
 * script level, and constants that need no map. Where a map is used, init comes before the first
 * read, and the option object keeps a pointer to it, so the map has to outlive the object.
 */
#include "MathMLTestSupport.h"

#include <RynGraphic/MathMLOptionValue.h>
#include <RynGraphic/MathMLSettingMap.h>

#include "TestText.h"

#include <gtest/gtest.h>

using namespace RynGraphic;
using namespace RynGraphicMathML;
using namespace KwCommonNS;

namespace {

using Getter = double (MathMLOptionValue::*)() const;

// A row for a getter that returns a double. The first two fields are filled by OYL_GETTER, so
// their order must match what the macro expands to.
struct NumberGetter {
    const char* name;
    Getter get;
    // Kept as float because the results are floats widened to double. 0.1f widened is slightly
    // more than 0.1, so a double default would fail the exact comparison.
    float byDefault;
    const char* element; // the section's element and attribute that change it
    const char* attribute;
};

// Expands to two initialisers, the getter's name as a string and its member pointer, so the name
// shown in a failure cannot drift from the function called.
#define OYL_GETTER(g) #g, &MathMLOptionValue::g

// The strings are lookup keys and must match what the getters read letter for letter,
// "neumerator-space" included. The math spaces are divided in float, for example 1.0f / 18, so
// that they round as the expected float does.
const NumberGetter kNumberGetters[] = {
    { OYL_GETTER(getMfracBarWidth), 0.02f, "mfrac", "bar-width" },
    { OYL_GETTER(getMfracNumeratorSpace), 0.1f, "mfrac", "neumerator-space" },
    { OYL_GETTER(getMfracDenominatorSpace), 0.1f, "mfrac", "denominator-space" },
    { OYL_GETTER(getMfracBarLspace), 0.1f, "mfrac", "bar-lspace" },
    { OYL_GETTER(getMfracBarRspace), 0.1f, "mfrac", "bar-rspace" },
    { OYL_GETTER(getMfracBarPadding), 0.1f, "mfrac", "bar-padding" },
    { OYL_GETTER(getMfracThin), 0.6f, "mfrac", "thin" },
    { OYL_GETTER(getMfracMedium), 1.0f, "mfrac", "medium" },
    { OYL_GETTER(getMfracThick), 1.7f, "mfrac", "thick" },
    { OYL_GETTER(getMoLargeop), 1.2f, "mo", "largeop" },
    { OYL_GETTER(getMoLargeopIntegral), 2.0f, "mo", "largeop-integral" },
    { OYL_GETTER(getMrootPaddingLeft), 0.0f, "mroot", "padding-left" },
    { OYL_GETTER(getMrootPaddingRight), 0.0f, "mroot", "padding-right" },
    { OYL_GETTER(getMrootPaddingTop), 0.1f, "mroot", "padding-top" },
    { OYL_GETTER(getMrootPaddingBottom), 0.0f, "mroot", "padding-bottom" },
    { OYL_GETTER(getMrootIndexRspace), 0.1f, "mroot", "index-rspace" },
    { OYL_GETTER(getMrootIndexShift), 0.1f, "mroot", "index-shift" },
    { OYL_GETTER(getMrootRootWidth1), 0.02f, "mroot", "root-width1" },
    { OYL_GETTER(getMrootRootWidth2), 0.1f, "mroot", "root-width2" },
    { OYL_GETTER(getMrootRootWidth3), 0.03f, "mroot", "root-width3" },
    { OYL_GETTER(getMrootRootWidth4), 0.03f, "mroot", "root-width4" },
    { OYL_GETTER(getMrootRootPos1X), 0.0f, "mroot", "root-pos1.x" },
    { OYL_GETTER(getMrootRootPos1Y), 0.4f, "mroot", "root-pos1.y" },
    { OYL_GETTER(getMrootRootPos2X), 0.1f, "mroot", "root-pos2.x" },
    { OYL_GETTER(getMrootRootPos2Y), 0.5f, "mroot", "root-pos2.y" },
    { OYL_GETTER(getMrootRootPos3X), 0.3f, "mroot", "root-pos3.x" },
    { OYL_GETTER(getMrootRootPos3Y), 0.1f, "mroot", "root-pos3.y" },
    { OYL_GETTER(getMrootRootPos4X), 0.6f, "mroot", "root-pos4.x" },
    { OYL_GETTER(getMrootRootPos4Y), 0.1f, "mroot", "root-pos4.y" },
    { OYL_GETTER(getMscriptScriptRspace), 0.02f, "mscript", "script-rspace" },
    { OYL_GETTER(getMscriptScriptRspace2), 0.01f, "mscript", "script-rspace2" },
    { OYL_GETTER(getMscriptScriptLspace), 0.02f, "mscript", "script-lspace" },
    { OYL_GETTER(getMscriptScriptLspace2), 0.01f, "mscript", "script-lspace2" },
    { OYL_GETTER(getMscriptSuperscriptShift), 0.0f, "mscript", "superscript-shift" },
    { OYL_GETTER(getMscriptSubscriptShift), 0.0f, "mscript", "subscript-shift" },
    { OYL_GETTER(getMscriptSuperscriptItalicShift), 0.1f, "mscript", "superscript-italic-shift" },
    { OYL_GETTER(getMscriptSubscriptItalicShift), 0.1f, "mscript", "subscript-italic-shift" },
    { OYL_GETTER(getMscriptPresuperscriptItalicShift), 0.1f, "mscript", "presuperscript-italic-shift" },
    { OYL_GETTER(getMscriptPresubscriptItalicShift), 0.1f, "mscript", "presubscript-italic-shift" },
    { OYL_GETTER(getMtableBorderWidth), 0.04f, "mtable", "border-width" },
    { OYL_GETTER(getMunderoverLimitSize), 0.6f, "munderover", "limit-size" },
    { OYL_GETTER(getMunderoverOverscriptSpace), 0.18f, "munderover", "overscript-space" },
    { OYL_GETTER(getMunderoverUnderscriptSpace), 0.18f, "munderover", "underscript-space" },
    { OYL_GETTER(getMunderoverOveraccentShift), 0.18f, "munderover", "overaccent-shift" },
    { OYL_GETTER(getMunderoverUnderaccentShift), 0.18f, "munderover", "underaccent-shift" },
    { OYL_GETTER(getMunderoverBarWidth), 0.04f, "munderover", "bar-width" },
    { OYL_GETTER(getMunderoverBarPadding), 0.05f, "munderover", "bar-padding" },
    { OYL_GETTER(getMunderoverUnderbarSpace), 0.1f, "munderover", "underbar-space" },
    { OYL_GETTER(getMunderoverOverbarSpace), 0.1f, "munderover", "overbar-space" },
    { OYL_GETTER(getMstyleScriptsizemultiplier), 0.71f, "mstyle", "scriptsizemultiplier" },
    // The math spaces are read in em.
    { OYL_GETTER(getMstyleVeryverythinmathspace), 1.0f / 18, "mstyle", "veryverythinmathspace" },
    { OYL_GETTER(getMstyleVerythinmathspace), 2.0f / 18, "mstyle", "verythinmathspace" },
    { OYL_GETTER(getMstyleThinmathspace), 3.0f / 18, "mstyle", "thinmathspace" },
    { OYL_GETTER(getMstyleMediummathspace), 4.0f / 18, "mstyle", "mediummathspace" },
    { OYL_GETTER(getMstyleThickmathspace), 5.0f / 18, "mstyle", "thickmathspace" },
    { OYL_GETTER(getMstyleVerythickmathspace), 6.0f / 18, "mstyle", "verythickmathspace" },
    { OYL_GETTER(getMstyleVeryverythickmathspace), 7.0f / 18, "mstyle", "veryverythickmathspace" },
};

using ValueGetter = KwValue (MathMLOptionValue::*)() const;

// A row for a getter that returns the stored KwValue. Its default is text, so a unit stays part of
// the comparison, as in "8pt".
struct StoredGetter {
    const char* name;
    ValueGetter get;
    const char* byDefault;
    const char* element;
    const char* attribute;
};

const StoredGetter kStoredGetters[] = {
    { OYL_GETTER(getMathMLSettingsDoubleStruck), "msbm", "mathml", "double_struck" },
    { OYL_GETTER(getMathMLSettingsScript), "eusb", "mathml", "script" },
    { OYL_GETTER(getMathMLSettingsFraktur), "eufm", "mathml", "fraktur" },
    { OYL_GETTER(getMathMLSettingsSansSerif), "sans-serif", "mathml", "sans-serif" },
    { OYL_GETTER(getMathMLSettingsMonospace), "monospace", "mathml", "monospace" },
    { OYL_GETTER(getMathMLSettinsFontFamiyMode), "", "mathml", "font-family-mode" },
    { OYL_GETTER(getMathSmall), "0.8", "math", "small" },
    { OYL_GETTER(getMathNormal), "1", "math", "normal" },
    { OYL_GETTER(getMathBig), "1.25", "math", "big" },
    { OYL_GETTER(getMathAxisShift), "0", "math", "axis-shift" },
    { OYL_GETTER(getMiItalicLspace), "0", "mi", "italic-lspace" },
    { OYL_GETTER(getMiItalicRspace), "0.05", "mi", "italic-rspace" },
    { OYL_GETTER(getMstyleScriptminsize), "8pt", "mstyle", "scriptminsize" },
};

#undef OYL_GETTER

// A section that sets the attribute to the value in its element.
std::string sectionSetting(const char* element, const char* attribute, const std::string& value)
{
    // The value goes between single quotes unescaped, so it must not contain a single quote or
    // markup characters.
    const std::string a = std::string(attribute) + "='" + value + "'";
    // mathml is the root itself, so its attributes go on the root, while other elements are nested
    // in it. "mfrac", "thin" and "0.37" give a root holding one mfrac element with thin='0.37';
    // "mathml", "script" and "4pt" give a lone root with script='4pt'.
    if (std::string(element) == "mathml")
        return "<mathml " + a + "/>";
    return std::string("<mathml><") + element + " " + a + "/></mathml>";
}

} // namespace

// Each row gets a new map and a new option object, so a section loaded for one getter cannot alter
// the default that a later row checks.
TEST(MathMLOptionValueTest, EveryGetterOnTheDefaultsAndAfterASection)
{
    for (const NumberGetter& g : kNumberGetters) {
        SCOPED_TRACE(g.name);
        MathMLSettingMap map;
        map.init();
        MathMLOptionValue values;
        values.setMathMLSettings(&map);
        // The inner parentheses are required, because a call binds tighter than the .* operator.
        // The comparison is exact, which works since both sides are the same float widened to
        // double.
        EXPECT_EQ((values.*g.get)(), double(g.byDefault));
        // 0.37 differs from every default in the table, so a getter that ignores the section or
        // reads another attribute fails. The section is loaded after the first read on purpose: a
        // value remembered from that read would show up here.
        MathMLTest::loadSection(map, sectionSetting(g.element, g.attribute, "0.37"));
        EXPECT_EQ((values.*g.get)(), double(0.37f)) << "looked up again, not cached";
    }
    for (const StoredGetter& g : kStoredGetters) {
        SCOPED_TRACE(g.name);
        MathMLSettingMap map;
        map.init();
        MathMLOptionValue values;
        values.setMathMLSettings(&map);
        EXPECT_EQ(utf8((values.*g.get)().toString()), g.byDefault);
        // "4pt" is no default in this table either. It is used even for font names and plain
        // factors, as these getters hand the stored value back without checking that it suits the
        // setting.
        MathMLTest::loadSection(map, sectionSetting(g.element, g.attribute, "4pt"));
        EXPECT_EQ(utf8((values.*g.get)().toString()), "4pt");
    }
}

TEST(MathMLOptionValueTest, FlagsColoursAndFormulas)
{
    MathMLSettingMap map;
    map.init();
    MathMLOptionValue values;
    values.setMathMLSettings(&map);
    EXPECT_FALSE(values.getMstyleDisplaystyle());
    EXPECT_EQ(values.getMstyleBackground(), KwColor(KwName(u"transparent")));
    // The axis height is the sum of axis-shift and 0.333, times the size passed in. With the
    // default shift of 0 and size 10 that is about 3.33.
    EXPECT_EQ(values.getMathAxisY(10), double(0.333f) * 10);
    // The centre height is center-shift plus the axis height at size 1, less 0.1. On the defaults
    // that is 0 + (0.333 - 0.1), about 0.233.
    EXPECT_EQ(values.getMfencedCenterHeight(), 0.0 + (double(0.333f) - double(0.1f)));

    // One section changes four settings in three elements; the option object needs no new call to
    // see them, as it reads through its map pointer.
    MathMLTest::loadSection(map,
        "<mathml><math axis-shift='0.1'/><mfenced center-shift='0.25'/>"
        "<mstyle displaystyle='true' background='red'/></mathml>");
    EXPECT_TRUE(values.getMstyleDisplaystyle());
    EXPECT_EQ(values.getMstyleBackground(), KwColor(KwName(u"red")));
    // Each float is widened before the addition, and the grouping below is kept as well: another
    // order of operations could differ in the last bit and break the exact comparisons. Here a is
    // about 0.433, so the axis at size 10 is about 4.33 and the centre height about 0.25 + 0.333 =
    // 0.583.
    const double a = double(0.1f) + double(0.333f);
    EXPECT_EQ(values.getMathAxisY(10), a * 10);
    EXPECT_EQ(values.getMfencedCenterHeight(), double(0.25f) + (a - double(0.1f)));

    // A copy reads the same map.
    MathMLOptionValue copy;
    // Assignment passes on the map pointer, not the settings, so the copy sees the displaystyle
    // loaded before and depends on the same map staying alive.
    copy = values;
    EXPECT_EQ(copy.getMathMLSettings(), &map);
    EXPECT_TRUE(copy.getMstyleDisplaystyle());
}

// A leading sign makes the level relative: "+1" gives 1 and "-2" gives -2, both relative, while
// "3" is an absolute 3. With nothing set the level is an absolute 0.
TEST(MathMLOptionValueTest, ScriptLevel)
{
    struct Case {
        const char* text; // null: the default
        int level;
        bool relative;
    };
    const Case cases[] = {
        { nullptr, 0, false },
        { "+1", 1, true },
        { "-2", -2, true },
        { "3", 3, false },
        { "2", 2, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "default");
        MathMLSettingMap map;
        map.init();
        // A null text loads no section, so that case reads the default left by init.
        if (c.text)
            MathMLTest::loadSection(map, sectionSetting("mstyle", "scriptlevel", c.text));
        MathMLOptionValue values;
        values.setMathMLSettings(&map);
        // Both outputs start out wrong, with a level that is in no case and the opposite of the
        // expected flag. A getter that leaves either one unwritten therefore fails.
        int level = 99;
        bool relative = !c.relative;
        values.getMstyleScriptlevel(level, relative);
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(relative, c.relative);
    }
}

TEST(MathMLOptionValueTest, ConstantsNeedNoSettings)
{
    // A new object has a null settings pointer, so the getters called below must not go through
    // the map. Being const, the object also requires them to be const members.
    const MathMLOptionValue values; // no settings at all
    EXPECT_EQ(values.getMathMLSettings(), nullptr);
    // 1.0 and 0.5 are exact in binary, so these checks need no widening from float, unlike the
    // table values.
    EXPECT_EQ(values.getMrootBaseSize(), 1.0);
    EXPECT_EQ(values.getMrootIndexSize(), 0.5);
    EXPECT_EQ(values.getMscriptScriptSize(), 0.5);
    EXPECT_TRUE(values.isTendstoArrorVariable());
}
