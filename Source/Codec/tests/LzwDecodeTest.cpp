#include "CodecTestUtil.h"

#include <KwGraphicService/LzwDecode.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using namespace CodecTest;
using namespace KwGraphicService_NS;

namespace {

// Writes LZW codes of literal bytes only, following the decoders' width
// rules, so that tests can shape data freely: GIF order (LSB first, width
// test before counting) or PDF order (MSB first, with EarlyChange).
class LiteralLzw {
public:
    LiteralLzw(bool gif, int minCodeSize, bool earlyChange)
        : gif_(gif)
        , min_(minCodeSize)
        , early_(earlyChange)
    {
        restart();
        put(clear());
    }

    // clearEvery 0: never clear; the table may fill up.
    void literals(const Bytes& bytes, int clearEvery)
    {
        int sinceClear = 0;
        for (uint8_t b : bytes) {
            if (clearEvery > 0 && sinceClear == clearEvery) {
                put(clear());
                restart();
                sinceClear = 0;
            }
            put(b);
            ++sinceClear;
            advance();
        }
    }

    // Writes the code of the entry about to be added (the previous string
    // and its own first byte), which adds it.
    void repeatPrevious()
    {
        put(next_);
        advance();
    }
    bool tableFull() const { return next_ >= 4096; }

    void code(int c) { put(c); }

    Bytes finish()
    {
        put(clear() + 1);
        if (bitCount_ > 0)
            out_.push_back(static_cast<uint8_t>(gif_ ? bits_ : bits_ << (8 - bitCount_)));
        return out_;
    }

private:
    int clear() const { return 1 << min_; }
    // The decoder adds an entry for every code but the first after a clear.
    void advance()
    {
        if (first_) {
            first_ = false;
        } else if (next_ < 4096) {
            if (gif_) {
                if (next_ == (1 << width_) - 1 && width_ < 12)
                    ++width_;
                ++next_;
            } else {
                ++next_;
                if (next_ - (early_ ? 0 : 1) == (1 << width_) - 1 && width_ < 12)
                    ++width_;
            }
        }
    }
    void restart()
    {
        width_ = min_ + 1;
        next_ = clear() + 2;
        first_ = true;
    }
    void put(int c)
    {
        if (gif_) {
            bits_ |= uint32_t(c) << bitCount_;
            bitCount_ += width_;
            while (bitCount_ >= 8) {
                out_.push_back(static_cast<uint8_t>(bits_));
                bits_ >>= 8;
                bitCount_ -= 8;
            }
        } else {
            bits_ = bits_ << width_ | uint32_t(c);
            bitCount_ += width_;
            while (bitCount_ >= 8) {
                bitCount_ -= 8;
                out_.push_back(static_cast<uint8_t>(bits_ >> bitCount_));
            }
            bits_ &= (1u << bitCount_) - 1;
        }
    }

    bool gif_;
    int min_;
    bool early_;
    int width_ = 0;
    int next_ = 0;
    bool first_ = true;
    uint32_t bits_ = 0;
    int bitCount_ = 0;
    Bytes out_;
};

// GIF image data: the minimum code size, then sub-blocks of at most 255 and
// the terminating empty sub-block. The decoders stop at the end code, so
// they never read the terminator.
Bytes gifData(int minCodeSize, const Bytes& lzw, bool terminator = true)
{
    Bytes out { static_cast<uint8_t>(minCodeSize) };
    for (size_t i = 0; i < lzw.size(); i += 255) {
        size_t n = std::min<size_t>(255, lzw.size() - i);
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), lzw.begin() + long(i), lzw.begin() + long(i + n));
    }
    if (terminator)
        out.push_back(0);
    return out;
}

Bytes pixels(int width, int height, int colours)
{
    Bytes p;
    for (int i = 0; i < width * height; ++i)
        p.push_back(static_cast<uint8_t>((i * 7 + i / width) % colours));
    return p;
}

struct GifResult {
    int result;
    Bytes image;
};

