/*
 * Checks the exact bytes that the document's value writers put out: tokens, reals, names, strings,
 * hex, references and destination arrays, plus the error codes for refused values. Most tests
 * build a fresh PdfTestDoc, call a writer through it and compare the output with a table of
 * expected texts. Output and line state are separate: take() hands over the text so far and starts
 * afresh, but leaves the writer's line length as it was. A test that wants a clean line therefore
 * writes a line feed first and discards it with take().
 */
#include "PdfErrors.h"
#include "PdfFileStructure.h"
#include "PdfTestDoc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(PdfTokenWriterTest, SeparatorsAndTheEightyColumnRule)
{
    PdfTestDoc d;
    // The first token of a line has no blank before it.
    ASSERT_EQ(d->writeInt(1), 0);
    ASSERT_EQ(d->writeInt(2), 0);
    EXPECT_EQ(d.take(), "1 2");

    // Tokens fill the line; the token after 80 or more characters starts a
    // new line.
    d->writeLineFeed();
    // Drops the line feed just written; the line length is now zero, so the first word gets no
    // separator.
    d.take();
    const std::string word(9, 'a');
    for (int i = 0; i < 9; ++i)
        d->writeToken(word);
    // Nine words of 9 characters and eight blanks make 81 + 8 = 89. The ninth word still joined
    // the line because only 79 characters stood before it: the length is tested before a token is
    // added, not with the token included.
    EXPECT_EQ(d->fileStructure().writer.lineLength, 89);
    d->writeToken("b");
    const std::string line = d.take();
    EXPECT_EQ(line.substr(line.size() - 2), "\nb");
    EXPECT_EQ(line.find('\n'), 89u);

    // A token longer than 80 characters is written whole.
    d->writeLineFeed();
    d.take();
    const std::string longToken(100, 'x');
    d->writeToken("y");
    // Only "y" is on the line, so the long token follows it after a blank. The line then holds 102
    // characters, which pushes "z" to a new line.
    d->writeToken(longToken);
    d->writeToken("z");
    EXPECT_EQ(d.take(), "y " + longToken + "\nz");

    // Mode 'r' ends the line, so the next token has no separator.
    d->writeLineFeed();
    d.take();
    d->writeToken("<<", 'r');
    d->writeToken(">>");
    EXPECT_EQ(d.take(), "<<\n>>");
}

TEST(PdfTokenWriterTest, RealsAtEachPrecision)
{
    // Trailing zeros go only after the decimal point, so 100 keeps its zeros. A small negative
    // value loses its sign at precision 2 but keeps it at precision 0. The float 0.05f lies
    // slightly above 0.05, so printf rounding alone would give 0.1 at one decimal; the expected
    // "0" needs small values to be turned to zero before formatting.
    const struct {
        float value;
        int decimals;
        const char* text;
    } cases[] = {
        {1.5f, 2, "1.5"},
        {2.0f, 2, "2"},
        {0.004f, 2, "0"},
        {-0.004f, 2, "0"},
        {0.996f, 2, "1"},
        {3.0f, 3, "3"},
        {0.5f, 0, "0.5"}, // precision 0 prints six decimals, then strips zeros
        {-0.0000001f, 0, "-0"},
        {100.0f, 0, "100"},
        {12.25f, 1, "12.2"}, // printf rounds the binary value to even here
        {0.05f, 1, "0"},
        {-7.125f, 3, "-7.125"},
        {0.00002f, 4, "0"},
        {0.00002f, 5, "0.00002"},
        {123456.0f, 5, "123456"},
    };
    for (const auto& c : cases) {
        // A new document for each row keeps a separator from an earlier value out of the text.
        PdfTestDoc d;
        ASSERT_EQ(d->writeRealPrec(c.value, c.decimals), 0);
        EXPECT_EQ(d.text(), c.text) << c.value << " at " << c.decimals;
    }
    // writeReal takes the document's precision.
    PdfTestDoc three(3);
    three->writeReal(1.23456f);
    EXPECT_EQ(three.text(), "1.235");
}

TEST(PdfTokenWriterTest, RealsThatAreNotFiniteAreRefused)
{
    for (float v : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
             std::numeric_limits<float>::quiet_NaN()}) {
        PdfTestDoc d;
        // The error is both returned and kept in lastError, and no part of the number reaches the
        // output.
        EXPECT_EQ(d->writeRealPrec(v, 2), PL_ERR_INVALID_REAL);
        EXPECT_EQ(d->lastError, PL_ERR_INVALID_REAL);
        EXPECT_EQ(d.text(), "");
    }
}

TEST(PdfTokenWriterTest, PdfaRealRange)
{
    PdfTestDoc d;
    ASSERT_EQ(pl_SetPdfVersion(d.doc, PL_PDFA1b), 0);
    // The bound itself is allowed; half a unit more is refused with 3422.
    EXPECT_EQ(d->writeRealPrec(32767.0f, 2), 0);
    EXPECT_EQ(d->writeRealPrec(32767.5f, 2), 3422);
    EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)),
        u"PDF/A fails because of real number exceeding the range of [-32767,32767].\n");
    // With this option value the same kind of excess no longer stops the writer: -40000 is out of
    // range, yet the call returns 0.
    d->options.pdfaAction = 0x2;
    EXPECT_EQ(d->writeRealPrec(-40000.0f, 2), 0);
}

