// Display formats of field values with a fixed clock, and the viewer
// scripts set on a formatted field.

#include "PdfAcroFormFormat.h"
#include "PdfAnnotTestDoc.h"
#include "PdfAnnotations.h"
#include "PdfFormScripts.h"

#include <RynPdfOut/PdfInteractiveLib.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// 7 June 2011, 09:08:07.
PDFAcroForm::ClockReading formatTestClock()
{
    PDFAcroForm::ClockReading r;
    r.year = 2011;
    // Months count from 1 here: 6 is shown as "6/7" by the month and day format in the Dates test.
    r.month = 6;
    r.day = 7;
    r.hour = 9;
    r.minute = 8;
    r.second = 7;
    return r;
}

// The clock is set through a static function, so it is shared by the whole process. TearDown has
// to pass nullptr, or the fixed time would still be in force for tests that run after this
// fixture.
struct FormatTestClock : ::testing::Test {
    void SetUp() override { PDFAcroForm::setClock(formatTestClock); }
    void TearDown() override { PDFAcroForm::setClock(nullptr); }
};

std::string formatTestUtf8(const UnicodeString& text)
{
    // toUTF8String appends to its argument, so the string has to start out empty.
    std::string out;
    text.toUTF8String(out);
    return out;
}

// A value, the format number or type, and what the value shows.
struct FormatTestCase {
    const char16_t* value;
    int32_t format;
    const char* shown;
};

// Runs a table against one formatter. N is deduced from the array, so rows can be added without a
// count, and apply fits the formatters that take a value and a single format number.
template <size_t N> void formatTestRun(const FormatTestCase (&cases)[N], void (*apply)(UnicodeString&, int32_t))
{
    for (const auto& c : cases) {
        // A fresh copy for each row, because apply rewrites its argument in place. The failure
        // text therefore converts c.value again instead of printing the already formatted string.
        UnicodeString value(c.value);
        apply(value, c.format);
        EXPECT_EQ(formatTestUtf8(value), c.shown) << formatTestUtf8(UnicodeString(c.value)) << " " << c.format;
    }
}

} // namespace

TEST_F(FormatTestClock, Numbers)
{
    // Separators 0 to 3 give 1,234.5, 1234.5, 1.234,5 and 1234,5. Negative style 0 keeps the
    // minus, 1 drops it, 2 and 3 use parentheses. Currency 2 stands behind the number, 1, 3, 9 and
    // 10 before it, and 11 or -1 adds nothing. Text without a leading number becomes "0.00" and
    // loses its currency sign as well.
    const struct {
        const char16_t* value;
        int32_t decimals, separators, negative, currency;
        const char* shown;
    } cases[] = {
        { u"1234.5", 2, 0, 0, 1, "$1,234.50" },
        { u"-1234.5", 2, 0, 2, 1, "($1,234.50)" },
        { u"-1234.5", 2, 0, 3, 0, "(1,234.50)" },
        { u"12", 0, 3, 0, 0, "12" },
        { u"1234567.891", 2, 2, 0, 0, "1.234.567,89" },
        { u"1234567.891", 1, 1, 0, 0, "1234567.9" },
        { u"1234567.891", 1, 3, 0, 0, "1234567,9" },
        { u"123", 0, 0, 0, 0, "123" },
        { u"123456", 0, 0, 0, 0, "123,456" },
        { u"-5", 2, 0, 0, 2, "-5.00 DM" },
        { u"-5", 2, 0, 1, 2, "5.00 DM" },
        { u"5", 2, 0, 0, 2, "5.00 DM" },
        { u"7", 2, 0, 0, 9, "\u00A37.00" },
        { u"7", 2, 0, 0, 10, "\u00A57.00" },
        { u"7", 2, 0, 0, 3, "\u20AC7.00" },
        { u"7", 2, 0, 0, 11, "7.00" },
        { u"7", 2, 0, 0, -1, "7.00" },
        { u"", 2, 0, 0, 1, "0.00" },
        { u"abc", 2, 0, 0, 1, "0.00" },
        { u"  42abc", -1, 0, 0, 0, "42" }, // leading blanks skipped; negative decimals keep 0
        { u" -42", 0, 0, 1, 0, "42" },
        { u"-0.001", 2, 0, 0, 0, "-0.00" },
        // A number longer than any fixed buffer is shown whole.
        { u"1e120", 0, 1, 0, 0, "999999999999999980003468347394201181668805192897008518188648311830772414627428725464789434929992439754776075181077037056" },
    };
    for (const auto& c : cases) {
        UnicodeString value(c.value);
        // The argument order is decimals, separators, negative style, currency. For "-1234.5" with
        // 2, 0, 2, 1 the sign turns into parentheses around sign and number: "($1,234.50)".
        PDFAcroForm::formatNumberValue(value, c.decimals, c.separators, c.negative, c.currency);
        EXPECT_EQ(formatTestUtf8(value), c.shown) << formatTestUtf8(UnicodeString(c.value));
    }
}

