// The postal codes: Japan Post customer barcode, USPS Intelligent Mail,
// Royal Mail 4-state and POSTNET, and their shared drawing of bars at a
// fixed pitch.

#include "Barcode.h"
#include "BarcodePngWriter.h"

#include <RynGraphic/RyGraphicLimits.h>

#include <array>
#include <cmath>
#include <cstring>
#include <ostream>

namespace RynGraphicBarcode {

using KwCommonNS::KW_UNIT_IN;
using KwCommonNS::KW_UNIT_MM;

namespace {

float postalPoints(const KwValue& length)
{
    // A length that was never set counts as 0, so a class need not fill in the height its bars do
    // not use.
    return length.isNull() ? 0.0f : length.getLengthValue().getValue();
}

bool isPostalDigit(char c)
{
    return c >= '0' && c <= '9';
}

char postalUpper(char c)
{
    // Touches ASCII letters only and does not depend on the locale.
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// --- Japan Post ------------------------------------------------------------

// Bars of the symbol characters by value: 0-9, "-" 10, CC1-CC8 11-18.
constexpr int kJapanBars[19] = { 144, 114, 132, 312, 123, 141, 321, 213, 231, 411, 414, 324, 342, 234, 432, 243,
    423, 441, 111 };
// Shorter data is filled up to this number of values; the check value is not counted.
constexpr int kJapanSymbols = 20;

// --- Intelligent Mail ------------------------------------------------------

// Each bar's descender and ascender as (character, bit) of the ten
// 13-bit characters A to J.
struct ImbBar {
    uint8_t descChar, descBit, ascChar, ascBit;
};
// The first entry, { 7, 2, 4, 3 }, takes the descender of the first bar from bit 2 of character H
// and its ascender from bit 3 of character E.
constexpr ImbBar kImbBars[65] = { { 7, 2, 4, 3 }, { 1, 10, 0, 0 }, { 9, 12, 2, 8 }, { 5, 5, 6, 11 }, { 8, 9, 3, 1 },
    { 0, 1, 5, 12 }, { 2, 5, 1, 8 }, { 4, 4, 9, 11 }, { 6, 3, 8, 10 }, { 3, 9, 7, 6 }, { 5, 11, 1, 4 }, { 8, 5, 2, 12 },
    { 9, 10, 0, 2 }, { 7, 1, 6, 7 }, { 3, 6, 4, 9 }, { 0, 3, 8, 6 }, { 6, 4, 2, 7 }, { 1, 1, 9, 9 }, { 7, 10, 5, 2 },
    { 4, 0, 3, 8 }, { 6, 2, 0, 4 }, { 8, 11, 1, 0 }, { 9, 8, 3, 12 }, { 2, 6, 7, 7 }, { 5, 1, 4, 10 }, { 1, 12, 6, 9 },
    { 7, 3, 8, 0 }, { 5, 8, 9, 7 }, { 4, 6, 2, 10 }, { 3, 4, 0, 5 }, { 8, 4, 5, 7 }, { 7, 11, 1, 9 }, { 6, 0, 9, 6 },
    { 0, 6, 4, 8 }, { 2, 1, 3, 2 }, { 5, 9, 8, 12 }, { 4, 11, 6, 1 }, { 9, 5, 7, 4 }, { 3, 3, 1, 2 }, { 0, 7, 2, 0 },
    { 1, 3, 4, 1 }, { 6, 10, 3, 5 }, { 8, 7, 9, 4 }, { 2, 11, 5, 6 }, { 0, 8, 7, 12 }, { 4, 2, 8, 1 }, { 5, 10, 3, 0 },
    { 9, 3, 0, 9 }, { 6, 5, 2, 4 }, { 7, 8, 1, 7 }, { 5, 0, 4, 5 }, { 2, 3, 0, 10 }, { 6, 12, 9, 2 }, { 3, 11, 1, 6 },
    { 8, 8, 7, 9 }, { 5, 4, 0, 11 }, { 1, 5, 2, 2 }, { 9, 1, 4, 12 }, { 8, 3, 6, 6 }, { 7, 0, 3, 7 }, { 4, 7, 7, 5 },
    { 0, 12, 1, 11 }, { 2, 9, 9, 0 }, { 6, 8, 5, 3 }, { 3, 10, 8, 2 } };

uint16_t reverse13(uint16_t v)
{
    // Bit 0 changes places with bit 12, bit 1 with bit 11 and so on; 0x0001 becomes 0x1000.
    uint16_t r = 0;
    for (int i = 0; i < 13; ++i)
        r = uint16_t(r | (((v >> i) & 1) << (12 - i)));
    return r;
}

// The n-of-13 character table: the values with n bits set, each with its
// mirror image next to it, the symmetric ones from the end backwards.
template <size_t Size>
std::array<uint16_t, Size> nOf13Table(int n)
{
    // Size must be the exact number of 13-bit values with n bits set, 1287 for 5 and 78 for 2.
    // Then the two fill positions meet with no entry left over or overwritten.
    std::array<uint16_t, Size> table {};
    size_t low = 0;
    size_t high = Size - 1;
    for (uint16_t v = 0; v < 8192; ++v) {
        if (__builtin_popcount(v) != n)
            continue;
        const uint16_t r = reverse13(v);
        // This pair was already stored when the loop came to the smaller of the two.
        if (r < v)
            continue;
        if (r == v) {
            // For n = 2 the first symmetric value met is 0x00A0, which goes to index 77, while the
            // pair 0x0003 and 0x1800 takes indexes 0 and 1.
            table[high--] = v;
        } else {
            table[low++] = v;
            table[low++] = r;
        }
    }
    return table;
}

// A number of up to 104 bits as 13 bytes, most significant first.
struct Wide {
    std::array<uint32_t, 4> word {}; // least significant first

    void mulAdd(uint32_t m, uint32_t a)
    {
        // Multiplies word by word from the lowest. A product plus the carry always fits 64 bits. A
        // carry out of the top word is dropped, so the number must stay below 128 bits.
        uint64_t carry = a;
        for (uint32_t& w : word) {
            const uint64_t v = uint64_t(w) * m + carry;
            w = uint32_t(v);
            carry = v >> 32;
        }
    }
    uint32_t divide(uint32_t d)
    {
        // Long division from the top word down. The number is replaced by its quotient and the
        // remainder is returned. As rest is smaller than d, each partial quotient fits 32 bits.
        uint64_t rest = 0;
        for (size_t i = word.size(); i-- > 0;) {
            const uint64_t v = (rest << 32) | word[i];
            word[i] = uint32_t(v / d);
            rest = v % d;
        }
        return uint32_t(rest);
    }
    uint8_t byteAt(int i) const // 0 the most significant of 13
    {
        // Byte 0 is the lowest byte of word[3], and byte 12 the lowest byte of word[0].
        const int fromLow = 12 - i;
        return uint8_t(word[size_t(fromLow / 4)] >> (8 * (fromLow % 4)));
    }
};

// The 11-bit frame check sequence over the 102 bits of the number.
uint32_t frameCheck(const Wide& value)
{
    constexpr uint32_t kGenerator = 0x0F35;
    uint32_t fcs = 0x07FF;
    for (int i = 0; i < 13; ++i) {
        // The shift by 3 brings the top bit of the byte to bit 10, where it is compared with the
        // top bit of the 11-bit remainder.
        uint32_t data = uint32_t(value.byteAt(i)) << 3;
        int bits = 8;
        if (i == 0) {
            // The two highest bits of the first byte are not part of it.
            data <<= 2;
            bits = 6;
        }
        for (int b = 0; b < bits; ++b) {
            fcs = ((fcs ^ data) & 0x400) ? (fcs << 1) ^ kGenerator : fcs << 1;
            // Drops the bit shifted out, which keeps the remainder at 11 bits for the next step.
            fcs &= 0x7FF;
            data <<= 1;
        }
    }
    return fcs;
}

// --- Royal Mail ------------------------------------------------------------

// The row or column value 1 to 6 of a character: which two of the four bars
// carry the part (bit 3 the first bar).
constexpr uint8_t kRoyalParts[6] = { 0x3, 0x5, 0x6, 0x9, 0xA, 0xC };

int royalIndex(char c)
{
    // Maps 0-9 to 0 to 9 and A-Z to 10 to 35, the places of a 6 by 6 grid. The character must
    // already be upper case and checked.
    return isPostalDigit(c) ? c - '0' : c - 'A' + 10;
}

// --- POSTNET ---------------------------------------------------------------

// Five bars per digit, the first bar in bit 4; 1 full, 0 short.
constexpr uint8_t kPostnetBars[10] = { 0x18, 0x03, 0x05, 0x06, 0x09, 0x0A, 0x0C, 0x11, 0x12, 0x14 };

// A length as pixels at dpi, with the rounding allowance; refused past the
// bitmap limit.
int64_t toPixels(const KwValue& length, float dpi, double allowance)
{
    // An allowance of 0.5 rounds to the nearest pixel, while the 0.9 used for margins rounds
    // almost any fraction up: 23.2 pixels become 24. A length of 0 stays 0 pixels, unlike in the
    // linear codes.
    const double count = double(postalPoints(length)) * dpi / 72.0 + allowance;
    if (!(count < double(RynGraphic::RyGraphicLimits::MAX_BARCODE_BITMAP_BYTES) * 8))
        throw BarcodeError(2, "barcode too large");
    return count > 0 ? int64_t(count) : 0;
}

} // namespace

void CustomerBarcode::checkData(const std::string& source)
{
    if (source.empty())
        throw BarcodeError(1);
    if (source.size() > RynGraphic::RyGraphicLimits::MAX_BARCODE_DATA)
        throw BarcodeError(2);
}

void CustomerBarcode::addBar(int kind)
{
    // Values outside the range FULL to TRACKER add no bar.
    if (kind >= FULL && kind <= TRACKER)
        bars.push_back(uint8_t(kind));
}

void CustomerBarcode::addBars3(int n)
{
    // The decimal digits are bar kinds, read from the left, so 312 adds the kinds 3, 1 and 2.
    addBar(n / 100 % 10);
    addBar(n / 10 % 10);
    addBar(n % 10);
}

void CustomerBarcode::addBars4(int n)
{
    addBar(n / 1000 % 10);
    addBars3(n % 1000);
}

// Sets the default sizes, then builds the bars: a start pair, three bars for each value, three for
// the check value, and the start pair mirrored as the stop. The data must begin with seven digits;
// after them letters and hyphens are accepted too, in either case.
JPCBC::JPCBC(const std::string& source)
{
    fullHeight = KwValue(3.6f, KW_UNIT_MM);
    trackerHeight = KwValue(1.2f, KW_UNIT_MM);
    barWidth = KwValue(0.6f, KW_UNIT_MM);
    pitch = KwValue(1.2f, KW_UNIT_MM);
    hMargin = KwValue(2.0f, KW_UNIT_MM);
    vMargin = KwValue(2.0f, KW_UNIT_MM);
    checkData(source);
    // The length has to be known before the loop reads the first seven characters.
    if (source.size() < 7)
        throw BarcodeError(10);
    for (size_t i = 0; i < 7; ++i)
        if (!isPostalDigit(source[i]))
            throw BarcodeError(10);
    addBar(FULL);
    addBar(DESCENDER);
    int values[kJapanSymbols + 2];
    int count = 0;
    // Ends once the values are full, so characters beyond that point are neither encoded nor
    // checked.
    for (size_t i = 0; i < source.size() && count < kJapanSymbols; ++i) {
        const char c = postalUpper(source[i]);
        if (isPostalDigit(c)) {
            values[count++] = c - '0';
        } else if (c == '-') {
            values[count++] = 10;
        } else if (c >= 'A' && c <= 'J') {
            // A letter takes two values, one for its group of up to ten letters and one for its
            // place in the group: "L" gives 12 and 1.
            values[count++] = 11;
            values[count++] = c - 'A';
        } else if (c >= 'K' && c <= 'T') {
            values[count++] = 12;
            values[count++] = c - 'K';
        } else if (c >= 'U' && c <= 'Z') {
            values[count++] = 13;
            values[count++] = c - 'U';
        } else {
            throw BarcodeError(10);
        }
    }
    while (count < kJapanSymbols)
        values[count++] = 14; // CC4, the filler
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        sum += values[i];
        addBars3(kJapanBars[values[i]]);
    }
    // The check value brings the sum to a multiple of 19. A sum of 40 leaves 2, so the value is 17
    // and the total 57. The outer remainder turns 19 into 0 when the sum already is a multiple.
    addBars3(kJapanBars[(19 - sum % 19) % 19]);
    addBar(DESCENDER);
    addBar(FULL);
}

// Turns the digits into one large number, takes a check sequence from it, splits it into ten
// codewords, maps these to 13-bit characters and reads the 65 bars from single character bits. The
// steps depend on each other in this order.
IMBC::IMBC(const std::string& source)
{
    fullHeight = KwValue(0.15f, KW_UNIT_IN);
    trackerHeight = KwValue(0.05f, KW_UNIT_IN);
    barWidth = KwValue(0.02f, KW_UNIT_IN);
    pitch = KwValue(0.045f, KW_UNIT_IN);
    hMargin = KwValue(0.125f, KW_UNIT_IN);
    vMargin = KwValue(0.028f, KW_UNIT_IN);
    checkData(source);
    const size_t n = source.size();
    // 20 tracking digits, followed by a routing code of 0, 5, 9 or 11 digits.
    if (n != 20 && n != 25 && n != 29 && n != 31)
        throw BarcodeError(11);
    for (const char c : source)
        if (!isPostalDigit(c))
            throw BarcodeError(10);
    // The second digit of the tracking code (the barcode identifier's) is
    // 0 to 4; a larger one would give codewords outside the tables.
    if (source[1] > '4')
        throw BarcodeError(10);

    // The routing code, offset by its length, then the tracking digits.
    Wide value;
    uint32_t routingOffset = 0;
    if (n > 20) {
        for (size_t i = 20; i < n; ++i)
            value.mulAdd(10, uint32_t(source[i] - '0'));
        // The offsets give each routing length its own range, so that leading zeros stay distinct:
        // five digits cover 1 to 100000, nine digits start at 100001, and eleven at 1000100001. No
        // routing code is 0.
        routingOffset = n == 25 ? 1 : n == 29 ? 100001 : 1000100001;
        value.mulAdd(1, routingOffset);
    }
    value.mulAdd(10, uint32_t(source[0] - '0'));
    // The factor is 5 instead of 10 because this digit was limited to 0 to 4 above.
    value.mulAdd(5, uint32_t(source[1] - '0'));
    for (size_t i = 2; i < 20; ++i)
        value.mulAdd(10, uint32_t(source[i] - '0'));

    // Must come before the divisions, which use the number up.
    const uint32_t fcs = frameCheck(value);
    uint32_t codewords[10];
    // Codewords are taken from the low end, the last one in base 636 and the rest in base 1365,
    // which is 1287 + 78, the size of both tables together.
    codewords[9] = value.divide(636);
    for (int i = 8; i >= 0; --i)
        codewords[i] = value.divide(1365);
    // Doubling makes the last codeword even and at most 1270, so it always falls in the first
    // table.
    codewords[9] *= 2;
    // The eleventh check bit is carried by this offset on the first codeword; the other ten are
    // carried by inverting characters below.
    if (fcs & 0x400)
        codewords[0] += 659;

    // Static, so the tables are computed once, on first use, and shared by all later barcodes.
    static const auto five = nOf13Table<1287>(5);
    static const auto two = nOf13Table<78>(2);
    uint16_t characters[10];
    for (int i = 0; i < 10; ++i) {
        uint16_t c = codewords[i] < 1287 ? five[codewords[i]] : two[codewords[i] - 1287];
        // Check bit i inverts all 13 bits of character i.
        if (fcs & (1u << i))
            c = uint16_t(~c & 0x1FFF);
        characters[i] = c;
    }
    for (const ImbBar& bar : kImbBars) {
        const bool descender = (characters[bar.descChar] >> bar.descBit) & 1;
        const bool ascender = (characters[bar.ascChar] >> bar.ascBit) & 1;
        addBar(descender ? (ascender ? FULL : DESCENDER) : (ascender ? ASCENDER : TRACKER));
    }
}

// Encodes each character as four bars whose upper parts give a row and whose lower parts give a
// column of a 6 by 6 grid. A check character built from the row and column sums follows, and
// single ASCENDER and FULL bars enclose the whole.
RM4SCC::RM4SCC(const std::string& source)
{
    fullHeight = KwValue(5.0f, KW_UNIT_MM);
    trackerHeight = KwValue(1.25f, KW_UNIT_MM);
    barWidth = KwValue(0.5f, KW_UNIT_MM);
    pitch = KwValue(1.0f, KW_UNIT_MM);
    hMargin = KwValue(2.0f, KW_UNIT_MM);
    vMargin = KwValue(2.0f, KW_UNIT_MM);
    checkData(source);
    // The whole source is checked before any bar is added, since royalIndex gives a valid index
    // only for digits and upper case letters.
    for (const char c : source) {
        const char u = postalUpper(c);
        if (!isPostalDigit(u) && !(u >= 'A' && u <= 'Z'))
            throw BarcodeError(10);
    }
    // The row sets the ascending parts and the column the descending ones. "A" has index 10, so
    // row 1 (0101) and column 4 (1010), which gives DESCENDER, ASCENDER, DESCENDER, ASCENDER.
    auto addCharacter = [this](int row, int column) {
        for (int bar = 0; bar < 4; ++bar) {
            const bool up = (kRoyalParts[row] >> (3 - bar)) & 1;
            const bool down = (kRoyalParts[column] >> (3 - bar)) & 1;
            addBar(up ? (down ? FULL : ASCENDER) : (down ? DESCENDER : TRACKER));
        }
    };
    addBar(ASCENDER);
    int rows = 0;
    int columns = 0;
    for (const char c : source) {
        const int index = royalIndex(postalUpper(c));
        // The sums count rows and columns from 1, hence the + 1, while the check character needs
        // an index from 0. A row sum of 8 gives (8 + 5) % 6 = 1, the second row.
        rows += index / 6 + 1;
        columns += index % 6 + 1;
        addCharacter(index / 6, index % 6);
    }
    // A sum that is a multiple of 6 gives the value 6.
    addCharacter((rows + 5) % 6, (columns + 5) % 6);
    addBar(FULL);
}

// Encodes every digit as five full or short bars, adds a check digit, and frames them with one
// full bar at each end.
POSTNET::POSTNET(const std::string& source)
{
    fullHeight = KwValue(0.125f, KW_UNIT_IN);
    shortHeight = KwValue(0.05f, KW_UNIT_IN);
    barWidth = KwValue(0.02f, KW_UNIT_IN);
    pitch = KwValue(0.0416f, KW_UNIT_IN);
    hMargin = KwValue(0.0f, KW_UNIT_IN);
    vMargin = KwValue(0.0f, KW_UNIT_IN);
    checkData(source);
    const size_t n = source.size();
    if (n != 5 && n != 9 && n != 11)
        throw BarcodeError(11);
    // A non-digit has no bars.
    for (const char c : source)
        if (!isPostalDigit(c))
            throw BarcodeError(10);
    // Reads the pattern from bit 4 down, so the digit 1, 0x03, becomes three short bars and then
    // two full ones. The digit indexes the table directly, which the check above makes valid.
    auto addDigit = [this](int digit) {
        for (int bar = 4; bar >= 0; --bar)
            bars.push_back((kPostnetBars[digit] >> bar) & 1 ? FULL : SHORT);
    };
    bars.push_back(FULL);
    int sum = 0;
    for (const char c : source) {
        sum += c - '0';
        addDigit(c - '0');
    }
    // Brings the digit sum to a multiple of 10: 27 gives 3, and 30 gives 0 through the outer
    // remainder.
    addDigit((10 - sum % 10) % 10);
    bars.push_back(FULL);
}

bool CustomerBarcode::write(std::ostream& out, int format, const RynGraphic::RYNParameters*) const
{
    if (format != BARCODE_SVG && format != BARCODE_PNG)
        return false;
    // Height-modulated bars share their lower edge and differ in height. The others have a tracker
    // in the middle that can extend up, down or both ways.
    const bool modulated = isHeightModulated();
    const KwValue& second = modulated ? shortHeight : trackerHeight;
    // A tracker or short bar taller than the full bar has no drawing.
    const int32_t tooTall = modulated ? 14 : 15;
    const float F = postalPoints(fullHeight);
    const float T = postalPoints(trackerHeight);
    const float S = postalPoints(shortHeight);
    if (postalPoints(second) > F)
        throw BarcodeError(tooTall);
    const int64_t n = int64_t(bars.size());
    if (format == BARCODE_SVG) {
        const float B = postalPoints(barWidth);
        const float P = postalPoints(pitch);
        const float Hs = postalPoints(hMargin);
        const float Vs = postalPoints(vMargin);
        // The bars take n - 1 pitches plus the width of the last bar, since the pitch runs from
        // one bar's left edge to the next.
        const float width = 2 * Hs + B + P * float(n - 1);
        const float height = 2 * Vs + F;
        checkDrawingExtent(width, height);
        // The distance from the top of a full bar to the top of a short bar or tracker. With a
        // full height of 3.6 mm and a tracker of 1.2 mm it is 1.2 mm.
        const float u = modulated ? F - S : (F - T) / 2;
        writeSvgHead(out, width, height);
        out << "><g stroke-width=\"";
        putSvgNumber(out, B);
        out << "\" stroke=\"black\">";
        for (int64_t i = 0; i < n; ++i) {
            const uint8_t kind = bars[size_t(i)];
            const float x = float(i) * P + B / 2 + Hs;
            const float y1 = Vs + (kind == DESCENDER || kind == TRACKER || kind == SHORT ? u : 0);
            // The last case is for ascenders and descenders, a tracker plus one extension: 1.2 +
            // 1.2 = 2.4 mm in the same example. An ascender starts at the top margin and a
            // descender u below it.
            const float y2 = y1 + (kind == FULL ? F : kind == TRACKER ? T : kind == SHORT ? S : T + u);
            out << "<line x1=\"";
            putSvgNumber(out, x);
            out << "\" x2=\"";
            putSvgNumber(out, x);
            out << "\" y1=\"";
            putSvgNumber(out, y1);
            out << "\" y2=\"";
            putSvgNumber(out, y2);
            out << "\"/>";
        }
        out << "</g></svg>";
        return true;
    }

    // Each size is rounded once and then reused, so all bars have the same width and spacing in
    // pixels.
    int64_t f = toPixels(fullHeight, dpi, 0.5);
    const int64_t s = toPixels(shortHeight, dpi, 0.5);
    const int64_t t = toPixels(trackerHeight, dpi, 0.5);
    const int64_t w = toPixels(barWidth, dpi, 0.5);
    const int64_t q = toPixels(pitch, dpi, 0.5);
    const int64_t h = toPixels(hMargin, dpi, 0.9);
    const int64_t v = toPixels(vMargin, dpi, 0.9);
    // Compared again in pixels, so that no band below gets a negative number of rows.
    if ((modulated ? s : t) > f)
        throw BarcodeError(tooTall);
    // The extensions above and below the tracker must be equally tall. With f = 10 and t = 3 the
    // full bar grows to 11, giving bands of 4, 3 and 4 rows.
    if (!modulated && (f - t) % 2 != 0)
        ++f;
    // Divides the limit so that the product of bar count and pitch in the width below cannot
    // overflow.
    if (n > 0 && q > RynGraphic::RyGraphicLimits::MAX_BARCODE_BITMAP_BYTES * 8 / n)
        throw BarcodeError(2, "barcode too large");
    BarcodePngWriter png;
    // begin checks the size before it writes, so a bitmap refused as too large leaves the stream
    // untouched.
    png.begin(out, (n - 1) * q + w + 2 * h, f + 2 * v, 0);
    png.setResolution(dpi);
    // Bands from the top: which bar kinds each draws and its rows.
    struct Band {
        int64_t rows;
        uint8_t kinds; // bit per kind
    };
    const uint8_t all = 0xFF;
    const uint8_t upperKinds = uint8_t((1 << FULL) | (1 << ASCENDER));
    const uint8_t lowerKinds = uint8_t((1 << FULL) | (1 << DESCENDER));
    Band bands[3];
    int bandCount = 0;
    if (modulated) {
        bands[bandCount++] = { f - s, upperKinds };
        bands[bandCount++] = { s, all };
    } else {
        // The top band holds the bars that reach up, the middle one every bar, and the bottom one
        // those that reach down.
        bands[bandCount++] = { (f - t) / 2, upperKinds };
        bands[bandCount++] = { t, all };
        bands[bandCount++] = { (f - t) / 2, lowerKinds };
    }
    const int64_t rowBytes = png.rowBytes();
    int64_t y = v;
    for (int b = 0; b < bandCount; ++b) {
        // An empty band must be skipped, because its first row would be drawn into the next band
        // or the margin.
        if (bands[b].rows == 0)
            continue;
        uint8_t* row = png.pixels() + y * rowBytes;
        for (int64_t i = 0; i < n; ++i)
            if (bands[b].kinds & (1u << bars[size_t(i)]))
                BarcodePngWriter::blackRun(row, h + i * q, w);
        // All rows of a band are alike, so the bars are drawn once and the finished row is copied.
        for (int64_t r = 1; r < bands[b].rows; ++r)
            std::memcpy(row + r * rowBytes, row, size_t(rowBytes));
        y += bands[b].rows;
    }
    // Filter byte 0 on every row.
    for (int64_t r = 0; r < f + 2 * v; ++r)
        png.pixels()[r * rowBytes] = 0;
    // The rows must be complete by now, filter bytes included, as writeImage compresses the buffer
    // as it stands.
    png.writeImage();
    png.finish();
    return true;
}

} // namespace RynGraphicBarcode
