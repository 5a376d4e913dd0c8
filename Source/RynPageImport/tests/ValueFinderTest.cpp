/*
 * Runs the value finders, the match lists and the stream data extraction on short literal texts
 * and compares the answers exactly. Two constant tables carry the bulk of the cases: one gives a
 * text's type, its first value and the value of an asked type, the other the data expected from a
 * stream object. Small wrappers turn a string into the arguments the finders take. The table loops
 * put the running case into a trace, so a failure names its row. The tests share nothing but those
 * tables and wrappers.
 */
#include "rynpageimport_findingvalue/MatchList.h"
#include "rynpageimport_findingvalue/PageImportErrors.h"
#include "rynpageimport_findingvalue/StreamData.h"
#include "rynpageimport_findingvalue/ValueFunctions.h"

#include <gtest/gtest.h>

#include <string>

namespace RynPageImportNS {
namespace {

std::string firstValue(const std::string& text)
{
    // The end comes from size(), not from a terminator, so an empty text becomes an empty range.
    return getFirstValue(text.data(), text.data() + text.size());
}

EValueType classify(const std::string& text)
{
    return classifyValue(text.data(), text.data() + text.size());
}

// A type that does not occur gives an empty string: "12 0 obj" asked for VT_REFERENCE answers "".
std::string valueOf(const std::string& text, EValueType type)
{
    return getValueOfType(text, type);
}

// The type and first value of a text, and the value of one type in it.
struct ValueFindCase {
    const char* note;
    std::string text;
    EValueType type;        // classifyValue of the whole text
    std::string first;      // getFirstValue
    EValueType askedType;   // getValueOfType ...
    std::string askedValue; // ... gives this
};

// The earliest start decides, and at an equal start a reference beats its leading number. In "<41
// 42>" the space rules out a string at offset 0, so the number 41 at offset 1 comes first. In
// "<</A <</B 1>>" the one ">>" belongs to the inner dictionary: the first value is /A at offset 2,
// while asking for a dictionary finds the one at offset 5.
const ValueFindCase kValueCases[] = {
    {"a reference wins over the number at its start", "12 0 R", VT_REFERENCE, "12 0 R",
     VT_NUMBER, "12"},
    {"an object header is a number", "12 0 obj", VT_NUMBER, "12", VT_REFERENCE, ""},
    {"a name is the first value", "/Type /Page", VT_NAME, "/Type", VT_NAME, "/Type"},
    {"an empty range has no value", "", VT_NONE, "", VT_NAME, ""},
    {"a signed reference", "-3 0 R", VT_REFERENCE, "-3 0 R", VT_NUMBER, "-3"},
    {"a plus sign", "+3 0 R", VT_REFERENCE, "+3 0 R", VT_NUMBER, "+3"},
    {"no delimiter is needed after R", "1 0 RG", VT_REFERENCE, "1 0 R", VT_REFERENCE, "1 0 R"},
    {"mended: a number may begin with its point", ".5", VT_NUMBER, ".5", VT_NUMBER, ".5"},
    {"mended: a signed number may begin with its point", "-.5", VT_NUMBER, "-.5", VT_NUMBER,
     "-.5"},
    {"mended: a number may end with its point", "5.", VT_NUMBER, "5.", VT_NUMBER, "5."},
    {"a real", "5.25", VT_NUMBER, "5.25", VT_NUMBER, "5.25"},
    {"a negative integer", "-7", VT_NUMBER, "-7", VT_NUMBER, "-7"},
    {"balanced parentheses nest in a string", "(a(b)c)", VT_STRING, "(a(b)c)", VT_STRING,
     "(a(b)c)"},
    {"an escaped parenthesis stays in the string", "(a\\)b)", VT_STRING, "(a\\)b)", VT_STRING,
     "(a\\)b)"},
    {"a parenthesis after two backslashes counts as escaped", "(a\\\\)", VT_NONE, "", VT_STRING,
     ""},
    {"no white space inside a hexadecimal string", "<41 42>", VT_NUMBER, "41", VT_STRING, ""},
    {"a hexadecimal string", "<4142>", VT_STRING, "<4142>", VT_STRING, "<4142>"},
    {"an empty hexadecimal string", "<>", VT_STRING, "<>", VT_STRING, "<>"},
    {"a nested dictionary is one dictionary", "<</A<</B 1>>/C 2>>", VT_DICTIONARY,
     "<</A<</B 1>>/C 2>>", VT_DICTIONARY, "<</A<</B 1>>/C 2>>"},
    {"mended: a hexadecimal string's > does not close the dictionary", "<</ID<ab>>>",
     VT_DICTIONARY, "<</ID<ab>>>", VT_DICTIONARY, "<</ID<ab>>>"},
    {"mended: a string's >> does not close the dictionary", "<</T(>>)/V 1>>", VT_DICTIONARY,
     "<</T(>>)/V 1>>", VT_DICTIONARY, "<</T(>>)/V 1>>"},
    {"mended: a comment's >> does not close the dictionary", "<</A 1 %>>\n/B 2>>", VT_DICTIONARY,
     "<</A 1 %>>\n/B 2>>", VT_DICTIONARY, "<</A 1 %>>\n/B 2>>"},
    {"mended: an unclosed dictionary is not closed by an inner one", "<</A <</B 1>>",
     VT_NAME, "/A", VT_DICTIONARY, "<</B 1>>"},
    {"a nested array is one array", "[1 [2 3] 4]", VT_ARRAY, "[1 [2 3] 4]", VT_ARRAY,
     "[1 [2 3] 4]"},
    {"mended: a ] inside a string does not close the array", "[(a]b)]", VT_ARRAY, "[(a]b)]",
     VT_ARRAY, "[(a]b)]"},
    {"a slash before white space is not a name", "/ 12", VT_NUMBER, "12", VT_NAME, ""},
    {"booleans and null", "true null", VT_BOOLEAN, "true", VT_NULL, "null"},
    {"a stream dictionary classifies as stream", "<</Length 3>>stream\nabc", VT_DICTIONARY,
     "<</Length 3>>", VT_DICTIONARY, "<</Length 3>>"},
};

TEST(ValueFinderTest, ClassifiesAndFindsFirstValues)
{
    for (const ValueFindCase& c : kValueCases) {
        SCOPED_TRACE(std::string("case: ") + c.note + " <" + c.text + ">");
        // EXPECT rather than ASSERT: a case with a wrong type still reports its values, and the
        // later cases still run.
        EXPECT_EQ(classify(c.text), c.type);
        EXPECT_EQ(firstValue(c.text), c.first);
        EXPECT_EQ(valueOf(c.text, c.askedType), c.askedValue);
    }
}

TEST(ValueFinderTest, StreamStartWinsOnlyFromItsDictionary)
{
    // The ">>" of a stream dictionary starts the stream match, after the
    // dictionary's own start: the dictionary wins, and classifyText cuts
    // the data off.
    const std::string text = "<</Length 3>>stream\n(abc)\nendstream";
    // The dictionary starts at offset 0, its ">>" at 11 and "(abc)" at 20, so the earliest start
    // gives VT_DICTIONARY.
    EXPECT_EQ(classify(text), VT_DICTIONARY);
    EXPECT_EQ(classifyText(text), VT_DICTIONARY);
}

TEST(ValueFinderTest, SimpleNamesRecordALoneSlash)
{
    const std::string text = "/A / /B#20c /";
    MatchList names;
    names.findAllNames(text.data(), text.data() + text.size());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].text(), "/A");
    EXPECT_EQ(names[1].text(), "/B#20c");
    MatchList simple;
    // Of the two lone slashes, the one before white space is recorded here and the one at the very
    // end is not. A simple name also stops at '#', which cuts "/B#20c" to "/B".
    simple.findAllSimpleNames(text.data(), text.data() + text.size());
    ASSERT_EQ(simple.size(), 3u);
    EXPECT_EQ(simple[0].text(), "/A");
    EXPECT_EQ(simple[1].text(), "/");
    EXPECT_EQ(simple[2].text(), "/B");
}

