#include "Jbig2Text.h"

#include "Jbig2Generic.h"
#include "Jbig2Result.h"

#include <Codec/CodecLimits.h>

namespace jbig2 {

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

int symbolCodeLength(uint64_t count)
{
    int length = 0;
    while ((uint64_t(1) << length) < count)
        ++length;
    return length;
}

namespace {

int64_t checked(int64_t value)
{
    if (value < INT32_MIN || value > INT32_MAX)
        fail(kMalformed);
    return value;
}

} // namespace

Bitmap decodeTextRegion(const TextParams& params, ArithDecoder& decoder, TextContexts& contexts,
                        PixelBudget& budget)
{
    if (params.symbols == nullptr || params.instances > CodecLimits::kMaxJbig2TextInstances)
        fail(kMalformed);
    const std::vector<Bitmap>& symbols = *params.symbols;
    budget.charge(params.width, params.height);
    Bitmap region(params.width, params.height, params.defaultPixel);
    const int64_t strips = int64_t(1) << params.logStrips;
    const bool rightCorner = params.corner == RefCorner::TopRight || params.corner == RefCorner::BottomRight;
    const bool bottomCorner = params.corner == RefCorner::BottomLeft || params.corner == RefCorner::BottomRight;

    int64_t stripT = -checked(contexts.dt.decodeValue(decoder) * strips);
    int64_t firstS = 0;
    uint32_t placed = 0;
    while (placed < params.instances) {
        stripT = checked(stripT + contexts.dt.decodeValue(decoder) * strips);
        bool first = true;
        int64_t curS = 0;
        // The strip ends with an out-of-band S step, or when the region has
        // all its instances.
        while (placed < params.instances) {
            if (first) {
                firstS = checked(firstS + contexts.fs.decodeValue(decoder));
                curS = firstS;
                first = false;
            } else {
                int32_t ds = 0;
                if (!contexts.ds.decode(decoder, ds))
                    break;
                curS = checked(curS + ds + params.dsOffset);
            }
            const int64_t curT = strips == 1 ? 0 : contexts.it.decodeValue(decoder);
            const int64_t t = checked(stripT + curT);
            const uint32_t id = contexts.id.decode(decoder);
            if (id >= symbols.size())
                fail(kMalformed);
            const int32_t ri = params.refine ? contexts.ri.decodeValue(decoder) : 0;

            Bitmap refined;
            const Bitmap* instance = &symbols[id];
            if (ri != 0) {
                const int32_t rdw = contexts.rdw.decodeValue(decoder);
                const int32_t rdh = contexts.rdh.decodeValue(decoder);
                const int32_t rdx = contexts.rdx.decodeValue(decoder);
                const int32_t rdy = contexts.rdy.decodeValue(decoder);
                RefinementParams refinement;
                refinement.width = static_cast<int32_t>(checked(int64_t(instance->width()) + rdw));
                refinement.height = static_cast<int32_t>(checked(int64_t(instance->height()) + rdh));
                refinement.tmpl = params.refinementTemplate;
                refinement.reference = instance;
                // Halves round towards minus infinity.
                refinement.dx = static_cast<int32_t>(checked((rdw >> 1) + int64_t(rdx)));
                refinement.dy = static_cast<int32_t>(checked((rdh >> 1) + int64_t(rdy)));
                for (int i = 0; i < 4; ++i)
                    refinement.at[i] = params.refinementAt[i];
                budget.charge(std::max(refinement.width, 0), std::max(refinement.height, 0));
                refined = decodeRefinement(refinement, decoder, contexts.refinement);
                instance = &refined;
            }
            const int64_t w = instance->width();
            const int64_t h = instance->height();
            // Every instance costs work even when it draws nothing.
            budget.charge(1, std::max<int64_t>(w * h, 1));

            if (!params.transposed && rightCorner)
                curS += w - 1;
            else if (params.transposed && bottomCorner)
                curS += h - 1;
            const int64_t s = curS;
            int64_t x;
            int64_t y;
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

} // namespace jbig2
