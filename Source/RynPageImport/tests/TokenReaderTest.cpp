/*
 * Pins down how source text is split and where the reader stands after each step, since callers
 * read on from that place. Token splitting comes first, then the object header and opening
 * brackets, references, and the search for a word. The position checks matter as much as the
 * results: a failed attempt at a reference must leave the reader as it was.
 */
#include "ObjectBase.h"
#include "ObjectTokens.h"
#include "SourceFile.h"
#include "rynpageimport_findingvalue/PageImportErrors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace RynPageImportNS {
namespace {

std::vector<std::string> tokensOf(const std::string& text)
{
    CSourFile reader(text);
    std::vector<std::string> tokens;
    // An empty token signals the end of the data; the comma makes the read come before that test.
    for (std::string token; readToken(reader, token), !token.empty();)
        tokens.push_back(token);
    return tokens;
}

TEST(TokenReaderTest, SplitsTextIntoTokens)
{
    using Tokens = std::vector<std::string>;
    // Brackets doubled are one token, a name keeps its slash, '%' is a
    // regular byte, and BEL, BS and VT count as white space.
    EXPECT_EQ(tokensOf("<</A[1 2]>>"), (Tokens{"<<", "/A", "[", "1", "2", "]", ">>"}));
    EXPECT_EQ(tokensOf("<4142><>"), (Tokens{"<", "4142", ">", "<", ">"}));
    EXPECT_EQ(tokensOf("/Name#20x/B 12%c\x07\x08\x0bobj"), (Tokens{"/Name#20x", "/B", "12%c", "obj"}));
    EXPECT_EQ(tokensOf("1 0 RG{}"), (Tokens{"1", "0", "RG", "{", "}"}));
}

TEST(TokenReaderTest, HeaderCompoundAndDigits)
{
    CSourFile header(std::string("12 0 obj % note\n% more\n<< /A 1 >>"));
    EXPECT_TRUE(CObj::readHeader(header));
    // The header takes the comments after obj with it and stops at the dictionary; beginsCompound
    // then consumes both brackets.
    EXPECT_EQ(header.peek(), '<');
    EXPECT_TRUE(beginsCompound(header));
    EXPECT_EQ(header.peek(), ' ');

    CSourFile noHeader(std::string("12 obj"));
    EXPECT_FALSE(CObj::readHeader(noHeader));
    CSourFile notCompound(std::string(" /A"));
    EXPECT_FALSE(beginsCompound(notCompound));
    EXPECT_EQ(notCompound.peek(), '/');

    // Empty text passes, so a caller that needs a digit must test for emptiness itself.
    EXPECT_TRUE(isAllDigits(""));
    EXPECT_TRUE(isAllDigits("0123"));
    EXPECT_FALSE(isAllDigits("-1"));
}

TEST(TokenReaderTest, ReferencesNeedTwoIntegersAndR)
{
    struct Case {
        const char* text;
        bool isRef;
        int num, gen;
        int64_t after; // where the reader stands
    };
    // A reference ends right after its R: in "1 0 RG" the reader stops at 5, before the G. The
    // eleven-digit number does not fit 32 bits and is refused.
    const Case cases[] = {
        {"12 0 R", true, 12, 0, 6}, {"+3 0 R", true, 3, 0, 6},  {"-3 1 R", true, -3, 1, 6},
        {"1 0 RG", true, 1, 0, 5},  {"12 0 obj", false, 0, 0, 0}, {"1.5 0 R", false, 0, 0, 0},
        {"99999999999 0 R", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CSourFile reader{std::string(c.text)};
        CObjRef ref;
        EXPECT_EQ(ref.parse(reader), c.isRef);
        EXPECT_TRUE(reader.good());
        EXPECT_EQ(reader.tell(), c.after);
        if (c.isRef) {
            EXPECT_EQ(ref.refNum, c.num);
            EXPECT_EQ(ref.refGen, c.gen);
        }
    }
}

TEST(TokenReaderTest, SkipToThrowsWhenTheDataEnds)
{
    CSourFile reader(std::string("<< /A 1 >> endobj"));
    EXPECT_TRUE(CObj::skipTo(reader, ">>"));
    EXPECT_THROW(CObj::skipTo(reader, "stream"), CFileError);
    // The word is in the text, but the search before ran past it and left the reader failed.
    EXPECT_THROW(CObj::skipTo(reader, "endobj"), CFileError); // already failed
}

} // namespace
} // namespace RynPageImportNS
