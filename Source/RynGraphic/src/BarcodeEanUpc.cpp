// EAN-13, EAN-8, UPC-A and UPC-E: digits in the number sets A, B and C,
// the standard modulo-10 check digit, and the digits under the bars.

#include "Barcode.h"

#include <ostream>

namespace RynGraphicBarcode {

namespace {

// Number set A (odd parity) of each digit; set C is its complement and set
// B set C reversed.
const char* const kSetA[10] = { "0001101", "0011001", "0010011", "0111101", "0100011", "0110001", "0101111",
    "0111011", "0110111", "0001011" };

// The sets of EAN-13 digits 2 to 7 by the first digit.
const char* const kEan13Parity[10] = { "AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB", "ABBAAB", "ABBBAA",
    "ABABAB", "ABABBA", "ABBABA" };

// The sets of the six UPC-E digits of number system 0 by the check digit.
const char* const kUpcEParity[10] = { "BBBAAA", "BBABAA", "BBAABA", "BBAAAB", "BABBAA", "BAABBA", "BAAABB",
    "BABABA", "BABAAB", "BAABAB" };

void checkDigits(const std::string& data, size_t a, size_t b, size_t c, size_t d)
{
    const size_t n = data.size();
    if (n != a && n != b && n != c && n != d)
        throw BarcodeError(11);
    for (const char ch : data)
        if (ch < '0' || ch > '9')
            throw BarcodeError(10);
}

// The modulo-10 check digit of digits (weights 3 and 1 from the right).
char checkDigitOf(const std::string& digits)
{
    int sum = 0;
    int weight = 3;
    for (size_t i = digits.size(); i-- > 0; weight = 4 - weight)
        sum += (digits[i] - '0') * weight;
    return char('0' + (10 - sum % 10) % 10);
}

// Appends a digit in set A, B or C with bar modules of value bar.
void appendDigit(std::vector<uint8_t>& modules, char digit, char set, uint8_t bar = 1)
{
    const char* a = kSetA[digit - '0'];
    for (int i = 0; i < 7; ++i) {
        const bool inA = a[set == 'B' ? 6 - i : i] == '1';
        const bool isBar = set == 'A' ? inA : !inA;
        modules.push_back(isBar ? bar : 0);
    }
}

void appendGuard(std::vector<uint8_t>& modules, const char* pattern)
{
    for (const char* p = pattern; *p; ++p)
        modules.push_back(*p == '1' ? 2 : 0);
}

// The UPC-A number that a UPC-E number system and six digits expand to
// (without its check digit).
std::string expandUpcE(char system, const std::string& six)
{
    std::string a(1, system);
    const char last = six[5];
    if (last <= '2')
        a += six.substr(0, 2) + last + "0000" + six.substr(2, 3);
    else if (last == '3')
        a += six.substr(0, 3) + "00000" + six.substr(3, 2);
    else if (last == '4')
        a += six.substr(0, 4) + "00000" + six[4];
    else
        a += six.substr(0, 5) + "0000" + last;
    return a;
}

// The digits shown: the data with the check digit in the last place (added
// to 7, 11 and 12 digits, replacing the given one of 8 and 13).
std::string shownDigits(const std::string& data, char check, bool upc)
{
    const size_t n = data.size();
    const bool added = n == 7 || n == (upc ? 11u : 12u);
    std::string text = added ? data : data.substr(0, n - 1);
    text += check;
    return text;
}

// The digits one by one under their modules (auto mode): the first x and
// the extra steps after digit 1, after the middle digit and after the last
// inner digit, in cells c and modules m.
struct DigitPlacement {
    float firstCells, firstModules;
    size_t middle; // the digit after which the centre guard stands (0: none)
    float afterFirstCells, afterFirstModules;
    float afterLastInnerCells, afterLastInnerModules; // after digit count - 1
};

void placeDigits(std::ostream& out, const TextMetrics& metrics, const std::string& text, float x0, float y,
    float m, const DigitPlacement& p)
{
    const float c = metrics.cellSize;
    float x = x0 + p.firstCells * c + p.firstModules * m;
    const size_t count = text.size();
    for (size_t k = 1; k <= count; ++k) {
        metrics.writeChar(out, x, y, UChar32(static_cast<unsigned char>(text[k - 1])));
        x += c;
        if (k == 1)
            x += p.afterFirstCells * c + p.afterFirstModules * m;
        if (p.middle != 0 && k == p.middle)
            x += 5 * m;
        if (k == count - 1)
            x += p.afterLastInnerCells * c + p.afterLastInnerModules * m;
    }
}

} // namespace

JAN::JAN(const std::string& source)
    : LinearBarcode1(source)
{
    checkDigits(data, 7, 8, 12, 13);
    const bool ean8 = data.size() <= 8;
    const std::string body = data.substr(0, ean8 ? 7 : 12);
    checkChar = checkDigitOf(body);
    appendGuard(elements, "101");
    if (ean8) {
        for (size_t i = 0; i < 4; ++i)
            appendDigit(elements, body[i], 'A');
        appendGuard(elements, "01010");
        for (size_t i = 4; i < 7; ++i)
            appendDigit(elements, body[i], 'C');
    } else {
        const char* parity = kEan13Parity[body[0] - '0'];
        for (size_t i = 1; i < 7; ++i)
            appendDigit(elements, body[i], parity[i - 1]);
        appendGuard(elements, "01010");
        for (size_t i = 7; i < 12; ++i)
            appendDigit(elements, body[i], 'C');
    }
    appendDigit(elements, checkChar, 'C');
    appendGuard(elements, "101");
}

float JAN::getTextSize(const TextMetrics&) const
{
    return 7 * scaled(moduleWidth);
}

void JAN::writeText(std::ostream& out, const TextMetrics& metrics) const
{
    const std::string text = shownDigits(data, checkChar, false);
    metrics.writeGroupStart(out);
    if (textMode == TEXT_CENTER || textMode == TEXT_JUSTIFY)
        writeLine(out, metrics, text);
    else if (text.size() == 13)
        placeDigits(out, metrics, text, quietWidth(), textBaseline(metrics), scaled(moduleWidth),
            { -0.75f, 0, 7, 0.25f, 3, 0, 0 });
    else
        placeDigits(out, metrics, text, quietWidth(), textBaseline(metrics), scaled(moduleWidth),
            { 0.5f, 3, 4, 0, 0, 0, 0 });
    out << "</g>";
}

UPC::UPC(const std::string& source)
    : LinearBarcode1(source)
{
    checkDigits(data, 7, 8, 11, 12);
    appendGuard(elements, "101");
    if (data.size() <= 8) {
        const char system = data[0];
        if (system != '0' && system != '1')
            throw BarcodeError(10);
        const std::string six = data.substr(1, 6);
        checkChar = checkDigitOf(expandUpcE(system, six));
        const char* parity = kUpcEParity[checkChar - '0'];
        for (size_t i = 0; i < 6; ++i) {
            char set = parity[i];
            if (system == '1')
                set = set == 'A' ? 'B' : 'A';
            appendDigit(elements, six[i], set);
        }
        appendGuard(elements, "010101");
        return;
    }
    const std::string body = data.substr(0, 11);
    checkChar = checkDigitOf(body);
    appendDigit(elements, body[0], 'A', 2);
    for (size_t i = 1; i < 6; ++i)
        appendDigit(elements, body[i], 'A');
    appendGuard(elements, "01010");
    for (size_t i = 6; i < 11; ++i)
        appendDigit(elements, body[i], 'C');
    appendDigit(elements, checkChar, 'C', 2);
    appendGuard(elements, "101");
}

float UPC::getTextSize(const TextMetrics&) const
{
    return 7 * scaled(moduleWidth);
}

void UPC::writeText(std::ostream& out, const TextMetrics& metrics) const
{
    const std::string text = shownDigits(data, checkChar, true);
    metrics.writeGroupStart(out);
    if (textMode == TEXT_CENTER || textMode == TEXT_JUSTIFY)
        writeLine(out, metrics, text);
    else if (text.size() == 12)
        placeDigits(out, metrics, text, quietWidth(), textBaseline(metrics), scaled(moduleWidth),
            { -0.75f, 0, 6, 1.25f, 3, 1.25f, 3 });
    else
        placeDigits(out, metrics, text, quietWidth(), textBaseline(metrics), scaled(moduleWidth),
            { -0.75f, 0, 0, 0.25f, 3, 0.25f, 6 });
    out << "</g>";
}

} // namespace RynGraphicBarcode
