// Statements and the text writer: the value text of every kind, numbers
// with units, strings with their escapes, indentation, nested statements
// and the header of the file.

#include "MifGrammar.h"
#include "MifNumbers.h"
#include "MifStatement.h"
#include "MifTestText.h"
#include "MifWriter.h"

#include <KwCommon/KwName.h>
#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwValue.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace RynMifOut;
using namespace KwCommonNS;
using MifTest::linesOf;
using MifTest::utf8;
using MifTest::written;

// Lengths are handed over as plain numbers in points; the writer converts them to its own units.
KwValue pts(float f) { return KwValue(f, KW_UNIT_NUMBER); }
// A string value and a name value can hold the same word and still be written differently: as a
// boolean, the name Yes gives Yes and the string "Yes" gives No.
KwValue text(const char16_t* s) { return KwValue(UnicodeString(s), KW_UNIT_NONE); }
KwValue name(const char* s) { return KwValue(KwName(s)); }

// The line a statement of one value kind writes, in inches and points
// unless the case says otherwise.
TEST(MifWriterTest, StatementLineOfEveryValueKind)
{
    struct Case {
        const char* what;
        MifNameId name;
        MifNameId kind;
        KwValue a, b, c, d;
        KwUnitType units;
        const char* line;
    };
    // A null value fills the operands that a kind does not use.
    const KwValue n;
    // 72 points are one inch, so 72 gives 1.0 in, 2.54 cm, 25.4 mm or 6.0 pc, and a page of 612 by
    // 792 gives 8.5 in by 11.0 in. Character units ignore the document unit: 12 stays 12.0 pt
    // while the document is in inches. For booleans only the names true and Yes give Yes; the
    // other values tried here, even the name yes and the number 1, give No.
    const Case cases[] = {
        { "72 points in inches", MN_PgfFIndent, MN_dimension, pts(72), n, n, n, KW_UNIT_IN, "<PgfFIndent 1.0 in>" },
        { "72 points in points", MN_PgfFIndent, MN_dimension, pts(72), n, n, n, KW_UNIT_PT, "<PgfFIndent 72.0 pt>" },
        { "zero", MN_PgfLIndent, MN_Units, pts(0), n, n, n, KW_UNIT_IN, "<PgfLIndent 0.0 in>" },
        { "negative length", MN_PgfLIndent, MN_Units, pts(-36), n, n, n, KW_UNIT_IN, "<PgfLIndent -0.5 in>" },
        { "centimetres", MN_PgfLIndent, MN_Units, pts(72), n, n, n, KW_UNIT_CM, "<PgfLIndent 2.54 cm>" },
        { "millimetres", MN_PgfLIndent, MN_Units, pts(72), n, n, n, KW_UNIT_MM, "<PgfLIndent 25.4 mm>" },
        { "picas", MN_PgfLIndent, MN_Units, pts(72), n, n, n, KW_UNIT_PC, "<PgfLIndent 6.0 pc>" },
        { "character units", MN_FSize, MN_CharUnits, pts(12), n, n, n, KW_UNIT_IN, "<FSize 12.0 pt>" },
        { "percentage", MN_FStretch, MN_percentage, pts(120), n, n, n, KW_UNIT_IN, "<FStretch 120.0%>" },
        { "colour keeps six decimals", MN_ColorCyan, MN_color, pts(100), n, n, n, KW_UNIT_IN, "<ColorCyan 100.000000>" },
        { "colour zero", MN_ColorBlack, MN_color, pts(0), n, n, n, KW_UNIT_IN, "<ColorBlack 0.000000>" },
        { "degrees trimmed", MN_Angle, MN_degrees, pts(90.5f), n, n, n, KW_UNIT_IN, "<Angle 90.5>" },
        { "metric trimmed", MN_PenWidth, MN_metric, pts(12.25f), n, n, n, KW_UNIT_IN, "<PenWidth 12.25>" },
        { "W H", MN_PageSize, MN_W_H, pts(612), pts(792), n, n, KW_UNIT_IN, "<PageSize 8.5 in 11.0 in>" },
        { "X Y", MN_Point, MN_X_Y, pts(36), pts(-72), n, n, KW_UNIT_IN, "<Point 0.5 in -1.0 in>" },
        { "L T W H", MN_ShapeRect, MN_L_T_W_H, pts(0), pts(9), pts(18), pts(36), KW_UNIT_PT,
          "<ShapeRect 0.0 pt 9.0 pt 18.0 pt 36.0 pt>" },
        { "L T R B in character units", MN_PgfCellMargins, MN_L_T_R_B, pts(1), pts(2), pts(3), pts(4), KW_UNIT_IN,
          "<PgfCellMargins 1.0 pt 2.0 pt 3.0 pt 4.0 pt>" },
        { "boolean from true", MN_PgfWithNext, MN_boolean, KwValue(KwName(KN_true)), n, n, n, KW_UNIT_IN, "<PgfWithNext Yes>" },
        { "boolean from Yes", MN_PgfWithNext, MN_boolean, name("Yes"), n, n, n, KW_UNIT_IN, "<PgfWithNext Yes>" },
        { "boolean from false", MN_PgfWithNext, MN_boolean, KwValue(KwName(KN_false)), n, n, n, KW_UNIT_IN, "<PgfWithNext No>" },
        { "boolean from No", MN_PgfWithNext, MN_boolean, name("No"), n, n, n, KW_UNIT_IN, "<PgfWithNext No>" },
        { "boolean from yes", MN_PgfWithNext, MN_boolean, KwValue(KwName(KN_yes)), n, n, n, KW_UNIT_IN, "<PgfWithNext No>" },
        { "boolean from a number", MN_PgfWithNext, MN_boolean, KwValue(1), n, n, n, KW_UNIT_IN, "<PgfWithNext No>" },
        { "boolean from a string", MN_PgfWithNext, MN_boolean, text(u"Yes"), n, n, n, KW_UNIT_IN, "<PgfWithNext No>" },
        { "integer", MN_PgfBlockSize, MN_integer, KwValue(-42), n, n, n, KW_UNIT_IN, "<PgfBlockSize -42>" },
        { "keyword", MN_Units, MN_keyword, name("Uin"), n, n, n, KW_UNIT_IN, "<Units Uin>" },
        { "empty keyword", MN_Units, MN_keyword, text(u""), n, n, n, KW_UNIT_IN, "<Units>" },
        { "pathname from an integer", MN_ImportObFile, MN_pathname, KwValue(17), n, n, n, KW_UNIT_IN, "<ImportObFile 17>" },
        { "pathname", MN_ImportObFile, MN_pathname, text(u"dir/a.png"), n, n, n, KW_UNIT_IN, "<ImportObFile dir/a.png>" },
        { "string escapes", MN_PgfTag, MN_string, text(u"`'>\\"), n, n, n, KW_UNIT_IN, "<PgfTag `\\Q\\q\\>\\\\'>" },
        { "tagstring escapes alike", MN_ColorTag, MN_tagstring, text(u"`'>\\"), n, n, n, KW_UNIT_IN, "<ColorTag `\\Q\\q\\>\\\\'>" },
        { "string from a name", MN_FFamily, MN_string, name("Arial"), n, n, n, KW_UNIT_IN, "<FFamily `Arial'>" },
        { "utf8 as UTF-8", MN_String, MN_utf8, text(u"\u00e9\u3042"), n, n, n, KW_UNIT_IN, "<String `\xc3\xa9\xe3\x81\x82'>" },
        { "empty string", MN_FTag, MN_tagstring, text(u""), n, n, n, KW_UNIT_IN, "<FTag `'>" },
        { "kind without a value", MN_XRef, MN_encoded, text(u"x"), n, n, n, KW_UNIT_IN, "<XRef>" },
    };
    for (const Case& c : cases) {
        MifStatement s(c.name);
        s.setValue(c.kind, c.a, c.b, c.c, c.d);
        const std::string out = written([&](MifWriter& w) { w.writeStatement(s); }, c.units);
        // The whole output is compared, so a stray blank, a second line or a missing CR LF fails
        // as well.
        EXPECT_EQ(out, std::string(c.line) + "\r\n") << c.what;
        // Pathnames are written without quotes, and the checker would stop at the '/' of
        // "dir/a.png" as an unexpected character.
        if (c.kind != MN_pathname) {
            EXPECT_EQ(MifGrammar::checkText(out), "") << c.what;
        }
    }
}

