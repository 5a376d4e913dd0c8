#include <RynEngine/Formatter/Formatter.h>

#include "TestText.h"

#include <gtest/gtest.h>

#include <string>

using namespace RynEngine;

namespace {

struct MessageCase {
    int32_t code;
    const char16_t* a0;
    const char16_t* a1;
    const char16_t* a2;
    const char16_t* expected;
};

// Every code of the table with arguments that show which ones it uses.
// Templates turn a doubled apostrophe into one; joined messages take their
// apostrophes literally.
constexpr MessageCase kCases[] = {
    { 0x2801, u"master-name", u"", u"", u"master-name is not given." },
    { 0x2802, u"m1", u"", u"", u"Next page-master with master-name=\"m1\" is not found." },
    { 0x2803, u"m1", u"", u"", u"Page-master with master-name=\"m1\" is not found." },
    { 0x2804, u"m1", u"", u"", u"fo:flow is not assigned on page: master-name=\"m1\"." },
    { 0x2805, u"xsl-region-body", u"", u"", u"Unassigned flow: flow-name=\"xsl-region-body\"." },
    { 0x2806, u"fm", u"", u"", u"fo:flow-map with flow-map-name=\"fm\" is not found." },
    { 0x2807, u"fm", u"", u"",
        u"Incorrect flow-map (mixture of fo:static-content and fo:flow): flow-map-name=\"fm\"." },
    { 0x2808, u"fm", u"f1", u"",
        u"Incorrect flow-map (same flow-name): flow-map-name=\"fm\", flow-name=\"f1\"." },
    { 0x2809, u"fm", u"r1", u"",
        u"Incorrect flow-map (same region-name): flow-map-name=\"fm\", region-name=\"r1\"." },
    { 0x280A, u"c", u"", u"", u"Duplicated change-bar-class: 'c'." },
    { 0x280B, u"m1", u"", u"", u"Missing region-body flow: master-name=\"m1\"." },
    { 0x2A01, u"fo:blok", u"x", u"y", u"Unknown FO element: 'fo:blok'." },
    { 0x2A02, u"colr", u"", u"", u"Unknown property name: 'colr'." },
    { 0x2A03, u"fo:block", u"", u"fo:root",
        u"Unexpected FO element: 'fo:block' as first child of 'fo:root'." },
    { 0x2A03, u"fo:block", u"fo:layout-master-set", u"fo:root",
        u"Unexpected FO element: 'fo:block' after 'fo:layout-master-set' in 'fo:root'." },
    { 0x2A04, u"fo:flow", u"fo:block", u"",
        u"Unexpected FO element: 'fo:flow' as descendant of 'fo:block'." },
    { 0x2A05, u"kwr:x", u"", u"", u"Unknown extension element: 'kwr:x'." },
    { 0x2A06, u"svg", u"", u"fo:flow", u"Unexpected element: 'svg' as first child of 'fo:flow'." },
    { 0x2A06, u"svg", u"fo:block", u"fo:flow",
        u"Unexpected element: 'svg' after 'fo:block' in 'fo:flow'." },
    { 0x2A07, u"svg", u"fo:inline", u"",
        u"Unexpected element: 'svg' as descendant of 'fo:inline'." },
    { 0x2A08, u"abc", u"", u"fo:flow", u"Unexpected text: 'abc' in 'fo:flow'." },
    { 0x2A08, u"abc", u"fo:block", u"fo:flow",
        u"Unexpected text: 'abc' after 'fo:block' in 'fo:flow'." },
    { 0x2A09, u"color", u"bleu", u"", u"Invalid property value: color=\"bleu\"." },
    { 0x2A0A, u"space-before.foo", u"", u"",
        u"Invalid compound property name: 'space-before.foo'." },
    { 0x2A0B, u"kwr:foo", u"", u"", u"Unknown extension property name: 'kwr:foo'." },
    { 0x2A0C, u"master-name", u"fo:simple-page-master", u"",
        u"Missing required property value: master-name on fo:simple-page-master." },
    { 0x2A0D, u"psm", u"", u"",
        u"Satisfied conditional-page-master-reference is not found in fo:page-sequence-master "
        u"master-name=\"psm\"." },
    { 0x2A0F, u"psm", u"", u"",
        u"Sub-sequence-specifiers in fo:page-sequence-master master-name=\"psm\" are exhausted." },
    { 0x2A10, u"id", u"a1", u"", u"Duplicate id value: id=\"a1\"." },
    { 0x2A11, u"a1", u"", u"", u"Unresolved id value: \"a1\"." },
    { 0x2A13, u"fo:float", u"", u"", u"Not yet supported: fo:float." },
    { 0x2A13, u"float", u"inside", u"", u"Not yet supported: float=inside." },
    { 0x2A14, u"p1", u"", u"", u"Duplicate color-profile-name: 'p1'." },
    { 0x2A16, u"fo:flow", u"", u"", u"Expected FO element: 'fo:flow'." },
    { 0x2A16, u"fo:flow", u"", u"fo:page-sequence",
        u"Expected FO element: 'fo:flow' as first child of 'fo:page-sequence'." },
    { 0x2A16, u"fo:flow", u"fo:title", u"fo:page-sequence",
        u"Expected FO element: 'fo:flow' after 'fo:title' in 'fo:page-sequence'." },
    { 0x2A17, u"psm", u"a", u"b",
        u"Ambiguous conditional-page-master-references are found in fo:page-sequence-master "
        u"master-name=\"psm\", master-reference=\"a\" and \"b\"." },
    { 0x2A18, u"m1", u"", u"", u"Duplicate master-name: \"m1\"." },
    { 0x2A19, u"k", u"", u"", u"Unresolved index-key value: \"k\"." },
    { 0x2A1A, u"fo:block", u"", u"", u"Empty contents: 'fo:block'." },
    { 0x2A1B, u"head", u"", u"", u"Expected element: 'head'." },
    { 0x2A1B, u"head", u"title", u"html", u"Expected element: 'head' after 'title' in 'html'." },
    { 0x2A40, u"page-width", u"100000000000000000000pt", u"fo:simple-page-master",
        u"Length out of range: page-width=\"100000000000000000000pt\" on fo:simple-page-master "
        u"is beyond 1000000pt; the initial value is used." },
    { 0x2B01, u"c", u"", u"", u"fo:change-bar-begin with change-bar-class=\"c\" is not found." },
    { 0x2B02, u"c", u"", u"", u"fo:change-bar-end with change-bar-class=\"c\" is not found." },
    { 0x2B85, u"rgb-icc(0,0,0)", u"", u"",
        u"No color value given in rgb-icc separation: 'rgb-icc(0,0,0)'." },
    { 0x2B86, u"PANTONE X", u"", u"", u"Unknown PANTONE color name: 'PANTONE X'." },
    { 0x2B88, u"fo:page-number-citation", u"a1", u"",
        u"Invalid fo:page-number-citation with ref-id=\"a1\"." },
    { 0x2B89, u"a1", u"", u"", u"Unresolved internal-destination: \"a1\"." },
    { 0x2B8A, u"kwr:foo", u"", u"", u"Unknown extension element: 'kwr:foo'." },
    { 0x2B8B, u"direction", u"", u"", u"Unspecified or ambiguous property: direction." },
    { 0x2B8C, u"2", u"3", u"", u"Overwrapped table cell: row=2 col=3." },
    { 0x2B8E, u"fo:x", u"", u"", u"Deprecated FO element: 'fo:x'." },
    { 0x2B8F, u"x", u"", u"", u"Deprecated property name: 'x'." },
    { 0x2B8F, u"x", u"y", u"", u"Deprecated property name: 'x'. Please use y instead." },
    { 0x2B90, u"p", u"v", u"", u"Deprecated property value: p=\"v\"." },
    { 0x2B92, u"p", u"", u"", u"Obsoleted property name: 'p'." },
    { 0x2B93, u"p", u"v", u"", u"Obsoleted property value: p=\"v\"." },
    { 0x2B94, u"xx", u"", u"", u"Unknown language: 'xx'." },
    { 0x2B95, u"Zzzq", u"", u"", u"Unknown script: 'Zzzq'." },
    { 0x3202, u"s", u"", u"", u"Invalid end of separator: 's'." },
    { 0x3203, u"::x", u"", u"", u"Invalid pseudo element: '::x'." },
    { 0x3204, u"}", u"", u"", u"Unexpected token: '}'." },
    { 0x3205, u".1", u"", u"", u"Invalid class attribute: '.1'." },
    { 0x3206, u"[=a]", u"", u"", u"Missing attribute name: '[=a]'." },
    { 0x3207, u"f(a", u")", u"", u"Missing closing parenthesis ')': 'f(a'." },
    { 0x3208, u"a)", u"(", u"", u"Missing opening parenthesis '(': 'a)'." },
    { 0x320A, u":lang()", u"", u"", u"Invalid lang value: ':lang()'." },
    { 0x320B, u":nth-child(x)", u"", u"", u"Invalid positional condition: ':nth-child(x)'." },
    { 0x320C, u"ignored", u"colr", u"", u"Unknown property: 'colr'." },
    { 0x320D, u"ignored", u"color", u"bleu", u"Invalid property value: color: bleu;" },
    { 0x320E, u"x", u"", u"", u"Invalid @charset value: 'x'." },
    { 0x320F, u"x", u"", u"", u"Invalid @import url: 'x'." },
    { 0x3210, u"x", u"", u"", u"Invalid @media value. : 'x'." },
    { 0x3214, u"x", u"", u"", u"Invalid @namespace url: 'x'." },
    { 0x3215, u"p", u"", u"", u"Missing style in selector: 'p'." },
    { 0x3216, u"x", u"", u"", u"Invalid declaration: 'x'." },
    { 0x3217, u"ignored", u"a.css", u"", u"Cannot load stylesheet: 'a.css'." },
    { 0x3218, u"rgb", u"", u"", u"Insufficient function parameter: 'rgb'." },
    { 0x3219, u"rgb", u"", u"", u"Too many function parameters: 'rgb'." },
    { 0x321A, u"rgb", u"2", u"",
        u"Invalid function parameter type: function 'rgb', parameter '2'." },
    { 0x321B, u"", u"", u"", u"@import rules must precede all other rules." },
    { 0x321C, u"#ggg", u"", u"", u"Invalid color value: '#ggg'." },
    { 0x3801, u"line 3: bad", u"", u"", u"Invalid option settings file.\nline 3: bad" },
    { 0x3805, u"FOTree is not loaded.", u"", u"",
        u"Start formatting failure: FOTree is not loaded..\n" },
    { 0x3A02, u"fo:region-body", u"4", u"", u"Area overflow: fo:region-body (Page 4)." },
    // Codes without a row, inside and outside the engine's ranges.
    { 0x2A0E, u"x", u"", u"", u"Formatting error 10766." },
    { 0x2A12, u"x", u"", u"", u"Formatting error 10770." },
    { 0x3803, u"", u"", u"", u"Formatting error 14339." },
    { 0x3804, u"", u"", u"", u"Formatting error 14340." },
    { 0, u"", u"", u"", u"Formatting error 0." },
    { 65535, u"", u"", u"", u"Formatting error 65535." },
};

} // namespace

