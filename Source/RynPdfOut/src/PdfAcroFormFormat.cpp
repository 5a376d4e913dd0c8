/*
 * Rewrites field values into their display form. The format...Value functions at the end each set
 * up a formatter on the stack and run it over the value in place. Numbers are read as a double,
 * printed, and then given separators, sign, currency or percent sign. Dates and times are cut into
 * digit runs, which the format number assigns to year, month, day and time; gaps and rejected
 * parts are filled from now(). That clock is the one piece of state shared between calls.
 */
#include "PdfAcroFormFormat.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <sstream>
#include <string>

namespace PDFAcroForm {

namespace {

ClockReading machineClock()
{
    const std::time_t t = std::time(nullptr);
    std::tm local {};
    localtime_r(&t, &local);
    ClockReading r;
    // The system counts years from 1900 and months from 0, while ClockReading holds the year
    // itself and months 1 to 12.
    r.year = static_cast<uint32_t>(local.tm_year + 1900);
    r.month = static_cast<uint32_t>(local.tm_mon + 1);
    r.day = static_cast<uint32_t>(local.tm_mday);
    r.hour = static_cast<uint32_t>(local.tm_hour);
    r.minute = static_cast<uint32_t>(local.tm_min);
    // A leap second can be reported as 60; it is held at 59, the largest second the time formats
    // accept.
    r.second = static_cast<uint32_t>(std::min(local.tm_sec, 59));
    return r;
}

// Null selects machineClock(). It is atomic so that one thread may replace the clock while another
// formats.
std::atomic<ClockFunction> formatClock { nullptr };

struct CurrencyRow {
    const char16_t* script;
    const char16_t* display;
    bool after;
};

// Indexed by currency number, with row 0 for none. The blanks belong to the text, since nothing
// else separates symbol and number: " DM" after 5 gives "5 DM". The range tests of the three
// currency functions repeat the last index, 10, and must change along with the table.
constexpr CurrencyRow kCurrencies[11] = {
    { u"", u"", false },
    { u"$", u"$", false },
    { u" DM", u" DM", true },
    { u"\u20AC", u"\u20AC", false },
    { u" F", u" F", true },
    { u"fl", u"fl", false },
    { u" kr", u" kr", true },
    { u"L. ", u"L. ", false },
    { u" Pts", u" Pts", true },
    { u"\uFFE1", u"\u00A3", false },
    { u"\uFFE5", u"\u00A5", false },
};

// Decimals beyond this show nothing a double holds (its exact expansion
// ends sooner); more would only cost memory.
constexpr int32_t kFormatMaxDecimals = 1100;

// printf of one double into a text of whatever length it needs.
std::string formatPrintDouble(double number, int32_t decimals)
{
    // Short numbers fit here without a second print. The largest double has 309 digits before its
    // point, so the longer path is needed too.
    char small[128];
    const int n = std::snprintf(small, sizeof small, "%.*f", decimals, number);
    if (n < 0)
        return "0";
    // The returned length leaves out the terminator, so a length equal to the buffer size already
    // means that the text was cut.
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, static_cast<size_t>(n));
    // One more unit holds the terminator of the second print; the resize below drops it again.
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.*f", decimals, number);
    text.resize(static_cast<size_t>(n));
    return text;
}

// Removes the first occurrence of "-" from text.
void formatDropMinus(UnicodeString& text)
{
    const int32_t at = text.indexOf(u'-');
    if (at >= 0)
        text.remove(at, 1);
}

// Column 0 is the short name and column 1 the long one; the date formats pick by column, and the
// search by name tries both.
const char16_t* const kMonthNames[12][2] = {
    { u"Jan", u"January" }, { u"Feb", u"February" }, { u"Mar", u"March" }, { u"Apr", u"April" },
    { u"May", u"May" }, { u"Jun", u"June" }, { u"Jul", u"July" }, { u"Aug", u"August" },
    { u"Sep", u"September" }, { u"Oct", u"October" }, { u"Nov", u"November" }, { u"Dec", u"December" },
};

// A digit run as a number; runs too long for 32 bits stay at the largest
// value, which no check accepts as a day, month, year, hour or minute.
uint32_t formatTokenValue(const UnicodeString& token)
{
    uint64_t v = 0;
    for (int32_t i = 0; i < token.length(); ++i) {
        v = v * 10 + static_cast<uint64_t>(token.charAt(i) - u'0');
        // Stopping here keeps v within 32 bits before each multiplication, so the 64-bit sum
        // cannot wrap however long the run is.
        if (v > std::numeric_limits<uint32_t>::max())
            return std::numeric_limits<uint32_t>::max();
    }
    return static_cast<uint32_t>(v);
}

bool formatIsLeap(uint32_t y)
{
    // 2000 is a leap year and 1900 is not. Year 0 counts as one as well, which suits a two-digit
    // "00" standing for 2000.
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

bool formatDateValid(uint32_t y, uint32_t m, uint32_t d)
{
    // The month must be checked before it indexes the table below, and the limit on the year keeps
    // it within four printed digits.
    if (y > 9999 || m < 1 || m > 12)
        return false;
    static constexpr uint32_t kDays[12] = { 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (m == 2)
        return d <= (formatIsLeap(y) ? 29u : 28u);
    return d <= kDays[m - 1];
}

UnicodeString formatLower(const UnicodeString& value)
{
    // The root locale keeps the result independent of the machine's language; Turkish rules, for
    // example, would lower "I" to a different letter.
    UnicodeString lower(value);
    lower.toLower(icu::Locale::getRoot());
    return lower;
}

// The month (1 to 12) whose name occurs first in the value; -1 none.
int32_t formatMonthByName(const UnicodeString& lower)
{
    int32_t best = -1, bestAt = std::numeric_limits<int32_t>::max();
    for (int32_t m = 0; m < 12; ++m)
        for (const char16_t* name : kMonthNames[m]) {
            // Names match anywhere in the text, even inside a longer word. For "5 march 2020" both
            // "mar" and "march" are found at 2, which gives month 3.
            const int32_t at = lower.indexOf(formatLower(UnicodeString(name)));
            if (at >= 0 && at < bestAt) {
                bestAt = at;
                best = m + 1;
            }
        }
    return best;
}

// 0 "am", 1 "pm" (the one further right), -1 neither.
int32_t formatDayHalf(const UnicodeString& lower)
{
    // The search runs over the whole text from its end. A missing marker has position -1, so the
    // comparison below also settles the case where just one is present.
    const int32_t am = lower.lastIndexOf(u"am", 2, 0);
    const int32_t pm = lower.lastIndexOf(u"pm", 2, 0);
    if (am < 0 && pm < 0)
        return -1;
    return pm > am ? 1 : 0;
}

// Declared apart from its definition because GCC does not take the attribute on a definition in
// this place. With it, the compiler checks the arguments against the pattern.
UnicodeString formatPrintf(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
UnicodeString formatPrintf(const char* pattern, ...)
{
    char text[256];
    va_list args;
    va_start(args, pattern);
    const int n = std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    if (n < 0)
        return UnicodeString();
    // The returned length is the one the full text would need, so it is limited to the 255 units
    // the buffer can hold beside the terminator.
    return UnicodeString::fromUTF8(std::string_view(text, std::min(static_cast<size_t>(n), sizeof text - 1)));
}

std::string formatUtf8(const UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

// The hour and marker of the 12-hour form.
void formatTwelveHour(uint32_t& hour, int32_t dayHalf, std::string& marker)
{
    // A marker in the value decides over the hour. With pm, 15 becomes 3 and 12 passes through 0
    // back to 12; with am, 15 becomes "3 am".
    if (dayHalf >= 0) {
        if (hour >= 12)
            hour -= 12;
        if (hour == 0 && dayHalf == 1)
            hour = 12;
        marker = dayHalf == 1 ? "pm" : "am";
        return;
    }
    // Without a marker the hour decides, and it must do so before 12 is taken off: 12 stays "12
    // pm" and 13 becomes "1 pm".
    marker = hour < 12 ? "am" : "pm";
    if (hour > 12)
        hour -= 12;
}

uint32_t formatTwentyFourHour(uint32_t hour, int32_t dayHalf)
{
    // 12 am becomes 0 and 3 pm becomes 15, while 12 pm stays 12. An hour already past noon is not
    // raised again: 15 pm stays 15.
    if (dayHalf == 0 && hour > 11)
        return hour - 12;
    if (dayHalf == 1 && hour < 12)
        return hour + 12;
    return hour;
}

} // namespace

// Readings are used without a check. A clock must give a month of 1 to 12 in particular, because
// formatDate() indexes the month names with it.
void setClock(ClockFunction clock)
{
    formatClock.store(clock);
}

ClockReading now()
{
    // Loaded once, so that the test and the call see the same pointer even if setClock() runs in
    // between.
    const ClockFunction clock = formatClock.load();
    return clock ? clock() : machineClock();
}

UnicodeString currencyDisplay(int32_t index)
{
    return index >= 0 && index <= 10 ? UnicodeString(kCurrencies[index].display) : UnicodeString();
}

bool currencyAfter(int32_t index)
{
    return index >= 0 && index <= 10 && kCurrencies[index].after;
}

UnicodeString currencyScript(int32_t index)
{
    return index >= 0 && index <= 10 ? UnicodeString(kCurrencies[index].script) : UnicodeString();
}

void policy_symbol::setStyle(int32_t style)
{
    switch (style) {
    case 0:
        decimal = u".";
        thousands = u",";
        break;
    case 1:
        decimal = u".";
        // An empty separator tells NumberFormat::format() to leave out the grouping.
        thousands.remove();
        break;
    case 2:
        decimal = u",";
        thousands = u".";
        break;
    case 3:
        decimal = u",";
        thousands.remove();
        break;
    default:
        break;
    }
}

// Must run after setCurrency(), so that the parentheses enclose the symbol: the prefix "-$"
// becomes "(-$" and then "($", and the suffix becomes ")". With a symbol after the number, the
// suffix " DM" becomes " DM)".
void policy_negative::setStyle(int32_t style, bool negative)
{
    if (!negative)
        return;
    if (style == 1) {
        formatDropMinus(prefix);
        formatDropMinus(suffix);
    } else if (style == 2 || style == 3) {
        prefix.insert(0, u'(');
        suffix.append(u')');
        formatDropMinus(prefix);
        formatDropMinus(suffix);
    }
}

void NumberFormat::setCurrency(int32_t index, bool negative)
{
    // A positive number starts from an empty prefix, because the default one is the minus sign.
    // For a negative number the symbol goes behind the sign, as in "-$".
    UnicodeString newPrefix = negative ? prefix : UnicodeString();
    UnicodeString newSuffix = negative ? suffix : UnicodeString();
    if (index >= 1 && index <= 10) {
        if (currencyAfter(index))
            newSuffix.append(currencyDisplay(index));
        else
            newPrefix.append(currencyDisplay(index));
    }
    prefix = newPrefix;
    suffix = newSuffix;
}

// The prefix and suffix are kept only when the printed number starts with a minus, and that minus
// itself is dropped because the prefix stands for it. formatNumberValue() relies on this to show a
// currency on positive numbers. The call may clear prefix and suffix, so set them anew before
// another value.
void NumberFormat::format(UnicodeString& value)
{
    std::istringstream in(formatUtf8(value));
    // Text that does not start with a number ends up as 0 and prints without a minus, so it shows
    // neither prefix nor suffix.
    double number = 0;
    // A number beyond the range of a double reads as the largest one of its
    // sign (and so does a percentage that grows beyond it), never as an
    // infinity that would print as letters.
    if (!(in >> number) && std::abs(number) != std::numeric_limits<double>::max())
        number = 0;
    if (percent)
        number = std::clamp(number * 100, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
    std::string printed = formatPrintDouble(number, std::min(std::max(decimals, 0), kFormatMaxDecimals));
    UnicodeString text = UnicodeString::fromUTF8(printed);
    if (text.startsWith(u"-")) {
        text.remove(0, 1);
    } else {
        prefix.remove();
        suffix.remove();
    }
    // With no decimals there is no point, and the end of the text then serves as the end of the
    // integer part.
    int32_t point = text.indexOf(u'.');
    if (point >= 0)
        text.replace(point, 1, decimal);
    else
        point = text.length();
    if (!thousands.isEmpty()) {
        // Working from right to left keeps the positions still to come valid. In "1234567.5" the
        // point is at 7, so separators go in at 4 and 1, giving "1,234,567.5"; "123456" stops at 0
        // and gets no leading separator.
        for (int32_t at = point - 3; at > 0; at -= 3)
            text.insert(at, thousands);
    }
    value = prefix;
    value.append(text).append(suffix);
    if (percent)
        value.append(u'%');
}

// The choice rests on the length alone, so a value that already holds separators, or has another
// length, is usually left as it is. Nine units of type 1 turn "123456789" into "12345-6789".
void SpecialFormat::format(UnicodeString& value)
{
    const int32_t n = value.length();
    switch (type) {
    case 1:
        if (n == 9)
            value.insert(5, u'-');
        break;
    case 2:
        if (n == 7) {
            value.insert(3, u'-');
        } else if (n == 10) {
            // Built in a second string because its pieces are copied out of value: "5551234567"
            // becomes "(555)123-4567".
            UnicodeString shown(u'(');
            shown.append(value, 0, 3).append(u')').append(value, 3, 3).append(u'-').append(value, 6, 4);
            value = shown;
        }
        break;
    case 3:
        if (n == 9) {
            // The later hyphen goes in first so that position 3 is still right for the other:
            // "12345-6789", then "123-45-6789".
            value.insert(5, u'-');
            value.insert(3, u'-');
        }
        break;
    default:
        break;
    }
}

void policy_parsedatetime::parse(const UnicodeString& value)
{
    // Runs of an earlier value are dropped, so one object can parse again. "12/31/2024" leaves
    // "12", "31" and "2024".
    tokens.clear();
    filter_back_insert_iterator<judge_num> out(tokens);
    for (int32_t i = 0; i < value.length(); ++i)
        out = value.charAt(i);
}

// Works in four steps: cut out the digit runs, assign them by the order the format expects,
// replace an impossible date by the clock's, and print. The parts start as the clock's, so
// whatever the value leaves out is today's.
UnicodeString policy_formatdatetime::formatDate(const UnicodeString& value, int32_t number)
{
    if (number < 0 || number == 20 || number > 23)
        return value;
    parse(value);
    const UnicodeString lower = formatLower(value);
    // Read once, so that all the parts filled in belong to the same moment.
    const ClockReading clock = now();
    const size_t n = tokens.size();
    auto t = [&](size_t i) { return formatTokenValue(tokens[i]); };
    // Formats that print four year digits accept only a run of four as the year; anything else
    // gives the clock's year. Formats with two digits take the number as it stands, since only its
    // last two digits are printed.
    auto fourDigitYear = [&](size_t i) { return tokens[i].length() == 4 ? t(i) : clock.year; };
    uint32_t y = clock.year, m = clock.month, d = clock.day;
    uint32_t hour = clock.hour, minute = clock.minute;
    // A name is looked for only beside one or two numbers. With three, the numbers already include
    // a month.
    month = (n == 1 || n == 2) ? formatMonthByName(lower) : -1;
    const bool named = month > 0;
    // The first group shows day and month, the second month and year; the remaining formats show a
    // full date, some with a time.
    const bool groupA = number == 0 || number == 7;
    const bool groupB = number == 5 || number == 6 || (number >= 14 && number <= 17);
    if (groupA) {
        if (n == 0) {
            // The formats of this group never print the year; it only takes part in the date
            // check. Year 0 is a leap year there, so a February 29 from the clock passes.
            y = 0;
        } else if (n <= 2 && named) {
            m = static_cast<uint32_t>(month);
            d = t(0);
        } else if (n == 1) {
            m = t(0);
        } else {
            // Format 0 reads the month first and format 7 the day: "5/3" shows as "5/3" in the one
            // and as "5-Mar" in the other.
            m = number == 0 ? t(0) : t(1);
            d = number == 0 ? t(1) : t(0);
            // A third number is used to judge the date: "2/29/2024" passes whatever the clock's
            // year is.
            if (n >= 3)
                y = t(2);
        }
    } else if (groupB) {
        const bool fourDigits = number == 6 || number == 15 || number == 17;
        if (n == 0) {
        } else if (named) {
            m = static_cast<uint32_t>(month);
            // Beside a month name the first number is the year, as in "March 2024".
            y = fourDigits ? fourDigitYear(0) : t(0);
        } else if (n == 1) {
            m = t(0);
        } else {
            m = t(0);
            y = fourDigits ? fourDigitYear(1) : t(1);
        }
    } else {
        // Formats 8 to 11 read day, month, year; 12 and 13 read year, month, day; the others read
        // month, day, year.
        const bool dayFirst = number >= 8 && number <= 11;
        if (n == 1 || n == 2) {
            if (named) {
                m = static_cast<uint32_t>(month);
                if (number == 12) {
                    y = t(0);
                    if (n == 2)
                        d = t(1);
                } else if (number == 13) {
                    y = fourDigitYear(0);
                    if (n == 2)
                        d = t(1);
                } else {
                    // The name has taken the month's place, so the numbers are day and year: "15
                    // mar 2024" in format 9 becomes "15-Mar-2024".
                    d = t(0);
                    if (n == 2) {
                        const bool four = number == 2 || number == 4 || number == 9 || number == 11
                            || number == 18 || number == 19 || number == 21 || number == 23;
                        y = four ? fourDigitYear(1) : t(1);
                    }
                }
            } else if (dayFirst) {
                d = t(0);
                if (n == 2)
                    m = t(1);
            } else if (number == 12) {
                y = t(0);
                if (n == 2)
                    m = t(1);
            } else if (number == 13) {
                y = fourDigitYear(0);
                if (n == 2)
                    m = t(1);
            } else {
                m = t(0);
                if (n == 2)
                    d = t(1);
            }
        } else if (n >= 3) {
            if (dayFirst) {
                d = t(0);
                m = t(1);
                y = (number == 9 || number == 11) ? fourDigitYear(2) : t(2);
            } else if (number == 12) {
                y = t(0);
                m = t(1);
                d = t(2);
            } else if (number == 13) {
                y = fourDigitYear(0);
                m = t(1);
                d = t(2);
            } else {
                m = t(0);
                d = t(1);
                const bool four = number == 2 || number == 4 || number == 18 || number == 19
                    || number == 21 || number == 23;
                y = four ? fourDigitYear(2) : t(2);
            }
            // The runs after the date are hour and minute, as in "3/15/2024 14:30". One out of
            // range falls back to the clock's by itself and leaves the date alone. A value with a
            // month name never gets here, so its time is the clock's.
            if (n >= 4) {
                hour = t(3);
                if (hour > 23)
                    hour = clock.hour;
            }
            if (n >= 5) {
                minute = t(4);
                if (minute > 59)
                    minute = clock.minute;
            }
        }
    }
    // The three parts are replaced together, because a mix of value and clock could again be no
    // real date: "2/30/2024" shows as today. From here on the month is a valid index into the
    // names.
    if (!formatDateValid(y, m, d)) {
        y = clock.year;
        m = clock.month;
        d = clock.day;
    }
    const uint32_t yy = y % 100;
    const std::string shortName = formatUtf8(UnicodeString(kMonthNames[m - 1][0]));
    const std::string longName = formatUtf8(UnicodeString(kMonthNames[m - 1][1]));
    dayHalf = formatDayHalf(lower);
    switch (number) {
    case 0:
        return formatPrintf("%u/%u", m, d);
    case 1:
        return formatPrintf("%u/%u/%02u", m, d, yy);
    case 2:
        return formatPrintf("%u/%u/%04u", m, d, y);
    case 3:
        return formatPrintf("%02u/%02u/%02u", m, d, yy);
    case 4:
        return formatPrintf("%02u/%02u/%04u", m, d, y);
    case 5:
        return formatPrintf("%02u/%02u", m, yy);
    case 6:
        return formatPrintf("%02u/%04u", m, y);
    case 7:
        return formatPrintf("%u-%s", d, shortName.c_str());
    case 8:
        return formatPrintf("%u-%s-%02u", d, shortName.c_str(), yy);
    case 9:
        return formatPrintf("%u-%s-%04u", d, shortName.c_str(), y);
    case 10:
        return formatPrintf("%02u-%s-%02u", d, shortName.c_str(), yy);
    case 11:
        return formatPrintf("%02u-%s-%04u", d, shortName.c_str(), y);
    case 12:
        return formatPrintf("%02u-%02u-%02u", yy, m, d);
    case 13:
        return formatPrintf("%04u-%02u-%02u", y, m, d);
    case 14:
        return formatPrintf("%s-%02u", shortName.c_str(), yy);
    case 15:
        return formatPrintf("%s-%04u", shortName.c_str(), y);
    case 16:
        return formatPrintf("%s-%02u", longName.c_str(), yy);
    case 17:
        return formatPrintf("%s-%04u", longName.c_str(), y);
    case 18:
        return formatPrintf("%s %u,%04u", shortName.c_str(), d, y);
    case 19:
    // The hour of the value is turned to the 12-hour form: "3/15/2024 14:30" in format 21 shows as
    // "3/15/2024 2:30 pm".
    case 21: {
        std::string marker;
        formatTwelveHour(hour, dayHalf, marker);
        return number == 19 ? formatPrintf("%u/%u/%02u %u:%02u %s", m, d, yy, hour, minute, marker.c_str())
                            : formatPrintf("%u/%u/%04u %u:%02u %s", m, d, y, hour, minute, marker.c_str());
    }
    // Only formats 22 and 23 arrive here, as the test at the top has turned away 20 and the
    // numbers outside the range.
    default: {
        const uint32_t h24 = formatTwentyFourHour(hour, dayHalf);
        return number == 22 ? formatPrintf("%u/%u/%02u %02u:%02u", m, d, yy, h24, minute)
                            : formatPrintf("%u/%u/%04u %02u:%02u", m, d, y, h24, minute);
    }
    }
}

// The first three digit runs are hour, minute and second. Each one that is missing or out of range
// comes from the clock on its own. "7:05 pm" shows as "19:05" in format 0 and "7:05 pm" in format
// 1.
UnicodeString policy_formatdatetime::formatTime(const UnicodeString& value, int32_t number)
{
    if (number < 0 || number > 3)
        return value;
    parse(value);
    const ClockReading clock = now();
    uint32_t hour = tokens.size() > 0 ? formatTokenValue(tokens[0]) : clock.hour;
    uint32_t minute = tokens.size() > 1 ? formatTokenValue(tokens[1]) : clock.minute;
    uint32_t second = tokens.size() > 2 ? formatTokenValue(tokens[2]) : clock.second;
    if (hour > 23)
        hour = clock.hour;
    if (minute > 59)
        minute = clock.minute;
    if (second > 59)
        second = clock.second;
    dayHalf = formatDayHalf(formatLower(value));
    if (number == 0 || number == 2) {
        const uint32_t h24 = formatTwentyFourHour(hour, dayHalf);
        return number == 0 ? formatPrintf("%02u:%02u", h24, minute)
                           : formatPrintf("%02u:%02u:%02u", h24, minute, second);
    }
    std::string marker;
    formatTwelveHour(hour, dayHalf, marker);
    return number == 1 ? formatPrintf("%u:%02u %s", hour, minute, marker.c_str())
                       : formatPrintf("%u:%02u:%02u %s", hour, minute, second, marker.c_str());
}

void formatNumberValue(UnicodeString& value, int32_t decimals, int32_t separatorStyle,
    int32_t negativeStyle, int32_t currency)
{
    NumberFormat number;
    // A negative count keeps the default of no decimals.
    if (decimals >= 0)
        number.decimals = decimals;
    // Both base classes have a setStyle, so each call must name the one it means.
    number.policy_symbol::setStyle(separatorStyle);
    // Blanks before the number go, as reading the number would skip them,
    // so that the sign put in front meets the digits.
    int32_t blanks = 0;
    while (blanks < value.length() && u_isspace(value.charAt(blanks)))
        ++blanks;
    value.remove(0, blanks);
    const bool negative = value.startsWith(u"-");
    // format() drops the prefix of a number printed without a minus, and with it the currency. A
    // positive value therefore gets a minus for the way through: "1234.5" with two decimals and
    // currency 1 becomes "-1234.5", prints as "-1234.50" and ends as "$1,234.50".
    if (!negative)
        value.insert(0, u'-');
    // The currency must be set before the negative style, which wraps what it finds: "-1234.5" in
    // style 2 ends as "($1,234.50)".
    number.setCurrency(currency, negative);
    number.policy_negative::setStyle(negativeStyle, negative);
    number.format(value);
}

void formatPercentValue(UnicodeString& value, int32_t decimals, int32_t separatorStyle)
{
    // No minus is added here, as there is no currency to keep. The default prefix serves negative
    // values and is dropped for others: "0.5" shows as "50%" and "-0.5" as "-50%".
    NumberFormat number;
    number.percent = true;
    if (decimals >= 0)
        number.decimals = decimals;
    number.policy_symbol::setStyle(separatorStyle);
    number.format(value);
}

void formatDateValue(UnicodeString& value, int32_t number)
{
    policy_formatdatetime formatter;
    value = formatter.formatDate(value, number);
}

void formatTimeValue(UnicodeString& value, int32_t number)
{
    policy_formatdatetime formatter;
    value = formatter.formatTime(value, number);
}

void formatSpecialValue(UnicodeString& value, int32_t type)
{
    SpecialFormat special(type);
    special.format(value);
}

} // namespace PDFAcroForm
