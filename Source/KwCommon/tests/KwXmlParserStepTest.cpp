// The text a parser reports must not depend on where its read steps fall:
// each case is read with the whole input in one step and with a step
// boundary at every offset in and around the construct, in UTF-8, UTF-16
// (both byte orders) and Latin-1.

#include <KwCommon/KwXmlParser.h>

#include <gtest/gtest.h>

#include "TestText.h"

#include <sstream>
#include <string>

using namespace KwCommonNS;

namespace {

enum class Encoding { UTF8, UTF16LE, UTF16BE, LATIN1 };

const char* encodingName(Encoding e)
{
    switch (e) {
    case Encoding::UTF8:
        return "UTF-8";
    case Encoding::UTF16LE:
    case Encoding::UTF16BE:
        return "UTF-16";
    case Encoding::LATIN1:
        return "ISO-8859-1";
    }
    return "";
}

// The document's bytes in the encoding, with a declaration that names it
// (and a byte order mark for UTF-16).
std::string encode(const UnicodeString& body, Encoding e)
{
    UnicodeString text = UnicodeString(u"<?xml version='1.0' encoding='")
                       + UnicodeString(encodingName(e), -1, US_INV) + u"'?>" + body;
    std::string out;
    switch (e) {
    case Encoding::UTF8:
        text.toUTF8String(out);
        break;
    case Encoding::UTF16LE:
    case Encoding::UTF16BE: {
        bool le = e == Encoding::UTF16LE;
        out = le ? "\xFF\xFE" : "\xFE\xFF";
        for (int32_t i = 0; i < text.length(); ++i) {
            char16_t u = text.charAt(i);
            char lo = static_cast<char>(u & 0xFF);
            char hi = static_cast<char>(u >> 8);
            out += le ? lo : hi;
            out += le ? hi : lo;
        }
        break;
    }
    case Encoding::LATIN1:
        for (int32_t i = 0; i < text.length(); ++i)
            out += static_cast<char>(text.charAt(i));
        break;
    }
    return out;
}

// What a parse gives: all text of the document, or the error it threw.
struct Outcome {
    UnicodeString text;
    int32_t error = 0;
    int32_t line = 0;
    int32_t column = 0;
};

Outcome parse(const std::string& bytes, size_t step)
{
    std::istringstream in(bytes);
    KwPtr<KwXmlParser> p = makeKw<KwXmlParser>();
    p->setReadStep(step);
    p->setInput(&in, false, u"steps.xml");
    Outcome out;
    try {
        for (int32_t t = p->next(); t != KwXmlParser::END_DOCUMENT; t = p->next()) {
            if (t == KwXmlParser::TEXT)
                out.text += p->getText();
        }
    } catch (const KwError& e) {
        out.error = e.getErrorCode();
        out.line = e.getLineNumber();
        out.column = e.getColumnNumber();
    }
    return out;
}

const Encoding encodings[] = { Encoding::UTF8, Encoding::UTF16LE, Encoding::UTF16BE,
                               Encoding::LATIN1 };

struct Case {
    const char16_t* name;
    const char16_t* construct; // placed after padding inside <r>
    const char16_t* expected;  // the text after the padding; null for an error
};

// An odd step size puts boundaries in both halves of UTF-16 units. The push
// parser reads character data up to the end of what it has once a few
// hundred bytes are pending, so the steps are longer than that.
constexpr size_t STEP = 301;

// Reads the case with the padding before its construct growing one
// character at a time, wherever that puts a step boundary within a few bytes
// of the construct, and compares with the input read in one step.
void checkEverySplit(const Case& c)
{
    for (Encoding e : encodings) {
        SCOPED_TRACE(utf8(UnicodeString(c.name)) + " in " + encodingName(e)
                     + (e == Encoding::UTF16BE ? "BE" : ""));
        int tried = 0;
        UnicodeString padding;
        for (size_t pad = 0; pad < 2 * STEP; ++pad, padding += u'p') {
            std::string bytes = encode(u"<r>" + padding + c.construct + u"</r>", e);
            size_t start = encode(u"<r>" + padding, e).size();
            size_t end = start + encode(c.construct, e).size() - encode(u"", e).size();
            size_t boundary = (start - 4) / STEP * STEP + STEP;
            if (boundary > end + 4)
                continue;
            ++tried;
            Outcome whole = parse(bytes, bytes.size() + 1);
            Outcome split = parse(bytes, STEP);
            if (c.expected) {
                ASSERT_EQ(whole.error, 0);
                EXPECT_EQ(utf8(whole.text), utf8(padding + c.expected)) << "pad " << pad;
                EXPECT_EQ(split.error, 0) << "pad " << pad;
                EXPECT_EQ(utf8(split.text), utf8(whole.text)) << "pad " << pad;
            } else {
                EXPECT_EQ(whole.error, KWERR_XML_SYNTAX) << "pad " << pad;
                EXPECT_EQ(split.error, KWERR_XML_SYNTAX) << "pad " << pad;
                EXPECT_EQ(split.line, whole.line) << "pad " << pad;
            }
        }
        EXPECT_GT(tried, 8);
    }
}

} // namespace

