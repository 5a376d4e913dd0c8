/*
 * Checks the two fixed vocabularies, MathML and SVG, in which each name has a number and 0 stands
 * for the empty name. Text is turned into a number through a map that can be emptied, while the
 * way from number to text works without it. The tests cover both directions, pin some numbers, and
 * then empty the maps. That last test must rebuild them, as later lookups in the process depend on
 * them.
 */
#include <RynCommon/MathMLName.h>
#include <RynCommon/SVGName.h>

#include "NameTable.h"

#include <KwCommon/KwValue.h>

#include <gtest/gtest.h>

using namespace RynCommon;
using KwCommonNS::KwName;

namespace {

// Every value maps to its text and the text back to the value.
template <typename Name, typename Enum>
void expectRoundTrip(int limit)
{
    // Starts at 1 because 0 is the empty name, which the check below would reject. If two values
    // shared one text, the lookup could return just one of them, and the other would fail here.
    for (int v = 1; v < limit; ++v) {
        KwName name = Name::toRyName(static_cast<Enum>(v));
        ASSERT_FALSE(name.isEmpty()) << v;
        EXPECT_EQ(v, static_cast<Enum>(Name(name))) << v;
        EXPECT_EQ(name, KwName(Name(static_cast<Enum>(v)))) << v;
    }
}

} // namespace

TEST(VocabularyNameTest, EveryNameRoundTrips)
{
    expectRoundTrip<MathMLName, MathMLNameEnum>(MML_NAME_LIMIT);
    expectRoundTrip<SVGName, SVGNameEnum>(SVG_NAME_LIMIT);
    // The limit is one past the last value: "yellow" is 437 and "y2" is 138. Adding or removing a
    // name changes these counts.
    EXPECT_EQ(438, MML_NAME_LIMIT);
    EXPECT_EQ(139, SVG_NAME_LIMIT);
}

TEST(VocabularyNameTest, FixedPositions)
{
    struct Case {
        const char* text;
        int mathML, svg; // expected values, 0 when not listed
    };
    // The numbers are pinned, so inserting a name in the middle of a list shows up as a shift.
    // Near-identical spellings are separate entries: "clip-path" is 11 and "clipPath" is 9. A word
    // in both lists has an unrelated number in each, such as "width" with 434 and 130.
    constexpr Case kCases[] = {
        { "mfrac", 240, 0 },
        { "mi", 242, 0 },
        { "CambriaMath", 1, 0 },
        { "yellow", 437, 0 },
        { "number h-unit", 294, 0 },  // a name with a blank
        { "clip-path", 0, 11 },
        { "clipPath", 0, 9 },
        { "a", 0, 1 },
        { "y2", 0, 138 },
        { "width", 434, 130 },        // in both lists
        { "class", 70, 8 },
        { "MFRAC", 0, 0 },            // case matters
        { "", 0, 0 },
        { "blink", 0, 0 },
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        MathMLName m{KwName(c.text)};
        SVGName s{KwName(c.text)};
        EXPECT_EQ(c.mathML, static_cast<MathMLNameEnum>(m));
        EXPECT_EQ(c.svg, static_cast<SVGNameEnum>(s));
        EXPECT_EQ(c.mathML == 0, m.isEmpty());
        EXPECT_EQ(c.svg == 0, s.isEmpty());
    }
    // Values are looked up by their text.
    EXPECT_EQ(MML_mfrac, MathMLName(KwCommonNS::KwValue(KwName("mfrac"))));
    EXPECT_EQ(SVG_clip_path, SVGName(KwCommonNS::KwValue(UnicodeString(u"clip-path"), KwCommonNS::KW_UNIT_NONE)));
    // A length is not the text of a listed name, so it gives the empty name.
    EXPECT_TRUE(SVGName(KwCommonNS::KwValue(2.5f, KwCommonNS::KW_UNIT_MM)).isEmpty());
    EXPECT_EQ(KwName(""), MathMLName::toRyName(MML_EMPTY));
    EXPECT_EQ(KwName(""), SVGName::toRyName(SVG_EMPTY));
    EXPECT_TRUE(MathMLName() == MML_EMPTY);
    EXPECT_TRUE(MathMLName(MML_mfrac) == MathMLName(KwName("mfrac")));
    EXPECT_TRUE(SVGName(SVG_clip_path) != SVG_clipPath);
}

TEST(VocabularyNameTest, CleanupEmptiesOnlyTheMap)
{
    MathMLName::cleanup();
    SVGName::cleanup();
    EXPECT_TRUE(MathMLName(KwName("mi")).isEmpty());
    EXPECT_TRUE(SVGName(KwName("svg")).isEmpty());
    // The number-to-text direction still answers while the maps are empty.
    EXPECT_EQ(KwName("mi"), MathMLName::toRyName(MML_mi));
    EXPECT_EQ(KwName("svg"), KwName(SVGName(SVG_svg)));
    // Put the maps back for the other tests of this process.
    mathMLNameTable()->buildMap();
    svgNameTable()->buildMap();
    // Confirms that the rebuilt map finds names again, here for MathML.
    EXPECT_EQ(MML_mi, MathMLName(KwName("mi")));
}