TEST_F(FormatTestClock, Percentages)
{
    // The value is multiplied by 100 before it is formatted, so 12.5 gives "1,250%". The two long
    // rows reach the limit in different ways: 1e700 is too large to be read as a double, while
    // 1e307 can be read and overflows only in the multiplication. Both end at the same largest
    // double.
    const struct {
        const char16_t* value;
        int32_t decimals, separators;
        const char* shown;
    } cases[] = {
        { u"0.256", 1, 0, "25.6%" },
        { u"-0.5", 0, 0, "-50%" },
        { u"12.5", 0, 0, "1,250%" },
        { u"12.5", 2, 2, "1.250,00%" },
        { u"x", 1, 0, "0.0%" },
        // Beyond the range of a double: the largest one, never "inf".
        { u"1e700", 0, 1, "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368%" },
        { u"1e307", 0, 1, "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368%" },
    };
    for (const auto& c : cases) {
        UnicodeString value(c.value);
        PDFAcroForm::formatPercentValue(value, c.decimals, c.separators);
        EXPECT_EQ(formatTestUtf8(value), c.shown) << formatTestUtf8(UnicodeString(c.value));
    }
}

TEST_F(FormatTestClock, Dates)
{
    // Parts the text leaves out come from the clock: "9" with format 0 is month 9 and today's day,
    // "9/7". The format also decides how a lone number is read: "3" is a day for format 8, "2008"
    // a year for format 13. An impossible date such as 2/29/2009 is replaced as a whole by today,
    // not moved to the nearest day. An impossible time leaves the date alone, so "3/4/2010 99 99"
    // keeps its date and takes 09:08.
    const FormatTestCase cases[] = {
        { u"12/25/2008", 2, "12/25/2008" },
        { u"25.12.2008", 2, "6/7/2011" }, // month 25: today
        { u"5 Mar 2009", 9, "5-Mar-2009" },
        { u"3/4/2010", 18, "Mar 4,2010" },
        { u"2/29/2000", 2, "2/29/2000" },
        { u"2/29/2008", 2, "2/29/2008" },
        { u"2/29/1900", 2, "6/7/2011" },
        { u"2/29/2009", 2, "6/7/2011" },
        { u"4/31/2009", 4, "06/07/2011" },
        { u"12/31/2009", 3, "12/31/09" },
        { u"3/4/10", 2, "3/4/2011" }, // a two-digit year fails the four-digit test: this year
        { u"3/4/10", 1, "3/4/10" },
        { u"", 1, "6/7/11" },
        { u"", 0, "6/7" },
        { u"9", 0, "9/7" },
        { u"9 12", 7, "9-Dec" },
        { u"August 3", 0, "8/3" },
        { u"3", 8, "3-Jun-11" },
        { u"2008", 13, "2008-06-07" },
        { u"08", 13, "2011-06-07" },
        { u"2008 3 9", 12, "08-03-09" },
        { u"2008 3 9", 13, "2008-03-09" },
        { u"7 2009", 6, "07/2009" },
        { u"Oct 2009", 17, "October-2009" },
        { u"Oct 09", 15, "Oct-2011" },
        { u"Oct 09", 14, "Oct-09" },
        { u"3/4/2010 14 5", 21, "3/4/2010 2:05 pm" },
        { u"3/4/2010 14 5", 23, "3/4/2010 14:05" },
        { u"3/4/2010 2 5 pm", 22, "3/4/10 14:05" },
        { u"3/4/2010 99 99", 23, "3/4/2010 09:08" },
        { u"3/4/2010", 19, "3/4/10 9:08 am" },
        // Digit runs of any length, month and day checked before use.
        { u"99999999999999999999/1/2010", 2, "6/7/2011" },
        { u"1/1/00000000000000000002010", 1, "1/1/10" },
        // No format: the shown value stays.
        { u"3/4/2010", 20, "3/4/2010" },
        { u"3/4/2010", 24, "3/4/2010" },
        { u"3/4/2010", -1, "3/4/2010" },
    };
    formatTestRun(cases, PDFAcroForm::formatDateValue);
}

