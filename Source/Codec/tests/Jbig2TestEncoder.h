#pragma once

// A test-only JBIG2 writer: the MQ encoder, generic and refinement region
// coding with the decoder's context layouts, and segment framing. Streams
// it writes are checked against an independent decoder where one is
// installed, so that both sides are not merely consistent with each other.

#include "Jbig2Bitmap.h"
#include "Jbig2Generic.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Jbig2Test {

using Bytes = std::vector<uint8_t>;

class MqEncoder {
public:
    MqEncoder() { out_.push_back(0); } // the byte before the first, dropped

    void encode(uint16_t& cell, int bit)
    {
        static constexpr struct {
            uint16_t qe;
            uint8_t nmps, nlps, swap;
        } kStates[47] = {
            {0x5601, 1, 1, 1},   {0x3401, 2, 6, 0},   {0x1801, 3, 9, 0},   {0x0AC1, 4, 12, 0},
            {0x0521, 5, 29, 0},  {0x0221, 38, 33, 0}, {0x5601, 7, 6, 1},   {0x5401, 8, 14, 0},
            {0x4801, 9, 14, 0},  {0x3801, 10, 14, 0}, {0x3001, 11, 17, 0}, {0x2401, 12, 18, 0},
            {0x1C01, 13, 20, 0}, {0x1601, 29, 21, 0}, {0x5601, 15, 14, 1}, {0x5401, 16, 14, 0},
            {0x5101, 17, 15, 0}, {0x4801, 18, 16, 0}, {0x3801, 19, 17, 0}, {0x3401, 20, 18, 0},
            {0x3001, 21, 19, 0}, {0x2801, 22, 19, 0}, {0x2401, 23, 20, 0}, {0x2201, 24, 21, 0},
            {0x1C01, 25, 22, 0}, {0x1801, 26, 23, 0}, {0x1601, 27, 24, 0}, {0x1401, 28, 25, 0},
            {0x1201, 29, 26, 0}, {0x1101, 30, 27, 0}, {0x0AC1, 31, 28, 0}, {0x09C1, 32, 29, 0},
            {0x08A1, 33, 30, 0}, {0x0521, 34, 31, 0}, {0x0441, 35, 32, 0}, {0x02A1, 36, 33, 0},
            {0x0221, 37, 34, 0}, {0x0141, 38, 35, 0}, {0x0111, 39, 36, 0}, {0x0085, 40, 37, 0},
            {0x0049, 41, 38, 0}, {0x0025, 42, 39, 0}, {0x0015, 43, 40, 0}, {0x0009, 44, 41, 0},
            {0x0005, 45, 42, 0}, {0x0001, 45, 43, 0}, {0x5601, 46, 46, 0},
        };
        const auto& s = kStates[cell >> 1];
        const int mps = cell & 1;
        a_ -= s.qe;
        if (bit != mps) {
            if (a_ < s.qe)
                c_ += s.qe;
            else
                a_ = s.qe;
            cell = static_cast<uint16_t>(s.nlps << 1 | (mps ^ s.swap));
        } else {
            if ((a_ & 0x8000) == 0) {
                if (a_ < s.qe)
                    a_ = s.qe;
                else
                    c_ += s.qe;
                cell = static_cast<uint16_t>(s.nmps << 1 | mps);
            } else {
                c_ += s.qe;
                return;
            }
        }
        do {
            a_ <<= 1;
            c_ <<= 1;
            if (--ct_ == 0)
                byteOut();
        } while ((a_ & 0x8000) == 0);
    }