TEST(MifWriterTest, StatementNamedZeroWritesNothing)
{
    // Name 0 marks a statement that does not exist. The depth is raised first to show that not
    // even the indentation is written.
    MifStatement s(0);
    s.setValue(MN_string, text(u"x"));
    EXPECT_EQ(written([&](MifWriter& w) {
                  w.indent();
                  w.writeStatement(s);
                  // A lookup in an empty set finds nothing and yields such a statement, so its
                  // result can go to the writer without a test. The temporary set lives until the
                  // end of the full expression, long enough for the write.
                  w.writeStatement(MifStatementSet().findStatement(MN_FSize));
              }),
              "");
}

TEST(MifWriterTest, SetValueReplacesTheOldValue)
{
    MifStatement s(MN_PageSize);
    s.setValue(MN_W_H, pts(1), pts(2));
    EXPECT_EQ(s.getNumberCount(), 2);
    EXPECT_EQ(s.getPrimaryValue(), pts(1));
    // Changing from a pair to a single value must drop both numbers; the count falls to 0 and
    // getNumber(0) is null, with nothing left over from the 1 and 2.
    s.setValue(MN_integer, KwValue(7));
    EXPECT_EQ(s.getNumberCount(), 0);
    EXPECT_EQ(s.getPrimaryValue(), KwValue(7));
    EXPECT_TRUE(s.getNumber(0).isNull());
    // This kind carries no value, so the 7 passed along is dropped.
    s.setValue(MN_val0, KwValue(7));
    EXPECT_TRUE(s.getValue().isNull());
    // Copies keep their own numbers.
    s.setValue(MN_X_Y_W_H, pts(1), pts(2), pts(3), pts(4));
    MifStatement copy = s;
    // Changing the original after the copy shows that the two do not share their numbers: the
    // copy's last one stays 4 and does not become 8.
    s.setValue(MN_X_Y_W_H, pts(5), pts(6), pts(7), pts(8));
    EXPECT_EQ(copy.getNumber(3), pts(4));
}

