#include "Jbig2Symbols.h"

#include "Jbig2Arith.h"
#include "Jbig2Generic.h"
#include "Jbig2Result.h"

#include <Codec/CodecLimits.h>

#include <optional>

namespace jbig2 {

std::vector<Bitmap> decodeSymbolDictionary(Reader& data, const std::vector<Bitmap>& inputs,
                                           PixelBudget& budget)
{
    const uint16_t flags = data.readUInt16();
    const bool huffman = (flags & 1) != 0;
    const bool refAgg = (flags & 2) != 0;
    const bool contextUsed = (flags & 0x100) != 0;
    GenericParams generic;
    generic.tmpl = (flags >> 10) & 3;
    const int refinementTemplate = (flags >> 12) & 1;
    if (huffman || contextUsed)
        fail(kNotBuilt);
    const int atBytes = generic.tmpl == 0 ? 8 : 2;
    for (int i = 0; i < atBytes; ++i)
        generic.at[i] = data.readSignedByte();
    int8_t refinementAt[4] = {-1, -1, -1, -1};
    if (refAgg && refinementTemplate == 0) {
        for (int8_t& value : refinementAt)
            value = data.readSignedByte();
    }
    const uint32_t exportedCount = data.readUInt32();
    const uint32_t newCount = data.readUInt32();
    if (newCount > CodecLimits::kMaxJbig2Symbols || exportedCount > inputs.size() + uint64_t(newCount)
        || inputs.size() > static_cast<uint64_t>(CodecLimits::kMaxJbig2Symbols))
        fail(kMalformed);

    ArithDecoder decoder(data.current(), data.remaining());
    IntegerDecoder heightDelta;
    IntegerDecoder widthDelta;
    IntegerDecoder aggregateCount;
    IntegerDecoder exportRun;
    std::vector<Context> genericContexts(genericContextCount(generic.tmpl), 0);
    // Aggregated and refined symbols may name every input and new symbol;
    // they see the inputs followed by the new symbols decoded so far.
    std::vector<Bitmap> all;
    std::optional<TextContexts> text;
    if (refAgg) {
        all = inputs;
        text.emplace(symbolCodeLength(inputs.size() + uint64_t(newCount)), refinementTemplate);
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
                symbol = decodeGeneric(generic, decoder, genericContexts);
            } else {
                const int32_t instances = aggregateCount.decodeValue(decoder);
                if (instances <= 0)
                    fail(kMalformed);
                if (instances == 1) {
                    const uint32_t id = text->id.decode(decoder);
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
                all.push_back(symbol);
            }
            created.push_back(std::move(symbol));
        }
    }

    // Export flags: runs of alternating sense over inputs then new symbols.
    const uint64_t total = inputs.size() + uint64_t(newCount);
    std::vector<Bitmap> exported;
    exported.reserve(exportedCount);
    uint64_t index = 0;
    bool flag = false;
    // Runs of length 0 are allowed, but two in a row make no progress.
    uint64_t rounds = 0;
    while (index < total) {
        if (++rounds > 2 * total + 2)
            fail(kMalformed);
        const int32_t run = exportRun.decodeValue(decoder);
        if (run < 0 || static_cast<uint64_t>(run) > total - index)
            fail(kMalformed);
        if (flag) {
            if (exported.size() + static_cast<uint64_t>(run) > exportedCount)
                fail(kMalformed);
            for (uint64_t i = index; i < index + static_cast<uint64_t>(run); ++i)
                exported.push_back(i < inputs.size() ? inputs[i] : created[i - inputs.size()]);
        }
        index += static_cast<uint64_t>(run);
        flag = !flag;
    }
    if (exported.size() != exportedCount)
        fail(kMalformed);
    data.skip(data.remaining());
    return exported;
}

} // namespace jbig2
