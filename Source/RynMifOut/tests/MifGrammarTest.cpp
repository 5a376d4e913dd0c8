// The grammar checker itself: it passes sound MIF text and names the first
// fault of broken text.

#include "MifGrammar.h"

#include <gtest/gtest.h>

namespace {

TEST(MifGrammarTest, PassesSoundText)
{
    // Each text covers some constructs: nesting, a page size with units, string escapes,
    // percentages and signed numbers, comments, and an inset. The empty text passes because the CR
    // LF rule applies only to text that has content.
    const char* const sound[] = {
        "<Units Uin>\r\n",
        "<Page \r\n <PageType BodyPage>\r\n <PageSize 8.5 in 11.0 in>\r\n> # end of Page\r\n",
        "<FTag `'>\r\n<PgfTag `a\\>b\\qc\\Qd\\\\e'>\r\n",
        "<DViewScale 100.0%>\r\n<ColorCyan 100.000000>\r\n<RulingPen 0>\r\n<X -0.5 in>\r\n",
        "# a comment\r\n<A <B 1>> # end of A\r\n",
        "<ImportObject \r\n=TIFF\r\n&%v\r\n&4D4D002A\r\n=EndInset\r\n> # end of ImportObject\r\n",
        "<String `tab\\there \\x0a '>\r\n",
        "",
    };
    for (const char* text : sound)
        EXPECT_EQ(MifGrammar::checkText(text), "") << text;
    // The last comment stands on its own line and not behind a '>', so its words are not compared
    // with a statement name.
    EXPECT_EQ(MifGrammar::checkFile("<MIFFile 8.00> # Generated\r\n<Units Uin>\r\n# End of MIFFile\r\n"), "");
}

TEST(MifGrammarTest, NamesTheFirstFault)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // Where a text has several faults, the expected one is what the checker meets first. "<A
    // \r\n=TIFF\r\n&00\r\n" leaves both the inset and the statement open, and the statement is
    // tested first at the end of the text.
    const Case cases[] = {
        { "<Units Uin>\n", "line 1: line end is not CR LF" },
        { "<Page \r\n", "line 2: statement Page is not closed" },
        { "<A>\r\n>\r\n", "line 2: > without an open statement" },
        { "<Page \r\n> # end of Pgf\r\n", "line 2: closing comment \"end of Pgf\" closes Page" },
        { "<ColorTag `a>b'>\r\n", "line 1: unescaped '>' in a string" },
        { "<ColorTag `a`b'>\r\n", "line 1: unescaped '`' in a string" },
        { "<ColorTag `ab\r\n>\r\n", "line 1: string not closed on its line" },
        { "<ColorTag `a\\zb'>\r\n", "line 1: unknown escape \\z in a string" },
        { "<FSize 12.0pt>\r\n", "line 1: number runs into a word" },
        { "Uin\r\n", "line 1: value outside a statement at 'U'" },
        { "< Units>\r\n", "line 1: statement without a name" },
        { "<Units`x'>\r\n", "line 1: statement name Units runs into '`'" },
        { "<A \r\n=TIFF\r\n&00\r\n> # end of A\r\n", "line 4: inset data line does not begin with &" },
        { "<A \r\n=TIFF\r\n&00\r\n", "line 4: statement A is not closed" },
        { "<A \r\n&00\r\n>\r\n", "line 2: & data line outside an inset facet" },
        { "<A>\r\n=EndInset\r\n", "line 2: =EndInset without a facet" },
        { "<A>", "line 1: last line does not end with CR LF" },
        { "<A ;>\r\n", "line 1: unexpected character ';'" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MifGrammar::checkText(c.text), c.error) << c.text;
    // The same text passes checkText; only the whole-file flag makes the first name matter.
    EXPECT_EQ(MifGrammar::checkFile("<Units Uin>\r\n"), "line 1: the file does not begin with MIFFile");
    EXPECT_EQ(MifGrammar::checkFile("# only a comment\r\n"), "line 2: no statement");
}

} // namespace