TEST(ValueFinderTest, FindsEveryReferenceAndTheStreamKeyword)
{
    const std::string text = "<</Kids [3 0 R 4 0 R] /P 5 0 R>>stream\r\n\r\ndata";
    MatchList refs;
    refs.findAllReferences(text.data(), text.data() + text.size());
    ASSERT_EQ(refs.size(), 3u);
    EXPECT_EQ(refs[2].text(), "5 0 R");
    MatchList keyword;
    // The match takes in the line ends after the keyword, here four characters, and stops before
    // "data".
    keyword.findStreamKeyword(text.data(), text.data() + text.size());
    ASSERT_EQ(keyword.size(), 1u);
    EXPECT_EQ(keyword[0].text(), "stream\r\n\r\n");
}

TEST(ValueFinderTest, StripsParentheses)
{
    // Opening parentheses in front and closing ones behind are stripped without pairing them:
    // "((a) b)" loses two in front and one behind.
    EXPECT_EQ(stripParentheses("((a))"), "a");
    EXPECT_EQ(stripParentheses("(a)"), "a");
    EXPECT_EQ(stripParentheses("<4142>"), "<4142>");
    EXPECT_EQ(stripParentheses("((a) b)"), "a) b");
}

// Stream data cut out of an object's text.
struct StreamDataCase {
    const char* note;
    // Compressed cases hold zero bytes, so they pass their length; without it the literal would
    // end at its first zero. Changing such a text means counting again: the 88 is 64 bytes up to
    // the data, 14 of data and 10 of "\nendstream".
    std::string text;
    std::string data;
};

