#pragma once

// QR Code (model 2, versions 1 to 40) and Micro QR Code (M1 to M4): a byte
// string becomes a module matrix, and the writers draw the matrix as SVG
// or as a 1-bit PNG with the quiet zone around it. Failures throw
// RynGraphicBarcode::BarcodeError: 1 empty data, 2 too long, 4 invalid
// version (or a mode the version lacks), 5 a byte no allowed mode encodes,
// 6 level not available, 7 invalid mask, 9 (writers) a PNG too large.

#include <KwCommon/KwValue.h>

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

namespace RynGraphicQR {

// Encoding modes, in the order used as indexes; END marks the end of the
// data in a per-byte mode array.
enum : uint8_t { MODE_NUMERIC = 0, MODE_ALPHANUMERIC = 1, MODE_BYTE = 2, MODE_KANJI = 3, MODE_END = 4 };
// Allowed modes as a bit set.
enum : int32_t { ALLOW_NUMERIC = 1, ALLOW_ALPHANUMERIC = 2, ALLOW_BYTE = 4, ALLOW_KANJI = 8, ALLOW_ALL = 15 };
// Error-correction levels; -1 automatic.
enum : int32_t { LEVEL_L = 0, LEVEL_M = 1, LEVEL_Q = 2, LEVEL_H = 3 };

// A version: QR 1 to 40; Micro QR stored negated, -1 to -4 for M1 to M4;
// 0 automatic.
struct QRVersion {
    int8_t number = 0;
    bool micro = false;

    // QR classes 0, 1, 2 for versions 1-9, 10-26, 27-40; Micro QR 0 to 3.
    int classIndex() const;
    // The class among all seven: QR 0-2, Micro QR 3-6.
    int tableClass() const { return micro ? 3 + classIndex() : classIndex(); }
    // Modules on a side.
    int size() const { return micro ? 9 - 2 * number : 4 * number + 17; }
    // Length of the character count indicator of a mode; 0 when the
    // version lacks the mode.
    int countBits(int mode) const;
    int modeBits() const;
    // Data bits of the level; 0 when the level is not available.
    int capacityBits(int level) const;
};

// The error-correction blocks of a version and level: count1 blocks of
// total1 codewords with data1 data codewords, then count2 of total2.
struct QRBlocks {
    uint8_t count1, total1, data1, count2, total2, data2;

    int dataCodewords() const { return count1 * data1 + count2 * data2; }
    int totalCodewords() const { return count1 * total1 + count2 * total2; }
};
// Null when the version has no such level.
const QRBlocks* qrBlocks(const QRVersion& version, int level);
// The centre coordinates of the alignment patterns of a QR version (none
// for version 1): the count written to count.
const uint8_t* alignmentPositions(int version, int* count);

struct QRSegment {
    uint8_t mode = MODE_BYTE;
    int32_t count = 0; // bytes (two per Kanji character)
};

// Thresholds steering the mode switches of one version class.
struct QRModeThresholds {
    int alphanumericStart;
    int numericBeforeByte;
    int numericBeforeAlphanumeric;
    int byteToNumeric;
    int byteToAlphanumeric;
    int alphanumericToNumeric;
};

// Segments of a per-byte mode array (ending in MODE_END) by one class's
// thresholds, neighbours of one mode merged.
std::vector<QRSegment> segmentModes(const std::vector<uint8_t>& modes, const QRModeThresholds& thresholds);
const QRModeThresholds& modeThresholds(int tableClass);
// Mode indicator, count indicator and data bits of the segments in the
// version; a very large number when a count does not fit its indicator.
int64_t segmentBits(const QRVersion& version, const std::vector<QRSegment>& segments);
// Two bytes that form a Shift JIS Kanji character.
bool isShiftJisKanji(uint8_t first, uint8_t second);

// The module matrix: one flag byte per module, row by row.
class QRMatrix {
public:
    enum : uint8_t {
        DARK = 1,
        FIXED = 2, // finder, separator, timing, alignment, version, dark module, format
        RESERVED = 4, // format information not yet written
        FUNCTION = 8, // never masked
        FINDER = 16, // finder pattern or separator: out of the penalty
        COVERED = 128, // used by the SVG writer on its copy
    };

    // Every function pattern drawn, format modules reserved.
    explicit QRMatrix(QRVersion v);

    int size() const { return size_; }
    uint8_t at(int x, int y) const { return modules[size_t(y) * size_t(size_) + size_t(x)]; }
    uint8_t& at(int x, int y) { return modules[size_t(y) * size_t(size_) + size_t(x)]; }
    bool dark(int x, int y) const { return at(x, y) & DARK; }

    // The QR penalty of the four rules; the Micro QR edge score.
    int penalty() const;
    int microScore() const;

    QRVersion version;
    std::vector<uint8_t> modules;

protected:
    void setFunction(int x, int y, bool isDark, uint8_t extra = 0);
    void drawFinder(int cx, int cy);
    void drawAlignment(int cx, int cy);
    void drawVersionInformation();
    // Writes the format information of the level and mask.
    void writeFormat(int level, int mask);
    void applyMask(int mask);

private:
    int size_;
};

// A symbol being encoded: the matrix, the codewords and the bit writer.
class QRCode : public QRMatrix {
public:
    QRCode(QRVersion v, int level);

    // Writes every segment, then finishes with the mask (-1 automatic).
    void encode(const uint8_t* data, const std::vector<QRSegment>& segments, int mask);
    void appendBits(uint32_t value, int count);
    void appendData(const uint8_t* data, const QRSegment& segment);
    void finish(int mask);

    struct Record {
        uint8_t mode;
        int32_t count;
        int64_t bits;
    };

    int level;
    std::vector<uint8_t> codewords;
    int dataCodewords = 0;
    int64_t bytePos = 0;
    int bitPos = 0;
    int mask = -1;
    std::vector<Record> records;
    // After an automatic choice, per mask tried: its score first (the QR
    // penalty or the Micro QR edge score), the rest 0.
    std::vector<std::array<int, 4>> scores;

private:
    int64_t bitsWritten() const { return bytePos * 8 + bitPos; }
    void place(const std::vector<uint8_t>& sequence, int64_t bitCount);
};

// Encodes data with the options: the version and level chosen when
// automatic (0 and -1), the modes allowed as a bit set, the mask (-1
// automatic). Throws BarcodeError.
class QRSymbol {
public:
    QRSymbol(const uint8_t* data, int32_t count, QRVersion version, int level, int32_t modes, int mask);
    ~QRSymbol();
    QRSymbol(const QRSymbol&) = delete;
    QRSymbol& operator=(const QRSymbol&) = delete;

    const QRMatrix& matrix() const;
    const QRCode& code() const { return *code_; }

private:
    std::unique_ptr<QRCode> code_;
};

// The symbol with its quiet zone: SVG with one module of the scale's size
// (a plain number for user units, or a length); PNG with the scale's
// integer part as pixels per module (a pHYs chunk for dpi > 0). Both
// answer true.
bool writeQRSvg(std::ostream& out, const QRMatrix& matrix, const KwCommonNS::KwValue& scale, double dpi);
bool writeQRPng(std::ostream& out, const QRMatrix& matrix, const KwCommonNS::KwValue& scale, double dpi);

} // namespace RynGraphicQR
