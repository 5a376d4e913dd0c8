/*
 * Looks up entity names with KwXmlParser::getMathMLEntity and compares the replacement text, where
 * an empty string means that the name is unknown.
 */
#include <KwCommon/KwXmlParser.h>

#include "TestText.h"

#include <gtest/gtest.h>

using namespace KwCommonNS;

TEST(KwXmlMathMLEntityTest, NamesOfTheMathMLSets)
{
    struct Case {
        const char16_t* name;
        // A string rather than one char16_t, because U+1D504 takes a surrogate pair and nvlt
        // expands to two characters.
        UnicodeString text;
    };
    const Case cases[] = {
        { u"Integral", UnicodeString(UChar32(0x222B)) },
        { u"ClockwiseContourIntegral", UnicodeString(UChar32(0x2232)) },
        { u"UnionPlus", UnicodeString(UChar32(0x228E)) },
        { u"Sum", UnicodeString(UChar32(0x2211)) },
        { u"VerticalLine", u"|" },
        { u"LeftArrow", UnicodeString(UChar32(0x2190)) },
        { u"ShortLeftArrow", UnicodeString(UChar32(0x2190)) },
        { u"InvisibleTimes", UnicodeString(UChar32(0x2062)) },
        { u"alpha", UnicodeString(UChar32(0x03B1)) },
        { u"eacute", UnicodeString(UChar32(0x00E9)) }, // ISO Latin 1
        { u"amp", u"&" }, // written "&#38;#38;" in the set
        { u"lt", u"<" },
        { u"Afr", UnicodeString(UChar32(0x1D504)) }, // through a parameter entity
        { u"nvlt", UnicodeString(u"<") + UnicodeString(UChar32(0x20D2)) }, // two characters
        // Not MathML 2 names, or not names at all.
        { u"integral", u"" },
        { u"", u"" },
        { u"Integral;", u"" },
        { u"\u00E9", u"" },
    };
    // Lookup is case-sensitive and takes the bare name: "integral" and "Integral;" both find
    // nothing, though "Integral" does.
    for (const Case& c : cases)
        EXPECT_EQ(KwXmlParser::getMathMLEntity(c.name), c.text) << utf8(c.name);
    // An overlong name must also come back as unknown.
    EXPECT_EQ(KwXmlParser::getMathMLEntity(UnicodeString(200, u'a', 200)), u"");
}