    // Ends the code with the 0xFF 0xAC marker and returns the bytes.
    Bytes finish()
    {
        const uint32_t temp = c_ + a_;
        c_ |= 0xFFFF;
        if (c_ >= temp)
            c_ -= 0x8000;
        c_ <<= ct_;
        byteOut();
        c_ <<= ct_;
        byteOut();
        if (out_.back() != 0xFF)
            out_.push_back(0xFF);
        out_.push_back(0xAC);
        return Bytes(out_.begin() + 1, out_.end());
    }

private:
    void byteOut()
    {
        if (out_.back() == 0xFF) {
            emitHigh();
        } else if (c_ < 0x8000000) {
            emitLow();
        } else {
            ++out_.back();
            if (out_.back() == 0xFF) {
                c_ &= 0x7FFFFFF;
                emitHigh();
            } else {
                emitLow();
            }
        }
    }
    void emitHigh()
    {
        out_.push_back(static_cast<uint8_t>(c_ >> 20));
        c_ &= 0xFFFFF;
        ct_ = 7;
    }
    void emitLow()
    {
        out_.push_back(static_cast<uint8_t>(c_ >> 19));
        c_ &= 0x7FFFF;
        ct_ = 8;
    }

    uint32_t a_ = 0x8000;
    uint32_t c_ = 0;
    int ct_ = 12;
    Bytes out_;
};

// The context of pixel (x, y) as the decoder forms it for the template.
inline uint32_t genericContext(const jbig2::Bitmap& b, int tmpl, const int16_t* at, int x, int y)
{
    auto p = [&](int dx, int dy) { return static_cast<uint32_t>(b.pixel(x + dx, y + dy)); };
    switch (tmpl) {
    case 0:
        return p(-1, 0) | p(-2, 0) << 1 | p(-3, 0) << 2 | p(-4, 0) << 3 | p(at[0], at[1]) << 4
            | p(2, -1) << 5 | p(1, -1) << 6 | p(0, -1) << 7 | p(-1, -1) << 8 | p(-2, -1) << 9
            | p(at[2], at[3]) << 10 | p(at[4], at[5]) << 11 | p(1, -2) << 12 | p(0, -2) << 13
            | p(-1, -2) << 14 | p(at[6], at[7]) << 15;
    case 1:
        return p(-1, 0) | p(-2, 0) << 1 | p(-3, 0) << 2 | p(at[0], at[1]) << 3 | p(2, -1) << 4
            | p(1, -1) << 5 | p(0, -1) << 6 | p(-1, -1) << 7 | p(-2, -1) << 8 | p(2, -2) << 9
            | p(1, -2) << 10 | p(0, -2) << 11 | p(-1, -2) << 12;
    case 2:
        return p(-1, 0) | p(-2, 0) << 1 | p(at[0], at[1]) << 2 | p(1, -1) << 3 | p(0, -1) << 4
            | p(-1, -1) << 5 | p(-2, -1) << 6 | p(1, -2) << 7 | p(0, -2) << 8 | p(-1, -2) << 9;
    default:
        return p(-1, 0) | p(-2, 0) << 1 | p(-3, 0) << 2 | p(-4, 0) << 3 | p(at[0], at[1]) << 4
            | p(1, -1) << 5 | p(0, -1) << 6 | p(-1, -1) << 7 | p(-2, -1) << 8 | p(-3, -1) << 9;
    }
}

inline bool rowRepeats(const jbig2::Bitmap& b, int y)
{
    for (int x = 0; x < b.width(); ++x)
        if (b.pixel(x, y) != b.pixel(x, y - 1))
            return false;
    return true;
}

// Arithmetic generic coding of a whole bitmap, ended with the marker.
// Codes image into mq with the given contexts, which a dictionary shares
// across its symbols.
inline void encodeGenericInto(MqEncoder& mq, std::vector<uint16_t>& contexts, const jbig2::Bitmap& image,
                              const jbig2::GenericParams& params)
{
    static constexpr uint16_t kSltp[4] = {0x9B25, 0x0795, 0x00E5, 0x0195};
    int ltp = 0;
    for (int y = 0; y < image.height(); ++y) {
        if (params.typicalPrediction) {
            const int repeats = rowRepeats(image, y) ? 1 : 0;
            mq.encode(contexts[kSltp[params.tmpl]], repeats ^ ltp);
            ltp = repeats;
            if (ltp)
                continue;
        }
        for (int x = 0; x < image.width(); ++x) {
            // Skipped pixels are not coded (the image holds 0 there).
            if (params.skip != nullptr && params.skip->pixel(x, y))
                continue;
            mq.encode(contexts[genericContext(image, params.tmpl, params.at, x, y)], image.pixel(x, y));
        }
    }
}

