/*
 * Decodes the symbol instances of a text region and draws them into one bitmap. A single template,
 * decodeTextInstances, holds the placement procedure and asks a source object for each coded
 * value; one source reads arithmetic coding, the other Huffman codes, and the two decodeTextRegion
 * overloads pick between them. Both sources advance a decoder or bit reader that the caller also
 * holds, so the order of the reads is part of the format and must not change. Malformed values
 * leave through fail, and the pixel budget is charged before the bitmaps it covers are created.
 */
#include "Jbig2Text.h"

#include "Jbig2Generic.h"
#include "Jbig2Result.h"

#include <Codec/CodecLimits.h>

namespace jbig2 {

// The total is not reset between calls, so regions that are given the same budget object are
// capped together. Reaching the cap exactly is still accepted.
void PixelBudget::charge(int64_t width, int64_t height)
{
    used_ += width * height;
    if (used_ > CodecLimits::kMaxJbig2DecodedPixels)
        fail(kMalformed);
}

TextContexts::TextContexts(int symbolCodeLength, int refinementTemplate)
    : id(symbolCodeLength)
    , refinement(refinementContextCount(refinementTemplate), 0)
{
}

// Counts of 0 and 1 give 0 bits; 5 gives 3, since 4 is too small and 8 is enough; 8 also gives 3.
int symbolCodeLength(uint64_t count)
{
    int length = 0;
    while ((uint64_t(1) << length) < count)
        ++length;
    return length;
}

namespace {

// Keeps each running coordinate within 32 bits. Sums are formed in 64 bits from values that have
// passed through here or are themselves 32-bit, so they cannot overflow before the test sees them.
int64_t checked(int64_t value)
{
    if (value < INT32_MIN || value > INT32_MAX)
        fail(kMalformed);
    return value;
}

// Where the values of a text region come from: arithmetic decoding with
// its contexts, or Huffman codes.
struct TextArithSource {
    ArithDecoder& decoder;
    TextContexts& contexts;

    int32_t dt() { return contexts.dt.decodeValue(decoder); }
    int32_t fs() { return contexts.fs.decodeValue(decoder); }
    bool ds(int32_t& value) { return contexts.ds.decode(decoder, value); }
    // The strip size is ignored because the integer decoder finds the length of its own values;
    // the Huffman source needs it as a bit count.
    int32_t it(int) { return contexts.it.decodeValue(decoder); }
    uint32_t id() { return contexts.id.decode(decoder); }
    int32_t ri() { return contexts.ri.decodeValue(decoder); }
    int32_t rdw() { return contexts.rdw.decodeValue(decoder); }
    int32_t rdh() { return contexts.rdh.decodeValue(decoder); }
    int32_t rdx() { return contexts.rdx.decodeValue(decoder); }
    int32_t rdy() { return contexts.rdy.decodeValue(decoder); }
    // Refinement pixels continue in the same arithmetic stream as the values around them, so no
    // byte count or alignment is involved here.
    Bitmap refine(const RefinementParams& refinement)
    {
        return decodeRefinement(refinement, decoder, contexts.refinement);
    }
};

struct TextHuffmanSource {
    BitReader& bits;
    const HuffmanTextTables& tables;
    std::vector<Context>& refinementContexts;

