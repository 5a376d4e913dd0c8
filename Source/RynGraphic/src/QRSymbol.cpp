// The QR encoder: bytes classified into modes and segmented, version and
// level chosen, the bit stream written and protected by Reed-Solomon
// codewords, placed into the matrix and masked.

#include "QRCode.h"

#include "Barcode.h"

#include <RynGraphic/RyGraphicLimits.h>

#include <algorithm>
#include <limits>

namespace RynGraphicQR {

using RynGraphicBarcode::BarcodeError;

namespace {

// Larger than the capacity of any symbol, so the capacity comparisons in QRSymbol reject it
// without a special case.
constexpr int64_t kNoFit = std::numeric_limits<int32_t>::max();

// The value of an alphanumeric character, or -1.
int alphanumericValue(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    // The order of the characters sets their values, from 36 for the space to 44 for the colon.
    // The highest pair, 44 * 45 + 44 = 2024, still fits the 11 bits that appendData writes.
    static constexpr char kOthers[] = " $%*+-./:";
    for (int i = 0; i < 9; ++i)
        if (c == uint8_t(kOthers[i]))
            return 36 + i;
    return -1;
}

// GF(256) with the polynomial 0x11D.
struct Galois {
    // Twice the period of 255, so that multiply can use the sum of two logarithms, at most 254 +
    // 254 = 508, as an index without a modulo.
    uint8_t exp[512];
    uint8_t log[256];