TEST_F(FormatTestClock, Times)
{
    // Seconds missing from the text come from the clock, so "12:05 am" with format 2 is hour 0 and
    // ends in second 7: "00:05:07". A time out of range is replaced completely, and format 4, past
    // the last known one, leaves the text as it is.
    const FormatTestCase cases[] = {
        { u"14:05", 1, "2:05 pm" },
        { u"0:30", 1, "0:30 am" },
        { u"12:15 am", 1, "0:15 am" },
        { u"12:15 pm", 1, "12:15 pm" },
        { u"2:05 pm", 0, "14:05" },
        { u"11:05 am", 0, "11:05" },
        { u"12:05 am", 2, "00:05:07" },
        { u"14:05:09", 3, "2:05:09 pm" },
        { u"25:70:80", 2, "09:08:07" },
        { u"", 0, "09:08" },
        { u"14:05", 4, "14:05" },
    };
    formatTestRun(cases, PDFAcroForm::formatTimeValue);
}

TEST_F(FormatTestClock, SpecialNumbers)
{
    // The number of digits has to fit exactly: eight digits stay unchanged under formats 1 and 3,
    // which want nine. Format 2 chooses its pattern by length, seven digits without and ten with
    // the part in parentheses.
    const FormatTestCase cases[] = {
        { u"12345", 0, "12345" },
        { u"123456789", 1, "12345-6789" },
        { u"12345678", 1, "12345678" },
        { u"5551234", 2, "555-1234" },
        { u"2125551234", 2, "(212)555-1234" },
        { u"123456789", 3, "123-45-6789" },
        { u"12345678", 3, "12345678" },
        { u"123456789", 9, "123456789" },
    };
    formatTestRun(cases, PDFAcroForm::formatSpecialValue);
}

TEST(PdfAcroFormScriptTest, ScriptTextsByKind)
{
    // The last of the nine slots selects the kind: 1 number, 2 percent, 3 date, 4 time, 5 special.
    // For numbers, slot 1 holds the separators, 2 the decimals, 3 the negative style, 4 the
    // currency and 5 whether the sign goes in front. Slot 5 set to 0x100 counts as false, so being
    // nonzero is not enough. For dates, 65538 is 65536 + 2 and gives format 2, while -1 stays -1.
    const struct {
        std::array<int32_t, 9> format;
        const char* keystroke;
        const char* formatScript;
    } cases[] = {
        { { 0, 0, 2, 1, 1, 1, 0, 0, 1 }, "AFNumber_Keystroke(2, 0, 1, 1, \"$\", true);",
            "AFNumber_Format(2, 0, 1, 1, \"$\", true);" },
        { { 0, 0, 2, 0, 9, 0x100, 0, 0, 1 }, "AFNumber_Keystroke(2, 0, 0, 9, \"\uFFE1\", false);",
            "AFNumber_Format(2, 0, 0, 9, \"\uFFE1\", false);" },
        { { 0, 1, 0, 0, 11, 0, 0, 0, 1 }, "AFNumber_Keystroke(0, 1, 0, 11, \"\", false);",
            "AFNumber_Format(0, 1, 0, 11, \"\", false);" },
        { { 0, 2, -1, 0, 0, 0, 0, 0, 2 }, "AFPercent_Keystroke(-1, 2);", "AFPercent_Keystroke(-1, 2);" },
        { { 65538, 0, 0, 0, 0, 0, 0, 0, 3 }, "AFDate_KeystrokeEx(2)", "AFDate_FormatEx(2)" },
        { { -1, 0, 0, 0, 0, 0, 0, 0, 3 }, "AFDate_KeystrokeEx(-1)", "AFDate_FormatEx(-1)" },
        { { 3, 0, 0, 0, 0, 0, 0, 0, 4 }, "AFTime_Keystroke(3)", "AFTime_Format(3)" },
        { { 7, 0, 0, 0, 0, 0, 0, 0, 5 }, "AFSpecial_Keystroke(7)", "AFSpecial_Format(7)" },
    };
    for (const auto& c : cases) {
        UnicodeString keystroke, format;
        // The two strings are compared only after success, since a refused format says nothing
        // about what they hold.
        ASSERT_TRUE(PdfFormatScripts(c.format, keystroke, format));
        EXPECT_EQ(formatTestUtf8(keystroke), c.keystroke);
        EXPECT_EQ(formatTestUtf8(format), c.formatScript);
    }
    UnicodeString k, f;
    // Kind 6 lies just past the last known kind and has to be refused by the return value.
    EXPECT_FALSE(PdfFormatScripts({ 0, 0, 0, 0, 0, 0, 0, 0, 6 }, k, f));
}