inline Bytes encodeGeneric(const jbig2::Bitmap& image, const jbig2::GenericParams& params)
{
    std::vector<uint16_t> contexts(jbig2::genericContextCount(params.tmpl), 0);
    MqEncoder mq;
    encodeGenericInto(mq, contexts, image, params);
    return mq.finish();
}

// Integer coding as the decoder reads it; oob codes the out-of-band value.
inline void encodeInteger(MqEncoder& mq, std::vector<uint16_t>& cx, int64_t value, bool oob = false)
{
    uint32_t prev = 1;
    auto bit = [&](int b) {
        mq.encode(cx[prev], b);
        prev = prev < 256 ? (prev << 1 | uint32_t(b)) : (((prev << 1 | uint32_t(b)) & 511) | 256);
    };
    const int64_t magnitude = oob ? 0 : (value < 0 ? -value : value);
    bit(oob || value < 0 ? 1 : 0);
    static constexpr struct {
        int bits;
        int64_t offset;
    } kRanges[] = {{2, 0}, {4, 4}, {6, 20}, {8, 84}, {12, 340}, {32, 4436}};
    int range = 0;
    while (range < 5 && magnitude >= kRanges[range + 1].offset)
        ++range;
    for (int i = 0; i < range; ++i)
        bit(1);
    if (range < 5)
        bit(0);
    const uint64_t v = static_cast<uint64_t>(magnitude - kRanges[range].offset);
    for (int i = kRanges[range].bits - 1; i >= 0; --i)
        bit(static_cast<int>((v >> i) & 1));
}

// One integer decoding procedure's contexts.
struct IntegerContexts {
    std::vector<uint16_t> cx = std::vector<uint16_t>(512, 0);
    void put(MqEncoder& mq, int64_t value) { encodeInteger(mq, cx, value); }
    void outOfBand(MqEncoder& mq) { encodeInteger(mq, cx, 0, true); }
};

inline void encodeSymbolId(MqEncoder& mq, std::vector<uint16_t>& cx, int codeLength, uint32_t id)
{
    uint32_t prev = 1;
    for (int i = codeLength - 1; i >= 0; --i) {
        const int bit = static_cast<int>((id >> i) & 1);
        mq.encode(cx[prev], bit);
        prev = prev << 1 | uint32_t(bit);
    }
}

// A symbol dictionary's data (no refinement or aggregation, all new
// symbols exported, none of the inputCount input symbols). Symbols of one height follow each
// other in a height class, in the order given; heights must not fall.
// With shared contexts, coding starts from them and leaves them as they
// end, and the flags say that the dictionary continues them (useShared)
// and keeps its own (keep).
inline Bytes encodeSymbolDictionary(const std::vector<jbig2::Bitmap>& symbols, const jbig2::GenericParams& params,
                                    std::vector<uint16_t>* shared = nullptr, bool useShared = false,
                                    bool keep = false, uint32_t inputCount = 0)
{
    Bytes out;
    auto u8 = [&](uint32_t v) { out.push_back(static_cast<uint8_t>(v)); };
    u8(static_cast<uint32_t>(params.tmpl << 2 | (keep ? 2 : 0) | (useShared ? 1 : 0)));
    u8(0);
    const int atBytes = params.tmpl == 0 ? 8 : 2;
    for (int i = 0; i < atBytes; ++i)
        u8(static_cast<uint8_t>(params.at[i]));
    for (int i = 0; i < 2; ++i) {
        const auto n = static_cast<uint32_t>(symbols.size());
        u8(n >> 24);
        u8(n >> 16);
        u8(n >> 8);
        u8(n);
    }
    MqEncoder mq;
    IntegerContexts dh, dw, ex;
    std::vector<uint16_t> own(jbig2::genericContextCount(params.tmpl), 0);
    std::vector<uint16_t>& contexts = shared != nullptr ? *shared : own;
    int32_t height = 0;
    size_t i = 0;
    while (i < symbols.size()) {
        dh.put(mq, symbols[i].height() - height);
        height = symbols[i].height();
        int32_t width = 0;
        for (; i < symbols.size() && symbols[i].height() == height; ++i) {
            dw.put(mq, symbols[i].width() - width);
            width = symbols[i].width();
            jbig2::GenericParams p = params;
            p.width = width;
            p.height = height;
            encodeGenericInto(mq, contexts, symbols[i], p);
        }
        dw.outOfBand(mq);
    }
    ex.put(mq, inputCount);
    ex.put(mq, static_cast<int64_t>(symbols.size()));
    const Bytes coded = mq.finish();
    out.insert(out.end(), coded.begin(), coded.end());
    return out;
}

