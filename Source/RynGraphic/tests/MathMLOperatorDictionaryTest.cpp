/*
 * Checks a dictionary that answers a typed value for an operator, a form and an attribute, from
 * its built-in rows through user XML files laid over them to refused input and copies. Lookups
 * mostly go through show, which folds absence, kind and text into one string, so a single
 * comparison covers all three. Tests that only read share one built-in dictionary, while those
 * that load files build their own object and write the XML into a ScratchDir first. One test works
 * out the expected contents from the data file by itself and compares them key by key.
 */
#include <RynGraphic/MathMLOperatorDictionary.h>

#include <RynCommon/RyUri.h>

#include <KwCommon/KwParser.h>
#include <KwCommon/KwXmlParser.h>

#include "ScratchDir.h"
#include "TestText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

using namespace RynGraphicMathML;
using namespace KwCommonNS;

namespace {

// Takes text of any length, so an operator of several characters such as "<=" is one key.
KwName op(const char16_t* text)
{
    return KwName(UnicodeString(text));
}

// Takes a code point, so operators that are hard to read or type in source can be given by number.
KwName ch(UChar32 c)
{
    return KwName(UnicodeString(c));
}

// The value's kind and text ("-" for absent), for readable comparisons.
std::string show(const MathMLOperatorDictionary& d, KwName o, const char16_t* form, const char16_t* attribute)
{
    // Presence has to be asked first: an absent key also answers the null value, and only this
    // call tells it from an entry that is present but null. "(" gives "null:" for its prefix form
    // marker and "-" for fence under infix.
    if (!d.hasOperatorAttribute(o, KwName(form), KwName(attribute)))
        return "-";
    const KwValue& v = d.getOperatorAttribute(o, KwName(form), KwName(attribute));
    // "number" is the fallback for whatever is not null, a name or an integer. A plain 0 therefore
    // shows as "int:0", while 0em shows as "number:0em".
    const char* kind = v.isNull() ? "null" : v.isName() ? "name" : v.isInteger() ? "int" : "number";
    return std::string(kind) + ":" + utf8(v.toString());
}

const MathMLOperatorDictionary& builtIn()
{
    // Built on first use and then shared by the tests. It is const so that no test can load a user
    // file into it and change what another one reads.
    static const MathMLOperatorDictionary dictionary;
    return dictionary;
}

RynCommon::RyUri fileUri(const std::string& path)
{
    return RynCommon::RyUri(UnicodeString::fromUTF8(path), KwUri::URISTR_FILEPATH);
}

} // namespace

TEST(MathMLOperatorDictionaryTest, BuiltInEntries)
{
    struct Case {
        KwName op;
        const char16_t* form;
        const char16_t* attribute;
        // Written in the notation of show: "-" for no entry, "null:" for a bare form marker,
        // otherwise the kind, a colon and the text.
        const char* expected;
    };
    const Case cases[] = {
        { op(u"("), u"prefix", u"fence", "name:true" },
        { op(u"("), u"infix", u"fence", "-" },
        { op(u"("), u"prefix", u"form", "null:" },
        { op(u"("), u"prefix", u"lspace", "number:0em" },
        // "|" keeps its own row; the VerticalLine row went to U+2502.
        { op(u"|"), u"infix", u"lspace", "name:thickmathspace" },
        { op(u"|"), u"infix", u"rspace", "name:thickmathspace" },
        { op(u"|"), u"infix", u"stretchy", "name:true" },
        { op(u"|"), u"infix", u"minsize", "-" },
        { ch(0x2502), u"infix", u"minsize", "int:0" },
        { ch(0x2502), u"infix", u"lspace", "number:0em" },
        { ch(0x2502), u"infix", u"rspace", "number:0em" },
        // LeftArrow's stretchy survives ShortLeftArrow's later row.
        { ch(0x2190), u"infix", u"stretchy", "name:true" },
        { ch(0x2192), u"infix", u"stretchy", "name:true" },
        // Large operators after the pass over them.
        { ch(0x222B), u"prefix", u"largeop", "name:true" },
        { ch(0x222B), u"prefix", u"stretchy", "name:false" },
        { ch(0x2211), u"prefix", u"stretchy", "name:false" },
        { ch(0x22C3), u"prefix", u"stretchy", "name:false" },
        { ch(0x220F), u"prefix", u"stretchy", "name:true" },
        { ch(0x22C0), u"prefix", u"stretchy", "name:true" },
        // The three rows that differ from the appendix.
        { op(u"//"), u"infix", u"form", "-" },
        { op(u"<>"), u"infix", u"form", "-" },
        { op(u"<="), u"infix", u"lspace", "name:verythinmathspace" },
        { op(u"+"), u"infix", u"lspace", "name:mediummathspace" },
        // Stretch directions (no marker of their own).
        { op(u"("), u"prefix", u"vertical", "name:true" },
        { op(u"("), u"prefix", u"horizontal", "name:false" },
        { ch(0x2190), u"postfix", u"horizontal", "name:true" },
        { op(u"/"), u"infix", u"vertical", "name:true" },
        { ch(0x2216), u"infix", u"horizontal", "name:true" },
        { ch(0x02DC), u"postfix", u"horizontal", "name:true" },
        // Corrections under the pseudo-form.
        { op(u"A"), u"extension", u"italic-lspace", "number:0.05em" },
        { op(u"A"), u"extension", u"glyph-altitude", "number:0.6em" },
        { op(u"L"), u"extension", u"italic-rspace", "number:0.4em" },
        { op(u"-"), u"extension", u"glyph-altitude", "number:0.42em" },
        { ch(0x222C), u"extension", u"script-rspace", "number:0.5em" },
        { ch(0x23B4), u"extension", u"overaccent-shift", "number:-0.2em" },
        { ch(0x2211), u"extension", u"overscript-space", "number:-0.08em" },
    };
    const MathMLOperatorDictionary& d = builtIn();
    for (const Case& c : cases) {
        // The trace names the key, because a failed comparison prints just the two strings and the
        // loop goes on to the next case.
        SCOPED_TRACE(utf8(c.op.toString()) + " " + utf8(c.form) + " " + utf8(c.attribute));
        EXPECT_EQ(show(d, c.op, c.form, c.attribute), c.expected);
    }
    // An absent key answers the null value.
    EXPECT_TRUE(d.getOperatorAttribute(op(u"("), KwName(u"infix"), KwName(u"fence")).isNull());
}

