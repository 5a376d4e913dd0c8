// The QR and Micro QR module matrix: function patterns, format and version
// information, masks, the QR penalty and the Micro QR edge score.

#include "QRCode.h"

#include <cstdlib>

namespace RynGraphicQR {

namespace {

// BCH remainder of value (shifted by the generator's degree).
uint32_t bchRemainder(uint32_t value, uint32_t generator, int degree)
{
    // Cancels each set bit from the top by the generator shifted under it, until only the lower
    // degree bits are left. For version 7 and 0x1F25, 0x7000 ^ 0x7C94 leaves 0x0C94.
    uint32_t r = value << degree;
    for (int bit = 31; bit >= degree; --bit)
        if (r & (1u << bit))
            r ^= generator << (bit - degree);
    return r;
}

bool maskCondition(int qrMask, int row, int column)
{
    // The row comes first, as applyMask passes y before x; conditions 1, 2 and 4 would give
    // another pattern if the two were swapped.
    const int i = row;
    const int j = column;
    switch (qrMask) {
    case 0:
        return (i + j) % 2 == 0;
    case 1:
        return i % 2 == 0;
    case 2:
        return j % 3 == 0;
    case 3:
        return (i + j) % 3 == 0;
    case 4:
        return (i / 2 + j / 3) % 2 == 0;
    case 5:
        return (i * j) % 2 + (i * j) % 3 == 0;
    case 6:
        return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    default:
        return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
    }
}

// Micro QR masks 0 to 3 are QR conditions 1, 4, 6 and 7.
constexpr int kMicroMasks[4] = { 1, 4, 6, 7 };

// The level bits of the QR format information: L 01, M 00, Q 11, H 10.
constexpr uint32_t kLevelBits[4] = { 1, 0, 3, 2 };

// The Micro QR symbol number of a version (-1 to -4) and level.
int microSymbolNumber(int number, int level)
{
    // Holds the first symbol number of each version, to which the level is added: M2 with level M
    // gives 1 + 1 = 2, M4 with level Q gives 5 + 2 = 7.
    static constexpr int kFirst[4] = { 0, 1, 3, 5 };
    return kFirst[-number - 1] + level;
}

} // namespace

QRMatrix::QRMatrix(QRVersion v)
    : version(v)
    , size_(v.size())
{
    // All modules start light and without flags. Those still without flags at the end form the
    // area that QRCode::place fills.
    modules.assign(size_t(size_) * size_t(size_), 0);
    const int s = size_;
    drawFinder(3, 3);
    if (version.micro) {
        for (int i = 8; i < s; ++i) {
            setFunction(i, 0, i % 2 == 0);
            setFunction(0, i, i % 2 == 0);
        }
        // The two strips share (8, 8), which makes 15 modules for the 15 format bits. They are
        // only reserved, as the mask is not known yet.
        for (int i = 1; i <= 8; ++i) {
            at(i, 8) = RESERVED | FUNCTION;
            at(8, i) = RESERVED | FUNCTION;
        }
        return;
    }
    drawFinder(s - 4, 3);
    drawFinder(3, s - 4);
    for (int i = 8; i < s - 8; ++i) {
        setFunction(i, 6, i % 2 == 0);
        setFunction(6, i, i % 2 == 0);
    }
    // With a count of 2 only the pair (1, 1) is drawn; with a count of 3, six of the nine pairs
    // are.
    int count = 0;
    const uint8_t* centres = alignmentPositions(version.number, &count);
    for (int a = 0; a < count; ++a)
        for (int b = 0; b < count; ++b) {
            // Not over the three finders.
            if ((a == 0 && b == 0) || (a == 0 && b == count - 1) || (a == count - 1 && b == 0))
                continue;
            drawAlignment(centres[a], centres[b]);
        }
    // Index 6 is left out because (6, 8) and (8, 6) belong to the timing patterns drawn above.
    for (int i = 0; i <= 8; ++i) {
        if (i == 6)
            continue;
        at(i, 8) = RESERVED | FUNCTION;
        at(8, i) = RESERVED | FUNCTION;
    }
    for (int i = 0; i < 8; ++i)
        at(s - 1 - i, 8) = RESERVED | FUNCTION;
    // Seven modules here against eight in the row: the eighth, (8, s - 8), is the dark module set
    // next.
    for (int i = 0; i < 7; ++i)
        at(8, s - 1 - i) = RESERVED | FUNCTION;
    setFunction(8, s - 8, true);
    drawVersionInformation();
}

void QRMatrix::setFunction(int x, int y, bool isDark, uint8_t extra)
{
    // Assigns the flags instead of adding them, so writing a format module turns RESERVED into
    // FIXED.
    at(x, y) = uint8_t((isDark ? DARK : 0) | FIXED | FUNCTION | extra);
}

void QRMatrix::drawFinder(int cx, int cy)
{
    // The 7 by 7 pattern and its light separator, as far as the symbol goes.
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            const int x = cx + dx;
            const int y = cy + dy;
            if (x < 0 || y < 0 || x >= size_ || y >= size_)
                continue;
            // The distance d numbers the square rings: 0 and 1 are the dark core, 2 is light, 3
            // dark, and 4 the light separator. The separator gets FINDER too, so penalty leaves it
            // out.
            const int d = std::max(std::abs(dx), std::abs(dy));
            setFunction(x, y, d != 2 && d != 4, FINDER);
        }
}