// One symbol instance of a text region as its syntax carries it: the strip
// step (first instance of a strip only), the S step, the T within the
// strip and the symbol.
struct TextInstance {
    bool newStrip = false;
    int32_t dt = 0;
    int32_t ds = 0; // first S step for the first of a strip, else IDS
    int32_t t = 0;
    uint32_t id = 0;
};

// A text region's coded bytes (arithmetic, no refinement).
inline Bytes encodeTextInstances(const std::vector<TextInstance>& instances, int logStrips, int codeLength,
                                 int32_t firstStripT)
{
    MqEncoder mq;
    IntegerContexts dt, fs, ds, it;
    std::vector<uint16_t> id(size_t(1) << codeLength, 0);
    dt.put(mq, firstStripT);
    for (size_t i = 0; i < instances.size(); ++i) {
        const TextInstance& in = instances[i];
        if (in.newStrip) {
            dt.put(mq, in.dt);
            fs.put(mq, in.ds);
        } else {
            ds.put(mq, in.ds);
        }
        if (logStrips > 0)
            it.put(mq, in.t);
        encodeSymbolId(mq, id, codeLength, in.id);
        if (i + 1 == instances.size() || instances[i + 1].newStrip)
            ds.outOfBand(mq);
    }
    return mq.finish();
}

inline Bytes encodeRefinement(const jbig2::Bitmap& image, const jbig2::RefinementParams& params)
{
    std::vector<uint16_t> contexts(jbig2::refinementContextCount(params.tmpl), 0);
    const jbig2::Bitmap& ref = *params.reference;
    const int8_t* at = params.at;
    MqEncoder mq;
    int ltp = 0;
    for (int y = 0; y < image.height(); ++y) {
        const int ry = y - params.dy;
        auto uniform = [&](int rx) {
            const int c = ref.pixel(rx, ry);
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i)
                    if (ref.pixel(rx + i, ry + j) != c)
                        return false;
            return true;
        };
        if (params.typicalPrediction) {
            // A row is typical when every uniform neighbourhood predicts it.
            int typical = 1;
            for (int x = 0; x < image.width() && typical; ++x) {
                const int rx = x - params.dx;
                if (uniform(rx) && ref.pixel(rx, ry) != image.pixel(x, y))
                    typical = 0;
            }
            mq.encode(contexts[params.tmpl == 0 ? 0x10 : 0x8], typical ^ ltp);
            ltp = typical;
        }
        for (int x = 0; x < image.width(); ++x) {
            const int rx = x - params.dx;
            if (ltp && uniform(rx))
                continue;
            auto c = [&](int dx, int dy) { return static_cast<uint32_t>(image.pixel(x + dx, y + dy)); };
            auto r = [&](int dx, int dy) { return static_cast<uint32_t>(ref.pixel(rx + dx, ry + dy)); };
            uint32_t context;
            if (params.tmpl == 0)
                context = c(-1, 0) | c(1, -1) << 1 | c(0, -1) << 2 | c(at[0], at[1]) << 3 | r(1, 1) << 4
                    | r(0, 1) << 5 | r(-1, 1) << 6 | r(1, 0) << 7 | r(0, 0) << 8 | r(-1, 0) << 9
                    | r(1, -1) << 10 | r(0, -1) << 11 | r(at[2], at[3]) << 12;
            else
                context = c(-1, 0) | c(1, -1) << 1 | c(0, -1) << 2 | c(-1, -1) << 3 | r(1, 1) << 4
                    | r(0, 1) << 5 | r(1, 0) << 6 | r(0, 0) << 7 | r(-1, 0) << 8 | r(0, -1) << 9;
            mq.encode(contexts[context], image.pixel(x, y));
        }
    }
    return mq.finish();
}