    Galois()
    {
        int x = 1;
        for (int i = 0; i < 255; ++i) {
            exp[i] = uint8_t(x);
            log[x] = uint8_t(i);
            x <<= 1;
            // Doubling past eight bits is reduced by the polynomial: 0x80 becomes 0x100 and then
            // 0x1D.
            if (x & 0x100)
                x ^= 0x11D;
        }
        for (int i = 255; i < 512; ++i)
            exp[i] = exp[i - 255];
        // Zero has no logarithm; multiply tests both factors first, so this entry does not reach a
        // product.
        log[0] = 0;
    }
    uint8_t multiply(uint8_t a, uint8_t b) const { return a && b ? exp[log[a] + log[b]] : 0; }
};

const Galois& galois()
{
    // Built on the first call and shared by all later ones; the language makes this initialization
    // happen once even with several threads.
    static const Galois field;
    return field;
}

// The error-correction codewords of data: the remainder of data(x)·x^n by
// the generator polynomial of degree n with the roots α^0 .. α^(n-1).
void reedSolomonRemainder(const uint8_t* data, int count, int degree, uint8_t* out)
{
    const Galois& gf = galois();
    uint8_t generator[256] = { 1 };
    // The inner loop runs downwards because each coefficient needs the old value of its left
    // neighbour. For degree 2 the array goes from {1} to {1, 1} and then to {1, 3, 2}.
    for (int i = 0; i < degree; ++i) {
        // Multiply by (x - α^i), coefficients highest first.
        for (int j = i + 1; j > 0; --j)
            generator[j] = uint8_t(generator[j] ^ gf.multiply(generator[j - 1], gf.exp[i]));
    }
    std::fill(out, out + degree, 0);
    // Polynomial long division with out as a shift register: the leading coefficient is added to
    // the next data byte, the register moves left, and the generator times that factor is added.
    // generator[0] is skipped, since the leading term has just been shifted out. The degree must
    // be at least 1.
    for (int i = 0; i < count; ++i) {
        const uint8_t factor = uint8_t(data[i] ^ out[0]);
        std::copy(out + 1, out + degree, out);
        out[degree - 1] = 0;
        for (int j = 0; j < degree; ++j)
            out[j] = uint8_t(out[j] ^ gf.multiply(generator[j + 1], factor));
    }
}

// Bytes of the same mode counted from at, at most limit.
int runOf(const std::vector<uint8_t>& modes, size_t at, uint8_t mode, int limit)
{
    // The limit saves scanning long runs: callers pass a threshold plus one and only need to know
    // whether the run reaches the threshold.
    int n = 0;
    while (at + size_t(n) < modes.size() && modes[at + size_t(n)] == mode && n < limit)
        ++n;
    return n;
}

} // namespace

bool isShiftJisKanji(uint8_t first, uint8_t second)
{
    // The range test covers the lead byte, and the rest checks the second byte, as a plain range
    // of 16-bit values would also let through pairs such as 0x8200.
    const int value = first << 8 | second;
    return ((value >= 0x8140 && value <= 0x9FFC) || (value >= 0xE040 && value <= 0xEBBF)) && second >= 0x40
        && second <= 0xFC && second != 0x7F;
}

std::vector<QRSegment> segmentModes(const std::vector<uint8_t>& modes, const QRModeThresholds& t)
{
    std::vector<QRSegment> segments;
    size_t n = 0;
    while (n < modes.size() && modes[n] != MODE_END)
        ++n;
    // Copied without the end marker, so that runOf stops at the end of the data by size alone.
    const std::vector<uint8_t> data(modes.begin(), modes.begin() + std::ptrdiff_t(n));
    size_t p = 0;
    while (p < n) {
        uint8_t mode = data[p];
        size_t q = p + 1;
        // Looks ahead before settling on the first mode: a short run of digits followed by a byte
        // or alphanumeric character starts in that wider mode at once, which saves a segment
        // header. A threshold of 0 switches the rule off.
        if (mode == MODE_NUMERIC && t.numericBeforeAlphanumeric != 0) {
            const int count = runOf(data, p, MODE_NUMERIC, t.numericBeforeAlphanumeric + 1);
            const size_t next = p + size_t(count);
            const uint8_t after = next < n ? data[next] : uint8_t(MODE_END);
            if (t.numericBeforeByte != 0 && count < t.numericBeforeByte && after == MODE_BYTE) {
                mode = MODE_BYTE;
                // Takes the character after the run as well. It is known to have the chosen mode,
                // so no Kanji pair can be split here.
                q = next + 1;
            } else if (count < t.numericBeforeAlphanumeric && after == MODE_ALPHANUMERIC) {
                mode = MODE_ALPHANUMERIC;
                q = next + 1;
            } else {
                q = next;
            }
        } else if (mode == MODE_ALPHANUMERIC && t.alphanumericStart != 0) {
            const int count = runOf(data, p, MODE_ALPHANUMERIC, t.alphanumericStart + 1);
            const size_t next = p + size_t(count);
            if (count < t.alphanumericStart && next < n && data[next] == MODE_BYTE) {
                mode = MODE_BYTE;
                q = next + 1;
            } else {
                q = next;
            }
        }
        while (q < n) {
            const uint8_t m = data[q];
            if (m == mode) {
                ++q;
                continue;
            }
            // Stays 0 for changes that must start a new segment: to a wider mode, or to and from
            // Kanji. Kanji segments therefore consist of whole pairs.
            int run = 0;
            if (mode == MODE_ALPHANUMERIC && m == MODE_NUMERIC)
                run = t.alphanumericToNumeric;
            else if (mode == MODE_BYTE && m == MODE_NUMERIC)
                run = t.byteToNumeric;
            else if (mode == MODE_BYTE && m == MODE_ALPHANUMERIC)
                run = t.byteToAlphanumeric;
            if (run == 0)
                break;
            // A narrower run below the threshold is absorbed into the current segment, one that
            // reaches it ends the segment. With a threshold of 6, five digits among bytes stay
            // bytes and six become a numeric segment.
            const int count = runOf(data, q, m, run + 1);
            if (count >= run)
                break;
            q += size_t(count);
        }
        segments.push_back({ mode, int32_t(q - p) });
        p = q;
    }
    // Neighbours of one mode become one segment.
    std::vector<QRSegment> merged;
    // Equal neighbours arise when a byte segment stops at an alphanumeric run which the start rule
    // above then turns back into bytes. Merging them saves a second mode and count indicator.
    for (const QRSegment& s : segments) {
        if (!merged.empty() && merged.back().mode == s.mode)
            merged.back().count += s.count;
        else
            merged.push_back(s);
    }
    return merged;
}

int64_t segmentBits(const QRVersion& version, const std::vector<QRSegment>& segments)
{
    int64_t bits = 0;
    for (const QRSegment& s : segments) {
        // Zero means that the version lacks this mode, so the segments cannot be written in it at
        // all.
        const int countBits = version.countBits(s.mode);
        if (countBits == 0)
            return kNoFit;
        const int64_t characters = s.mode == MODE_KANJI ? s.count / 2 : s.count;
        // An indicator of 8 bits holds counts up to 255, so 256 characters no longer fit, even if
        // the data bits would.
        if (characters >= (int64_t(1) << countBits))
            return kNoFit;
        bits += version.modeBits() + countBits;
        switch (s.mode) {
        case MODE_NUMERIC:
            // Three digits take 10 bits, a rest of two 7 and of one 4, so 8 digits need 10 + 10 +
            // 7 = 27. These sums must agree with what appendData writes, or the capacity checks in
            // QRSymbol no longer hold.
            bits += characters / 3 * 10 + (characters % 3 == 1 ? 4 : characters % 3 == 2 ? 7 : 0);
            break;
        case MODE_ALPHANUMERIC:
            // Pairs take 11 bits and a single last character 6: five characters need 28.
            bits += characters / 2 * 11 + (characters % 2) * 6;
            break;
        case MODE_BYTE:
            bits += characters * 8;
            break;
        default:
            bits += characters * 13;
        }
    }
    return bits;
}

// --- The code ------------------------------------------------------------

QRCode::QRCode(QRVersion v, int lvl)
    : QRMatrix(v)
    , level(lvl)
{
    const QRBlocks* blocks = qrBlocks(v, lvl);
    if (!blocks)
        throw BarcodeError(6);
    // Sized for all codewords of the symbol and set to zero. The data codewords fill the front,
    // while finish computes the error correction in a buffer of its own.
    codewords.assign(size_t(blocks->totalCodewords()), 0);
    dataCodewords = blocks->dataCodewords();
}

void QRCode::appendBits(uint32_t value, int count)
{
    // Writes the highest of the count bits first. Zero bits only move the position, which relies
    // on the buffer starting at zero; a count of 0 writes nothing.
    for (int i = count - 1; i >= 0; --i) {
        if (size_t(bytePos) >= codewords.size())
            throw BarcodeError(2);
        if ((value >> i) & 1)
            codewords[size_t(bytePos)] = uint8_t(codewords[size_t(bytePos)] | (0x80 >> bitPos));
        if (++bitPos == 8) {
            bitPos = 0;
            ++bytePos;
        }
    }
}

void QRCode::appendData(const uint8_t* data, const QRSegment& segment)
{
    const int64_t start = bitsWritten();
    const int32_t n = segment.count;
    if (version.modeBits() > 0) {
        // QR: 0001, 0010, 0100, 1000; Micro QR: the mode's number.
        appendBits(version.micro ? uint32_t(segment.mode) : 1u << segment.mode, version.modeBits());
    }
    // Kanji counts characters, the other modes bytes, just as segmentBits does.
    appendBits(uint32_t(segment.mode == MODE_KANJI ? n / 2 : n), version.countBits(segment.mode));
    switch (segment.mode) {
    case MODE_NUMERIC:
        // Digits go in groups of three as one number: "01234567" is written as 12 and 345 in 10
        // bits each, then 67 in 7 bits.
        for (int32_t i = 0; i < n; i += 3) {
            const int32_t k = std::min(3, n - i);
            uint32_t v = 0;
            for (int32_t j = 0; j < k; ++j)
                v = v * 10 + uint32_t(data[i + j] - '0');
            appendBits(v, k == 3 ? 10 : k == 2 ? 7 : 4);
        }
        break;
    case MODE_ALPHANUMERIC:
        for (int32_t i = 0; i < n; i += 2) {
            // A pair is one number to base 45: "AC" gives 10 * 45 + 12 = 462.
            if (i + 1 < n)
                appendBits(uint32_t(alphanumericValue(data[i]) * 45 + alphanumericValue(data[i + 1])), 11);
            else
                appendBits(uint32_t(alphanumericValue(data[i])), 6);
        }
        break;
    case MODE_BYTE:
        for (int32_t i = 0; i < n; ++i)
            appendBits(data[i], 8);
        break;
    default:
        for (int32_t i = 0; i + 1 < n; i += 2) {
            uint32_t v = uint32_t(data[i]) << 8 | data[i + 1];
            // Moves both Kanji ranges down so that the low byte stays below 0xC0 and the pair can
            // be packed to base 0xC0. 0x935F becomes 0x121F and then 18 * 192 + 31 = 3487; the
            // highest pair, 0xEBBF, gives 8191, just within 13 bits.
            v -= v <= 0x9FFC ? 0x8140 : 0xC140;
            appendBits((v >> 8) * 0xC0 + (v & 0xFF), 13);
        }
    }
    records.push_back({ segment.mode, n, bitsWritten() - start });
}

void QRCode::encode(const uint8_t* data, const std::vector<QRSegment>& segments, int maskChoice)
{
    // Counts bytes, not characters. The segments must cover the data in order and without gaps, as
    // segmentModes delivers them.
    int64_t at = 0;
    for (const QRSegment& s : segments) {
        appendData(data + at, s);
        at += s.count;
    }
    finish(maskChoice);
}

void QRCode::finish(int maskChoice)
{
    const int capacity = version.capacityBits(level);
    // Micro QR terminators grow with the version: 3, 5, 7 and 9 bits for M1 to M4. When less room
    // is left, the terminator is cut to fit.
    const int terminator = version.micro ? 2 * -version.number + 1 : 4;
    appendBits(0, int(std::min<int64_t>(terminator, capacity - bitsWritten())));
    // To a codeword boundary, the 4-bit last codeword of M1 and M3 aside.
    if (bitsWritten() < capacity && bitPos != 0)
        appendBits(0, int(std::min<int64_t>(8 - bitPos, capacity - bitsWritten())));
    // Full pad codewords alternate between the two values, beginning with 0xEC, for as long as 8
    // more bits fit.
    for (bool first = true; bitsWritten() + 8 <= capacity; first = !first)
        appendBits(first ? 0xEC : 0x11, 8);
    // Any remaining bits (the half codeword) stay 0.

    const QRBlocks& b = *qrBlocks(version, level);
    const int blockCount = b.count1 + b.count2;
    // Taken from the first group and used for all blocks, so both groups of a version and level
    // must have the same number of error-correction codewords.
    const int ecLength = b.total1 - b.data1;
    std::vector<uint8_t> ec(static_cast<size_t>(blockCount * ecLength));
    std::vector<int> dataStart(static_cast<size_t>(blockCount));
    std::vector<int> dataLength(static_cast<size_t>(blockCount));
    int start = 0;
    for (int i = 0; i < blockCount; ++i) {
        dataStart[size_t(i)] = start;
        dataLength[size_t(i)] = i < b.count1 ? b.data1 : b.data2;
        // Runs only after terminator and padding are written, because the error correction covers
        // them too.
        reedSolomonRemainder(codewords.data() + start, dataLength[size_t(i)], ecLength,
            ec.data() + size_t(i * ecLength));
        start += dataLength[size_t(i)];
    }
    // Interleaved: data codewords block by block, then the EC codewords.
    std::vector<uint8_t> sequence;
    sequence.reserve(size_t(b.totalCodewords()));
    const int longest = std::max(b.data1, b.data2);
    // A shorter block drops out once its data ends: blocks with 2 and 3 codewords give a0 b0 a1 b1
    // b2. The order spreads local damage over several blocks.
    for (int k = 0; k < longest; ++k)
        for (int i = 0; i < blockCount; ++i)
            if (k < dataLength[size_t(i)])
                sequence.push_back(codewords[size_t(dataStart[size_t(i)] + k)]);
    for (int k = 0; k < ecLength; ++k)
        for (int i = 0; i < blockCount; ++i)
            sequence.push_back(ec[size_t(i * ecLength + k)]);
    // When the capacity is not a multiple of 8, the last data codeword has only 4 bits, so 4 bits
    // fewer are placed.
    place(sequence, int64_t(b.totalCodewords()) * 8 - (capacity % 8 ? 4 : 0));

    const int maskCount = version.micro ? 4 : 8;
    // A mask chosen by the caller is applied without scoring, which leaves scores empty.
    if (maskChoice >= 0) {
        if (maskChoice >= maskCount)
            throw BarcodeError(7);
        applyMask(maskChoice);
        writeFormat(level, maskChoice);
        mask = maskChoice;
        return;
    }
    if (maskChoice != -1)
        throw BarcodeError(7);
    const std::vector<uint8_t> unmasked = modules;
    std::vector<uint8_t> best;
    int bestScore = 0;
    for (int m = 0; m < maskCount; ++m) {
        // Each trial starts again from the unmasked modules, since masks would otherwise pile up.
        // The format is written before scoring because its modules count in the result.
        modules = unmasked;
        applyMask(m);
        writeFormat(level, m);
        int score;
        if (version.micro) {
            score = microScore();
            scores.push_back({ score, 0, 0, 0 });
        } else {
            score = penalty();
            scores.push_back({ score, 0, 0, 0 });
        }
        // The empty test makes the first mask the starting point, as no penalty could be below the
        // initial 0. On a tie the lower mask number stays.
        const bool better = best.empty() || (version.micro ? score > bestScore : score < bestScore);
        if (better) {
            best = modules;
            bestScore = score;
            mask = m;
        }
    }
    modules = std::move(best);
}

void QRCode::place(const std::vector<uint8_t>& sequence, int64_t bitCount)
{
    // The half codeword of M1 and M3 is the last data codeword: 4 bits.
    const QRBlocks& b = *qrBlocks(version, level);
    const bool halfLast = version.micro && (version.number == -1 || version.number == -3);
    const int halfAt = b.dataCodewords() - 1;
    int64_t bit = 0;
    auto nextBit = [&](bool* value) {
        // Once the bits run out, the remaining modules of the data area stay light until the mask
        // is applied.
        if (bit >= bitCount)
            return false;
        int64_t index = bit / 8;
        int offset = int(bit % 8);
        if (halfLast && index >= halfAt) {
            // From the half codeword on, bits are shifted by 4.
            const int64_t past = bit - int64_t(halfAt) * 8;
            if (past < 4) {
                index = halfAt;
                offset = int(past);
            } else {
                index = halfAt + 1 + (past - 4) / 8;
                offset = int((past - 4) % 8);
            }
        }
        *value = (sequence[size_t(index)] >> (7 - offset)) & 1;
        ++bit;
        return true;
    };
    const int s = size();
    bool upward = true;
    for (int right = s - 1; right >= 1; right -= 2) {
        // Steps over the vertical timing pattern in column 6, so the last strips are 5 and 4, 3
        // and 2, 1 and 0. In Micro QR the strips end with columns 2 and 1, which leaves out its
        // timing pattern in column 0.
        if (!version.micro && right == 6)
            right = 5;
        for (int k = 0; k < s; ++k) {
            const int y = upward ? s - 1 - k : k;
            for (int dx = 0; dx < 2; ++dx) {
                const int x = right - dx;
                uint8_t& m = at(x, y);
                // Function and format modules are passed over without using up a bit.
                if (m & (FIXED | RESERVED))
                    continue;
                bool value = false;
                if (nextBit(&value) && value)
                    m |= DARK;
            }
        }
        // The direction changes with each strip, which makes the path a zigzag from the bottom
        // right corner.
        upward = !upward;
    }
}

// --- The symbol ----------------------------------------------------------

QRSymbol::QRSymbol(const uint8_t* data, int32_t count, QRVersion version, int level, int32_t allowed, int maskChoice)
{
    // Micro QR numbers are zero or negative, the others zero or positive, and 0 asks for an
    // automatic choice in both.
    if (version.micro ? version.number < -4 || version.number > 0 : version.number < 0 || version.number > 40)
        throw BarcodeError(4);
    if (count <= 0 || !data)
        throw BarcodeError(1);
    if (size_t(count) > RynGraphic::RyGraphicLimits::MAX_BARCODE_DATA)
        throw BarcodeError(2);
    if (level < -1 || level > 3)
        throw BarcodeError(6);

    // One entry more than the data, so that the end marker is in place for segmentModes.
    std::vector<uint8_t> modes(size_t(count) + 1, MODE_END);
    bool present[4] = {};
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t c = data[i];
        uint8_t mode;
        // A Kanji pair is tried first and takes both bytes, so its second byte is not classified
        // again even when it looks like a letter. A lead byte at the very end falls through to the
        // modes below.
        if ((allowed & ALLOW_KANJI) && i + 1 < count && isShiftJisKanji(c, data[i + 1])) {
            modes[size_t(i)] = modes[size_t(i + 1)] = MODE_KANJI;
            present[MODE_KANJI] = true;
            ++i;
            continue;
        }
        // Each other byte gets the narrowest allowed mode: "A1b" becomes alphanumeric, numeric,
        // byte. Without byte mode, the "b" ends in error 5.
        if ((allowed & ALLOW_NUMERIC) && c >= '0' && c <= '9')
            mode = MODE_NUMERIC;
        else if ((allowed & ALLOW_ALPHANUMERIC) && alphanumericValue(c) >= 0)
            mode = MODE_ALPHANUMERIC;
        else if (allowed & ALLOW_BYTE)
            mode = MODE_BYTE;
        else
            throw BarcodeError(5);
        modes[size_t(i)] = mode;
        present[mode] = true;
    }
    // Tested on its own so that a fixed version without the mode gives error 4, not the "too long"
    // that the result of segmentBits would lead to.
    const int widest = present[MODE_KANJI] ? MODE_KANJI
        : present[MODE_BYTE]                ? MODE_BYTE
        : present[MODE_ALPHANUMERIC]        ? MODE_ALPHANUMERIC
                                            : MODE_NUMERIC;

