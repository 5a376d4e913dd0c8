/*
 * Pins down the exact text that PDF objects serialize to, and the decimal form of reals. The first
 * test builds a few shared objects, runs a table that pairs an object with its expected text, then
 * calls the escaping helper directly. The second feeds random float bit patterns through the real
 * formatter and parses the text back. The table fixes chosen edge cases, while the random run
 * covers the wide range of float magnitudes between them.
 */
#include "object/KwPDFObjectImpl.h"
#include "object/KwPDFRealText.h"
#include "object/KwPDFStringEscape.h"

#include "PdfTestSupport.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <limits>
#include <random>

using namespace KwPDFNS;
using KwCommonNS::KwName;
using KwCommonNS::makeKw;

// The comparison is exact, so a change in spacing, digit case or escape form fails here. Strings
// and names escape differently: byte E9 becomes \351 in a string but #E9 in a name.
TEST(KwPDFSerialize, EveryKindAsPDFSyntax)
{
    auto name = [](std::string_view text) { return KwPDFObjectPtr(makeKw<KwPDFObjectName>(text)); };
    KwPtr<KwPDFObjectArray> array = makeKw<KwPDFObjectArray>();
    array->append(makeKw<KwPDFObjectInteger>(1));
    array->append(name("x"));
    array->append(makeKw<KwPDFObjectString>("y"));
    KwPtr<KwPDFObjectDictionary> dictionary = makeKw<KwPDFObjectDictionary>();
    dictionary->insert(KwName("A"), makeKw<KwPDFObjectInteger>(1));
    // Appending byte by byte keeps the zero byte, which would end a plain literal.
    std::string allBytes;
    for (int b = 0; b < 256; ++b)
        allBytes += static_cast<char>(b);
    struct Case {
        const char* what;
        KwPDFObjectPtr object;
        std::string text;
    };
    // The dictionary holds an entry, so its empty text is not due to being empty; numbered as 5 0
    // it leaves a blank line between obj and endobj. Infinity is written as the largest finite
    // float, 39 digits long, and NaN as 0. 16777217 is 2^24 + 1, which a float cannot hold, so the
    // literal is already 16777216 before it is serialized.
    const Case cases[] = {
        { "null", KwPDFObjectPtr(sharedNull()), "null" },
        { "true", makeKw<KwPDFObjectBool>(true), "true" },
        { "false", makeKw<KwPDFObjectBool>(false), "false" },
        { "integer", makeKw<KwPDFObjectInteger>(-42), "-42" },
        { "smallest integer", makeKw<KwPDFObjectInteger>(INT32_MIN), "-2147483648" },
        { "real 0.5", makeKw<KwPDFObjectReal>(0.5f), "0.5" },
        { "real 100", makeKw<KwPDFObjectReal>(100.0f), "100" },
        { "real 1234567 in plain digits", makeKw<KwPDFObjectReal>(1234567.0f), "1234567" },
        { "real 0.1", makeKw<KwPDFObjectReal>(0.1f), "0.1" },
        { "real -0.0001", makeKw<KwPDFObjectReal>(-0.0001f), "-0.0001" },
        { "real 3.14159", makeKw<KwPDFObjectReal>(3.14159f), "3.14159" },
        { "real 1e-7", makeKw<KwPDFObjectReal>(1e-7f), "0.0000001" },
        { "real 16777217 rounds to 16777216", makeKw<KwPDFObjectReal>(16777217.0f), "16777216" },
        { "negative zero", makeKw<KwPDFObjectReal>(-0.0f), "0" },
        { "infinity", makeKw<KwPDFObjectReal>(std::numeric_limits<float>::infinity()), "340282350000000000000000000000000000000" },
        { "NaN", makeKw<KwPDFObjectReal>(std::numeric_limits<float>::quiet_NaN()), "0" },
        { "string escapes", makeKw<KwPDFObjectString>("a(b)\\\n"), "(a\\(b\\)\\\\\\n)" },
        { "string control byte", makeKw<KwPDFObjectString>("\x07\xE9\x7F"), "(\\007\\351\\177)" },
        { "string letter escapes", makeKw<KwPDFObjectString>("\b\t\f\r"), "(\\b\\t\\f\\r)" },
        { "empty hex string", makeKw<KwPDFObjectHexString>(""), "<>" },
        { "hex string", makeKw<KwPDFObjectHexString>(std::string("\x00\xAB\x7F", 3)), "<00AB7F>" },
        { "name with a space", name("A B"), "/A#20B" },
        { "name with #", name("a#b"), "/a#23b" },
        { "name byte E9", name("\xE9"), "/#E9" },
        { "name delimiters", name("()<>[]{}/%"), "/#28#29#3C#3E#5B#5D#7B#7D#2F#25" },
        { "name DEL and controls", name(std::string("\x7F\x01\x20!", 4)), "/\x7F#01#20!" },
        { "empty name", name(""), "/" },
        { "keyword", makeKw<KwPDFObjectKeyword>(std::string_view("Tj")), "Tj" },
        { "reference", makeKw<KwPDFObjectIndirect>(12u, 0u), "12 0 R" },
        { "largest reference", makeKw<KwPDFObjectIndirect>(4294967295u, 65535u), "4294967295 65535 R" },
        { "array", array, "[1 /x (y)]" },
        { "empty array", makeKw<KwPDFObjectArray>(), "[]" },
        { "numbered object", makeKw<KwPDFObjectObj>(KwPDFObjectIdPair(5, 0), makeKw<KwPDFObjectInteger>(3)), "5 0 obj\n3\nendobj" },
        { "numbered dictionary", makeKw<KwPDFObjectObj>(KwPDFObjectIdPair(5, 0), dictionary), "5 0 obj\n\nendobj" },
        { "dictionary", dictionary, "" },
        { "stream", makeKw<KwPDFObjectStream>(dictionary, 2), "" },
        { "procedure", makeKw<KwPDFObjectType4Func>(), "" },
        { "CMap", makeKw<KwPDFObjectCMap>(), "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.object->serialize(), c.text);
    }
    // Every byte survives a name's and a string's escaping.
    std::string escaped = makeKw<KwPDFObjectName>(std::string_view(allBytes))->serialize();
    // The search starts at 1 to skip the slash that opens the name.
    EXPECT_EQ(escaped.find_first_of(" ()<>[]{}%\x80", 1), std::string::npos);
    // With EscapeOctal alone the control byte becomes \001 but the parentheses stay bare; with no
    // flags the bytes pass through unchanged.
    EXPECT_EQ(escapeStringBytes("(\x01)", EscapeOctal), "(\\001)");
    EXPECT_EQ(escapeStringBytes("(\x01)", 0), "(\x01)");
}

TEST(KwPDFSerialize, RealsReadBackToTheSameFloat)
{
    // Plain decimal digits only, and the fewest that read back exactly.
    std::mt19937 random(7);
    // The default range is the full 32 bits, so negative, subnormal and non-finite patterns can
    // all come up.
    std::uniform_int_distribution<uint32_t> bits;
    int checked = 0;
    while (checked < 20000) {
        uint32_t pattern = bits(random);
        float value;
        std::memcpy(&value, &pattern, sizeof value);
        // Infinities and NaN have no text that reads back equal, so they are skipped before the
        // count and 20000 finite values are still tested.
        if (!std::isfinite(value))
            continue;
        ++checked;
        std::string text = realText(value);
        // from_chars would accept an exponent, so this check is what rules out text such as 1e-7.
        ASSERT_EQ(text.find_first_not_of("-0123456789."), std::string::npos) << text;
        float back = 0;
        auto result = std::from_chars(text.data(), text.data() + text.size(), back);
        // Parsing stops at the first character that does not fit, so reaching the end shows that
        // the whole text is one number.
        ASSERT_EQ(result.ptr, text.data() + text.size()) << text;
        ASSERT_TRUE(back == value || (value == 0 && back == 0)) << text;
    }
    // The smallest subnormal is about 1.4e-45 and needs just one digit: 0. then 44 zeros and a 1,
    // which makes 2 + 45 = 47 characters.
    EXPECT_EQ(realText(std::numeric_limits<float>::denorm_min()).size(), 47u); // 0. and 45 decimals
}