void QRMatrix::drawAlignment(int cx, int cy)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            setFunction(cx + dx, cy + dy, std::max(std::abs(dx), std::abs(dy)) != 1);
}

void QRMatrix::drawVersionInformation()
{
    if (version.micro || version.number < 7)
        return;
    const uint32_t bits = uint32_t(version.number) << 12 | bchRemainder(uint32_t(version.number), 0x1F25, 12);
    for (int i = 0; i < 18; ++i) {
        const bool isDark = (bits >> i) & 1;
        // For version 7, 45 modules wide, a runs from 34 to 36, right beside the separator at 37,
        // and b from 0 to 5. The second copy is mirrored at the diagonal.
        const int a = size_ - 11 + i % 3;
        const int b = i / 3;
        setFunction(a, b, isDark);
        setFunction(b, a, isDark);
    }
}

void QRMatrix::writeFormat(int level, int mask)
{
    uint32_t data;
    uint32_t xorMask;
    if (version.micro) {
        data = uint32_t(microSymbolNumber(version.number, level)) << 2 | uint32_t(mask);
        xorMask = 0x4445;
    } else {
        data = kLevelBits[level] << 3 | uint32_t(mask);
        xorMask = 0x5412;
    }
    // Level M with mask 0 has data 0 and remainder 0, which without the XOR would leave every
    // format module light. Level L with mask 0 gives data 8, then 0x23D6, and 0x77C4 after the
    // XOR.
    const uint32_t bits = (data << 10 | bchRemainder(data, 0x537, 10)) ^ xorMask;
    auto put = [&](int x, int y, int bit) { setFunction(x, y, (bits >> bit) & 1); };
    if (version.micro) {
        // Bits 0 to 7 run down column 8 and bits 14 to 7 along row 8; both write bit 7 to (8, 8),
        // so they agree there.
        for (int i = 0; i < 8; ++i) {
            put(8, i + 1, i);
            put(i + 1, 8, 14 - i);
        }
        return;
    }
    const int s = size_;
    for (int i = 0; i < 8; ++i) {
        const int shift = i >= 6 ? 1 : 0; // past the timing pattern
        put(8, i + shift, i);
        put(i + shift, 8, 14 - i);
        put(s - 1 - i, 8, i);
        put(8, s - 1 - i, 14 - i);
    }
    // The last round of the loop, i = 7, has put a format bit on this module, so it must be made
    // dark again afterwards.
    setFunction(8, s - 8, true);
}

void QRMatrix::applyMask(int mask)
{
    // A Micro QR mask has to be 0 to 3 here, as it indexes the table; QRCode::finish checks this
    // before the call.
    const int condition = version.micro ? kMicroMasks[mask] : mask;
    for (int y = 0; y < size_; ++y)
        for (int x = 0; x < size_; ++x) {
            uint8_t& m = at(x, y);
            if (!(m & FUNCTION) && maskCondition(condition, y, x))
                m ^= DARK;
        }
}