GifResult decodeGif(const Bytes& data, int width, int height, bool interlaced)
{
    void* out = nullptr;
    int outLen = -5;
    GifResult r;
    r.result = DecodeGifDataBuf(data.data(), int(data.size()), width, height, interlaced, &out,
                                &outLen);
    if (out != nullptr)
        r.image.assign(static_cast<uint8_t*>(out), static_cast<uint8_t*>(out) + outLen);
    char* p = static_cast<char*>(out);
    freeMem(&p);
    EXPECT_EQ(p, nullptr);
    return r;
}

struct PdfResult {
    int result;
    Bytes output;
};

PdfResult decodePdf(const Bytes& data, int earlyChange)
{
    void* out = nullptr;
    int outLen = -5;
    PdfResult r;
    r.result = DecodePdfData2(reinterpret_cast<const char*>(data.data()), int(data.size()), &out,
                              &outLen, earlyChange);
    if (out != nullptr)
        r.output.assign(static_cast<uint8_t*>(out), static_cast<uint8_t*>(out) + outLen);
    char* p = static_cast<char*>(out);
    freeMem(&p);
    return r;
}

} // namespace

TEST(LzwDecodeTest, DecodesTheClassicPdfExample)
{
    // "-----A---B" with EarlyChange 1.
    const Bytes data = { 0x80, 0x0B, 0x60, 0x50, 0x22, 0x0C, 0x0C, 0x85, 0x01 };
    PdfResult r = decodePdf(data, 1);
    EXPECT_EQ(r.result, 9);
    EXPECT_EQ(textOf(r.output), "-----A---B");
}

TEST(LzwDecodeTest, PdfCodeWidthFollowsEarlyChange)
{
    // 600 literals without a clear: the width grows after code 510 is
    // assigned with EarlyChange 1 and after 511 with EarlyChange 0.
    Bytes input = randomBytes(600, 5);
    for (int early : { 0, 1 }) {
        LiteralLzw lzw(false, 8, early != 0);
        lzw.literals(input, 0);
        Bytes data = lzw.finish();
        PdfResult right = decodePdf(data, early);
        EXPECT_EQ(right.result, int(data.size())) << early;
        EXPECT_EQ(right.output, input) << early;
        PdfResult wrong = decodePdf(data, 1 - early);
        EXPECT_NE(wrong.output, input) << early;
    }
}

TEST(LzwDecodeTest, PdfRejectsMissingAndCorruptData)
{
    void* out = nullptr;
    int outLen = 7;
    EXPECT_EQ(DecodePdfData2(nullptr, 4, &out, &outLen, 1), -1);
    EXPECT_EQ(outLen, 0);
    EXPECT_EQ(DecodePdfData2("x", 0, &out, &outLen, 1), -1);
    EXPECT_EQ(out, nullptr);

    // A first code above 257, and a later code beyond the next free code;
    // what was decoded before stays available.
    LiteralLzw badFirst(false, 8, true);
    badFirst.code(300);
    EXPECT_EQ(decodePdf(badFirst.finish(), 1).result, -1);
    LiteralLzw badLater(false, 8, true);
    badLater.literals(bytesOf("ab"), 0);
    badLater.code(400);
    PdfResult r = decodePdf(badLater.finish(), 1);
    EXPECT_EQ(r.result, -1);
    EXPECT_EQ(textOf(r.output), "ab");
}

TEST(LzwDecodeTest, FilterTakesOnlyDataConsumedToItsEnd)
{
    Bytes input = randomBytes(500, 11);
    Bytes encoded;
    ASSERT_EQ(encode(FT_LZW, input, encoded), 0);
    FilterParaTD para; // EarlyChange 0, as the encoder writes

    // Truncated data (no end code) keeps what was decoded.
    Bytes out;
    Bytes truncated(encoded.begin(), encoded.begin() + 200);
    EXPECT_EQ(decode(FT_LZW, truncated, out, para), 0);
    EXPECT_FALSE(out.empty());
    EXPECT_TRUE(std::equal(out.begin(), out.end(), input.begin()));

    // The decoder reads 1024-byte chunks: data after the end code within
    // the first chunk counts as consumed, beyond it not.
    Bytes tail = encoded;
    tail.resize(1100, 'x');
    EXPECT_EQ(decode(FT_LZW, tail, out, para), 1024);
    EXPECT_TRUE(out.empty());

    // Corrupt data is rejected; so is no data.
    Bytes corrupt = encoded;
    corrupt[0] = 0xFF;
    EXPECT_EQ(decode(FT_LZW, corrupt, out, para), -1);
    EXPECT_EQ(decode(FT_LZW, {}, out, para), -1);
}