// Two-dimensional T.6 coding of a bitmap, for the MMR variants.
using MmrCoder = std::function<Bytes(const jbig2::Bitmap&)>;

// A pattern dictionary's data: the patterns (all of one size) side by side
// in one bitmap, coded arithmetically with the first adaptive pixel one
// pattern to the left, or by the MMR coder when one is given.
inline Bytes encodePatternDictionary(const std::vector<jbig2::Bitmap>& patterns, int tmpl,
                                     const MmrCoder& mmr = {})
{
    const int32_t w = patterns.front().width();
    const int32_t h = patterns.front().height();
    jbig2::Bitmap collective(w * static_cast<int32_t>(patterns.size()), h);
    for (size_t i = 0; i < patterns.size(); ++i)
        jbig2::combine(collective, patterns[i], static_cast<int32_t>(i) * w, 0, jbig2::Combination::Replace);
    const auto last = static_cast<uint32_t>(patterns.size() - 1);
    Bytes out = {static_cast<uint8_t>(tmpl << 1 | (mmr ? 1 : 0)), static_cast<uint8_t>(w), static_cast<uint8_t>(h),
                 static_cast<uint8_t>(last >> 24), static_cast<uint8_t>(last >> 16), static_cast<uint8_t>(last >> 8),
                 static_cast<uint8_t>(last)};
    jbig2::GenericParams params;
    params.tmpl = tmpl;
    params.at[0] = static_cast<int16_t>(-w);
    params.at[1] = 0;
    const Bytes coded = mmr ? mmr(collective) : encodeGeneric(collective, params);
    out.insert(out.end(), coded.begin(), coded.end());
    return out;
}

// The grid and flags of a halftone region.
struct HalftoneSpec {
    uint32_t columns = 0;
    uint32_t rows = 0;
    int32_t x0 = 0; // in 1/256 pixel
    int32_t y0 = 0;
    int16_t rx = 256;
    int16_t ry = 0;
    int tmpl = 0;
    bool enableSkip = false;
    uint8_t op = 0; // pattern combination operator
    bool defaultPixel = false;
};