int QRMatrix::penalty() const
{
    const int s = size_;
    auto finder = [&](int x, int y) { return (at(x, y) & FINDER) != 0; };
    int runs = 0;
    int blocks = 0;
    int patterns = 0;
    // Rules 1 and 3 along rows (horizontal) and columns.
    for (int horizontal = 0; horizontal < 2; ++horizontal) {
        for (int line = 0; line < s; ++line) {
            auto cellX = [&](int k) { return horizontal ? k : line; };
            auto cellY = [&](int k) { return horizontal ? line : k; };
            auto isFinder = [&](int k) { return finder(cellX(k), cellY(k)); };
            auto isDark = [&](int k) { return dark(cellX(k), cellY(k)); };
            int k = 0;
            while (k < s && isFinder(k))
                ++k;
            // Finders and separators lie at the ends of a line, so one unbroken span remains: 8 to
            // s - 9 between two of them, 8 to s - 1 after one, the whole line without any.
            const int begin = k;
            int end = begin;
            while (end < s && !isFinder(end))
                ++end;
            for (int i = begin; i < end;) {
                int j = i + 1;
                while (j < end && isDark(j) == isDark(i))
                    ++j;
                // A run of 5 costs 3 points and each further module one more, so a run of 7 costs
                // 5.
                if (j - i >= 5)
                    runs += j - i - 2;
                i = j;
            }
            // A finder-like pattern dark C, light C, dark 3C, light C, dark
            // C beside a light run of length A, for C from A/4 down to 1.
            auto patternAt = [&](int from, int c) {
                if (from < 0 || from + 7 * c > s)
                    return false;
                static constexpr int kWidths[5] = { 1, 1, 3, 1, 1 };
                int at = from;
                for (int part = 0; part < 5; ++part)
                    for (int n = 0; n < kWidths[part] * c; ++n, ++at)
                        if (isFinder(at) || isDark(at) != (part % 2 == 0))
                            return false;
                return true;
            };
            for (int i = 0; i < s;) {
                if (isFinder(i) || isDark(i)) {
                    ++i;
                    continue;
                }
                int j = i + 1;
                while (j < s && !isFinder(j) && !isDark(j))
                    ++j;
                // A light run of 9 tries c = 2 and c = 1, one shorter than 4 tries nothing. A
                // match on both sides still adds 40 only once for that c.
                const int a = j - i;
                for (int c = a / 4; c >= 1; --c)
                    if (patternAt(i - 7 * c, c) || patternAt(j, c))
                        patterns += 40;
                i = j;
            }
        }
    }
    int darkCount = 0;
    int counted = 0;
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            if (finder(x, y))
                continue;
            ++counted;
            darkCount += dark(x, y) ? 1 : 0;
            // Each block is counted from its top left module and blocks may overlap, so a uniform
            // 3 by 3 area holds four and costs 12.
            if (x + 1 < s && y + 1 < s && !finder(x + 1, y) && !finder(x, y + 1) && !finder(x + 1, y + 1)) {
                const bool d = dark(x, y);
                if (dark(x + 1, y) == d && dark(x, y + 1) == d && dark(x + 1, y + 1) == d)
                    blocks += 3;
            }
        }
    // Whole percent away from half dark, in steps of 5: 57 percent gives k = 7 and 10 points, 54
    // percent gives none.
    const int k = counted ? std::abs(darkCount * 100 / counted - 50) : 0;
    return runs + blocks + patterns + (k / 5) * 10;
}

int QRMatrix::microScore() const
{
    int right = 0;
    int bottom = 0;
    for (int i = 0; i < size_; ++i) {
        right += dark(size_ - 1, i) ? 1 : 0;
        bottom += dark(i, size_ - 1) ? 1 : 0;
    }
    // The smaller edge count weighs 16 times, so the weaker edge decides first: 5 and 8 dark
    // modules give 5 * 16 + 8 = 88. QRCode::finish keeps the highest score, unlike with penalty.
    return right < bottom ? right * 16 + bottom : bottom * 16 + right;
}

} // namespace RynGraphicQR
