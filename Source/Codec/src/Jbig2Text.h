#pragma once

#include "Jbig2Arith.h"
#include "Jbig2Bitmap.h"
#include "Jbig2Huffman.h"

#include <cstdint>
#include <vector>

// Text region decoding with arithmetic or Huffman coding: symbol instances
// placed strip by strip, optionally refined. Symbol dictionaries use the same
// procedure for symbols aggregated from several instances.
namespace jbig2 {

// Counts the pixels a stream decodes against the stream's budget.
class PixelBudget {
public:
    // Throws kMalformed once the stream's total crosses the cap.
    void charge(int64_t width, int64_t height);

private:
    int64_t used_ = 0;
};

// Reference corners of a symbol instance.
enum class RefCorner : uint8_t { BottomLeft = 0, TopLeft = 1, BottomRight = 2, TopRight = 3 };

struct TextParams {
    int32_t width = 0;
    int32_t height = 0;
    uint32_t instances = 0;
    int logStrips = 0; // 0 to 3
    RefCorner corner = RefCorner::TopLeft;
    bool transposed = false;
    Combination op = Combination::Or;
    bool defaultPixel = false;
    int32_t dsOffset = 0; // -16 to 15
    bool refine = false;
    int refinementTemplate = 0;
    int8_t refinementAt[4] = {-1, -1, -1, -1};
    const std::vector<Bitmap>* symbols = nullptr;
};

// The integer decoders and contexts of one text region, or of one symbol
// dictionary's aggregated symbols, which share them across all symbols.
struct TextContexts {
    explicit TextContexts(int symbolCodeLength, int refinementTemplate);

    IntegerDecoder dt, fs, ds, it, ri, rdw, rdh, rdx, rdy;
    IdDecoder id;
    std::vector<Context> refinement;
};

Bitmap decodeTextRegion(const TextParams& params, ArithDecoder& decoder, TextContexts& contexts,
                        PixelBudget& budget);

// The tables of a Huffman-coded text region. Refined instances are coded
// arithmetically, each in its own run of bytes, with contexts shared
// across the region.
struct HuffmanTextTables {
    const HuffmanTable* fs = nullptr;
    const HuffmanTable* ds = nullptr;
    const HuffmanTable* dt = nullptr;
    const HuffmanTable* rdw = nullptr;
    const HuffmanTable* rdh = nullptr;
    const HuffmanTable* rdx = nullptr;
    const HuffmanTable* rdy = nullptr;
    const HuffmanTable* rsize = nullptr;
    // The symbol ID codes; null for fixed-length codes of idLength bits.
    const HuffmanTable* ids = nullptr;
    int idLength = 0;
};

Bitmap decodeTextRegion(const TextParams& params, BitReader& bits, const HuffmanTextTables& tables,
                        std::vector<Context>& refinementContexts, PixelBudget& budget);

// Reads a text region's symbol ID codes for count symbols (code lengths,
// themselves run-length coded) and skips to the next byte boundary.
HuffmanTable readSymbolIdTable(BitReader& bits, uint32_t count);

// Bits of a symbol ID code for count symbols: ceil(log2(count)).
int symbolCodeLength(uint64_t count);

} // namespace jbig2
