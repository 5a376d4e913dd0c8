/*
 * Checks the message, code and offset that a KwPDFError carries. A data file supplies the expected
 * text for each code of the catalogue, and a table covers codes and offsets that leave the usual
 * "@offset: text" form. The last test shows that arguments go in unchanged and that the finished
 * message survives copying and raising.
 */
#include <KwPDFLib/KwPDFError.h>

#include "PdfTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

using namespace KwPDFNS;

namespace {

using KwPDFTest::utf8;

// The expected texts contain these words literally, so changing one means changing the tables and
// the data file too.
const UnicodeString kT1(u"t-one"), kT2(u"t-two"), kT3(u"t-three");

TEST(KwPDFErrorMessageTest, EveryCodeBuildsItsMessage)
{
    // One row per code of the catalogue: the message at offset 812 with
    // the sample texts, as the template and its argument rule give it.
    std::set<int32_t> codes;
    for (const std::string& line : KwPDFTest::readLines(KwPDFTest::dataPath("error-messages.txt"))) {
        if (line.empty() || line[0] == '#')
            continue;
        // A row is the code, a tab and the expected message.
        size_t tab = line.find('\t');
        int32_t code = std::stoi(line.substr(0, tab));
        std::string expected = line.substr(tab + 1);
        // A message takes one line in the file, so a line end inside it is written there as a
        // backslash and an "n". Each pass replaces one such pair, until none is left.
        for (size_t at; (at = expected.find("\\n")) != std::string::npos;)
            expected.replace(at, 2, "\n");
        codes.insert(code);
        KwPDFError error(static_cast<KwPDFErrorCode>(code), 812, kT1, kT2, kT3);
        EXPECT_EQ(utf8(error.message), expected) << "code " << code;
        EXPECT_EQ(error.code, code);
        EXPECT_EQ(error.offset, 812);
    }
    // The set counts a repeated code once, so the total proves that 165 different codes were
    // checked.
    EXPECT_EQ(codes.size(), 165u);
}

TEST(KwPDFErrorMessageTest, CodesOutsideTheCommonRule)
{
    struct Case {
        int32_t code;
        int64_t offset;
        const char* expected;
        const char* why;
    };
    // For 227 and 228 an offset of 0 means that no place is known, and the "@812: " prefix
    // disappears. The codes 205 and 1030 leave the position out even at offset 17. Unknown codes
    // still get a text that contains their number, down to INT32_MIN.
    static constexpr Case cases[] = {
        { 0, 812, "", "success has no text" },
        { 227, 0, "Unsupported security handler: t-one", "no place in the file" },
        { 227, 812, "@812: Unsupported security handler: t-one", "with a place" },
        { 228, 0, "Unsupported crypt algorithm: t-one", "no place in the file" },
        { 228, 812, "@812: Unsupported crypt algorithm: t-one", "with a place" },
        { 1059, 17, "@17: Missing endobj", "a fixed keyword" },
        { 205, 17, "Missing startxref", "a fixed keyword, no position" },
        { 1030, 17, "Missing %%EOF", "the end-of-file marker" },
        { 4, 812, "SYSTEM ERROR: Unknown error 4", "an error without a template" },
        { 1024, 812, "SYSTEM ERROR: Unknown error 1024", "a warning without a template" },
        { -7, 812, "SYSTEM ERROR: Unknown error -7", "a negative code" },
        { INT32_MIN, 0, "SYSTEM ERROR: Unknown error -2147483648", "the lowest code" },
        { INT32_MAX, 0, "SYSTEM ERROR: Unknown error 2147483647", "the highest code" },
        { 1048, -3, "@-3: Invalid token: t-one", "a negative offset" },
        { 1048, INT64_MAX, "@9223372036854775807: Invalid token: t-one", "the largest offset" },
        { 1048, INT64_MIN, "@-9223372036854775808: Invalid token: t-one", "the smallest offset" },
        { 1200, 40, "@40: Too many warnings: more than t-one; reading stops", "the cap's own warning" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8(KwPDFError::buildMessage(c.code, c.offset, kT1, kT2, kT3)), c.expected)
            << "case: " << c.code << " at " << c.offset << " (" << c.why << ")";
}

TEST(KwPDFErrorMessageTest, ArgumentsAreInsertedAsGiven)
{
    // Braces, apostrophes and placeholders inside an argument are not read
    // again.
    KwPDFError error(PDFW_InvalidToken, 5, UnicodeString(u"{1} it''s {0}"));
    // The doubled apostrophe would shrink to one, and {0} would be filled in, if the argument were
    // read as a template.
    EXPECT_EQ(utf8(error.message), "@5: Invalid token: {1} it''s {0}");
    // A copy keeps the finished message.
    KwPDFError copy(error);
    EXPECT_EQ(copy.message, error.message);
    EXPECT_EQ(copy.code, PDFW_InvalidToken);
    EXPECT_EQ(copy.offset, 5);
    try {
        error.raise();
        FAIL() << "raise returned";
    } catch (const KwPDFError& thrown) {
        // raise must throw the KwPDFError itself, with the code and message it was built with.
        EXPECT_EQ(thrown.code, PDFW_InvalidToken);
        EXPECT_EQ(thrown.message, error.message);
    }
}

} // namespace