namespace {

// Common data of a field 20 wide, from x 700 to 720, with the value and format a test wants to
// vary. Members not assigned here keep what the empty braces gave them.
PL_WCommDataTD scriptTestCommon(const char16_t* value, std::array<int32_t, 9> format)
{
    PL_WCommDataTD c {};
    c.x1 = 700;
    c.x2 = 720;
    c.y2 = 20;
    c.name = u"f";
    c.value = value;
    for (size_t i = 0; i < 9; ++i)
        c.format[i] = format[i];
    return c;
}

PL_TextFieldTD scriptTestText()
{
    // The empty braces clear the structure first, then a single letter keeps the font name from
    // being empty.
    PL_TextFieldTD t {};
    t.font.name[0] = u'H';
    return t;
}

} // namespace

TEST_F(FormatTestClock, FieldScriptsAndShownValue)
{
    AnnotDoc d;
    d.page();
    unsigned h = 0, box = 0, bad = 0;
    ASSERT_EQ(pl_AcroForm_LoadTextField(d.doc, scriptTestCommon(u"7", { 0, 0, 2, 0, 9, 1, 0, 0, 1 }),
                  scriptTestText(), h), 0);
    C_WCommData* field = d.doc->annotations().formFields.lookUp(h);
    ASSERT_EQ(d.doc->addFormatScripts(*field), 0);
    ASSERT_EQ(field->additionalActions.size(), 2u);
    // Entries 6 and 7 are the keystroke and format actions, and each needs an object of its own
    // because their scripts differ.
    EXPECT_NE(field->additionalActions.at(6), field->additionalActions.at(7));
    EXPECT_EQ(formatTestUtf8(*field->valueText()), "\u00A37.00");
    EXPECT_EQ(formatTestUtf8(field->value), "7"); // the value itself stays

    // A check box with a number format gets neither scripts nor formatting.
    PL_RadioChkBtnTD r {};
    // The same number format as a text field could carry, so only the kind of field can be the
    // reason why nothing is added. The call still returns 0.
    ASSERT_EQ(pl_AcroForm_LoadRadioCheckButton(d.doc, scriptTestCommon(u"7", { 0, 0, 2, 0, 1, 1, 0, 0, 1 }), r, box), 0);
    C_WCommData* check = d.doc->annotations().formFields.lookUp(box);
    ASSERT_EQ(d.doc->addFormatScripts(*check), 0);
    EXPECT_TRUE(check->additionalActions.empty());

    // Loading accepts the unknown kind 6. It is refused only when the scripts are made, with 3204
    // and a message left on the document.
    ASSERT_EQ(pl_AcroForm_LoadTextField(d.doc, scriptTestCommon(u"1", { 0, 0, 0, 0, 0, 0, 0, 0, 6 }),
                  scriptTestText(), bad), 0);
    EXPECT_EQ(d.doc->addFormatScripts(*d.doc->annotations().formFields.lookUp(bad)), 3204);
    EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)), u"Invalid Format Acroform Error");
}

TEST_F(FormatTestClock, ScriptsUnderConformanceLevels)
{
    // PDF/X: no scripts, the shown value unformatted. PDF/A: JavaScript is
    // refused with 3406.
    const struct {
        PL_Version version;
        PL_ERROR code;
        const char* shown;
    } cases[] = { { PL_PDFX3_2003, 0, "5" }, { PL_PDFA1b, 3406, "5" } };
    for (const auto& c : cases) {
        AnnotDoc d(c.version);
        d.page();
        unsigned h = 0;
        ASSERT_EQ(pl_AcroForm_LoadTextField(d.doc, scriptTestCommon(u"5", { 0, 0, 2, 0, 0, 0, 0, 0, 1 }),
                      scriptTestText(), h), 0);
        C_WCommData* field = d.doc->annotations().formFields.lookUp(h);
        EXPECT_EQ(d.doc->addFormatScripts(*field), c.code);
        // Two decimals are asked for, so a formatted value would read "5.00". "5" shows that
        // formatting was skipped in both cases, including the one that ends with an error.
        EXPECT_EQ(formatTestUtf8(*field->valueText()), c.shown);
    }
}