// A form is unique when the operator has exactly one of prefix, infix and postfix. Several forms,
// the extension pseudo-form alone, or an unknown operator all give an empty name.
TEST(MathMLOperatorDictionaryTest, UniqueForm)
{
    struct Case {
        KwName op;
        const char* form;
    };
    const Case cases[] = {
        { op(u"("), "prefix" },
        { op(u")"), "postfix" },
        { op(u"="), "infix" },
        { op(u"-"), "" }, // infix, prefix and postfix
        { op(u"A"), "" }, // only the pseudo-form
        { op(u"no such operator"), "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8(builtIn().getUniqueForm(c.op).toString()), c.form) << utf8(c.op.toString());
}

// Every row of the data file is in the dictionary with its values: the
// rows replayed in order, later rows replacing earlier values attribute by
// attribute, and the large operators made not stretchy.
TEST(MathMLOperatorDictionaryTest, EveryDataRowIsPresent)
{
    // The macro must expand to the path of the data file as a string; the build has to define it.
    std::ifstream in(OYL_OPERATOR_DICTIONARY_DATA);
    ASSERT_TRUE(in.good());
    // Keyed by operator text, form and attribute, with the value in the notation of show. Plain
    // assignment gives the replay rule: a later row overwrites the attributes it names and leaves
    // the others of an earlier row alone.
    std::map<std::tuple<std::string, std::string, std::string>, std::string> expected;
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        ++rows;
        // A row is the form, a tab, the operator's code points in hex, a tab, and then name=value
        // pairs parted by blanks.
        std::istringstream fields(line);
        std::string form, codes, rest;
        std::getline(fields, form, '\t');
        std::getline(fields, codes, '\t');
        std::getline(fields, rest);
        UnicodeString text;
        std::istringstream hex(codes);
        std::string code;
        // Each code is parsed in base 16 and appended as one code point, so "3C 3D" becomes "<=".
        while (hex >> code)
            text.append(UChar32(std::stoul(code, nullptr, 16)));
        const std::string o = utf8(text);
        // Every row leaves a form marker, a null value that is present, even if the row lists no
        // attributes.
        expected[{ o, form, "form" }] = "null:";
        std::istringstream pairs(rest);
        std::string pair;
        while (pairs >> pair) {
            // Splits at the first "=", so "lspace=0em" gives the name "lspace" and the value
            // "0em".
            const std::string name = pair.substr(0, pair.find('='));
            const std::string value = pair.substr(pair.find('=') + 1);
            // The kind is told from the text alone: exactly "0" is an integer, anything containing
            // "em" is a number, the rest are names. Named spaces such as mediummathspace do not
            // contain "em" and so stay names.
            const char* kind = value == "0" ? "int:" : value.find("em") != std::string::npos ? "number:" : "name:";
            expected[{ o, form, name }] = kind + value;
        }
    }
    // The source's 334 rows less "//", with the own row of "|" back.
    EXPECT_EQ(rows, 334);
    // This pass must come after all rows have been replayed, or a later row could set stretchy
    // again.
    for (const char16_t* entity : { u"ClockwiseContourIntegral", u"ContourIntegral",
             u"CounterClockwiseContourIntegral", u"DoubleContourIntegral", u"Integral", u"Sum", u"Union",
             u"UnionPlus", u"Intersection" }) {
        // The operator text comes from the parser's entity table. An empty result would match no
        // row and quietly skip the override, hence the assertion below.
        const std::string o = utf8(KwXmlParser::getMathMLEntity(UnicodeString(entity)));
        ASSERT_FALSE(o.empty());
        // Just the forms the file gave the operator are changed. Without the count check this
        // would invent keys for forms the dictionary does not have, and show would answer "-" for
        // them.
        for (const char* form : { "prefix", "infix", "postfix" })
            if (expected.count({ o, form, "form" }))
                expected[{ o, form, "stretchy" }] = "name:false";
    }
    // Walks the expected keys, so further entries in the dictionary do not fail the test.
    for (const auto& [key, value] : expected) {
        const auto& [o, form, attribute] = key;
        // The temporary strings live until the end of the full expression, which keeps their
        // buffers valid during the call. Storing such a pointer in a variable first would leave it
        // dangling.
        EXPECT_EQ(show(builtIn(), KwName(UnicodeString::fromUTF8(o)), UnicodeString::fromUTF8(form).getTerminatedBuffer(),
                      UnicodeString::fromUTF8(attribute).getTerminatedBuffer()),
            value)
            << o << " " << form << " " << attribute;
    }
}

// The loads below build on one another in the same object, so their order matters: each check
// relies on what the earlier files left behind.
TEST(MathMLOperatorDictionaryTest, UserFilesReplaceValuesAttributeByAttribute)
{
    ScratchDir dir;
    // The unnamed stream is destroyed at the end of its statement, so the file is flushed and
    // closed before the URI is handed to the loader.
    const auto write = [&](const char* name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return fileUri(dir / name);
    };
    MathMLOperatorDictionary d;
    const KwName plus(u"+");
    d.loadUserDictionary(write("plus.xml",
        "<operator-dictionary><entry operator='+' form='infix' lspace='0.1em'/></operator-dictionary>"));
    EXPECT_EQ(show(d, plus, u"infix", u"lspace"), "number:0.1em");
    // The file names lspace alone, so rspace keeps its built-in value.
    EXPECT_EQ(show(d, plus, u"infix", u"rspace"), "name:mediummathspace");

    // No form, no operator, another element, a deeper element: nothing.
    const size_t before = d.size();
    // Every entry here carries 0.3em, a value used nowhere else, so an entry taken by mistake
    // would show. The last one has the right local name but sits in a namespace, and is skipped
    // too.
    d.loadUserDictionary(write("ignored.xml",
        "<operator-dictionary><entry operator='+' lspace='0.3em'/><entry form='infix' lspace='0.3em'/>"
        "<other operator='+' form='infix' lspace='0.3em'/>"
        "<group><entry operator='+' form='infix' lspace='0.3em'/></group>"
        "<x:entry xmlns:x='urn:x' operator='+' form='infix' lspace='0.3em'/></operator-dictionary>"));
    // A root named otherwise.
    d.loadUserDictionary(write("other-root.xml",
        "<dictionary><entry operator='+' form='infix' lspace='0.3em'/></dictionary>"));
    // The size catches entries that were added; the lspace check after it catches a replaced
    // value, which would leave the size as it was.
    EXPECT_EQ(d.size(), before);
    EXPECT_EQ(show(d, plus, u"infix", u"lspace"), "number:0.1em");

    // A second file wins; new operators get no form marker.
    d.loadUserDictionary(write("second.xml",
        "<operator-dictionary><entry operator='+' form='infix' lspace='0.2em' stretchy='true'/>"
        "<entry operator='&#x2A01;' form='prefix' largeop='true'/>"
        "<entry operator='B' form='extension' italic-rspace='0.5em'/></operator-dictionary>"));
    EXPECT_EQ(show(d, plus, u"infix", u"lspace"), "number:0.2em");
    EXPECT_EQ(show(d, plus, u"infix", u"stretchy"), "name:true");
    EXPECT_EQ(show(d, ch(0x2A01), u"prefix", u"largeop"), "name:true");
    // The unique form goes by form markers, so it stays empty here although the prefix attribute
    // can be read.
    EXPECT_EQ(utf8(d.getUniqueForm(ch(0x2A01)).toString()), "");
    EXPECT_EQ(show(d, op(u"B"), u"extension", u"italic-rspace"), "number:0.5em");

    // The built-in dictionary of another object is untouched.
    EXPECT_EQ(show(builtIn(), plus, u"infix", u"lspace"), "name:mediummathspace");
}

TEST(MathMLOperatorDictionaryTest, BadFilesThrowTheParsersErrorWithItsPlace)
{
    ScratchDir dir;
    std::ofstream(dir / "bad.xml") << "<operator-dictionary>\n<entry operator='+' form='infix' lspace='1em'/>\n<entry";
    MathMLOperatorDictionary d;
    try {
        d.loadUserDictionary(fileUri(dir / "bad.xml"));
        FAIL() << "a file that is not well formed";
    } catch (const KwError& e) {
        EXPECT_EQ(e.getLineNumber(), 3);
        EXPECT_GE(e.getColumnNumber(), 1);
        EXPECT_NE(utf8(e.getUri()).find("bad.xml"), std::string::npos);
    }
    EXPECT_EQ(show(d, op(u"+"), u"infix", u"lspace"), "number:1em");
    EXPECT_THROW(d.loadUserDictionary(fileUri(dir / "absent.xml")), KwError);

    // An external entity outside the file's folder is not read.
    std::ofstream(dir / "entity.xml") << "<!DOCTYPE operator-dictionary [<!ENTITY e SYSTEM '/etc/passwd'>]>"
                                         "<operator-dictionary><entry operator='&e;' form='infix' lspace='1em'/>"
                                         "</operator-dictionary>";
    EXPECT_THROW(d.loadUserDictionary(fileUri(dir / "entity.xml")), KwError);
}

// Each file is oversized in one way: the number of entries, the attributes on one entry, or the
// length of the text.
TEST(MathMLOperatorDictionaryTest, FilesBeyondTheBoundsAreRefused)
{
    ScratchDir dir;
    std::string many = "<operator-dictionary>";
    // All entries set the same key, so it is the elements read that count, not the distinct ones
    // stored. At 40 bytes each they come to about 2 MB, well under the size of big.xml.
    for (int i = 0; i < 50001; ++i)
        many += "<entry operator='x' form='infix' a='1'/>";
    many += "</operator-dictionary>";
    std::ofstream(dir / "many.xml") << many;
    std::string wide = "<operator-dictionary><entry operator='x' form='infix'";
    // The names a0 to a64 must differ, since a repeated attribute would make the file ill-formed
    // and raise another error.
    for (int i = 0; i < 65; ++i)
        wide += " a" + std::to_string(i) + "='1'";
    wide += "/></operator-dictionary>";
    std::ofstream(dir / "wide.xml") << wide;
    {
        // The inner block closes the stream, so the whole text is on disk before the loop loads
        // it. The 4,194,304 blanks and the two tags exceed 4 MiB by 43 bytes, without a single
        // entry.
        std::ofstream big(dir / "big.xml");
        big << "<operator-dictionary>" << std::string(4 * 1024 * 1024, ' ') << "</operator-dictionary>";
    }
    for (const char* name : { "many.xml", "wide.xml", "big.xml" }) {
        SCOPED_TRACE(name);
        MathMLOperatorDictionary d;
        try {
            d.loadUserDictionary(fileUri(dir / name));
            FAIL() << "refused";
        } catch (const KwError& e) {
            // The three refusals share one error code. Of the message just the word " than " is
            // fixed, which leaves the rest of its wording free to change.
            EXPECT_EQ(e.getErrorCode(), 0x4809);
            EXPECT_NE(utf8(e.getRawMessage()).find(" than "), std::string::npos) << utf8(e.getRawMessage());
        }
    }
}

// Loading into the copy must not reach the source. Assignment then carries over both the user
// value and the built-in form markers, which the last two checks show.
TEST(MathMLOperatorDictionaryTest, CopiesAreIndependent)
{
    MathMLOperatorDictionary a;
    MathMLOperatorDictionary b(a);
    ScratchDir dir;
    std::ofstream(dir / "d.xml") << "<operator-dictionary><entry operator='+' form='infix' lspace='1em'/></operator-dictionary>";
    b.loadUserDictionary(fileUri(dir / "d.xml"));
    EXPECT_EQ(show(a, op(u"+"), u"infix", u"lspace"), "name:mediummathspace");
    EXPECT_EQ(show(b, op(u"+"), u"infix", u"lspace"), "number:1em");
    a = b;
    EXPECT_EQ(show(a, op(u"+"), u"infix", u"lspace"), "number:1em");
    EXPECT_EQ(utf8(a.getUniqueForm(op(u"(")).toString()), "prefix");
}