TEST(FormatterMessagesTest, EveryCodeGivesItsExactText)
{
    for (const MessageCase& c : kCases) {
        const UnicodeString got = Formatter::generateErrorMessage(c.code, c.a0, c.a1, c.a2);
        EXPECT_EQ(utf8(got), utf8(c.expected)) << "code 0x" << std::hex << c.code;
    }
}

// Arguments are inserted as they are: placeholders and apostrophes inside
// an argument stay literal, in templates and in joined messages alike.
TEST(FormatterMessagesTest, ArgumentsAreNotScannedAgain)
{
    EXPECT_EQ(utf8(Formatter::generateErrorMessage(0x2A02, u"{1}''x")),
        "Unknown property name: '{1}''x'.");
    EXPECT_EQ(utf8(Formatter::generateErrorMessage(0x2A01, u"a''b{0}")),
        "Unknown FO element: 'a''b{0}'.");
}

// A value from the document is quoted up to 32 code units, whatever its
// size and whichever argument carries it; names and a message inside a
// message are kept whole.
TEST(FormatterMessagesTest, LongValuesAreCutWhereTheyAreQuoted)
{
    const std::u16string huge(200000, u'x');
    const std::u16string kept(32, u'x');
    const std::u16string exact(32, u'y');
    // A surrogate pair that would straddle the limit is left out whole.
    const std::u16string pair = std::u16string(31, u'z') + u"\U0001F600" + u"tail";
    struct Case {
        int32_t code;
        std::u16string a0, a1, a2;
        std::u16string expected;
    };
    const Case cases[] = {
        { 0x2A09, u"width", huge, u"", u"Invalid property value: width=\"" + kept + u"...\"." },
        { 0x2A09, u"width", exact, u"", u"Invalid property value: width=\"" + exact + u"\"." },
        { 0x320D, u"", u"color", huge, u"Invalid property value: color: " + kept + u"...;" },
        { 0x2A10, u"id", pair, u"", u"Duplicate id value: id=\"" + std::u16string(31, u'z') + u"...\"." },
        { 0x2A0C, u"master-reference", u"fo:conditional-page-master-reference", u"",
            u"Missing required property value: master-reference on "
            u"fo:conditional-page-master-reference." },
        { 0x2A08, huge, u"fo:block", u"fo:flow",
            u"Unexpected text: '" + kept + u"...' after 'fo:block' in 'fo:flow'." },
        { 0x3801, huge, u"", u"", u"Invalid option settings file.\n" + huge },
    };
    for (const Case& c : cases) {
        const UnicodeString got = Formatter::generateErrorMessage(c.code,
            UnicodeString(c.a0.data(), static_cast<int32_t>(c.a0.size())),
            UnicodeString(c.a1.data(), static_cast<int32_t>(c.a1.size())),
            UnicodeString(c.a2.data(), static_cast<int32_t>(c.a2.size())));
        EXPECT_EQ(utf8(got), utf8(UnicodeString(c.expected.data(), static_cast<int32_t>(c.expected.size()))))
            << "code 0x" << std::hex << c.code;
    }
}