// A halftone region's data after its region information field: the gray
// values (columns × rows, row by row) coded as Gray-coded bit planes, most
// significant first, arithmetically with one coder for all planes or by
// the MMR coder plane by plane. Cells that skipping leaves out are coded
// as nothing.
inline Bytes encodeHalftone(const HalftoneSpec& spec, const std::vector<uint32_t>& gray, int bitsPerPixel,
                            int32_t regionWidth, int32_t regionHeight, int32_t patternWidth, int32_t patternHeight,
                            const MmrCoder& mmr = {})
{
    Bytes out;
    auto u8 = [&](uint32_t v) { out.push_back(static_cast<uint8_t>(v)); };
    auto u32 = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            u8(v >> shift);
    };
    u8(static_cast<uint32_t>((mmr ? 1 : 0) | spec.tmpl << 1 | (spec.enableSkip ? 8 : 0) | spec.op << 4
                             | (spec.defaultPixel ? 0x80 : 0)));
    u32(spec.columns);
    u32(spec.rows);
    u32(static_cast<uint32_t>(spec.x0));
    u32(static_cast<uint32_t>(spec.y0));
    u8(static_cast<uint16_t>(spec.rx) >> 8);
    u8(static_cast<uint16_t>(spec.rx));
    u8(static_cast<uint16_t>(spec.ry) >> 8);
    u8(static_cast<uint16_t>(spec.ry));
    const auto cols = static_cast<int32_t>(spec.columns);
    const auto rows = static_cast<int32_t>(spec.rows);
    jbig2::Bitmap skip(cols, rows);
    if (spec.enableSkip) {
        for (int32_t mg = 0; mg < rows; ++mg)
            for (int32_t ng = 0; ng < cols; ++ng) {
                const int64_t x = (spec.x0 + int64_t(mg) * spec.ry + int64_t(ng) * spec.rx) >> 8;
                const int64_t y = (spec.y0 + int64_t(mg) * spec.rx - int64_t(ng) * spec.ry) >> 8;
                if (x + patternWidth <= 0 || x >= regionWidth || y + patternHeight <= 0 || y >= regionHeight)
                    skip.setPixel(ng, mg, 1);
            }
    }
    jbig2::GenericParams params;
    params.tmpl = spec.tmpl;
    params.at[0] = spec.tmpl <= 1 ? 3 : 2;
    params.skip = spec.enableSkip ? &skip : nullptr;
    MqEncoder mq;
    std::vector<uint16_t> contexts(jbig2::genericContextCount(spec.tmpl), 0);
    for (int plane = bitsPerPixel - 1; plane >= 0; --plane) {
        jbig2::Bitmap bits(cols, rows);
        for (int32_t mg = 0; mg < rows; ++mg)
            for (int32_t ng = 0; ng < cols; ++ng) {
                const uint32_t g = skip.pixel(ng, mg) ? 0 : gray[static_cast<size_t>(mg) * spec.columns + ng];
                bits.setPixel(ng, mg, static_cast<int>(((g ^ (g >> 1)) >> plane) & 1));
            }
        if (mmr) {
            const Bytes coded = mmr(bits);
            out.insert(out.end(), coded.begin(), coded.end());
        } else {
            encodeGenericInto(mq, contexts, bits, params);
        }
    }
    if (!mmr) {
        // Without planes the coder's end marker is all there is: decoders
        // may start their arithmetic decoder before they know of no planes.
        const Bytes coded = mq.finish();
        out.insert(out.end(), coded.begin(), coded.end());
    }
    return out;
}

// Segment framing.
class StreamWriter {
public:
    void u8(uint32_t v) { bytes.push_back(static_cast<uint8_t>(v)); }
    void u16(uint32_t v)
    {
        u8(v >> 8);
        u8(v);
    }
    void u32(uint32_t v)
    {
        u16(v >> 16);
        u16(v);
    }

    // A segment header with a one-byte page association and short-form
    // referred-to segments (at most four).
    void header(uint32_t number, int type, const std::vector<uint32_t>& referred, uint32_t length)
    {
        u32(number);
        u8(static_cast<uint32_t>(type));
        u8(static_cast<uint32_t>(referred.size()) << 5);
        for (uint32_t r : referred) {
            if (number <= 256)
                u8(r);
            else if (number <= 65536)
                u16(r);
            else
                u32(r);
        }
        u8(1);
        u32(length);
    }

    void page(uint32_t number, uint32_t width, uint32_t height, uint8_t flags = 0, uint16_t striping = 0)
    {
        header(number, 48, {}, 19);
        u32(width);
        u32(height);
        u32(0);
        u32(0);
        u8(flags);
        u16(striping);
    }

    void regionInfo(int32_t w, int32_t h, int32_t x, int32_t y, uint8_t op)
    {
        u32(static_cast<uint32_t>(w));
        u32(static_cast<uint32_t>(h));
        u32(static_cast<uint32_t>(x));
        u32(static_cast<uint32_t>(y));
        u8(op);
    }