TEST(LzwDecodeTest, FilterSkipsLineEndsAfterTheData)
{
    // Data that ends exactly at a chunk boundary, then CR LF.
    Bytes data;
    Bytes input;
    for (int n = 800; n < 1000 && data.size() != 1024; ++n) {
        input = randomBytes(size_t(n), 2);
        LiteralLzw lzw(false, 8, true);
        lzw.literals(input, 200);
        data = lzw.finish();
    }
    ASSERT_EQ(data.size(), 1024u);
    FilterParaTD para;
    para.earlyChange = 1;
    Bytes out;
    Bytes withEol = data;
    withEol.insert(withEol.end(), { '\r', '\n' });
    EXPECT_EQ(decode(FT_LZW, withEol, out, para), 0);
    EXPECT_EQ(out, input);
    Bytes withJunk = data;
    withJunk.insert(withJunk.end(), { '\r', 'x', 'y' });
    EXPECT_EQ(decode(FT_LZW, withJunk, out, para), 1025);
}

TEST(LzwDecodeTest, DecodesGifData)
{
    const int width = 16;
    const int height = 10;
    Bytes image = pixels(width, height, 4);
    LiteralLzw lzw(true, 2, true);
    lzw.literals(image, 0);
    Bytes lzwData = lzw.finish();
    Bytes data = gifData(2, lzwData);

    GifResult r = decodeGif(data, width, height, false);
    EXPECT_EQ(r.result, int(data.size()) - 1);
    EXPECT_EQ(r.image, image);

    // The same through the filter interface (GIF-style LZW), where the data
    // must be consumed to its end.
    data = gifData(2, lzwData, false);
    FilterParaTD para;
    para.lzwKind = 1;
    para.columns = width;
    para.rows = height;
    Bytes out;
    EXPECT_EQ(decode(FT_LZW, data, out, para), 0);
    EXPECT_EQ(out, image);
}

TEST(LzwDecodeTest, DeinterlacesGifRows)
{
    const int width = 3;
    const int height = 10;
    // Rows in the order of the four passes: 0 8 | 4 | 2 6 | 1 3 5 7 9.
    const int order[] = { 0, 8, 4, 2, 6, 1, 3, 5, 7, 9 };
    Bytes stored;
    for (int row : order)
        stored.insert(stored.end(), width, static_cast<uint8_t>(row));
    LiteralLzw lzw(true, 4, true);
    lzw.literals(stored, 0);
    GifResult r = decodeGif(gifData(4, lzw.finish()), width, height, true);
    ASSERT_GT(r.result, 0);
    for (int row = 0; row < height; ++row)
        EXPECT_EQ(r.image[size_t(row * width)], row) << row;
}

TEST(LzwDecodeTest, GifFailures)
{
    Bytes image = pixels(8, 8, 4);
    LiteralLzw shortData(true, 2, true);
    shortData.literals(Bytes(image.begin(), image.begin() + 20), 0);
    Bytes data = gifData(2, shortData.finish());
    // Interlaced data shorter than the image fails, the buffer is handed
    // out all the same (and released by the helper).
    EXPECT_EQ(decodeGif(data, 8, 8, true).result, -1);
    // Non-interlaced: the rest of the image stays clear.
    GifResult partial = decodeGif(data, 8, 8, false);
    EXPECT_EQ(partial.result, int(data.size()) - 1);
    EXPECT_EQ(partial.image[19], image[19]);
    EXPECT_EQ(partial.image[63], 0);

    // Data that decodes to nothing leaves a clear image.
    LiteralLzw nothing(true, 2, true);
    GifResult blank = decodeGif(gifData(2, nothing.finish()), 4, 4, false);
    EXPECT_GT(blank.result, 0);
    EXPECT_EQ(blank.image, Bytes(16, 0));

    // A first code that is no byte.
    LiteralLzw corrupt(true, 2, true);
    corrupt.code(6);
    EXPECT_EQ(decodeGif(gifData(2, corrupt.finish()), 8, 8, false).result, -1);
    // A minimum code size that makes codes wider than 12 bits.
    EXPECT_EQ(decodeGif({ 12, 1, 0, 0 }, 8, 8, false).result, -1);

    void* out = nullptr;
    int outLen = 3;
    EXPECT_EQ(DecodeGifDataBuf(nullptr, 5, 8, 8, 0, &out, &outLen), -1);
    EXPECT_EQ(outLen, 3);
    EXPECT_EQ(DecodeGifDataBuf(data.data(), int(data.size()), 1 << 20, 1 << 20, 0, &out, &outLen),
              -1);
    EXPECT_EQ(outLen, 0);
    EXPECT_EQ(out, nullptr);
    freeMem(nullptr);
}