TEST(MifWriterTest, SetKeepsOneStatementPerNameInNameOrder)
{
    MifStatementSet set;
    set.setStatement(MN_FSize, MN_CharUnits, pts(10));
    set.setStatement(MN_FAngle, MN_keyword, name("Italic"));
    // Setting a name again replaces its value and adds no second entry: FSize ends at 11.
    set.setStatement(MN_FSize, MN_CharUnits, pts(11));
    MifStatementSet other;
    other.setStatement(MN_FColor, MN_tagstring, text(u"Red"));
    other.setStatement(MN_FAngle, MN_keyword, name("Regular"));
    // On a shared name the merged set wins, so FAngle turns from Italic to Regular, while FColor
    // is added.
    set.mergeStatements(other);
    // Removing a name that was never set changes nothing; the size stays 3.
    set.removeStatement(MN_FBold);
    ASSERT_EQ(set.size(), 3u);
    std::string order;
    for (const MifStatement& s : set)
        order += std::string(getMifNameBytes(s.getName())) + " ";
    // Iteration follows the names and not the order of the calls: FSize was set first and comes
    // out last.
    EXPECT_EQ(order, "FAngle FColor FSize ");
    EXPECT_EQ(set.findStatement(MN_FSize).getValue(), pts(11));
    EXPECT_EQ(set.findStatement(MN_FAngle).getValue().getStringValue(), u"Regular");
    set.removeStatement(MN_FColor);
    EXPECT_FALSE(set.hasStatement(MN_FColor));
    // After removal the lookup answers with a statement named 0, the same as for a name never set.
    EXPECT_EQ(set.findStatement(MN_FColor).getName(), 0);

    // Listed statements come out in list order; names the set lacks are
    // skipped.
    const MifNameId list[] = { MN_FSize, MN_FColor, MN_FAngle };
    EXPECT_EQ(written([&](MifWriter& w) { w.writeStatements(set, list, 3); }),
              "<FSize 11.0 pt>\r\n<FAngle Regular>\r\n");
}

TEST(MifWriterTest, NestedStatementsAndIndentation)
{
    const std::string out = written([](MifWriter& w) {
        // At depth 0 a further outdent has no effect, so the depth cannot become negative.
        w.outdent();
        EXPECT_EQ(w.getDepth(), 0);
        // MN_Yes ends the line after the opening, which leaves a blank behind the name: "<Page "
        // and CR LF.
        w.beginStatement(MN_Page, UnicodeString(), MN_Yes);
        w.indent();
        MifStatement s(MN_PageType);
        s.setValue(MN_keyword, name("BodyPage"));
        w.writeStatement(s);
        // At depth 1 one blank of indentation comes first, and with 2 given three blanks stand
        // between # and the text.
        w.writeComment(u"note", 2);
        w.outdent();
        w.endStatement(MN_Page, UnicodeString());
        // The writer does not match ends against begins. Name 0 with no text gives a bare ">",
        // text alone becomes the comment, and text given with a name follows "end of Pgf". The
        // surplus ends would fail the grammar checker, so this output is compared only as text.
        w.endStatement(0, UnicodeString());
        w.endStatement(0, u"free");
        w.endStatement(MN_Pgf, u" more");
    });
    EXPECT_EQ(out, "<Page \r\n <PageType BodyPage>\r\n #   note\r\n> # end of Page\r\n>\r\n"
                   "> # free\r\n> # end of Pgf more\r\n");

    // Depth 25 takes the blank buffer doubled twice (10, 20, 40).
    const std::string deep = written([](MifWriter& w) {
        for (int i = 0; i < 25; ++i)
            w.indent();
        MifStatement s(MN_Unique);
        s.setValue(MN_integer, KwValue(1));
        w.writeStatement(s);
        // With MN_No the line stays open, so writeText can add " y" to it, and its true then ends
        // the line.
        w.beginStatement(MN_Tbl, u"x", MN_No);
        w.writeText(u" y", true);
    });
    EXPECT_EQ(deep, std::string(25, ' ') + "<Unique 1>\r\n" + std::string(25, ' ') + "<Tbl x y\r\n");
    EXPECT_EQ(written([](MifWriter& w) {
                  w.indent();
                  // Raw text gets no indentation although the depth is 1; the flag alone decides
                  // whether CR LF follows.
                  w.writeRaw("ABCD", true);
                  w.writeRaw("EF", false);
              }),
              "ABCD\r\nEF");
}