    // A generic region (type 38 unless given) coded arithmetically.
    void generic(uint32_t number, const jbig2::Bitmap& image, int32_t x, int32_t y,
                 const jbig2::GenericParams& params, uint8_t op = 0, int type = 38)
    {
        const Bytes coded = encodeGeneric(image, params);
        const int atBytes = params.tmpl == 0 ? 8 : 2;
        header(number, type, {}, static_cast<uint32_t>(18 + atBytes + coded.size()));
        regionInfo(image.width(), image.height(), x, y, op);
        u8(static_cast<uint32_t>(params.tmpl << 1 | (params.typicalPrediction ? 8 : 0)));
        for (int i = 0; i < atBytes; ++i)
            u8(static_cast<uint8_t>(params.at[i]));
        bytes.insert(bytes.end(), coded.begin(), coded.end());
    }

    // A refinement region of image over the referred region (or the page
    // when referred is empty), composed with REPLACE unless told.
    void refinement(uint32_t number, const std::vector<uint32_t>& referred, const jbig2::Bitmap& image,
                    int32_t x, int32_t y, const jbig2::RefinementParams& params, int type = 42,
                    uint8_t op = 4)
    {
        const Bytes coded = encodeRefinement(image, params);
        const int atBytes = params.tmpl == 0 ? 4 : 0;
        header(number, type, referred, static_cast<uint32_t>(18 + atBytes + coded.size()));
        regionInfo(image.width(), image.height(), x, y, op);
        u8(static_cast<uint32_t>(params.tmpl | (params.typicalPrediction ? 2 : 0)));
        for (int i = 0; i < atBytes; ++i)
            u8(static_cast<uint8_t>(params.at[i]));
        bytes.insert(bytes.end(), coded.begin(), coded.end());
    }

    void mmr(uint32_t number, int32_t w, int32_t h, int32_t x, int32_t y, const Bytes& coded)
    {
        header(number, 38, {}, static_cast<uint32_t>(18 + coded.size()));
        regionInfo(w, h, x, y, 0);
        u8(1);
        bytes.insert(bytes.end(), coded.begin(), coded.end());
    }

    void endOfStripe(uint32_t number, uint32_t row)
    {
        header(number, 50, {}, 4);
        u32(row);
    }

    void endOfPage(uint32_t number) { header(number, 49, {}, 0); }

    // A whole segment: its header and data.
    void segment(uint32_t number, int type, const std::vector<uint32_t>& referred, const Bytes& data)
    {
        header(number, type, referred, static_cast<uint32_t>(data.size()));
        bytes.insert(bytes.end(), data.begin(), data.end());
    }

    // A halftone region (immediate unless told) over the referred pattern
    // dictionary.
    void halftone(uint32_t number, uint32_t dictionary, int32_t w, int32_t h, int32_t x, int32_t y,
                  const Bytes& data, uint8_t op = 0, int type = 22)
    {
        header(number, type, {dictionary}, static_cast<uint32_t>(17 + data.size()));
        regionInfo(w, h, x, y, op);
        bytes.insert(bytes.end(), data.begin(), data.end());
    }

    Bytes bytes;
};

// A pseudo-random bitmap with structure (runs and repeated rows) so that
// every context and the typical-prediction paths are exercised.
inline jbig2::Bitmap sampleBitmap(int32_t w, int32_t h, uint32_t seed)
{
    jbig2::Bitmap b(w, h);
    uint32_t state = seed * 2654435761u + 1;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    for (int y = 0; y < h; ++y) {
        if (y > 0 && next() % 4 == 0) {
            for (int x = 0; x < w; ++x)
                b.setPixel(x, y, b.pixel(x, y - 1));
            continue;
        }
        int colour = static_cast<int>(next() & 1);
        for (int x = 0; x < w;) {
            const int run = 1 + static_cast<int>(next() % 9);
            for (int i = 0; i < run && x < w; ++i, ++x)
                b.setPixel(x, y, colour);
            colour ^= 1;
        }
    }
    return b;
}

} // namespace Jbig2Test
