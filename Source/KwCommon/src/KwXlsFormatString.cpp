/*
 * Formats cell numbers and text by spreadsheet format codes. A format is split at its semicolons
 * and each section parsed into tokens; fmtnum then picks a section by condition or sign and
 * renders it as a date, General, a number or plain literals, while fmtstr uses the last section.
 * Each renderer fills one text part per token and renderTokens joins them in order, after which
 * applyFill pads the result. fmtnum keeps the sections of the last format in parsed_, so calls on
 * one object must not overlap in different threads.
 */
#include <KwCommon/KwXlsFormatString.h>

#include "KwCommonLimits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace KwCommonNS {

namespace {

namespace L = KwXlsFormatLimits;
using icu::UnicodeString;

enum class Tok : uint8_t {
    Lit,     // text shown as is
    Digit,   // 0 # ?
    NumLit,  // 1-9 (a fixed denominator after a slash, else literal)
    Point,
    Comma,
    Percent,
    Exp,     // E+ / E- (c holds the sign)
    Slash,
    At,
    Fill,    // *x
    General,
    Date,    // c: y m d h s a(m/pm) p(a/p) g e u(subseconds) H M S (elapsed); n: count
};

struct Token {
    explicit Token(Tok t, char16_t ch = 0, int count = 0, const UnicodeString& tx = UnicodeString())
        : type(t)
        , c(ch)
        , n(count)
        , text(tx)
    {
    }
    Tok type;
    char16_t c = 0;
    // For a date letter the length of its run, for u the decimal places, 1 to 3; the am/pm marks
    // leave it 0.
    int n = 0;
    UnicodeString text;
    bool lower = false;
};

struct Section {
    std::vector<Token> toks;
    unsigned char colour = 0;
    bool hasCond = false;
    // One or two comparison signs; the last place stays zero, so condition can read it as a C
    // string.
    char op[3] = {};
    double condValue = 0;
    // hasDigit is set before the number signs of a date become literals, so a date section can
    // have both flags; fmtnum must test isDate first.
    bool isDate = false, isGeneral = false, hasDigit = false, hasAt = false;
};

char16_t lowerAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

bool startsWithNoCase(const UnicodeString& s, int32_t at, const char* word)
{
    for (int32_t i = 0; word[i]; ++i)
        if (at + i >= s.length() || lowerAscii(s[at + i]) != lowerAscii(char16_t(word[i])))
            return false;
    return true;
}

void addLit(std::vector<Token>& toks, const UnicodeString& t)
{
    if (!toks.empty() && toks.back().type == Tok::Lit)
        toks.back().text += t;
    else
        toks.push_back(Token { Tok::Lit, 0, 0, t });
}

void parseBracket(Section& s, const UnicodeString& b)
{
    static const char* const names[] = { "black", "white", "red", "green", "blue", "yellow", "magenta", "cyan" };
    if (b.isEmpty())
        return;
    if (b[0] == u'$') {
        // Currency code: in [$kr-41D] the dash is at 3, so the two characters before it, kr, are
        // shown; without a dash everything after the dollar sign is.
        int32_t dash = b.indexOf(u'-');
        addLit(s.toks, b.tempSubString(1, (dash < 0 ? b.length() : dash) - 1));
        return;
    }
    for (int i = 0; i < 8; ++i)
        if (b.length() == int32_t(std::char_traits<char>::length(names[i])) && startsWithNoCase(b, 0, names[i])) {
            s.colour = static_cast<unsigned char>(i + 1);
            return;
        }
    if (startsWithNoCase(b, 0, "color")) {
        int n = 0;
        // Skips anything but digits, so color12 and color 12 both give 12. Stopping at 1000 keeps
        // n from overflowing, and a number outside 1 to 56 leaves the colour as it was.
        for (int32_t i = 5; i < b.length() && n < 1000; ++i)
            if (b[i] >= u'0' && b[i] <= u'9')
                n = n * 10 + (b[i] - u'0');
        if (n >= 1 && n <= 56)
            s.colour = static_cast<unsigned char>(n);
        return;
    }
    if (b[0] == u'<' || b[0] == u'>' || b[0] == u'=') {
        int32_t i = 0;
        int k = 0;
        // The text >=100 gives the op >= and, below, the condValue 100; strtod yields 0 when no
        // number follows the signs.
        while (i < b.length() && k < 2 && (b[i] == u'<' || b[i] == u'>' || b[i] == u'='))
            s.op[k++] = char(b[i++]);
        std::string num;
        for (; i < b.length() && num.size() < 40; ++i)
            if (b[i] < 128)
                num += char(b[i]);
        s.condValue = std::strtod(num.c_str(), nullptr);
        s.hasCond = true;
        return;
    }
    char16_t c = lowerAscii(b[0]);
    if (c == u'h' || c == u'm' || c == u's') {
        // Elapsed time needs one letter repeated: [hh] becomes H with n 2, while [hm] shows
        // nothing. The capital tells it from the clock letters.
        for (int32_t i = 0; i < b.length(); ++i)
            if (lowerAscii(b[i]) != c)
                return;
        s.toks.push_back(Token { Tok::Date, char16_t(c - 32), b.length() });
    }
    // Other bracketed codes (calendar and numeral systems) show nothing.
}

Section parseSection(const UnicodeString& f)
{
    // The order of the tests below matters: general must be tried before the date letter g, and E+
    // or E- before the era letter e. Quotes and escapes come first so that their contents stay
    // literal.
    Section s;
    const int32_t n = f.length();
    for (int32_t i = 0; i < n;) {
        char16_t c = f[i];
        char16_t lc = lowerAscii(c);
        if (c == u'"') {
            int32_t end = f.indexOf(u'"', i + 1);
            // An unclosed quote runs to the end of the section; i then lies past n, which ends the
            // loop.
            if (end < 0)
                end = n;
            addLit(s.toks, f.tempSubString(i + 1, end - i - 1));
            i = end + 1;
        } else if (c == u'\\' || c == u'!') {
            if (i + 1 < n)
                addLit(s.toks, UnicodeString(f[i + 1]));
            i += 2;
        } else if (c == u'_') {
            addLit(s.toks, UnicodeString(u' '));
            i += 2;
        } else if (c == u'*') {
            if (i + 1 < n)
                s.toks.push_back(Token { Tok::Fill, f[i + 1] });
            i += 2;
        } else if (c == u'[') {
            int32_t end = f.indexOf(u']', i + 1);
            if (end < 0)
                end = n;
            parseBracket(s, f.tempSubString(i + 1, end - i - 1));
            i = end + 1;
        } else if (startsWithNoCase(f, i, "general")) {
            s.toks.push_back(Token { Tok::General });
            s.isGeneral = true;
            i += 7;
        } else if (c == u'0' || c == u'#' || c == u'?') {
            s.toks.push_back(Token { Tok::Digit, c });
            ++i;
        } else if (c >= u'1' && c <= u'9') {
            s.toks.push_back(Token { Tok::NumLit, c });
            ++i;
        } else if (c == u'.') {
            s.toks.push_back(Token { Tok::Point, c });
            ++i;
        } else if (c == u',') {
            s.toks.push_back(Token { Tok::Comma, c });
            ++i;
        } else if (c == u'%') {
            s.toks.push_back(Token { Tok::Percent, c });
            ++i;
        } else if (lc == u'e' && i + 1 < n && (f[i + 1] == u'+' || f[i + 1] == u'-')) {
            s.toks.push_back(Token { Tok::Exp, f[i + 1] });
            i += 2;
        } else if (c == u'/') {
            s.toks.push_back(Token { Tok::Slash, c });
            ++i;
        } else if (c == u'@') {
            s.toks.push_back(Token { Tok::At, c });
            s.hasAt = true;
            ++i;
        } else if (startsWithNoCase(f, i, "am/pm") || startsWithNoCase(f, i, "a/p")) {
            bool full = startsWithNoCase(f, i, "am/pm");
            Token t { Tok::Date, full ? u'a' : u'p' };
            t.lower = c == u'a';
            s.toks.push_back(t);
            i += full ? 5 : 3;
        } else if (lc == u'y' || lc == u'm' || lc == u'd' || lc == u'h' || lc == u's' || lc == u'g'
            || lc == u'e') {
            int32_t j = i;
            while (j < n && lowerAscii(f[j]) == lc)
                ++j;
            s.toks.push_back(Token { Tok::Date, lc, j - i });
            i = j;
        } else {
            addLit(s.toks, UnicodeString(c));
            ++i;
        }
    }
    for (const Token& t : s.toks) {
        s.isDate |= t.type == Tok::Date;
        s.hasDigit |= t.type == Tok::Digit;
    }
    if (s.isDate) {
        // Decimal places after seconds are fractions of a second; other
        // number signs in a date are shown as written.
        std::vector<Token> out;
        // Letter of the latest date token, which decides whether a point starts fractions of a
        // second: ss.00 becomes s and u, each with n 2, but in yy.00 the point and zeros turn into
        // literals.
        char16_t lastDate = 0;
        for (size_t i = 0; i < s.toks.size(); ++i) {
            Token& t = s.toks[i];
            if (t.type == Tok::Point && (lastDate == u's' || lastDate == u'S') && i + 1 < s.toks.size()
                && s.toks[i + 1].type == Tok::Digit && s.toks[i + 1].c == u'0') {
                int k = 0;
                while (i + 1 < s.toks.size() && s.toks[i + 1].type == Tok::Digit && s.toks[i + 1].c == u'0') {
                    ++k;
                    ++i;
                }
                // At most three places are kept, since dateParts counts no finer than thousandths;
                // further zeros are dropped.
                out.push_back(Token(Tok::Date, u'u', std::min(k, 3)));
                continue;
            }
            if (t.type == Tok::Date) {
                lastDate = t.c;
                out.push_back(t);
            } else if (t.type == Tok::Lit || t.type == Tok::Fill || t.type == Tok::At) {
                out.push_back(t);
            } else {
                out.push_back(Token { Tok::Lit, 0, 0, UnicodeString(t.c) });
            }
        }
        s.toks = std::move(out);
    }
    return s;
}

// Returns one to four sections, one even for an empty format, which is what lets the callers use
// back() without a test. Text past the fourth semicolon or past L::MAX_FORMAT_LENGTH is ignored.
std::vector<UnicodeString> splitSections(const UnicodeString& format)
{
    std::vector<UnicodeString> parts;
    const int32_t n = std::min(format.length(), L::MAX_FORMAT_LENGTH);
    UnicodeString cur;
    for (int32_t i = 0; i < n; ++i) {
        char16_t c = format[i];
        if (c == u'"') {
            // Quoted text and escaped characters are copied with their marks, so a semicolon in
            // them splits nothing and parseSection can still read them. A quote not closed within
            // the limit takes the rest.
            int32_t end = format.indexOf(u'"', i + 1);
            if (end < 0 || end >= n)
                end = n - 1;
            cur += format.tempSubString(i, end - i + 1);
            i = end;
        } else if ((c == u'\\' || c == u'_' || c == u'*' || c == u'!') && i + 1 < n) {
            cur += format.tempSubString(i, 2);
            ++i;
        } else if (c == u';') {
            parts.push_back(cur);
            cur.remove();
            if (parts.size() == 4)
                return parts;
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

// --- numbers ----------------------------------------------------------------

std::string fixed(double v, int decimals)
{
    // A double has at most 309 digits before the point, which leaves room for a sign, the point
    // and some 80 decimals; snprintf would cut anything longer.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string expo(double v, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", decimals, v);
    return buf;
}

// A non-negative number with `decimals` places, rounded half away from zero
// on its fifteen significant digits, as a spreadsheet keeps numbers (1.35
// gives 1.4 and 0.125 gives 0.13, though neither is exact in binary).
std::string decimalFixed(double v, int decimals)
{
    // Rounds the text of the digits, not the double. For 1.35 with one decimal, e is 0 and keep is
    // 2; the digit at index 2 is 5, so 13 becomes 14 and the point after one digit gives 1.4.
    std::string digits(1, '0');
    int pointAt = 1; // digits before the point
    if (v != 0 && std::isfinite(v)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.14e", v);
        const int e = std::atoi(std::strchr(buf, 'e') + 1);
        std::string d(1, buf[0]);
        d.append(buf + 2, 14);
        // How many leading digits survive: those before the point plus the decimals. Below 0 the
        // number is under a tenth of the last place and shows as zero; at exactly 0 the first
        // digit can still round up, so 0.6 without decimals gives 1.
        int keep = e + 1 + decimals;
        if (keep < 0) {
            d = "0";
            pointAt = 1;
        } else {
            if (keep < 15) {
                const bool up = d[size_t(keep)] >= '5';
                d.resize(size_t(keep));
                int k = keep - 1;
                // Carries through nines. 9.96 with one decimal keeps 99, which turns into 00 with
                // k at -1; the 1 put in front moves the point along and gives 10.0.
                for (; up && k >= 0; --k) {
                    if (d[size_t(k)] == '9')
                        d[size_t(k)] = '0';
                    else {
                        ++d[size_t(k)];
                        break;
                    }
                }
                pointAt = e + 1;
                if (up && k < 0) {
                    d.insert(0, 1, '1');
                    ++pointAt;
                }
            } else {
                pointAt = e + 1;
            }
            // Numbers below 1 need their leading zeros: 0.05 with two decimals has the digit 5 and
            // pointAt -1, so two zeros make 005, read as 0.05.
            if (pointAt <= 0) {
                d.insert(0, size_t(1 - pointAt), '0');
                pointAt = 1;
            }
        }
        digits = d;
    }
    // Past fifteen digits only zeros are left to show: 1e20 has its point after 21 digits, so
    // without decimals six zeros are added.
    if (int(digits.size()) < pointAt + decimals)
        digits.append(size_t(pointAt + decimals - int(digits.size())), '0');
    std::string out = digits.substr(0, size_t(pointAt));
    size_t nz = out.find_first_not_of('0');
    out = nz == std::string::npos ? "0" : out.substr(nz);
    if (decimals > 0)
        out += "." + digits.substr(size_t(pointAt), size_t(decimals));
    return out;
}

// Drops trailing zeros of the decimals (and a bare point), before any
// exponent; writes the exponent as E, sign and at least two digits.
std::string tidy(std::string s)
{
    size_t e = s.find_first_of("eE");
    std::string mant = e == std::string::npos ? s : s.substr(0, e);
    std::string ex = e == std::string::npos ? "" : s.substr(e + 1);
    // Without a point the zeros belong to the integer: 100 must not become 1.
    if (mant.find('.') != std::string::npos) {
        while (!mant.empty() && mant.back() == '0')
            mant.pop_back();
        if (!mant.empty() && mant.back() == '.')
            mant.pop_back();
    }
    if (ex.empty())
        return mant;
    char sign = '+';
    size_t p = 0;
    if (ex[0] == '+' || ex[0] == '-')
        sign = ex[p++];
    std::string digits = ex.substr(p);
    while (digits.size() > 2 && digits[0] == '0')
        digits.erase(0, 1);
    if (digits.size() < 2)
        digits.insert(0, 2 - digits.size(), '0');
    return mant + "E" + sign + digits;
}

std::string precision(double v, int p)
{
    if (v == 0)
        return "0";
    int e = int(std::floor(std::log10(std::fabs(v))));
    std::string x = expo(v, p - 1);
    size_t ep = x.find('e');
    // The exponent is taken from the rounded text: 9.9999 at three digits prints as 1.00e+01, so e
    // is 1 although the logarithm gave 0.
    e = std::atoi(x.c_str() + ep + 1);
    if (e < -6 || e >= p)
        return x;
    return fixed(v, std::max(0, p - 1 - e));
}

// The General text of a finite number: integers as they are, else eleven
// significant digits in fixed or exponent form.
std::string general(double v)
{
    if (v == 0)
        return "0";
    // Integers below 2^31 in size skip the width rules that follow.
    if (v == std::floor(v) && std::fabs(v) < 2147483648.0)
        return fixed(v, 0);
    int V = int(std::floor(std::log10(std::fabs(v))));
    // A minus sign may take a twelfth place.
    const size_t w = v < 0 ? 12 : 11;
    std::string o;
    // The digits asked for shrink with the leading zeros, which leaves nine decimals: 1/3 has V
    // -1, so nine digits give 0.333333333, eleven characters.
    if (V >= -4 && V <= -1)
        o = precision(v, 10 + V);
    else if (std::abs(V) <= 9) {
        // Tries the plain text first. 1234.56789012 is 13 characters long, so ten significant
        // digits are used, and tidy leaves 1234.56789. The exponent form comes last.
        o = tidy(fixed(v, 12));
        if (o.size() > w) {
            o = tidy(precision(v, 10));
            if (o.size() > w)
                o = expo(v, 5);
        }
    } else if (V == 10)
        o = fixed(v, 10).substr(0, 12);
    else {
        // Reached for V of 11 and up or -10 and down. 123456789012 is too long in fixed form and
        // becomes 1.23457E+11; the tests for 0 and -0 catch tiny numbers whose eleven decimals are
        // all zero.
        o = tidy(fixed(v, 11));
        if (o.size() > w || o == "0" || o == "-0")
            o = precision(v, 6);
    }
    return tidy(o);
}

UnicodeString ascii(const std::string& s) { return UnicodeString(s.c_str(), int32_t(s.size()), US_INV); }

// Digits of `digits` spread over placeholders right to left; the first
// placeholder takes the digits left over. Placeholders without a digit show
// 0, a space or nothing.
void placeInteger(const std::string& digits, const std::vector<const Token*>& ph, std::vector<UnicodeString>& out)
{
    // The digits 12 in the placeholders #000 give nothing, 0, 1 and 2.
    out.assign(ph.size(), UnicodeString());
    int32_t d = int32_t(digits.size());
    for (size_t k = ph.size(); k-- > 0;) {
        if (d > 0)
            out[k] = UnicodeString(char16_t(digits[size_t(--d)]));
        else if (ph[k]->c == u'0')
            out[k] = u"0";
        else if (ph[k]->c == u'?')
            out[k] = u" ";
    }
    // 1234 in two placeholders gives 123 and 4. With no placeholders there is no out[0], and the
    // digits are left to the caller.
    if (d > 0 && !out.empty())
        out[0].insert(0, ascii(digits.substr(0, size_t(d))));
}

// Counts digits from the right across all the placeholders and puts a comma after each digit that
// has a multiple of three digits to its right. 1234567 in #,##0 arrives as 1234, 5, 6, 7, and the
// first part becomes "1,234,". Spaces from ? are not counted.
void group(std::vector<UnicodeString>& out)
{
    int total = 0;
    for (auto& s : out)
        for (int32_t i = 0; i < s.length(); ++i)
            total += s[i] >= u'0' && s[i] <= u'9';
    int count = 0;
    for (size_t k = out.size(); k-- > 0;) {
        UnicodeString& s = out[k];
        for (int32_t i = s.length(); i-- > 0;) {
            if (s[i] < u'0' || s[i] > u'9')
                continue;
            if (count > 0 && count % 3 == 0 && count < total)
                s.insert(i + 1, u',');
            ++count;
        }
    }
}

// Best fraction with a denominator up to maxDen (continued fractions).
void fraction(double x, double maxDen, double& whole, double& num, double& den)
{
    // P/Q is the current convergent, P1/Q1 and P2/Q2 the ones before. For 0.75 they run 0/1, 1/1,
    // 3/4, where the remainder vanishes and the loop ends.
    double B = x, P2 = 0, P1 = 1, P = 0, Q2 = 1, Q1 = 0, Q = 0;
    for (int step = 0; Q1 < maxDen && step < L::MAX_FRACTION_STEPS; ++step) {
        double A = std::floor(B);
        P = A * P1 + P2;
        Q = A * Q1 + Q2;
        if (B - A < 0.00000005)
            break;
        B = 1 / (B - A);
        P2 = P1;
        P1 = P;
        Q2 = Q1;
        Q1 = Q;
    }
    // The last convergent went over the limit, so the one before is used. After a full pass Q1
    // already equals Q and the earlier one is in Q2; after a break it is still in Q1. For pi with
    // a limit of 9, 333/106 is given up for 22/7, so whole is 3 and num 1.
    if (Q > maxDen) {
        if (Q1 > maxDen) {
            Q = Q2;
            P = P2;
        } else {
            Q = Q1;
            P = P1;
        }
    }
    if (Q <= 0) {
        Q = 1;
        P = std::round(x);
    }
    whole = std::floor(P / Q);
    num = P - whole * Q;
    den = Q;
}

// Zero gives no digits, so that the placeholders decide: 0 shows a 0, # shows nothing.
std::string digitsOf(double v) { return v < 1 ? std::string() : fixed(v, 0); }

struct Rendered {
    UnicodeString text;
    // Offset in text where the fill goes, or -1 for none.
    int32_t fillAt = -1;
    char16_t fill = 0;
};

// Needs one entry in parts for each token, in the same order. Only the first fill counts; its
// place is noted here and its characters added by applyFill, once the length of the text is known.
void renderTokens(const Section& s, const std::vector<UnicodeString>& parts, const UnicodeString& atText, Rendered& r)
{
    for (size_t i = 0; i < s.toks.size(); ++i) {
        const Token& t = s.toks[i];
        if (t.type == Tok::Fill) {
            if (r.fillAt < 0) {
                r.fillAt = r.text.length();
                r.fill = t.c;
            }
        } else if (t.type == Tok::At) {
            r.text += atText;
        } else {
            r.text += parts[i];
        }
    }
}

// Expects v without its sign, which comes in minus: the logarithm for the exponent and the digit
// functions take no negative numbers.
void formatNumber(const Section& s, double v, bool minus, Rendered& r)
{
    const auto& toks = s.toks;
    std::vector<UnicodeString> parts(toks.size());
    for (size_t i = 0; i < toks.size(); ++i)
        if (toks[i].type == Tok::Lit)
            parts[i] = toks[i].text;
        else if (toks[i].type == Tok::NumLit || toks[i].type == Tok::Percent)
            parts[i] = UnicodeString(toks[i].c);
    // The first point, exponent and slash shape the number. A point after the exponent does not
    // count as the decimal point.
    int point = -1, exp = -1, slash = -1, percents = 0;
    for (size_t i = 0; i < toks.size(); ++i) {
        Tok t = toks[i].type;
        if (t == Tok::Point && point < 0 && exp < 0)
            point = int(i);
        else if (t == Tok::Exp && exp < 0)
            exp = int(i);
        else if (t == Tok::Slash && slash < 0)
            slash = int(i);
        else if (t == Tok::Percent)
            ++percents;
    }
    const int numEnd = exp >= 0 ? exp : int(toks.size());
    const int intEnd = point >= 0 ? point : numEnd;
    // Commas: between two placeholders of the integer part they group;
    // right after the placeholders they divide by 1000 each.
    bool grouping = false;
    // In "#,##0," the first comma has placeholders on both sides and groups, while the last has
    // none after it and divides once: 1234567 shows as 1,235.
    int scales = 0;
    for (int i = 0; i < numEnd; ++i) {
        if (toks[size_t(i)].type != Tok::Comma)
            continue;
        bool before = false, after = false;
        for (int k = i - 1; k >= 0 && !before; --k)
            before = toks[size_t(k)].type == Tok::Digit;
        // A comma left of the point looks no further than the point, so in "0,.0" it divides and
        // 1500 shows as 1.5.
        int stop = i < intEnd ? intEnd : numEnd;
        for (int k = i + 1; k < stop && !after; ++k)
            after = toks[size_t(k)].type == Tok::Digit;
        if (before && after && i < intEnd)
            grouping = true;
        else if (before && !after)
            ++scales;
        else
            parts[size_t(i)] = u",";
    }
    for (int p = 0; p < percents && std::isfinite(v); ++p)
        v *= 100;
    for (int p = 0; p < scales; ++p)
        v /= 1000;
    // The percent signs can push a large number to infinity, which has no digits to place.
    if (!std::isfinite(v)) {
        r.text = u"#NUM!";
        return;
    }
    // The placeholders of the three number parts, each with the index of its token, so that the
    // digits can be written back to the right place in parts.
    std::vector<const Token*> intPh, fracPh, expPh;
    std::vector<size_t> intIx, fracIx, expIx;
    for (size_t i = 0; i < toks.size(); ++i) {
        if (toks[i].type != Tok::Digit)
            continue;
        if (int(i) < intEnd) {
            intPh.push_back(&toks[i]);
            intIx.push_back(i);
        } else if (int(i) < numEnd) {
            fracPh.push_back(&toks[i]);
            fracIx.push_back(i);
        } else {
            expPh.push_back(&toks[i]);
            expIx.push_back(i);
        }
    }
    if (slash >= 0 && point < 0 && exp < 0) {
        // Fraction: [integer placeholders] literal numerator / denominator.
        std::vector<size_t> numIx, denIx, wholeIx;
        int k = slash - 1;
        while (k >= 0 && toks[size_t(k)].type != Tok::Digit)
            --k;
        while (k >= 0 && toks[size_t(k)].type == Tok::Digit)
            numIx.insert(numIx.begin(), size_t(k--));
        for (int j = 0; j <= k; ++j)
            if (toks[size_t(j)].type == Tok::Digit)
                wholeIx.push_back(size_t(j));
        // A denominator written in the format, as in "?/16". A 0 joins it only after a digit from
        // 1 to 9, so "?/100" fixes 100 but "0/00" fixes nothing.
        std::string fixedDen;
        for (size_t j = size_t(slash) + 1; j < toks.size(); ++j) {
            if (toks[j].type == Tok::Digit || toks[j].type == Tok::NumLit) {
                denIx.push_back(j);
                if (toks[j].type == Tok::NumLit || (toks[j].c == u'0' && !fixedDen.empty()))
                    fixedDen += char(toks[j].c);
            } else if (!denIx.empty())
                break;
        }
        double whole = 0, num = 0, den = 1;
        if (!fixedDen.empty() && fixedDen.size() <= size_t(L::MAX_FRACTION_DIGITS)) {
            den = std::atof(fixedDen.c_str());
            whole = std::floor(v);
            num = std::round((v - whole) * den);
            // Rounding can fill the fraction up: 2.97 in quarters gives 3.88, rounded to 4, so it
            // becomes 3 with no fraction.
            if (num >= den) {
                whole += 1;
                num = 0;
            }
        } else {
            // The number of placeholders sets the limit: two allow denominators up to 99.
            int dd = std::min(int(std::max<size_t>(denIx.size(), 1)), L::MAX_FRACTION_DIGITS);
            fraction(v, std::pow(10.0, dd) - 1, whole, num, den);
        }
        // With no place for a whole number the fraction turns improper: 2.5 in "?/?" becomes 5/2.
        if (wholeIx.empty()) {
            num += whole * den;
            whole = 0;
        }
        std::vector<const Token*> ph;
        std::vector<UnicodeString> out;
        for (size_t j : wholeIx)
            ph.push_back(&toks[j]);
        std::string wd = digitsOf(whole);
        // Zero itself must show something, even under a #.
        if (wd.empty() && num == 0)
            wd = "0";
        placeInteger(wd, ph, out);
        for (size_t j = 0; j < wholeIx.size(); ++j)
            parts[wholeIx[j]] = out[j];
        if (!wholeIx.empty() && num == 0) {
            // No fraction part: spaces in its place.
            size_t from = wholeIx.back() + 1, to = denIx.empty() ? size_t(slash) : denIx.back();
            // Writes as many spaces as the fraction would take, so that numbers in a column stay
            // aligned: 5 in "# ?/?" is followed by four.
            for (size_t j = from; j <= to && j < toks.size(); ++j) {
                int32_t len = toks[j].type == Tok::Lit ? toks[j].text.length() : 1;
                parts[j] = UnicodeString();
                for (int32_t q = 0; q < len; ++q)
                    parts[j] += u' ';
            }
        } else {
            ph.clear();
            for (size_t j : numIx)
                ph.push_back(&toks[j]);
            placeInteger(num == 0 ? "0" : digitsOf(num), ph, out);
            for (size_t j = 0; j < numIx.size(); ++j)
                parts[numIx[j]] = out[j];
            parts[size_t(slash)] = u"/";
            std::string dn = digitsOf(den);
            for (size_t j = 0; j < denIx.size(); ++j) {
                if (j < dn.size())
                    parts[denIx[j]] = UnicodeString(char16_t(dn[j]));
                else
                    parts[denIx[j]] = toks[denIx[j]].c == u'#' ? u"" : toks[denIx[j]].c == u'0' ? u"0" : u" ";
            }
            if (!denIx.empty() && dn.size() > denIx.size())
                parts[denIx.back()] += ascii(dn.substr(denIx.size()));
        }
    } else {
        if (slash >= 0)
            parts[size_t(slash)] = u"/";
        const int fd = int(fracPh.size());
        // Places beyond the limit are not computed but filled with zeros further down.
        const int fdUsed = std::min(fd, L::MAX_DECIMALS);
        std::string mant;
        long expValue = 0;
        if (exp >= 0) {
            // With a # and several placeholders the exponent is a multiple of n: 12345 in
            // "##0.0E+0" has e 4, lowered to 3, and shows as 12.3E+3. Otherwise e is lowered so
            // that n digits stand before the point.
            int n = std::max(int(intPh.size()), 1);
            bool hash = false;
            for (auto* t : intPh)
                hash |= t->c == u'#';
            // A second try is needed when rounding adds a digit: 9.996 in "0.00E+0" first gives
            // 10.00, too long for one placeholder, so e goes up to 1 and the result is 1.00E+1.
            // Zero keeps the exponent 0.
            for (int attempt = 0; attempt < 2; ++attempt) {
                long e = 0;
                if (v != 0) {
                    e = long(std::floor(std::log10(v))) + attempt;
                    if (hash && n > 1)
                        e = long(std::floor(double(e) / n)) * n;
                    else
                        e -= n - 1;
                }
                // In two steps, so that neither power leaves the doubles.
                const long half = -e / 2;
                double m = v * std::pow(10.0, double(half)) * std::pow(10.0, double(-e - half));
                mant = decimalFixed(m, fdUsed);
                expValue = e;
                size_t intLen = mant.find('.');
                if (intLen == std::string::npos)
                    intLen = mant.size();
                if (!(hash && n > 1 ? intLen > size_t(n) : intLen > size_t(n)) || v == 0)
                    break;
            }
            parts[size_t(exp)] = UnicodeString(u'E');
            // A minus is shown for both E+ and E-, a plus only for E+.
            if (expValue < 0)
                parts[size_t(exp)] += u'-';
            else if (toks[size_t(exp)].c == u'+')
                parts[size_t(exp)] += u'+';
            std::vector<UnicodeString> out;
            // An exponent of zero is passed as no digits, so # shows nothing and 0 shows a 0.
            placeInteger(std::to_string(std::labs(expValue)) == "0" && !expPh.empty() ? std::string()
                                                                                  : std::to_string(std::labs(expValue)),
                expPh, out);
            for (size_t j = 0; j < expIx.size(); ++j)
                parts[expIx[j]] = out[j];
            if (expPh.empty())
                parts[size_t(exp)] += ascii(std::to_string(std::labs(expValue)));
        } else {
            mant = decimalFixed(v, fdUsed);
        }
        size_t dot = mant.find('.');
        std::string ip = mant.substr(0, dot);
        std::string fp = dot == std::string::npos ? std::string() : mant.substr(dot + 1);
        // Lets "#.00" show .50 for a half, while "0.00" still shows 0.50 because its placeholder
        // supplies the zero.
        if (ip == "0")
            ip.clear();
        std::vector<UnicodeString> out;
        placeInteger(ip, intPh, out);
        if (grouping)
            group(out);
        for (size_t j = 0; j < intIx.size(); ++j)
            parts[intIx[j]] = out[j];
        if (intPh.empty() && !ip.empty()) {
            size_t at = point >= 0 ? size_t(point) : (fracIx.empty() ? 0 : fracIx[0]);
            if (at < parts.size())
                parts[at].insert(0, ascii(ip));
        }
        fp.resize(size_t(fd), '0');
        // Going from the right, zeros under # vanish and zeros under ? become spaces until a digit
        // must stay: 1.5 in "0.0##" has the decimals 500 and keeps only the 5.
        bool trimming = true;
        for (size_t j = size_t(fd); j-- > 0;) {
            char16_t ph = fracPh[j]->c;
            UnicodeString d = UnicodeString(char16_t(fp[j]));
            if (trimming && fp[j] == '0' && ph != u'0')
                d = ph == u'?' ? u" " : u"";
            else
                trimming = false;
            parts[fracIx[j]] = d;
        }
        if (point >= 0)
            parts[size_t(point)] = UnicodeString(u'.') + parts[size_t(point)];
    }
    // The sign precedes all the tokens, literals included: -5 in "$0" shows as -$5.
    if (minus)
        r.text += u'-';
    renderTokens(s, parts, UnicodeString(), r);
}

// --- dates ------------------------------------------------------------------

struct DateParts {
    int year, month, day, weekday; // weekday 0 Sunday
    // Each total includes the larger units: the serial 1.5 has 36 hours, 2160 minutes and 129600
    // seconds.
    long long hours, minutes, seconds; // elapsed totals
    int H, M, S, sub;
};

void civil(long long z, int& y, int& m, int& d)
{
    // Turns days since 1 January 1970 into a date, counting from 1 March of the year 0 in spans of
    // 400 years, or 146097 days. Years that begin in March put the leap day last; January and
    // February then belong to the next year, hence the 1 added to y at the end.
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

// The parts of a serial. With `time` the time of day is rounded to the
// shown fraction of a second, and a rounding up to midnight moves to the
// next day; without, the day is the serial's whole part.
DateParts dateParts(double v, bool system1904, int subDigits, bool time)
{
    DateParts p {};
    long long days = (long long)std::floor(v);
    const long long scale = subDigits == 0 ? 1 : subDigits == 1 ? 10 : subDigits == 2 ? 100 : 1000;
    long long units = time ? std::llround((v - double(days)) * 86400.0 * double(scale)) : 0;
    // 0.999999 of a day is 86399.9 seconds and rounds to 86400, which has to become 0:00 of the
    // next day, not 24:00.
    if (units >= 86400 * scale) {
        units -= 86400 * scale;
        ++days;
    }
    p.sub = int(units % scale);
    long long secs = units / scale;
    p.H = int(secs / 3600);
    p.M = int(secs / 60 % 60);
    p.S = int(secs % 60);
    p.hours = days * 24 + p.H;
    p.minutes = p.hours * 60 + p.M;
    p.seconds = p.minutes * 60 + p.S;
    // In this system serial 0 is 1 January 1904, a Friday, which lies 24107 days before 1970.
    if (system1904) {
        civil(days - 24107, p.year, p.month, p.day);
        p.weekday = int((days + 5) % 7);
    } else {
        p.weekday = int((days + 6) % 7);
        // Spreadsheets count a 29 February 1900 that never was. Serial 60 stands for it, serial 0
        // shows as day 0 of January, and later serials lose one day so that 61 is 1 March. Neither
        // special day can come from civil.
        if (days == 0) {
            p.year = 1900;
            p.month = 1;
            p.day = 0;
        } else if (days == 60) {
            p.year = 1900;
            p.month = 2;
            p.day = 29;
        } else {
            civil(days - 25568 - (days > 60 ? 1 : 0), p.year, p.month, p.day);
        }
    }
    return p;
}

const char16_t* const kMonths[] = { u"January", u"February", u"March", u"April", u"May", u"June", u"July",
    u"August", u"September", u"October", u"November", u"December" };
const char16_t* const kDays[] = { u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday",
    u"Saturday" };

struct Era {
    int y, m, d;
    const char16_t* letter;
    const char16_t* one;
    const char16_t* two;
};
// Must stay ordered from newest to oldest, because eraOf takes the first era that had begun.
const Era kEras[] = {
    { 2019, 5, 1, u"R", u"\u4EE4", u"\u4EE4\u548C" },
    { 1989, 1, 8, u"H", u"\u5E73", u"\u5E73\u6210" },
    { 1926, 12, 25, u"S", u"\u662D", u"\u662D\u548C" },
    { 1912, 7, 30, u"T", u"\u5927", u"\u5927\u6B63" },
    { 1868, 9, 8, u"M", u"\u660E", u"\u660E\u6CBB" },
};

const Era* eraOf(const DateParts& p)
{
    // The first day belongs to the new era: 30 April 2019 gives the entry of 1989, 1 May that of
    // 2019.
    for (const Era& e : kEras)
        if (p.year > e.y || (p.year == e.y && (p.month > e.m || (p.month == e.m && p.day >= e.d))))
            return &e;
    return nullptr;
}

UnicodeString num(long long v, int width)
{
    // Pads with zeros but never cuts: width 2 turns 5 into 05 and leaves 123 as it is.
    std::string s = std::to_string(v);
    if (int(s.size()) < width)
        s.insert(0, size_t(width - int(s.size())), '0');
    return ascii(s);
}

void formatDate(const Section& s, double v, bool system1904, Rendered& r)
{
    // The whole section is read first, because an am/pm mark at the end changes an hour before it,
    // and the finest fraction decides how the time is rounded.
    int subDigits = 0;
    bool ampm = false, time = false;
    for (const Token& t : s.toks) {
        if (t.type != Tok::Date)
            continue;
        if (t.c == u'u')
            subDigits = std::max(subDigits, t.n);
        ampm |= t.c == u'a' || t.c == u'p';
        time |= t.c == u'h' || t.c == u's' || t.c == u'a' || t.c == u'p' || t.c == u'u' || t.c == u'H'
            || t.c == u'M' || t.c == u'S';
    }
    // The 1904 system counts from 1462 days later, so the same last date has a smaller serial. The
    // 1 added in the test lets in any time on that last day.
    const double limit = system1904 ? L::MAX_DATE_SERIAL - 1462 : L::MAX_DATE_SERIAL;
    if (!(v >= 0 && v < limit + 1)) {
        r.text = u"########";
        return;
    }
    const DateParts p = dateParts(v, system1904, subDigits, time);
    const Era* era = eraOf(p);
    std::vector<UnicodeString> parts(s.toks.size());
    for (size_t i = 0; i < s.toks.size(); ++i) {
        const Token& t = s.toks[i];
        if (t.type == Tok::Lit) {
            parts[i] = t.text;
            continue;
        }
        if (t.type != Tok::Date)
            continue;
        UnicodeString& o = parts[i];
        switch (t.c) {
        case u'y':
            o = t.n <= 2 ? num(p.year % 100, 2) : num(p.year, 4);
            break;
        case u'm': {
            // An m means minutes when the date token before it, fractions aside, is an hour or the
            // one after it is a second: so in "h:mm" and "mm:ss", but not in "d.m.yy". Runs of
            // three or more are months even then.
            bool minute = false;
            for (size_t k = i; k-- > 0;)
                if (s.toks[k].type == Tok::Date && s.toks[k].c != u'u') {
                    minute = s.toks[k].c == u'h' || s.toks[k].c == u'H';
                    break;
                }
            for (size_t k = i + 1; k < s.toks.size() && !minute; ++k)
                if (s.toks[k].type == Tok::Date) {
                    minute = s.toks[k].c == u's' || s.toks[k].c == u'S';
                    break;
                }
            if (minute && t.n <= 2)
                o = num(p.M, t.n);
            else if (t.n <= 2)
                o = num(p.month, t.n);
            else if (t.n == 3)
                o = UnicodeString(kMonths[p.month - 1], 3);
            else if (t.n == 5)
                o = UnicodeString(kMonths[p.month - 1], 1);
            else
                o = kMonths[p.month - 1];
            break;
        }
        case u'd':
            if (t.n <= 2)
                o = num(p.day, t.n);
            else if (t.n == 3)
                o = UnicodeString(kDays[p.weekday], 3);
            else
                o = kDays[p.weekday];
            break;
        case u'h':
            // On the twelve-hour clock 0 and 12 both show as 12, and 13 as 1.
            o = num(ampm ? (p.H % 12 == 0 ? 12 : p.H % 12) : p.H, std::min(t.n, 2));
            break;
        case u's':
            o = num(p.S, std::min(t.n, 2));
            break;
        case u'u':
            o = UnicodeString(u'.') + num(p.sub, t.n);
            break;
        case u'H':
            o = num(p.hours, t.n);
            break;
        case u'M':
            o = num(p.minutes, t.n);
            break;
        case u'S':
            o = num(p.seconds, t.n);
            break;
        case u'a':
            o = p.H < 12 ? u"AM" : u"PM";
            if (t.lower)
                o.toLower();
            break;
        case u'p':
            o = p.H < 12 ? u"A" : u"P";
            if (t.lower)
                o.toLower();
            break;
        case u'g':
            if (era)
                o = t.n == 1 ? era->letter : t.n == 2 ? era->one : era->two;
            break;
        case u'e':
            // The first year of an era is 1, so 2024 gives 6, counted from 2019.
            o = era ? num(p.year - era->y + 1, std::min(t.n, 2)) : num(p.year, 4);
            break;
        default:
            break;
        }
    }
    renderTokens(s, parts, UnicodeString(), r);
}

// Both spellings of the two-sign comparisons are taken, <= and =<. Signs not listed here, such as
// ==, never match.
bool condition(const Section& s, double v)
{
    const std::string op(s.op);
    const double c = s.condValue;
    if (op == "<")
        return v < c;
    if (op == ">")
        return v > c;
    if (op == "=")
        return v == c;
    if (op == "<=" || op == "=<")
        return v <= c;
    if (op == ">=" || op == "=>")
        return v >= c;
    if (op == "<>")
        return v != c;
    return false;
}

void applyFill(Rendered& r, double width)
{
    if (r.fillAt < 0)
        return;
    // The width is bounded before the conversion, as a double beyond the int range must not be
    // converted; a NaN comes out as 0. With "$* 0", the number 5 and width 8, six spaces go in
    // after the dollar sign. Text that already fills the room gets none.
    const int room = std::min(int(std::max(0.0, std::min(width, 1e6))), L::MAX_FILL);
    const int count = room - r.text.length();
    UnicodeString fill;
    for (int i = 0; i < count; ++i)
        fill += r.fill;
    r.text.insert(r.fillAt, fill);
}

} // namespace

// The sections of the last format used by fmtnum, with its text as the key.
struct KwXlsFormatString::Parsed {
    UnicodeString format;
    std::vector<Section> sections;
};

KwXlsFormatString::KwXlsFormatString() = default;

// The parsed sections are not copied; the new object parses again at its first use.
KwXlsFormatString::KwXlsFormatString(const KwXlsFormatString& other)
    : dateSystem(other.dateSystem)
    , language(other.language)
    , option(other.option)
{
}

// parsed_ may stay as it is, since it depends on the format text alone and not on the fields
// copied here.
KwXlsFormatString& KwXlsFormatString::operator=(const KwXlsFormatString& other)
{
    dateSystem = other.dateSystem;
    language = other.language;
    option = other.option;
    return *this;
}

// Defined below Parsed, because deleting what parsed_ holds needs the complete type.
KwXlsFormatString::~KwXlsFormatString() = default;

// A null value counts as 0. The result is 1 in every case, also for NaN and infinities, which show
// as #NUM!. The colour, when asked for, is 0 unless the chosen section sets one.
short KwXlsFormatString::fmtnum(CELLV* value, double widthInDigits, const UnicodeString& format,
    UnicodeString& out, unsigned char* colour, KwXlsMeasure measure, const KwLength& boxWidth, int fontIndex,
    int callerValue, void* context)
{
    const double v = value ? value->number : 0.0;
    if (colour)
        *colour = 0;
    out.remove();
    if (!std::isfinite(v)) {
        out = u"#NUM!";
        return 1;
    }
    if (!parsed_)
        parsed_ = std::make_unique<Parsed>();
    // The test for no sections is needed at the first call: an empty format would equal the empty
    // key and never be parsed.
    if (parsed_->sections.empty() || parsed_->format != format) {
        parsed_->format = format;
        parsed_->sections.clear();
        for (const auto& t : splitSections(format))
            parsed_->sections.push_back(parseSection(t));
    }
    const std::vector<Section>& secs = parsed_->sections;
    // Which section: by the conditions when the first two have any, else
    // positive, negative, zero; a trailing text section is not counted.
    int count = int(secs.size());
    const bool lastAt = secs.back().hasAt;
    if (count < 4 && lastAt)
        --count;
    int pick = 0; // index into secs, or -1 for General
    // Sections for positive, negative and zero. A last section with @ is passed over: "0;@" uses
    // the first for all three, and "@" alone gives General.
    int map[3];
    switch (secs.size()) {
    case 1:
        map[0] = map[1] = map[2] = lastAt ? -1 : 0;
        break;
    case 2:
        map[0] = 0;
        map[1] = lastAt ? 0 : 1;
        map[2] = 0;
        break;
    case 3:
        map[0] = 0;
        map[1] = 1;
        map[2] = lastAt ? 0 : 2;
        break;
    default:
        map[0] = 0;
        map[1] = 1;
        map[2] = 2;
        break;
    }
    auto sec = [&](int k) -> const Section* { return map[k] < 0 ? nullptr : &secs[size_t(map[k])]; };
    const Section* s0 = sec(0);
    const Section* s1 = sec(1);
    // With "[<10]0.0;[<100]0;#" the number 5 takes the first section, 50 the second and 500 the
    // third. When the first alone has a condition, a number that fails it takes the second.
    if ((s0 && s0->hasCond) || (s1 && s1->hasCond)) {
        if (s0 && s0->hasCond && condition(*s0, v))
            pick = map[0];
        else if (s1 && s1->hasCond && condition(*s1, v))
            pick = map[1];
        else
            pick = (s0 && s0->hasCond && s1 && s1->hasCond) ? map[2] : map[1];
    } else {
        pick = v > 0 ? map[0] : v < 0 ? map[1] : map[2];
    }
    // Where negatives have a section of their own, its literals show the sign: -5 in "0;(0)"
    // becomes (5). A single number section keeps the minus.
    const double shown = count > 1 && v < 0 ? -v : v;
    Rendered r;
    if (pick < 0 || format.isEmpty()) {
        r.text = ascii(general(v));
    } else {
        const Section& s = secs[size_t(pick)];
        if (colour)
            *colour = s.colour;
        if (s.isDate) {
            formatDate(s, shown, dateSystem == 1, r);
        } else if (s.isGeneral) {
            std::vector<UnicodeString> parts(s.toks.size());
            for (size_t i = 0; i < s.toks.size(); ++i)
                parts[i] = s.toks[i].type == Tok::General ? ascii(general(shown)) : s.toks[i].text;
            renderTokens(s, parts, UnicodeString(), r);
        } else if (s.hasDigit) {
            formatNumber(s, std::fabs(shown), shown < 0, r);
        } else {
            // No number is shown here, only the literals and marks of the section, so a format can
            // replace a value by a word; an @ shows nothing.
            std::vector<UnicodeString> parts(s.toks.size());
            for (size_t i = 0; i < s.toks.size(); ++i)
                if (s.toks[i].type == Tok::Lit)
                    parts[i] = s.toks[i].text;
                else if (s.toks[i].type != Tok::At)
                    parts[i] = UnicodeString(s.toks[i].c);
            renderTokens(s, parts, UnicodeString(), r);
        }
    }
    applyFill(r, widthInDigits);
    // General narrows to the exponent form when the room asks for it.
    const bool isGeneral = pick < 0 || format.isEmpty() || secs[size_t(pick)].isGeneral;
    // A width of 0 or less sets no limit, and without a measure only the characters are counted.
    auto fits = [&](const UnicodeString& t) {
        if (widthInDigits > 0 && t.length() > widthInDigits)
            return false;
        return !measure || measure(context, t, boxWidth, fontIndex, callerValue);
    };
    if (isGeneral && v != 0 && (widthInDigits > 0 || measure) && !fits(r.text)) {
        // Gives up one digit at a time: 1234567 in a width of 6 goes from 1.23457E+06 down to
        // 1E+06, the first that fits. The last form is taken even when it is too wide.
        for (int p = 5; p >= 0; --p) {
            UnicodeString t = ascii(tidy(expo(v, p)));
            if (fits(t) || p == 0) {
                r.text = t;
                break;
            }
        }
    }
    out = r.text;
    return 1;
}

// Parses the format at each call and leaves parsed_ alone. A null value counts as empty text, and
// the result is 1 in every case.
short KwXlsFormatString::fmtstr(CELLV* value, double widthInDigits, const UnicodeString& format,
    UnicodeString& out, unsigned char* colour)
{
    const UnicodeString text = value ? value->text : UnicodeString();
    if (colour)
        *colour = 0;
    std::vector<UnicodeString> texts = splitSections(format);
    out.remove();
    // With fewer than four sections the last is for text only if it has an @; otherwise the text
    // is shown unchanged. A fourth section applies even without one, so "0;0;0;" hides text.
    if (texts.size() < 4 && !parseSection(texts.back()).hasAt) {
        out = text;
        return 1;
    }
    const Section s = parseSection(texts.back());
    if (colour)
        *colour = s.colour;
    std::vector<UnicodeString> parts(s.toks.size());
    for (size_t i = 0; i < s.toks.size(); ++i)
        if (s.toks[i].type == Tok::Lit)
            parts[i] = s.toks[i].text;
    Rendered r;
    renderTokens(s, parts, text, r);
    applyFill(r, widthInDigits);
    out = r.text;
    return 1;
}

} // namespace KwCommonNS