    const int classes = version.micro ? 4 : 3;
    std::vector<QRSegment> segments[4];
    // Segmented once per version class, since the thresholds differ between classes but not
    // between versions of one class.
    for (int c = 0; c < classes; ++c)
        segments[c] = segmentModes(modes, modeThresholds(version.micro ? 3 + c : c));

    int64_t bits = 0;
    if (version.number != 0) {
        if (version.countBits(widest) == 0)
            throw BarcodeError(4);
        bits = segmentBits(version, segments[version.classIndex()]);
    } else {
        const int first = version.micro ? -1 : 1;
        const int last = version.micro ? -4 : 40;
        const int step = version.micro ? -1 : 1;
        // An automatic level is searched as L, the one with the most room, which gives the
        // smallest version; the level is raised afterwards if there is space.
        const int wanted = level >= 0 ? level : LEVEL_L;
        bool found = false;
        // The step is -1 for Micro QR, so the same loop walks from -1 to -4 or from 1 to 40,
        // smallest symbol first.
        for (int v = first; v != last + step; v += step) {
            const QRVersion candidate { int8_t(v), version.micro };
            if (candidate.countBits(widest) == 0)
                continue;
            const int64_t need = segmentBits(candidate, segments[candidate.classIndex()]);
            if (need <= candidate.capacityBits(wanted)) {
                version = candidate;
                bits = need;
                found = true;
                break;
            }
        }
        if (!found)
            throw BarcodeError(2);
    }
    if (level >= 0) {
        if (!qrBlocks(version, level))
            throw BarcodeError(6);
        if (version.capacityBits(level) < bits)
            throw BarcodeError(2);
    } else {
        // Takes the highest level that still holds the bits, at no cost in size. With a fixed
        // version even L may be too small, and the level then stays -1.
        for (int l = LEVEL_H; l >= LEVEL_L; --l)
            if (qrBlocks(version, l) && version.capacityBits(l) >= bits) {
                level = l;
                break;
            }
        if (level < 0)
            throw BarcodeError(2);
    }
    if (maskChoice < -1 || maskChoice >= (version.micro ? 4 : 8))
        throw BarcodeError(7);
    code_ = std::make_unique<QRCode>(version, level);
    // The version is settled by now, also after an automatic choice, so its class picks the same
    // segments that were measured above.
    code_->encode(data, segments[version.classIndex()], maskChoice);
}

QRSymbol::~QRSymbol() = default;

const QRMatrix& QRSymbol::matrix() const
{
    // The code object is itself the matrix. The reference is valid only as long as this symbol
    // lives.
    return *code_;
}

} // namespace RynGraphicQR