TEST(PdfTokenWriterTest, NamesAreEscapedOnceAndLimitedTo127Bytes)
{
    // Names come in as raw bytes, so an existing "#20" is not taken for an escape: its number sign
    // becomes "#23" and the digits stay. Delimiters, blanks and bytes outside printable ASCII
    // become a number sign and two upper-case hex digits.
    const struct {
        std::string name;
        const char* text; // null: refused with 3361
    } cases[] = {
        {"Type", "/Type"},
        {"A B", "/A#20B"},
        {"a/b", "/a#2Fb"},
        {"x#20y", "/x#2320y"},
        {"\xE9t\xE9", "/#E9t#E9"},
        {"()<>[]{}%\\", "/#28#29#3C#3E#5B#5D#7B#7D#25#5C"},
        {"~|^_`@=!\"$&'*;?", "/~|^_`@=!\"$&'*;?"},
        {"\x7F", "/#7F"},
        {std::string(126, 'a'), nullptr}, // filled in below
        {std::string(127, 'a'), nullptr},
        {std::string(43, ' '), nullptr},
        {std::string(42, ' '), nullptr},
    };
    for (const auto& c : cases) {
        PdfTestDoc d;
        const PL_ERROR e = d->writeName(c.name);
        if (c.text) {
            EXPECT_EQ(e, 0) << c.name;
            EXPECT_EQ(d.text(), c.text);
        }
    }
    // The limit counts the slash and the name after escaping: 126 plain letters give 127 bytes and
    // pass, 127 give 128 and fail. 43 blanks are few characters but come to 1 + 43 * 3 = 130
    // bytes.
    const struct {
        std::string name;
        bool written;
    } limits[] = {
        {std::string(126, 'a'), true},
        {std::string(127, 'a'), false},
        {std::string(42, ' '), true}, // 1 + 42 * 3 = 127 bytes
        {std::string(43, ' '), false},
    };
    for (const auto& c : limits) {
        PdfTestDoc d;
        // Leaves the line length at one after take(), so the name has to be preceded by a
        // separator. This shows that the separator goes out before the length check can refuse the
        // name.
        d->writeToken("x");
        d.take();
        const PL_ERROR e = d->writeName(c.name);
        if (c.written) {
            EXPECT_EQ(e, 0) << c.name.size();
            EXPECT_EQ(d.text().size(), 128u); // separator, slash, name
        } else {
            EXPECT_EQ(e, PL_ERR_NAME_TOO_LONG) << c.name.size();
            EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)),
                u"Invalid name because it's length is over the limit");
            EXPECT_EQ(d.text(), " "); // only the separator
        }
    }
}

TEST(PdfTokenWriterTest, LiteralStrings)
{
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"plain", "(plain)"},
        {"a(b)c\\", "(a\\(b\\)c\\\\)"},
        {"t\tn\nr\r", "(t\\tn\\nr\\r)"},
        {"\xE9", "(\\351)"},
        // A leading byte-order mark stays; the same bytes elsewhere do not.
        {std::string("\xFE\xFF\x00\x41", 4), std::string("(\xFE\xFF\x00\x41)", 6)},
        {"x\xFE\xFF", "(x\\376\\377)"},
        {"\xFE\xFE", "(\\376\\376)"},
        {"", "()"},
    };
    for (const auto& c : cases) {
        PdfTestDoc d;
        ASSERT_EQ(d->writeLiteralString(c.bytes), 0);
        EXPECT_EQ(d.text(), c.text);
    }

    // 300 plain characters: continuations after 128 and 256.
    {
        PdfTestDoc d;
        d->writeLiteralString(std::string(300, 'a'));
        // The 300 characters split as 128 + 128 + 44. The backslash and carriage return of a
        // continuation do not count towards the next 128.
        EXPECT_EQ(d.text(), "(" + std::string(128, 'a') + "\\\r" + std::string(128, 'a') + "\\\r"
                + std::string(44, 'a') + ")");
    }
    // An escaped parenthesis at character 128 is not split: the break goes
    // before its backslash.
    {
        PdfTestDoc d;
        d->writeLiteralString(std::string(127, 'a') + "(b");
        // The escaped parenthesis would take positions 128 and 129, so a break after 128 would
        // part the backslash from it. The break moves back to 127.
        EXPECT_EQ(d.text(), "(" + std::string(127, 'a') + "\\\r\\(b)");
    }
    // A run of backslashes back to the previous break: the break stays at
    // 128.
    {
        PdfTestDoc d;
        d->writeLiteralString(std::string(70, '\\'));
        // 70 backslashes escape to 140 characters, split as 128 + 12. As 128 is even, the break
        // falls between two escaped pairs and splits neither.
        EXPECT_EQ(d.text(), "(" + std::string(128, '\\') + "\\\r" + std::string(12, '\\') + ")");
    }
}