// Minimum code size 2: a 0, then codes whose strings grow by one byte each
// until the table is full, then `repeats` times the longest string (4091
// bytes), then the end code.
Bytes gifBomb(int repeats)
{
    LiteralLzw lzw(true, 2, true);
    lzw.literals({ 0 }, 0);
    while (!lzw.tableFull())
        lzw.repeatPrevious();
    for (int i = 0; i < repeats; ++i)
        lzw.code(4095);
    return gifData(2, lzw.finish());
}

TEST(LzwDecodeTest, GifImagesKeepOnlyTheirPixels)
{
    // Data for far more pixels than the image holds: the image takes the
    // first ones, and the data is read to its end code as before.
    Bytes many = pixels(100, 100, 4);
    LiteralLzw lzw(true, 2, true);
    lzw.literals(many, 0);
    Bytes data = gifData(2, lzw.finish());
    for (bool interlaced : { false, true }) {
        SCOPED_TRACE(interlaced);
        GifResult r = decodeGif(data, 3, 4, interlaced);
        EXPECT_EQ(r.result, int(data.size()) - 1);
        EXPECT_EQ(r.image.size(), 12u);
    }
    EXPECT_EQ(decodeGif(data, 3, 4, false).image, Bytes(many.begin(), many.begin() + 12));

    // The image ends inside a string: only its first bytes are taken.
    LiteralLzw pair(true, 3, true);
    pair.literals({ 1, 2 }, 0);
    pair.code(10); // "1 2" again
    GifResult r = decodeGif(gifData(3, pair.finish()), 3, 1, false);
    EXPECT_GT(r.result, 0);
    EXPECT_EQ(r.image, Bytes({ 1, 2, 1 }));

    // Data that decodes to more than the decoded-size cap (about 270 MB
    // from 100 KB) fills a small image; no more than the image is built.
    Bytes bomb = gifBomb(66000);
    GifResult small = decodeGif(bomb, 2, 2, false);
    EXPECT_EQ(small.result, int(bomb.size()) - 1);
    EXPECT_EQ(small.image, Bytes(4, 0));
}

TEST(LzwDecodeTest, GifTableFullWithoutClearCode)
{
    // An encoder may keep sending codes once the table is full and clear it
    // later: the codes then add no entries.
    Bytes image = randomBytes(6000, 4);
    LiteralLzw lzw(true, 8, true);
    lzw.literals(image, 0);
    GifResult r = decodeGif(gifData(8, lzw.finish()), 100, 60, false);
    EXPECT_GT(r.result, 0);
    EXPECT_EQ(r.image, image);
}

TEST(LzwDecodeTest, DecodesGifDataFromAFile)
{
    Bytes image = pixels(5, 4, 2);
    LiteralLzw lzw(true, 2, true);
    lzw.literals(image, 0);
    Bytes data = gifData(2, lzw.finish());
    const char* path = "LzwDecodeTest.gifdata";
    {
        std::ofstream f(path, std::ios::binary);
        f << "HEAD";
        f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    }
    Bytes dst(20, 0xEE);
    EXPECT_EQ(DecodeGifData(dst.data(), path, 4, 5, 4, 0), 4 + int(data.size()) - 1);
    EXPECT_EQ(dst, image);
    EXPECT_EQ(DecodeGifData(dst.data(), "no/such/file", 0, 5, 4, 0), -1);
    std::remove(path);
}