// /Length 5 skips one line feed, takes "\nabc\n" and is confirmed by the endstream that follows.
// /Length 2 would stop after "ab" with "c" next, so the search for endstream decides and gives
// "abc". Without a usable /Length the line ends around the data are dropped.
const StreamDataCase kStreamDataCases[] = {
    {"CR LF around the data", "<</Length 3>>stream\r\nabc\r\nendstream", "abc"},
    {"two line feeds after stream are both skipped", "<<>>stream\n\nabc\nendstream", "abc"},
    {"mended: data by /Length keeps its own line ends", "<</Length 5>>stream\n\nabc\n\nendstream",
     "\nabc\n"},
    {"a /Length that does not land on endstream is not used",
     "<</Length 2>>stream\nabc\nendstream", "abc"},
    {"no endstream: everything after the line ends", "<<>>stream\r\nabc", "abc"},
    {"no endstream and no line end: nothing", "<<>>streamabc", ""},
    {"no stream keyword: nothing", "<</Length 3>>", ""},
    {"mended: an empty stream is empty", "<</Length 0>>stream\r\n\r\nendstream", ""},
    {"mended: an empty stream without /Length is empty", "<<>>stream\r\n\r\nendstream", ""},
    {"mended: /Filter in the data is not a filter", "<<>>stream\n/Filter /AHx\nendstream",
     "/Filter /AHx"},
    {"the stream's filter decodes the data", "<</Filter /AHx>>stream\n414243>\nendstream", "ABC"},
    {"mended: /DecodeParms before /Filter is used",
     std::string("<</DecodeParms <</Predictor 12 /Columns 1>> /Filter /Fl>>stream\n"
                 "\x78\x9c\x63\x62\x64\x62\x64\x62\x02\x00\x00\x28\x00\x0b"
                 "\nendstream",
                 88),
     "\x01\x02\x04"},
    {"mended: a predictor without /Columns, /Colors or /BitsPerComponent takes their defaults",
     std::string("<</DecodeParms <</Predictor 2>> /Filter /LZW>>stream\n"
                 "\x80\x00\x40\x40\x48\x08"
                 "\nendstream",
                 69),
     "\x01\x02\x04"},
    {"mended: one /DecodeParms entry per filter, null for none",
     "<</Filter [/AHx /Fl] /DecodeParms [null <</Predictor 12 /Columns 1>>]>>stream\n"
     "789c63626462646202000028000b>\nendstream",
     "\x01\x02\x04"},
    {"mended: the Identity crypt filter passes data through",
     "<</Filter [/Crypt /AHx] /DecodeParms [<</Name /Identity>> null]>>stream\n4142>\nendstream",
     "AB"},
};

TEST(ValueFinderTest, CutsAndDecodesStreamData)
{
    for (const StreamDataCase& c : kStreamDataCases) {
        SCOPED_TRACE(std::string("case: ") + c.note);
        // The try sits inside the loop, so a throwing case becomes one failure under its own trace
        // and the next case still runs.
        try {
            EXPECT_EQ(getStreamData(c.text), c.data);
            // Asking for VT_STREAM must give the same decoded data, not the raw bytes.
            EXPECT_EQ(valueOf(c.text, VT_STREAM), c.data);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

TEST(ValueFinderTest, FailingFilterRaisesTheDecompressionMessage)
{
    try {
        getStreamData("<</Filter /FlateDecode>>stream\nnot flate data\nendstream");
        FAIL() << "no exception";
    } catch (const BaseException& e) {
        const std::string message = e.what();
        // rfind from position 0 can match at the start alone, so this is a prefix test. The path
        // is compared letter for letter; the number after "line: " is left open.
        EXPECT_EQ(message.rfind("Decomress error\nException in file: "
                                "Source/RynPageImport/src/rynpageimport_findingvalue/"
                                "StreamData.cpp at line: ",
                                0),
                  0u)
            << message;
    }
}

} // namespace
} // namespace RynPageImportNS
