/*
 * Decodes a symbol dictionary segment into the bitmaps it exports. decodeSymbolDictionary reads
 * the flags, adaptive pixels and counts, then either hands the rest to decodeHuffmanSymbols or
 * runs the arithmetic-coded path itself. Both paths build new symbols in height classes, with
 * heights and widths coded as differences, and charge each symbol's size to the caller's
 * PixelBudget before decoding its pixels. Both finish in exportedSymbols, which chooses among the
 * input symbols and the new ones. Reads must stay in this order, since each value starts where the
 * one before it ended.
 */
#include "Jbig2Symbols.h"

#include "Jbig2Arith.h"
#include "Jbig2Generic.h"
#include "Jbig2Result.h"

#include <Codec/CodecLimits.h>

#include <algorithm>
#include <optional>

namespace jbig2 {

namespace {

// Export flags: runs of alternating sense over the inputs and then the new
// symbols; nextRun gives each run's length.
template<typename NextRun>
std::vector<Bitmap> exportedSymbols(const std::vector<Bitmap>& inputs, const std::vector<Bitmap>& created,
                                    uint32_t exportedCount, NextRun nextRun)
{
    // Inputs take indexes 0 to inputs.size() - 1 and new symbols follow, the same numbering that
    // symbol IDs use.
    const uint64_t total = inputs.size() + uint64_t(created.size());
    std::vector<Bitmap> exported;
    exported.reserve(exportedCount);
    uint64_t index = 0;
    bool flag = false;
    // Runs of length 0 are allowed, but two in a row make no progress.
    uint64_t rounds = 0;
    while (index < total) {
        // Alternating empty and non-empty runs need about two rounds a symbol. With 3 symbols, 8
        // rounds are allowed and a ninth fails, so a stream of zero runs cannot loop forever.
        if (++rounds > 2 * total + 2)
            fail(kMalformed);
        const int32_t run = nextRun();
        // Comparing with what is left keeps the copy below inside the two vectors.
        if (run < 0 || static_cast<uint64_t>(run) > total - index)
            fail(kMalformed);
        // The first run is a skipped one. With 2 inputs and 3 new symbols, runs 1, 3, 1 skip input
        // 0, export input 1 and new symbols 0 and 1, and skip new symbol 2.
        if (flag) {
            if (exported.size() + static_cast<uint64_t>(run) > exportedCount)
                fail(kMalformed);
            for (uint64_t i = index; i < index + static_cast<uint64_t>(run); ++i)
                exported.push_back(i < inputs.size() ? inputs[i] : created[i - inputs.size()]);
        }
        index += static_cast<uint64_t>(run);
        flag = !flag;
    }
    // Too many exports fail inside the loop; this catches too few.
    if (exported.size() != exportedCount)
        fail(kMalformed);
    return exported;
}

// A height class's symbols side by side in one bitmap, stored uncompressed
// (size 0) or MMR-coded in size bytes from the next byte boundary.
Bitmap readCollectiveBitmap(BitReader& bits, int32_t size, int32_t width, int32_t height)
{
    // Both forms start on a whole byte, so this must come before bytesLeft and nextBytes are used.
    bits.align();
    if (size < 0)
        fail(kMalformed);
    if (size > 0) {
        if (static_cast<size_t>(size) > bits.bytesLeft())
            fail(kMalformed);
        size_t consumed = 0;
        Bitmap collective = decodeMmr(width, height, bits.nextBytes(), static_cast<size_t>(size), consumed);
        // Moves on by the coded size, not by what decodeMmr consumed, so the next height class
        // starts where the stream says it does.
        bits.skipBytes(static_cast<size_t>(size));
        return collective;
    }
    Bitmap collective(width, height);
    const auto stride = static_cast<size_t>(collective.stride());
    // Checked once for all rows, before the first copy reads from source.
    if (stride * static_cast<size_t>(height) > bits.bytesLeft())
        fail(kMalformed);
    // For width 10, two pixels reach into the last byte, so the mask is 0xC0; a width that is a
    // multiple of 8 keeps the whole byte.
    const uint8_t* source = bits.nextBytes();
    // Bits after the last pixel of a row are not pixels.
    const auto lastMask = static_cast<uint8_t>(width % 8 == 0 ? 0xFF : 0xFF << (8 - width % 8));
    for (int32_t y = 0; y < height; ++y, source += stride) {
        uint8_t* row = collective.row(y);
        std::copy(source, source + stride, row);
        // A row of stride 0 has no last byte to mask.
        if (stride > 0)
            row[stride - 1] &= lastMask;
    }
    bits.skipBytes(stride * static_cast<size_t>(height));
    return collective;
}

// A Huffman-coded dictionary's new symbols: height classes whose symbols
// share one collective bitmap, or (with refinement and aggregation) each
// coded as a refinement of one symbol or as a text region of several, the
// refinements arithmetic-coded in runs of bytes of their own.
std::vector<Bitmap> decodeHuffmanSymbols(BitReader& bits, uint16_t flags, bool refAgg, int refinementTemplate,
                                         const int8_t* refinementAt, const std::vector<Bitmap>& inputs,
                                         uint32_t newCount, const std::vector<const HuffmanTable*>& tables,
                                         PixelBudget& budget)
{
    // The chooser hands out custom tables in call order, so these four picks must stay in the
    // order height, width, size, aggregate. For the height field, selector 0 gives table B.4, 1
    // gives B.5, 2 is not allowed and 3 takes the next custom table.
    TableChooser chooser(tables);
    const HuffmanTable& heightTable = chooser.pick((flags >> 2) & 3, {4, 5, 0}, 3);
    const HuffmanTable& widthTable = chooser.pick((flags >> 4) & 3, {2, 3, 0}, 3);
    const HuffmanTable& sizeTable = chooser.pick((flags >> 6) & 1, {1}, 1);
    const HuffmanTable& aggregateTable = chooser.pick((flags >> 7) & 1, {1}, 1);

    // Aggregated and refined symbols may name every input and new symbol;
    // their IDs are fixed-length codes.
    std::vector<Bitmap> all;
    std::vector<Context> refinementContexts;
    HuffmanTextTables text;
    if (refAgg) {
        all = inputs;
        refinementContexts.assign(refinementContextCount(refinementTemplate), 0);
        // The flags have no selectors for the tables used inside refined and aggregated symbols,
        // so these are fixed.
        text.fs = &standardTable(6);
        text.ds = &standardTable(8);
        text.dt = &standardTable(11);
        text.rdw = text.rdh = text.rdx = text.rdy = &standardTable(15);
        text.rsize = &standardTable(1);
        // Based on the final symbol count, not on those decoded so far, so the ID length stays the
        // same for the whole dictionary.
        text.idLength = symbolCodeLength(inputs.size() + uint64_t(newCount));
    }
    std::vector<Bitmap> created;
    created.reserve(newCount);
    std::vector<int32_t> classWidths;

    int64_t classHeight = 0;
    while (created.size() < newCount) {
        // Heights add up from class to class: differences 12 and 3 give classes of height 12 and
        // 15. The 64-bit sum is range-checked before it is narrowed. Widths add up the same way
        // but restart at 0 in each class.
        classHeight += heightTable.decodeValue(bits);
        if (classHeight < 0 || classHeight > CodecLimits::kMaxJbig2Side)
            fail(kMalformed);
        const auto h = static_cast<int32_t>(classHeight);
        int64_t symbolWidth = 0;
        int64_t totalWidth = 0;
        classWidths.clear();
        for (;;) {
            int32_t dw = 0;
            // The out-of-band value ends the height class.
            if (!widthTable.decode(bits, dw))
                break;
            // Without refinement, the widths of the current class are not in created yet, so both
            // are counted. This check also stops a class that never ends.
            if (created.size() + classWidths.size() >= newCount)
                fail(kMalformed);
            symbolWidth += dw;
            if (symbolWidth < 0 || symbolWidth > CodecLimits::kMaxJbig2Side)
                fail(kMalformed);
            const auto w = static_cast<int32_t>(symbolWidth);
            budget.charge(w, h);
            if (!refAgg) {
                totalWidth += w;
                if (totalWidth > CodecLimits::kMaxJbig2Side)
                    fail(kMalformed);
                // Only the width is known here; the pixels follow after the class's last width.
                classWidths.push_back(w);
                continue;
            }
            const int32_t instances = aggregateTable.decodeValue(bits);
            if (instances <= 0)
                fail(kMalformed);
            Bitmap symbol;
            if (instances == 1) {
                const uint32_t id = bits.readBits(text.idLength);
                // IDs are fixed-length, so one can name a symbol that is not decoded yet; only
                // those already in all may be used.
                if (id >= all.size())
                    fail(kMalformed);
                RefinementParams refinement;
                refinement.width = w;
                refinement.height = h;
                refinement.tmpl = refinementTemplate;
                // Points into all, so the decoding must finish before the push_back below, which
                // may move the elements.
                refinement.reference = &all[id];
                refinement.dx = text.rdx->decodeValue(bits);
                refinement.dy = text.rdy->decodeValue(bits);
                for (int i = 0; i < 4; ++i)
                    refinement.at[i] = refinementAt[i];
                // The size is the last Huffman value before the arithmetic-coded bytes, which
                // begin at the next byte boundary. Each refinement gets a new decoder over just
                // these bytes, while refinementContexts carry on from symbol to symbol.
                const int32_t size = text.rsize->decodeValue(bits);
                bits.align();
                if (size < 0 || static_cast<size_t>(size) > bits.bytesLeft())
                    fail(kMalformed);
                ArithDecoder decoder(bits.nextBytes(), static_cast<size_t>(size));
                symbol = decodeRefinement(refinement, decoder, refinementContexts);
                bits.skipBytes(static_cast<size_t>(size));
            } else {
                TextParams params;
                params.width = w;
                params.height = h;
                params.instances = static_cast<uint32_t>(instances);
                params.refine = true;
                params.refinementTemplate = refinementTemplate;
                for (int i = 0; i < 4; ++i)
                    params.refinementAt[i] = refinementAt[i];
                // Several instances are drawn as a small text region of the symbol's own size,
                // placing symbols from the inputs and the new ones so far.
                params.symbols = &all;
                symbol = decodeTextRegion(params, bits, text, refinementContexts, budget);
            }
            // Copied first, then moved: later symbols refer to the copy in all, and created keeps
            // the one that may be exported.
            all.push_back(symbol);
            created.push_back(std::move(symbol));
        }
        if (!refAgg) {
            // The size follows the class's out-of-band value and is read even when the class has
            // no symbols.
            const int32_t size = sizeTable.decodeValue(bits);
            const Bitmap collective = readCollectiveBitmap(bits, size, static_cast<int32_t>(totalWidth), h);
            int32_t x = 0;
            // Cuts the collective bitmap at the running sum of widths: widths 5, 7 and 4 start at
            // x 0, 5 and 12.
            for (const int32_t w : classWidths) {
                created.push_back(collective.extract(x, 0, w, h));
                x += w;
            }
        }
    }
    return created;
}

} // namespace

// Returns the exported symbols and leaves data at its end. The tables serve Huffman coding only.
// previous may be null unless the flags ask to continue its contexts, and is only copied from.
// kept may be null; it is filled only when the flags ask for the contexts to be retained, and only
// once the exports have decoded without failure.
std::vector<Bitmap> decodeSymbolDictionary(Reader& data, const std::vector<Bitmap>& inputs,
                                           const std::vector<const HuffmanTable*>& tables, PixelBudget& budget,
                                           const DictionaryContexts* previous,
                                           std::optional<DictionaryContexts>* kept)
{
    const uint16_t flags = data.readUInt16();
    const bool huffman = (flags & 1) != 0;
    const bool refAgg = (flags & 2) != 0;
    const bool contextUsed = (flags & 0x100) != 0;
    const bool contextRetained = (flags & 0x200) != 0;
    GenericParams generic;
    generic.tmpl = (flags >> 10) & 3;
    const int refinementTemplate = (flags >> 12) & 1;
    // Contexts belong to arithmetic coding only, and continue only into
    // the same templates and kind of coding.
    if (huffman && (contextUsed || contextRetained))
        fail(kMalformed);
    if (contextUsed
        && (previous == nullptr || previous->tmpl != generic.tmpl || previous->refAgg != refAgg
            || (refAgg && previous->refinementTemplate != refinementTemplate)))
        fail(kMalformed);
    // Generic template 0 has four adaptive pixels of two signed bytes each, the other templates
    // one. Huffman dictionaries carry none, as their symbols are not coded with the generic
    // templates.
    const int atBytes = huffman ? 0 : generic.tmpl == 0 ? 8 : 2;
    for (int i = 0; i < atBytes; ++i)
        generic.at[i] = data.readSignedByte();
    int8_t refinementAt[4] = {-1, -1, -1, -1};
    if (refAgg && refinementTemplate == 0) {
        for (int8_t& value : refinementAt)
            value = data.readSignedByte();
    }
    const uint32_t exportedCount = data.readUInt32();
    const uint32_t newCount = data.readUInt32();
    // The counts come straight from the data, so they are bounded before being used to reserve
    // memory. The 64-bit sum cannot wrap as a 32-bit one could.
    if (newCount > CodecLimits::kMaxJbig2Symbols || exportedCount > inputs.size() + uint64_t(newCount)
        || inputs.size() > static_cast<uint64_t>(CodecLimits::kMaxJbig2Symbols))
        fail(kMalformed);

    if (huffman) {
        // The bit reader keeps its own position and does not move data, which is why data is
        // skipped to its end afterwards.
        BitReader bits(data.current(), data.remaining());
        const std::vector<Bitmap> created = decodeHuffmanSymbols(bits, flags, refAgg, refinementTemplate, refinementAt,
                                                                 inputs, newCount, tables, budget);
        const HuffmanTable& runTable = standardTable(1);
        // The export runs follow the last height class directly, so they are drawn from the same
        // bit reader with no alignment between.
        std::vector<Bitmap> exported = exportedSymbols(inputs, created, exportedCount,
                                                       [&] { return runTable.decodeValue(bits); });
        data.skip(data.remaining());
        return exported;
    }

    // One decoder runs through the whole segment, export runs included; it must not be restarted
    // between symbols, as its state carries over.
    ArithDecoder decoder(data.current(), data.remaining());
    IntegerDecoder heightDelta;
    IntegerDecoder widthDelta;
    IntegerDecoder aggregateCount;
    IntegerDecoder exportRun;
    // A copy, so the earlier dictionary's contexts stay as they were for others that continue from
    // them.
    std::vector<Context> genericContexts = contextUsed ? previous->generic
                                                       : std::vector<Context>(genericContextCount(generic.tmpl), 0);
    // Aggregated and refined symbols may name every input and new symbol;
    // they see the inputs followed by the new symbols decoded so far.
    std::vector<Bitmap> all;
    std::optional<TextContexts> text;
    if (refAgg) {
        all = inputs;
        // The ID length again comes from the final total of symbols, and these contexts are shared
        // by the whole dictionary.
        text.emplace(symbolCodeLength(inputs.size() + uint64_t(newCount)), refinementTemplate);
        if (contextUsed)
            text->refinement = previous->refinement;
    }
    std::vector<Bitmap> created;
    created.reserve(newCount);

    int64_t classHeight = 0;
    while (created.size() < newCount) {
        classHeight += heightDelta.decodeValue(decoder);
        if (classHeight < 0 || classHeight > CodecLimits::kMaxJbig2Side)
            fail(kMalformed);
        int64_t symbolWidth = 0;
        for (;;) {
            int32_t dw = 0;
            // Out-of-band ends the class here too, but each symbol's pixels follow its width
            // directly, so there is no collective bitmap to split.
            if (!widthDelta.decode(decoder, dw))
                break;
            if (created.size() >= newCount)
                fail(kMalformed);
            symbolWidth += dw;
            if (symbolWidth < 0 || symbolWidth > CodecLimits::kMaxJbig2Side)
                fail(kMalformed);
            const auto w = static_cast<int32_t>(symbolWidth);
            const auto h = static_cast<int32_t>(classHeight);
            budget.charge(w, h);
            Bitmap symbol;
            if (!refAgg) {
                generic.width = w;
                generic.height = h;
                // The contexts adapt with each symbol, so symbols can only be decoded in stream
                // order.
                symbol = decodeGeneric(generic, decoder, genericContexts);
            } else {
                const int32_t instances = aggregateCount.decodeValue(decoder);
                if (instances <= 0)
                    fail(kMalformed);
                if (instances == 1) {
                    const uint32_t id = text->id.decode(decoder);
                    // Rejects an ID at or beyond the symbols decoded so far, before its address is
                    // taken.
                    if (id >= all.size())
                        fail(kMalformed);
                    RefinementParams refinement;
                    refinement.width = w;
                    refinement.height = h;
                    refinement.tmpl = refinementTemplate;
                    refinement.reference = &all[id];
                    refinement.dx = text->rdx.decodeValue(decoder);
                    refinement.dy = text->rdy.decodeValue(decoder);
                    for (int i = 0; i < 4; ++i)
                        refinement.at[i] = refinementAt[i];
                    // Uses the same refinement contexts as the aggregated symbols below, so what
                    // one kind learns carries over to the other.
                    symbol = decodeRefinement(refinement, decoder, text->refinement);
                } else {
                    TextParams params;
                    params.width = w;
                    params.height = h;
                    params.instances = static_cast<uint32_t>(instances);
                    params.refine = true;
                    params.refinementTemplate = refinementTemplate;
                    for (int i = 0; i < 4; ++i)
                        params.refinementAt[i] = refinementAt[i];
                    params.symbols = &all;
                    symbol = decodeTextRegion(params, decoder, *text, budget);
                }
                // Added before the next symbol is read, since that one may already refer to it.
                all.push_back(symbol);
            }
            created.push_back(std::move(symbol));
        }
    }

    std::vector<Bitmap> exported = exportedSymbols(inputs, created, exportedCount,
                                                   [&] { return exportRun.decodeValue(decoder); });
    data.skip(data.remaining());
    // Templates and the kind of coding are stored with the contexts because a later dictionary
    // must match them to continue. The moves are fine here as no decoding follows.
    if (contextRetained && kept != nullptr) {
        DictionaryContexts& contexts = kept->emplace();
        contexts.tmpl = generic.tmpl;
        contexts.refinementTemplate = refinementTemplate;
        contexts.refAgg = refAgg;
        contexts.generic = std::move(genericContexts);
        if (text)
            contexts.refinement = std::move(text->refinement);
    }
    return exported;
}

} // namespace jbig2