TEST(KwXmlParserStepTest, LineEndsDoNotDependOnReadSteps)
{
    const Case cases[] = {
        { u"CR LF in CDATA", u"<![CDATA[a\r\nb\rc\r\r\nd\u00E9]]>", u"a\nb\nc\n\nd\u00E9" },
        { u"CR LF ending CDATA", u"<![CDATA[a\r\n]]><![CDATA[\nb\r]]>\n", u"a\n\nb\n\n" },
        { u"CR LF in text", u"a\r\nb\rc\r\r\nd\u00E9", u"a\nb\nc\n\nd\u00E9" },
        { u"CR LF around a reference", u"a\r&amp;\r\nb&#13;\nc", u"a\n&\nb\r\nc" },
    };
    for (const Case& c : cases)
        checkEverySplit(c);
}

TEST(KwXmlParserStepTest, CdataEndInContentIsRefusedWhereverStepsFall)
{
    const Case cases[] = {
        { u"]]> in text", u"a]]>b", nullptr },
        { u"]]]> in text", u"a]]]>b", nullptr },
        { u"]]> after CDATA", u"<![CDATA[x]]>]]>", nullptr },
        { u"] and ]> apart", u"a]b]>c]]d", u"a]b]>c]]d" },
    };
    for (const Case& c : cases)
        checkEverySplit(c);
}

// Sections longer than the parser's own buffer arrive in several pieces; a
// CR LF pair may be cut between two of them.
TEST(KwXmlParserStepTest, LongCdataSectionsKeepTheirLineEnds)
{
    for (int shift = 0; shift < 3; ++shift) {
        UnicodeString body = u"<r><![CDATA[";
        UnicodeString expected;
        for (int i = 0; i < shift; ++i) {
            body += u'y';
            expected += u'y';
        }
        for (int i = 0; i < 500; ++i) {
            body += u"x\r\n";
            expected += u"x\n";
        }
        body += u"]]></r>";
        for (Encoding e : encodings) {
            std::string bytes = encode(body, e);
            for (size_t step : { size_t(1), size_t(7), size_t(64), size_t(301), bytes.size() }) {
                Outcome out = parse(bytes, step);
                EXPECT_EQ(out.error, 0) << "step " << step << " shift " << shift;
                EXPECT_EQ(utf8(out.text), utf8(expected))
                    << encodingName(e) << " step " << step << " shift " << shift;
            }
        }
    }
}

// Bytes that cannot be decoded are an error wherever they fall; a parser
// that stopped at them must not report a complete document.
TEST(KwXmlParserStepTest, UndecodableInputIsRefusedWhereverStepsFall)
{
    UnicodeString text;
    for (int i = 0; i < 20000; ++i)
        text += u'x';
    std::string utf16 = encode(u"<r>" + text, Encoding::UTF16LE);
    utf16 += std::string("\x00\xDB\x31\x70", 4); // a high surrogate, then no low one
    utf16 += encode(u"</r>", Encoding::UTF16LE).substr(encode(u"", Encoding::UTF16LE).size());
    std::string utf8 = encode(u"<r>" + text, Encoding::UTF8) + "\xC3\x28</r>";
    const std::string inputs[] = {
        utf16,
        utf8,
        std::string("\xFF\xFE\x00\xDB\x31\x70", 6),
        std::string("<\0?\0pppp\x70\xDA\0\0>", 13), // ends inside a surrogate pair
    };
    for (const std::string& bytes : inputs) {
        for (size_t step : { size_t(1), size_t(3), size_t(6), size_t(301), size_t(16384),
                             bytes.size() + 1 }) {
            Outcome out = parse(bytes, step);
            EXPECT_EQ(out.error, KWERR_XML_SYNTAX)
                << "step " << step << ", " << bytes.size() << " bytes";
        }
    }
}