TEST(MifWriterTest, HeaderForEveryUnitAndMode)
{
    struct Case {
        KwUnitType units;
        KwUnitType charUnits;
        int32_t mode;
        const char* unitsLine;
        const char* charUnitsLine;
        const char* modeText;
        const char* suffix;
    };
    // Modes 0, 1 and 2 have their own wording; the others tried, 3 and 5, share "Text  mode" with
    // two blanks.
    const Case cases[] = {
        { KW_UNIT_CM, KW_UNIT_PT, 0, "<Units Ucm>", "<CharUnits CUpt>", ", TEXT mode  (", " cm" },
        { KW_UNIT_MM, KW_UNIT_Q, 1, "<Units Umm>", "<CharUnits CUQ>", ", Line mode  (", " mm" },
        { KW_UNIT_IN, KW_UNIT_PT, 2, "<Units Uin>", "<CharUnits CUpt>", ", Block mode  (", " in" },
        { KW_UNIT_PT, KW_UNIT_PT, 5, "<Units Upt>", "<CharUnits CUpt>", ", Text  mode  (", " pt" },
        { KW_UNIT_PC, KW_UNIT_PT, 3, "<Units Upica>", "<CharUnits CUpt>", ", Text  mode  (", " pc" },
        { KW_UNIT_DD, KW_UNIT_PT, 0, "<Units Udd>", "<CharUnits CUpt>", ", TEXT mode  (", " dd" },
        { KW_UNIT_CC, KW_UNIT_PT, 0, "<Units Ucc>", "<CharUnits CUpt>", ", TEXT mode  (", " cc" },
        // Unknown codes fall back to inches and points.
        { KW_UNIT_PX, KW_UNIT_MM, 0, "<Units Uin>", "<CharUnits CUpt>", ", TEXT mode  (", " in" },
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        MifWriter w(out);
        w.writeHeader(u"8.00", c.units, c.charUnits, c.mode);
        const std::vector<std::string> lines = linesOf(out.str());
        // An assertion, because the lines below index three entries and must not run on a shorter
        // list.
        ASSERT_EQ(lines.size(), 3u);
        // Searching backwards from position 0 can match only at the start, so this tests a prefix.
        // The rest of the line is checked for the mode and version parts alone and not compared as
        // a whole.
        EXPECT_EQ(lines[0].rfind("<MIFFile 8.00> # Generated by Loomset V6.0 ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.modeText), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(" (6,0,2012,0206) for Linux "), std::string::npos) << lines[0];
        EXPECT_EQ(lines[1], c.unitsLine);
        EXPECT_EQ(lines[2], c.charUnitsLine);
        // setUnits is never called here, so the suffix shows that writeHeader also sets the
        // writer's units. The length 0 keeps conversion factors out of the comparison.
        EXPECT_EQ(utf8(w.formatLength(0, MN_Units)), std::string("0.0") + c.suffix);
        // The header alone already counts as a whole file: it begins with MIFFile, and its closing
        // comment does not start with "end of ".
        EXPECT_EQ(MifGrammar::checkFile(out.str()), "");
    }
    std::ostringstream out;
    MifWriter w(out);
    w.writeHeader(u"8.00", KW_UNIT_IN, KW_UNIT_Q, 0);
    // The header spells this unit CUQ, but lengths carry a small q.
    EXPECT_EQ(utf8(w.formatLength(0, MN_CharUnits)), "0.0 q");
    // Percentages are not converted and take their sign without a blank: 50 gives "50.0%".
    EXPECT_EQ(utf8(w.formatLength(50, MN_Percentage)), "50.0%");
}

TEST(MifWriterTest, NumberTexts)
{
    struct Case {
        float value;
        int32_t width;
        const char* text;
    };
    // Width 0 trims trailing zeros but keeps one decimal, so 12 gives "12.0" and 0.0000001 rounds
    // to "0.0". Other widths keep six decimals and pad on the left: 1 at width 10 has eight
    // characters and gets two blanks, while 100 at width 6 is longer than the width and is not
    // cut.
    const Case cases[] = {
        { 12, 0, "12.0" },      { 12.5f, 0, "12.5" },     { 0.25f, 0, "0.25" },
        { -1.5f, 0, "-1.5" },   { 0.0000001f, 0, "0.0" }, { 100, 0, "100.0" },
        { 100, 6, "100.000000" }, { 0, 6, "0.000000" },   { 1, 10, "  1.000000" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8(formatReal(c.value, c.width)), c.text) << c.value << " width " << c.width;
    // The lowest 32-bit value is built by subtraction because 2147483648 does not fit an int, and
    // the minus sign applies only after the literal has its type.
    EXPECT_EQ(utf8(formatInteger(-2147483647 - 1)), "-2147483648");
    EXPECT_EQ(utf8(formatInteger(0)), "0");

    const uint8_t bytes[] = { 0x00, 0x0F, 0xAB, 0xFF };
    // Four bytes need eight digits and a terminator. The x filling makes a digit or terminator
    // that was not written show up.
    char hex[9] = "xxxxxxxx";
    toHexDigits(bytes, 4, hex, true);
    EXPECT_STREQ(hex, "000FABFF");
    toHexDigits(bytes, 4, hex, false);
    EXPECT_STREQ(hex, "000fabff");
    // With a count of 0 or below only the terminator is written, which empties the digits of the
    // call before.
    toHexDigits(bytes, 0, hex, true);
    EXPECT_STREQ(hex, "");
    toHexDigits(bytes, -3, hex, true);
    EXPECT_STREQ(hex, "");
}

TEST(MifWriterTest, EscapesInOrder)
{
    struct Case {
        const char16_t* in;
        const char* out;
    };
    // Backslashes have to be doubled first. Doubled last, the "\Q" made from a backquote would
    // become "\\Q", which reads as a backslash and a Q. Tab, CR, LF and '<' pass through
    // unchanged.
    const Case cases[] = {
        { u"plain", "plain" },
        { u"\\", "\\\\" },
        { u"`", "\\Q" },
        { u"'", "\\q" },
        { u">", "\\>" },
        // The backslashes the later escapes add are not doubled.
        { u"`'>\\", "\\Q\\q\\>\\\\" },
        { u"a\tb\r\n<", "a\tb\r\n<" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8(MifWriter::escapeString(c.in)), c.out) << c.out;
}

// Any text in a quoted kind stays inside its statement: random texts of the
// characters that matter to the grammar always give a sound line.
TEST(MifWriterTest, QuotedTextsAlwaysStayInsideTheirStatement)
{
    // CR and LF are left out on purpose: escapeString does not change them, and the checker
    // reports a string that reaches a line end.
    const char16_t pieces[] = u"`'>\\<#\t a\u00e9\u3042Q";
    // The array size includes the terminating zero, which must not be drawn: 13 less 1 leaves 12
    // pieces.
    const size_t n = std::size(pieces) - 1;
    // A fixed start value gives the same 2000 texts in each run, so a failure can be repeated.
    uint32_t state = 12345;
    for (int round = 0; round < 2000; ++round) {
        UnicodeString text;
        // Lengths run from 0 to 8; the first is 12345 % 9 = 6.
        const int length = static_cast<int>(state % 9);
        for (int i = 0; i < length; ++i) {
            state = state * 1103515245u + 12345u;
            // The index comes from the upper bits because the low bits of such a generator repeat
            // after short periods. The unsigned arithmetic wraps at 32 bits without undefined
            // behaviour.
            text.append(pieces[(state >> 16) % n]);
        }
        // This extra step is needed after an empty text: the inner loop then leaves state
        // unchanged, and without it the later rounds would all draw length 0 again.
        state = state * 1103515245u + 12345u;
        for (MifNameId kind : { MN_string, MN_tagstring, MN_utf8 }) {
            MifStatement s(MN_ColorTag);
            s.setValue(kind, KwValue(text, KW_UNIT_NONE));
            const std::string out = written([&](MifWriter& w) { w.writeStatement(s); });
            ASSERT_EQ(MifGrammar::checkText(out), "") << out;
        }
    }
}

} // namespace