    int32_t dt() { return tables.dt->decodeValue(bits); }
    int32_t fs() { return tables.fs->decodeValue(bits); }
    bool ds(int32_t& value) { return tables.ds->decode(bits, value); }
    int32_t it(int logStrips) { return static_cast<int32_t>(bits.readBits(logStrips)); }
    uint32_t id()
    {
        if (tables.ids == nullptr)
            return bits.readBits(tables.idLength);
        const int32_t value = tables.ids->decodeValue(bits);
        // A negative value cannot be a symbol index and would turn into a large number in the
        // cast.
        if (value < 0)
            fail(kMalformed);
        return static_cast<uint32_t>(value);
    }
    int32_t ri() { return static_cast<int32_t>(bits.readBits(1)); }
    int32_t rdw() { return tables.rdw->decodeValue(bits); }
    int32_t rdh() { return tables.rdh->decodeValue(bits); }
    int32_t rdx() { return tables.rdx->decodeValue(bits); }
    int32_t rdy() { return tables.rdy->decodeValue(bits); }
    // The refinement's byte count, then its arithmetic coding from the
    // next byte boundary.
    Bitmap refine(const RefinementParams& refinement)
    {
        const int32_t size = tables.rsize->decodeValue(bits);
        bits.align();
        // The count comes from the data, so it is compared with what is left before a decoder is
        // set up over those bytes.
        if (size < 0 || static_cast<size_t>(size) > bits.bytesLeft())
            fail(kMalformed);
        ArithDecoder decoder(bits.nextBytes(), static_cast<size_t>(size));
        Bitmap result = decodeRefinement(refinement, decoder, refinementContexts);
        // Moves past the declared size from where the decoder began, however many bytes it really
        // used, so the next Huffman code is found. The decoder is new for each instance while the
        // contexts carry over.
        bits.skipBytes(static_cast<size_t>(size));
        return result;
    }
};

template<typename Source>
Bitmap decodeTextInstances(const TextParams& params, Source& source, PixelBudget& budget)
{
    if (params.symbols == nullptr || params.instances > CodecLimits::kMaxJbig2TextInstances)
        fail(kMalformed);
    const std::vector<Bitmap>& symbols = *params.symbols;
    // Charged before the bitmap is created, so a region over the budget fails without its memory
    // being requested.
    budget.charge(params.width, params.height);
    Bitmap region(params.width, params.height, params.defaultPixel);
    const int64_t strips = int64_t(1) << params.logStrips;
    const bool rightCorner = params.corner == RefCorner::TopRight || params.corner == RefCorner::BottomRight;
    const bool bottomCorner = params.corner == RefCorner::BottomLeft || params.corner == RefCorner::BottomRight;

    // The first value is negated, the later ones are added. With 4 rows to a strip, a first value
    // of 2 starts at -8, and a following 3 moves the first strip to T = 4.
    int64_t stripT = -checked(source.dt() * strips);
    int64_t firstS = 0;
    uint32_t placed = 0;
    while (placed < params.instances) {
        stripT = checked(stripT + source.dt() * strips);
        bool first = true;
        int64_t curS = 0;
        // The strip ends with an out-of-band S step, or when the region has
        // all its instances.
        while (placed < params.instances) {
            if (first) {
                // Counted from the first S of the strip before, not from where that strip ended,
                // which is why firstS lives outside the loop and curS does not.
                firstS = checked(firstS + source.fs());
                curS = firstS;
                first = false;
            } else {
                int32_t ds = 0;
                if (!source.ds(ds))
                    break;
                // curS stands on the last pixel of the previous instance along S. If that instance
                // covered 10 to 17, a step of 3 with no offset gives 20 and leaves columns 18 and
                // 19 empty.
                curS = checked(curS + ds + params.dsOffset);
            }
            // With one row to a strip no T offset is coded, and reading one would put all later
            // values out of step.
            const int64_t curT = strips == 1 ? 0 : source.it(params.logStrips);
            const int64_t t = checked(stripT + curT);
            const uint32_t id = source.id();
            if (id >= symbols.size())
                fail(kMalformed);
            const int32_t ri = params.refine ? source.ri() : 0;

            // Declared outside the branch because instance may point to it until combine has drawn
            // it.
            Bitmap refined;
            const Bitmap* instance = &symbols[id];
            if (ri != 0) {
                const int32_t rdw = source.rdw();
                const int32_t rdh = source.rdh();
                const int32_t rdx = source.rdx();
                const int32_t rdy = source.rdy();
                RefinementParams refinement;
                refinement.width = static_cast<int32_t>(checked(int64_t(instance->width()) + rdw));
                refinement.height = static_cast<int32_t>(checked(int64_t(instance->height()) + rdh));
                refinement.tmpl = params.refinementTemplate;
                refinement.reference = instance;
                // Halves round towards minus infinity.
                refinement.dx = static_cast<int32_t>(checked((rdw >> 1) + int64_t(rdx)));
                // A height change of -3 with rdy = 1 gives -2 + 1 = -1.
                refinement.dy = static_cast<int32_t>(checked((rdh >> 1) + int64_t(rdy)));
                for (int i = 0; i < 4; ++i)
                    refinement.at[i] = params.refinementAt[i];
                // Negative sizes count as 0 here, so they cannot lower the running total.
                budget.charge(std::max(refinement.width, 0), std::max(refinement.height, 0));
                refined = source.refine(refinement);
                instance = &refined;
            }
            const int64_t w = instance->width();
            const int64_t h = instance->height();
            // Every instance costs work even when it draws nothing.
            budget.charge(1, std::max<int64_t>(w * h, 1));

            // With a corner on the far edge, S must name the last pixel, so the extent is added
            // before drawing; for the near edge it is added afterwards. An instance 8 wide
            // starting at S = 20 covers 20 to 27 either way and leaves curS at 27.
            if (!params.transposed && rightCorner)
                curS += w - 1;
            else if (params.transposed && bottomCorner)
                curS += h - 1;
            const int64_t s = curS;
            int64_t x;
            int64_t y;
            // Turns the reference corner into the top left corner that combine takes. S runs along
            // x and T along y, and transposed swaps the two.
            if (!params.transposed) {
                x = rightCorner ? s - w + 1 : s;
                y = bottomCorner ? t - h + 1 : t;
            } else {
                x = rightCorner ? t - w + 1 : t;
                y = bottomCorner ? s - h + 1 : s;
            }
            combine(region, *instance, static_cast<int32_t>(checked(x)), static_cast<int32_t>(checked(y)),
                    params.op);
            if (!params.transposed && !rightCorner)
                curS += w - 1;
            else if (params.transposed && !bottomCorner)
                curS += h - 1;
            curS = checked(curS);
            ++placed;
        }
    }
    return region;
}

} // namespace

// The contexts belong to the caller and keep what they have adapted to, so later calls with the
// same object continue from there.
Bitmap decodeTextRegion(const TextParams& params, ArithDecoder& decoder, TextContexts& contexts,
                        PixelBudget& budget)
{
    TextArithSource source {decoder, contexts};
    return decodeTextInstances(params, source, budget);
}

Bitmap decodeTextRegion(const TextParams& params, BitReader& bits, const HuffmanTextTables& tables,
                        std::vector<Context>& refinementContexts, PixelBudget& budget)
{
    TextHuffmanSource source {bits, tables, refinementContexts};
    return decodeTextInstances(params, source, budget);
}

HuffmanTable readSymbolIdTable(BitReader& bits, uint32_t count)
{
    // The code lengths of the 35 run codes, 4 bits each: values 0 to 31
    // are a symbol's code length, 32 repeats the previous length 3 to 6
    // times, 33 and 34 give 3 to 10 and 11 to 138 symbols no code.
    std::vector<HuffmanLine> runLines(35);
    // Each run code stands for its own index, with no extra bits after the prefix.
    for (int i = 0; i < 35; ++i)
        runLines[static_cast<size_t>(i)] = {static_cast<int>(bits.readBits(4)), 0, i, HuffmanLine::Normal};
    const HuffmanTable runCodes(std::move(runLines));
    std::vector<HuffmanLine> lines;
    lines.reserve(count);
    while (lines.size() < count) {
        const int32_t code = runCodes.decodeValue(bits);
        int length = code;
        uint32_t repeat = 1;
        if (code == 32) {
            // There is no previous length to repeat at the start. Later, extra bits of 2 repeat
            // the last length 3 + 2 = 5 times.
            if (lines.empty())
                fail(kMalformed);
            length = lines.back().prefixLength;
            repeat = 3 + bits.readBits(2);
        } else if (code == 33) {
            length = 0;
            repeat = 3 + bits.readBits(3);
        } else if (code == 34) {
            length = 0;
            repeat = 11 + bits.readBits(7);
        }
        // A run may not go past the last symbol. The loop condition keeps lines.size() below
        // count, so the subtraction cannot wrap.
        if (repeat > count - lines.size())
            fail(kMalformed);
        for (uint32_t i = 0; i < repeat; ++i) {
            const auto value = static_cast<int32_t>(lines.size());
            lines.push_back({length, 0, value, HuffmanLine::Normal});
        }
    }
    bits.align();
    return HuffmanTable(std::move(lines));
}

} // namespace jbig2
