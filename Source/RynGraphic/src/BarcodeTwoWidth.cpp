// Interleaved 2 of 5, Code 39 and Codabar: characters of narrow ('n') and
// wide ('w') elements, bar first, and their check characters.

#include "Barcode.h"

#include <cstring>
#include <ostream>

namespace RynGraphicBarcode {

namespace {

// The five elements of each digit.
const char* const kItf[10] = { "nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw", "wnwnn", "nwwnn", "nnnww", "wnnwn",
    "nwnwn" };

// Code 39 characters in value order, the start and stop "*" last.
constexpr char kCode39Chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";
// The index of a pattern is its character's value, so this table must stay in step with
// kCode39Chars: "A" is at index 10 in both and draws "wnnnnwnnw".
const char* const kCode39[44] = { "nnnwwnwnn", "wnnwnnnnw", "nnwwnnnnw", "wnwwnnnnn", "nnnwwnnnw", "wnnwwnnnn",
    "nnwwwnnnn", "nnnwnnwnw", "wnnwnnwnn", "nnwwnnwnn", "wnnnnwnnw", "nnwnnwnnw", "wnwnnwnnn", "nnnnwwnnw",
    "wnnnwwnnn", "nnwnwwnnn", "nnnnnwwnw", "wnnnnwwnn", "nnwnnwwnn", "nnnnwwwnn", "wnnnnnnww", "nnwnnnnww",
    "wnwnnnnwn", "nnnnwnnww", "wnnnwnnwn", "nnwnwnnwn", "nnnnnnwww", "wnnnnnwwn", "nnwnnnwwn", "nnnnwnwwn",
    "wwnnnnnnw", "nwwnnnnnw", "wwwnnnnnn", "nwnnwnnnw", "wwnnwnnnn", "nwwnwnnnn", "nwnnnnwnw", "wwnnnnwnn",
    "nwwnnnwnn", "nwnwnwnnn", "nwnwnnnwn", "nwnnnwnwn", "nnnwnwnwn", "nwnnwnwnn" };

// Codabar characters in value order; "T", "N", "*" and "E" stand for the
// values of "A" to "D" as stop characters.
constexpr char kCodabarChars[] = "0123456789-$/:.+ABCD";
const char* const kCodabar[20] = { "nnnnnww", "nnnnwwn", "nnnwnnw", "wwnnnnn", "nnwnnwn", "wnnnnwn", "nwnnnnw",
    "nwnnwnn", "nwwnnnn", "wnnwnnn", "nnnwwnn", "nnwwnnn", "wnwnnnw", "wnnnwnw", "wnwnwnn", "nnwnwnw", "nnwwnwn",
    "nwnwnnw", "nnnwnww", "nnnwwwn" };

char upperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// The count lets a caller leave out the tail of a set: 43 hides the "*" of Code 39 and 16 hides
// the Codabar letters. A zero character gives -1 before any search.
int indexInSet(const char* set, size_t count, char c)
{
    const void* at = c ? std::memchr(set, c, count) : nullptr;
    return at ? int(static_cast<const char*>(at) - set) : -1;
}

// The four alternative stop characters share the values, and so the patterns, of "A" to "D";
// anything outside the set gives -1, which must not reach kCodabar as an index.
int codabarValue(char c)
{
    switch (c) {
    case 'T':
        return 16;
    case 'N':
        return 17;
    case '*':
        return 18;
    case 'E':
        return 19;
    default:
        return indexInSet(kCodabarChars, 20, c);
    }
}

// The check value of a Codabar method over the data characters between the
// start and the stop character (values of all of them for method 6).
int codabarCheck(int method, const std::string& all)
{
    // The caller has to pass at least two characters, or size() - 2 wraps around. With exactly
    // two, inner is empty.
    const std::string inner = all.substr(1, all.size() - 2);
    // Method 6 adds up character values and so accepts signs such as "-" or "$"; the other methods
    // calculate with digits and refuse them.
    if (method != 6)
        for (const char c : inner)
            if (c < '0' || c > '9')
                throw BarcodeError(10);
    const size_t n = inner.size();
    auto digitFromRight = [&](size_t i) { return inner[n - 1 - i] - '0'; };
    switch (method) {
    case 1:
    case 2:
    case 3: {
        // The weights alternate from the right, starting with the heavy one on the last digit. For
        // "18", method 1 sums 8 * 2 + 1 = 17 and gives 3, and method 3 sums 8 * 3 + 1 = 25 and
        // gives 5.
        const int heavy = method == 3 ? 3 : 2;
        int sum = 0;
        for (size_t i = 0; i < n; ++i) {
            int product = digitFromRight(i) * (i % 2 == 0 ? heavy : 1);
            // Method 2 adds the digits of a product rather than the product: for "18", 16 counts
            // as 7, the sum is 8 and the check value 2.
            if (method == 2)
                product = product / 10 + product % 10;
            sum += product;
        }
        // The outer remainder turns 10 into 0 when the sum is already a multiple of ten.
        return (10 - sum % 10) % 10;
    }
    case 4: {
        if (all.size() < 8)
            throw BarcodeError(3);
        // Only the first six data digits are weighted, from the left, 7, 5,
        // 3, 1, -1, -3, and the remainder keeps the sign of the sum: a
        // negative sum can give a value past the character set, which the
        // constructor refuses.
        int sum = 0;
        for (size_t i = 0; i < n && i < 6; ++i)
            sum += (inner[i] - '0') * (7 - 2 * int(i));
        // For "123456" the sum is 7 + 10 + 9 + 4 - 5 - 18 = 7, which gives 4. Remainders 0 and 1
        // would give 11 and 10, so they are mapped to 1 and 0.
        const int r = sum % 11;
        return r == 0 ? 1 : r == 1 ? 0 : 11 - r;
    }
    case 5: {
        // Fourteen characters leave twelve data digits, the length of both weight tables; a longer
        // input would index past their ends.
        if (all.size() > 14)
            throw BarcodeError(2);
        static const int kFirst[12] = { 2, 6, 3, 5, 4, 8, 7, 10, 9, 5, 3, 6 };
        static const int kSecond[12] = { 9, 5, 8, 6, 7, 3, 4, 10, 2, 6, 8, 5 };
        int sum = 0;
        for (size_t i = 0; i < n; ++i)
            sum += digitFromRight(i) * kFirst[i];
        const int r = sum % 11;
        if (r == 0)
            return 0;
        if (r != 1)
            return 11 - r;
        // A first remainder of 1 would need the value 10, so the sum is taken again with the
        // second set of weights.
        int second = 0;
        for (size_t i = 0; i < n; ++i)
            second += digitFromRight(i) * kSecond[i];
        return (11 - second % 11) % 11;
    }
    case 6: {
        int sum = 0;
        for (const char c : all)
            sum += codabarValue(c);
        // The result fills the total up to a multiple of 16, start and stop included: "A1B" sums
        // to 16 + 1 + 17 = 34, so the check value is 14, the character ".".
        return (16 - sum % 16) % 16;
    }
    case 7:
    case 8:
    case 9:
    case 10: {
        const int modulus = method <= 8 ? 7 : 9;
        int r = 0;
        // Taking the remainder after each digit keeps long data from overflowing an int. "123"
        // modulo 7 runs 1, 5, 4, so method 7 gives 4 and method 8 gives 3.
        for (const char c : inner)
            r = (r * 10 + (c - '0')) % modulus;
        const bool subtracted = method == 8 || method == 10;
        return subtracted && r != 0 ? modulus - r : r;
    }
    default:
        return -1;
    }
}

} // namespace

// Digits are drawn in pairs, the first in the bars and the second in the spaces between them, so
// an odd count is refused. Element codes are 2 and 3 for a narrow and a wide bar, 0 and 1 for a
// narrow and a wide space. "12" becomes 3 0 2 1 2 0 2 0 3 1.
ITF::ITF(const std::string& source)
    : LinearBarcode2(source)
{
    if (data.size() % 2 != 0)
        throw BarcodeError(11);
    for (const char c : data)
        if (c < '0' || c > '9')
            throw BarcodeError(10);
    elements = { 2, 0, 2, 0 };
    for (size_t i = 0; i < data.size(); i += 2) {
        const char* bars = kItf[data[i] - '0'];
        const char* spaces = kItf[data[i + 1] - '0'];
        for (int k = 0; k < 5; ++k) {
            elements.push_back(bars[k] == 'w' ? 3 : 2);
            elements.push_back(spaces[k] == 'w' ? 1 : 0);
        }
    }
    elements.insert(elements.end(), { 3, 0, 2 });
}

// The width of one digit, whose five elements are three narrow and two wide.
float ITF::getTextSize(const TextMetrics&) const
{
    return (3 * scaled(moduleWidth) + 2 * scaled(wideWidth));
}

void ITF::writeText(std::ostream& out, const TextMetrics& metrics) const
{
    metrics.writeGroupStart(out);
    writeLine(out, metrics, data);
    out << "</g>";
}

// The first loop checks every character and sums the values before any pattern is appended, so the
// second loop can index kCode39 without testing for -1.
CODE39::CODE39(const std::string& source, bool checkDigit)
    : LinearBarcode2(source)
{
    int sum = 0;
    for (const char c : data) {
        // Searching only 43 characters refuses a "*" in the data, which would read as a start or
        // stop.
        const int value = indexInSet(kCode39Chars, 43, upperAscii(c));
        if (value < 0)
            throw BarcodeError(10);
        sum += value;
    }
    appendPattern(kCode39[43], true);
    for (const char c : data)
        appendPattern(kCode39[indexInSet(kCode39Chars, 43, upperAscii(c))], true);
    if (checkDigit) {
        // "AB" sums to 10 + 11 = 21, which is "L". The character is kept for writeText, which
        // prints it before the closing star.
        checkChar = kCode39Chars[sum % 43];
        appendPattern(kCode39[sum % 43], true);
    }
    appendPattern(kCode39[43], false);
}

float CODE39::getTextSize(const TextMetrics&) const
{
    return 6 * scaled(moduleWidth) + 3 * scaled(wideWidth);
}

void CODE39::writeText(std::ostream& out, const TextMetrics& metrics) const
{
    std::string line = "*";
    for (const char c : data)
        line += upperAscii(c);
    if (checkChar)
        line += checkChar;
    line += '*';
    metrics.writeGroupStart(out);
    writeLine(out, metrics, line);
    out << "</g>";
}

CODABAR::CODABAR(const std::string& source, int32_t checkMethod)
    : LinearBarcode2(source)
{
    if (data.size() < 2)
        throw BarcodeError(3);
    std::string all;
    for (const char c : data)
        all += upperAscii(c);
    const char first = all.front();
    const char last = all.back();
    // strchr also matches the terminating zero of its string, so a zero last character has to be
    // ruled out first.
    if (first < 'A' || first > 'D' || last == 0 || !std::strchr("ABCDENT*", last))
        throw BarcodeError(10);
    // Start and stop letters are refused between the ends, and every value looked up below is then
    // a valid index.
    for (size_t i = 1; i + 1 < all.size(); ++i)
        if (indexInSet(kCodabarChars, 16, all[i]) < 0)
            throw BarcodeError(10);
    // A method outside 1 to 10 gives -1, which means that no check character is drawn.
    const int check = checkMethod >= 1 && checkMethod <= 10 ? codabarCheck(checkMethod, all) : -1;
    // A value without a character would be a wrong symbol.
    if (check >= int(sizeof kCodabarChars) - 1)
        throw BarcodeError(10);
    // The loop stops short of the last character so that the check character can go between the
    // data and the stop.
    for (size_t i = 0; i + 1 < all.size(); ++i)
        appendPattern(kCodabar[codabarValue(all[i])], true);
    if (check >= 0) {
        checkChar = kCodabarChars[check];
        appendPattern(kCodabar[check], true);
    }
    appendPattern(kCodabar[codabarValue(last)], true);
}

float CODABAR::getTextSize(const TextMetrics&) const
{
    return 5 * scaled(moduleWidth) + 2 * scaled(wideWidth);
}

void CODABAR::writeText(std::ostream& out, const TextMetrics& metrics) const
{
    std::string line;
    for (const char c : data)
        line += upperAscii(c);
    // The check character goes in front of the stop character, as in the bars; the constructor's
    // minimum of two characters keeps size() - 1 valid.
    if (checkChar)
        line.insert(line.size() - 1, 1, checkChar);
    metrics.writeGroupStart(out);
    writeLine(out, metrics, line);
    out << "</g>";
}

} // namespace RynGraphicBarcode
