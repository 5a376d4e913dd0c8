#include "Jbig2Halftone.h"

#include "Jbig2Arith.h"
#include "Jbig2Generic.h"
#include "Jbig2Result.h"

#include <Codec/CodecLimits.h>

#include <new>
#include <optional>

namespace jbig2 {

namespace {

// The grid of a halftone region: cell (ng, mg) has its top-left pixel at
// ((x0 + mg × ry + ng × rx) >> 8, (y0 + mg × rx − ng × ry) >> 8).
struct HalftoneGrid {
    uint32_t columns = 0;
    uint32_t rows = 0;
    int32_t x0 = 0;
    int32_t y0 = 0;
    int16_t rx = 0;
    int16_t ry = 0;

    // Positions are kept in 64 bits: far cells of a large grid step out of
    // the 32-bit range, and those only need to be recognised as outside.
    int64_t cellX(int64_t ng, int64_t mg) const { return (x0 + mg * ry + ng * rx) >> 8; }
    int64_t cellY(int64_t ng, int64_t mg) const { return (y0 + mg * rx - ng * ry) >> 8; }
};

// Whether a pattern of w × h placed at (x, y) misses the region entirely.
bool halftoneCellOutside(int64_t x, int64_t y, int32_t w, int32_t h, int32_t regionWidth, int32_t regionHeight)
{
    return x + w <= 0 || x >= regionWidth || y + h <= 0 || y >= regionHeight;
}

// The cells whose pattern lies wholly outside the region: not decoded, not
// drawn.
Bitmap halftoneSkipMap(const HalftoneGrid& grid, int32_t patternWidth, int32_t patternHeight, int32_t regionWidth,
                       int32_t regionHeight)
{
    Bitmap skip(static_cast<int32_t>(grid.columns), static_cast<int32_t>(grid.rows));
    for (uint32_t mg = 0; mg < grid.rows; ++mg)
        for (uint32_t ng = 0; ng < grid.columns; ++ng)
            if (halftoneCellOutside(grid.cellX(ng, mg), grid.cellY(ng, mg), patternWidth, patternHeight, regionWidth,
                                    regionHeight))
                skip.setPixel(static_cast<int32_t>(ng), static_cast<int32_t>(mg), 1);
    return skip;
}

} // namespace

std::vector<Bitmap> decodePatternDictionary(Reader& data, PixelBudget& budget)
{
    const uint8_t flags = data.readByte();
    const bool mmr = (flags & 1) != 0;
    const int tmpl = (flags >> 1) & 3;
    const int32_t patternWidth = data.readByte();
    const int32_t patternHeight = data.readByte();
    const uint32_t grayMax = data.readUInt32();
    if (patternWidth == 0 || patternHeight == 0 || grayMax >= CodecLimits::kMaxJbig2Patterns)
        fail(kMalformed);
    const uint32_t count = grayMax + 1;
    const int64_t collectiveWidth = int64_t(count) * patternWidth;
    if (collectiveWidth > CodecLimits::kMaxJbig2Side)
        fail(kMalformed);
    budget.charge(collectiveWidth, patternHeight);

    // All patterns side by side in one bitmap.
    Bitmap collective;
    if (mmr) {
        size_t consumed = 0;
        collective = decodeMmr(static_cast<int32_t>(collectiveWidth), patternHeight, data.current(),
                               data.remaining(), consumed);
    } else {
        GenericParams params;
        params.width = static_cast<int32_t>(collectiveWidth);
        params.height = patternHeight;
        params.tmpl = tmpl;
        // The first adaptive pixel sits one pattern to the left, so that
        // each pattern is coded with the one before it in view.
        params.at[0] = static_cast<int16_t>(-patternWidth);
        params.at[1] = 0;
        ArithDecoder decoder(data.current(), data.remaining());
        std::vector<Context> contexts(genericContextCount(tmpl), 0);
        collective = decodeGeneric(params, decoder, contexts);
    }
    data.skip(data.remaining());

    std::vector<Bitmap> patterns;
    try {
        patterns.reserve(count);
    } catch (const std::bad_alloc&) {
        fail(kMemory);
    }
    for (uint32_t i = 0; i < count; ++i)
        patterns.push_back(collective.extract(static_cast<int32_t>(i) * patternWidth, 0, patternWidth, patternHeight));
    return patterns;
}

Bitmap decodeHalftoneRegion(Reader& data, int32_t width, int32_t height, const std::vector<Bitmap>& patterns,
                            PixelBudget& budget)
{
    if (patterns.empty())
        fail(kMalformed);
    const uint8_t flags = data.readByte();
    const bool mmr = (flags & 1) != 0;
    const int tmpl = (flags >> 1) & 3;
    const bool enableSkip = (flags & 8) != 0;
    const Combination op = toCombination((flags >> 4) & 7);
    const bool defaultPixel = (flags & 0x80) != 0;
    HalftoneGrid grid;
    grid.columns = data.readUInt32();
    grid.rows = data.readUInt32();
    grid.x0 = data.readInt32();
    grid.y0 = data.readInt32();
    grid.rx = static_cast<int16_t>(data.readUInt16());
    grid.ry = static_cast<int16_t>(data.readUInt16());
    // Each side is checked first: two 32-bit counts may overflow even a
    // 64-bit product.
    if (grid.columns > CodecLimits::kMaxJbig2Side || grid.rows > CodecLimits::kMaxJbig2Side)
        fail(kMalformed);
    const int64_t cells = int64_t(grid.columns) * grid.rows;
    if (cells > CodecLimits::kMaxJbig2GridCells)
        fail(kMalformed);

    const int32_t patternWidth = patterns.front().width();
    const int32_t patternHeight = patterns.front().height();
    const auto patternCount = static_cast<uint32_t>(patterns.size());
    int bitsPerPixel = 0;
    while ((uint64_t(1) << bitsPerPixel) < patternCount)
        ++bitsPerPixel;

    budget.charge(width, height);
    Bitmap region(width, height, defaultPixel);
    // Every plane is a grid-sized bitmap; every cell draws a whole pattern.
    budget.charge(cells, bitsPerPixel);
    budget.charge(cells, int64_t(patternWidth) * patternHeight);

    Bitmap skip;
    if (enableSkip)
        skip = halftoneSkipMap(grid, patternWidth, patternHeight, width, height);

    // Gray values, decoded plane by plane from the most significant; the
    // planes are Gray-coded, each XORed with the one above it.
    std::vector<uint32_t> gray;
    try {
        gray.assign(static_cast<size_t>(cells), 0);
    } catch (const std::bad_alloc&) {
        fail(kMemory);
    }
    GenericParams params;
    params.width = static_cast<int32_t>(grid.columns);
    params.height = static_cast<int32_t>(grid.rows);
    params.tmpl = tmpl;
    params.skip = enableSkip ? &skip : nullptr;
    params.at[0] = tmpl <= 1 ? 3 : 2;
    params.at[1] = -1;
    std::optional<ArithDecoder> decoder;
    std::vector<Context> contexts;
    if (!mmr) {
        decoder.emplace(data.current(), data.remaining());
        contexts.assign(genericContextCount(tmpl), 0);
    }
    for (int plane = bitsPerPixel - 1; plane >= 0; --plane) {
        Bitmap bits;
        if (mmr) {
            size_t consumed = 0;
            bits = decodeMmr(params.width, params.height, data.current(), data.remaining(), consumed);
            data.skip(consumed);
        } else {
            bits = decodeGeneric(params, *decoder, contexts);
        }
        size_t cell = 0;
        for (int32_t mg = 0; mg < params.height; ++mg)
            for (int32_t ng = 0; ng < params.width; ++ng, ++cell) {
                const uint32_t value = gray[cell];
                gray[cell] = value << 1 | (static_cast<uint32_t>(bits.pixel(ng, mg)) ^ (value & 1));
            }
    }
    data.skip(data.remaining());

    size_t cell = 0;
    for (uint32_t mg = 0; mg < grid.rows; ++mg)
        for (uint32_t ng = 0; ng < grid.columns; ++ng, ++cell) {
            if (gray[cell] >= patternCount)
                fail(kMalformed);
            const int64_t x = grid.cellX(ng, mg);
            const int64_t y = grid.cellY(ng, mg);
            // Also covers the skipped cells, which lie wholly outside.
            if (halftoneCellOutside(x, y, patternWidth, patternHeight, width, height))
                continue;
            combine(region, patterns[gray[cell]], static_cast<int32_t>(x), static_cast<int32_t>(y), op);
        }
    return region;
}

} // namespace jbig2