TEST(PdfTokenWriterTest, TextStrings)
{
    // Text that fits the one-byte coding becomes a literal string, with high codes in octal: the
    // bullet is code 128, octal 200. One character outside it, such as U+4E2D, turns the whole
    // text into big-endian UTF-16 behind a byte-order mark, where 4E 2D shows as "N-". With the
    // ASCII filter on, that form is written in hex. A null or empty key writes the value alone.
    const struct {
        const char16_t* text;
        const char* key;
        bool ascii;
        std::string out;
    } cases[] = {
        {u"Title", "Title", false, "/Title (Title)"},
        {u"caf\u00e9 \u20ac", nullptr, false, "(caf\\351 \\240)"}, // euro: code 160
        {u"\u2022", "", false, "(\\200)"},
        {u"A\u4e2d", "T", false, std::string("/T (\xFE\xFF\x00\x41N-)", 11)},
        {u"A\u4e2d", "T", true, "/T <FEFF00414E2D>"},
        {u"", "Title", false, ""}, // nothing, not even the key
    };
    for (const auto& c : cases) {
        PdfTestDoc d;
        d->options.asciiFilter = c.ascii;
        ASSERT_EQ(d->writeTextString(UnicodeString(c.text), c.key, 's'), 0);
        EXPECT_EQ(d.text(), c.out);
    }
    PdfTestDoc d;
    // Mode 'r' reaches the end of the value, not the key: the line feed follows the closing
    // parenthesis.
    d->writeTextString(u"x", "K", 'r');
    d->writeToken("y");
    EXPECT_EQ(d.text(), "/K (x)\ny");
}

TEST(PdfTokenWriterTest, OtherValueWriters)
{
    PdfTestDoc d;
    d->writeObjectRef(12, 0);
    d->writeBool(true);
    d->writeBool(false);
    // Larger than a signed 32-bit integer can hold, so a signed conversion on the way would show
    // up as a negative number.
    d->writeUInt(4000000000u);
    d->writeHexString(u"\u00e9A", true);
    d->writeHexBytes("\x01\xAB");
    // The hex writers put no blank before their opening bracket. writeHexString gives four
    // upper-case digits per UTF-16 unit here, writeHexBytes two lower-case digits per byte.
    EXPECT_EQ(d.take(), "12 0 R true false 4000000000<00E90041><01ab>");

    // writePrintf: a text of two or more characters ending in a line feed
    // resets the line length; longer texts than 256 bytes are written whole.
    d->writeLineFeed();
    d.take();
    d->writePrintf("%s", "abc");
    EXPECT_EQ(d->fileStructure().writer.lineLength, 3);
    // writePrintf adds no separator, so this "x" directly follows "abc" in the output.
    d->writePrintf("%s\n", "x");
    EXPECT_EQ(d->fileStructure().writer.lineLength, 0);
    const std::string longText(1000, 'q');
    d->writePrintf("%s", longText.c_str());
    EXPECT_EQ(d.take(), "abcx\n" + longText);
    d->writePrintf("\n");
    EXPECT_EQ(d->fileStructure().writer.lineLength, 1000 + 1); // a single line feed counts
}

TEST(PdfTokenWriterTest, DestinationArrays)
{
    // An unset coordinate and a zero zoom both become null in /XYZ. Each type writes only the
    // numbers it uses: none for /Fit, one for /FitBV. With the last field true the page is given
    // by number, and 3 is written as 2, counting from zero; otherwise page object 0 gives null. An
    // unknown type falls back to /Fit.
    const struct {
        PF_DestTD dest;
        const char* text;
    } cases[] = {
        {{2, 5, 0, kPdfDestXYZ, {10, kPdfDestUnset, 0, 0}, 0, false}, "[ 5 0 R /XYZ 10 null null ]\n"},
        {{2, 5, 0, kPdfDestXYZ, {10, 20, 1.5f, 0}, 0, false}, "[ 5 0 R /XYZ 10 20 1.5 ]\n"},
        {{2, 0, 0, kPdfDestFit, {1, 2, 3, 4}, 0, false}, "[ null /Fit ]\n"},
        {{2, 0, 0, kPdfDestFitR, {1, 2, 3, 4}, 3, true}, "[ 2 /FitR 1 2 3 4 ]\n"},
        {{2, 7, 0, kPdfDestFitBV, {8, 0, 0, 0}, 0, false}, "[ 7 0 R /FitBV 8 ]\n"},
        {{2, 7, 0, 42, {8, 0, 0, 0}, 0, false}, "[ 7 0 R /Fit ]\n"},
    };
    for (const auto& c : cases) {
        PdfTestDoc d;
        ASSERT_EQ(d->writeDestArray(c.dest), 0);
        EXPECT_EQ(d.text(), c.text);
    }
}

TEST(PdfTokenWriterTest, ActionHandlesWithoutActionsAreRefused)
{
    PdfTestDoc d;
    // The new document holds no actions, so even the first handle refers to nothing.
    EXPECT_EQ(d->useAction(1), PL_ERR_INVALID_PARENT_ACTION);
    EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)), u"Invalid Parent Action Error");
}

} // namespace
