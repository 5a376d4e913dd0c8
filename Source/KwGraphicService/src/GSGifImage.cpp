/*
 * Reads a GIF up to its first image and decodes that image into one palette index a byte, with an
 * alpha plane when a transparent index is set. The constructor parses the header and only notes
 * where the LZW data starts; decodeSource returns to that position later, so the stream must
 * outlive the image. Header failures are stored as a code that the public calls check first.
 * Packing indices below 8 bits is the last step of decoding for output, because the alpha plane is
 * built from whole bytes.
 */
#include "GSGifImage.h"

#include "GSBuffers.h"
#include "GSStreamReader.h"

#include <KwGraphicService/LzwDecode.h>

#include <Codec/CodecLimits.h>

#include <cstring>

namespace KwGraphicService_NS {

namespace {

constexpr int kMaxCodeSize = 8;
// LZW codes in GIF have at most 12 bits, so the table holds at most 4096 strings and none of them
// can be longer than that.
constexpr int64_t kMaxLzwString = 4096;

// Frees a buffer of the LZW decoders.
struct LzwBufferFree {
    // The decoder's buffer has to go back through freeMem, which takes the address of the pointer,
    // so a plain delete cannot stand in for it.
    void operator()(void* p) const
    {
        char* bytes = static_cast<char*>(p);
        freeMem(&bytes);
    }
};

} // namespace

GS_GIFFImage::GS_GIFFImage(std::istream* stream, float dpi)
    : GS_ConvertibleImage(stream, dpi, GS_GIF_TYPE)
{
    if (errCode() == 0)
        readHeader();
    headerRead();
}

// Walks the file in order: signature, screen descriptor, global table, then blocks until the first
// image or the trailer. Fields are filled on the way, so after a failure some of them are already
// set and only the stored code tells that they are unusable.
int GS_GIFFImage::readHeader()
{
    GS_StreamReader& in = *streamReader;
    uint8_t head[6] = {};
    for (uint8_t& b : head)
        b = uint8_t(in.getByte(false));
    if (std::memcmp(head, "GIF", 3) != 0)
        return MakeErrCode(102, "GIF marker not found");
    if (std::memcmp(head + 3, "87a", 3) != 0 && std::memcmp(head + 3, "89a", 3) != 0)
        return MakeErrCode(102, "87a or 89a marker not found");
    uint8_t screen[7] = {};
    for (uint8_t& b : screen)
        b = uint8_t(in.getByte(false));
    // The table follows the screen descriptor directly, so it has to be read before the block loop
    // or its bytes would be taken for block markers.
    if (screen[4] & 0x80)
        readColorTable(globalColorTable, globalColorCount, screen[4]);
    for (;;) {
        const int c = in.getByte(false);
        if (c == ';')
            break;
        if (c == '!') {
            if (const int r = skipExtension(); r != 0)
                return r;
            continue;
        }
        // Bytes that start no known block are skipped one at a time until a marker turns up.
        if (c != ',')
            continue;
        ++imageCount;
        uint8_t descriptor[9] = {};
        for (uint8_t& b : descriptor)
            b = uint8_t(in.getByte(false));
        // Sizes are stored low byte first: 0x40 0x01 is 0x0140, or 320 columns.
        columns = descriptor[4] | descriptor[5] << 8;
        rows = descriptor[6] | descriptor[7] << 8;
        const int packed = descriptor[8];
        useGlobalTable = (packed & 0x80) == 0;
        interlace = (packed & 0x40) != 0;
        colorSpace = GS_CS_INDEXED;
        compressionType = GS_COMP_LZW;
        setContentSize();
        if (packed & 0x80)
            readColorTable(localColorTable, localColorCount, packed);
        // Taken after the local table, which lies between descriptor and data. It points at the
        // code size byte, not at the first sub-block; decodeSource hands the data over from here,
        // while repackCodes starts one byte further on.
        imageDataPos = int32_t(in.tell());
        minimumCodeSize = in.getByte(false);
        // GIF writes a code size of 2 even for two colours, so the global table's count is needed
        // to tell a 1-bit image from a 2-bit one.
        if (minimumCodeSize == 2 && globalColorCount == 2)
            bitsPerComponent = 1;
        else
            bitsPerComponent = int16_t(minimumCodeSize);
        bitsPerPixel = uint16_t(bitsPerComponent);
        // Later images in the file are never looked at.
        break;
    }
    profileColorSpace = colorSpace;
    // No image before the trailer, an empty image and code sizes the LZW
    // data cannot have are refused here, before anything is sized by them.
    if (imageCount == 0 || columns <= 0 || rows <= 0)
        return MakeErrCode(122, "no image");
    if (minimumCodeSize < 1 || minimumCodeSize > kMaxCodeSize)
        return MakeErrCode(102, "unsupported code size");
    // Checked with 8 bits a pixel, because decoding gives a whole byte to each index whatever its
    // depth in the file.
    if (!CodecLimits::imageHeaderFits(columns, rows, 8))
        return MakeErrCode(102, "unsupported image size");
    return 0;
}

void GS_GIFFImage::readColorTable(std::unique_ptr<uint8_t[]>& table, int32_t& count, int packed)
{
    // The low three bits hold the exponent less one: 0 gives 2 entries, 7 gives 2 << 7 = 256
    // entries, or 768 bytes.
    count = 2 << (packed & 7);
    table.reset(new uint8_t[size_t(count) * 3]);
    streamReader->read(table.get(), 1, size_t(count) * 3);
    // Thrown, not stored: the constructor lets it pass, and GS_Graphic::init turns it into its own
    // error.
    if (streamReader->isEof())
        throw GS_Error(3);
}

// Steps over one extension and keeps only the transparent index of a graphic control block (label
// 0xF9). Returns 0 with the stream just behind the terminating empty sub-block, or error 7 if the
// file ends first.
int GS_GIFFImage::skipExtension()
{
    GS_StreamReader& in = *streamReader;
    const int label = in.getByte(true);
    if (label < 0)
        return MakeErrCode(7);
    if (label == 0xF9) {
        const int length = in.getByte(true);
        if (length < 0)
            return MakeErrCode(7);
        // The length is a single byte, so 255 places hold the longest block.
        uint8_t block[255] = {};
        for (int i = 0; i < length; ++i) {
            const int b = in.getByte(true);
            if (b < 0)
                return MakeErrCode(7);
            block[i] = uint8_t(b);
        }
        // Bit 0 of the first byte says that the index in the fourth byte is valid. Low and high
        // are set alike, so the key range is that one index.
        if (length >= 4 && (block[0] & 1)) {
            hasTransparencySrc = true;
            transTypeSrc = GS_TRANS_COLORKEY;
            transColor.low = transColor.high = block[3];
        }
    }
    // Runs for 0xF9 too: its first sub-block is already consumed, and this loop takes what follows
    // up to the zero length.
    for (;;) {
        const int length = in.getByte(true);
        if (length < 0)
            return MakeErrCode(7);
        if (length == 0)
            return 0;
        const int64_t next = in.tell() + length;
        if (next > in.size())
            return MakeErrCode(7);
        in.seek(next, 0);
    }
}

// The global table serves an image without its own; if the file has neither, a null pointer and a
// count of 0 are passed on.
void GS_GIFFImage::loadPalette()
{
    if (useGlobalTable)
        setColorMap(globalColorTable.get(), uint32_t(globalColorCount));
    else
        setColorMap(localColorTable.get(), uint32_t(localColorCount));
}

int GS_GIFFImage::gl_DecodeImage(bool forOutput)
{
    if (headerFailed())
        return headerCode();
    const int result = runDecodeSteps(forOutput, [this] { return decodeSource(); });
    if (result != 0)
        return result;
    // Indices of fewer than 8 bits are packed for output; indices that a
    // colour conversion has replaced by colours are left as they are.
    if (forOutput && grafData.colorSpace == GS_CS_INDEXED
        && (bitsPerComponent == 1 || bitsPerComponent == 2 || bitsPerComponent == 4)) {
        // packIndices throws when it gets no buffer; callers of this method expect a returned
        // code.
        try {
            packIndices();
        } catch (const GS_Error& e) {
            return MakeErrCode(e.errCode(), e.addMessage());
        }
    }
    return 0;
}

int GS_GIFFImage::decodeSource()
{
    loadPalette();
    GS_StreamReader& in = *streamReader;
    grafData.bitsPerComponent = 8;
    grafData.colorSpace = GS_CS_INDEXED;
    grafData.compressionType = GS_COMP_NONE;
    const int64_t end = in.size();
    const int64_t length = end - imageDataPos;
    if (length <= 0 || length > CodecLimits::kMaxDecodedBytes)
        return MakeErrCode(109, "image data cannot be read");
    // Each code of at least minimumCodeSize + 1 bits gives at most one
    // table string of up to 4096 bytes: data that cannot cover the image
    // is refused before an image's worth of memory is set aside for it.
    const int64_t pixels = int64_t(columns) * rows;
    // With a code size of 8 and 900 bytes, 7200 / 9 + 1 = 801 codes can give at most 801 * 4096 =
    // 3280896 pixels; a larger image is refused.
    if (pixels > (length * 8 / (minimumCodeSize + 1) + 1) * kMaxLzwString)
        return MakeErrCode(109, "image data too short for the image");
    std::vector<uint8_t> source(static_cast<size_t>(length));
    in.seek(imageDataPos, 0);
    in.read(source.data(), 1, source.size());
    void* raw = nullptr;
    int rawLength = 0;
    const int result = DecodeGifDataBuf(source.data(), int(length), columns, rows,
                                        interlace ? 1 : 0, &raw, &rawLength);
    // Takes ownership before the result is checked, so a buffer left by a failed decode is freed
    // as well.
    std::unique_ptr<void, LzwBufferFree> decoded(raw);
    if (result < 0 || !decoded || rawLength != pixels)
        return MakeErrCode(109);
    // Copied because the record releases its buffers with delete[], while the decoder's goes
    // through freeMem.
    std::memcpy(allocImageData(pixels), decoded.get(), size_t(pixels));
    if (hasTransparencySrc && transTypeSrc == GS_TRANS_COLORKEY)
        buildKeyAlpha();
    return 0;
}

// A pixel whose palette colour equals the transparent entry's colour, in
// every component, is transparent; an index beyond the palette counts as
// 255 in each component.
void GS_GIFFImage::buildKeyAlpha()
{
    const int64_t pixels = int64_t(columns) * rows;
    uint8_t* alpha = allocAlphaData(pixels);
    const uint32_t entries = grafData.paletteEntryCount;
    const uint8_t* map = grafData.colorMap;
    auto component = [&](uint32_t index, int c) -> unsigned {
        return index < entries ? map[3 * index + c] : 255;
    };
    unsigned low[3];
    unsigned high[3];
    for (int c = 0; c < 3; ++c) {
        low[c] = component(transColor.low, c);
        high[c] = component(transColor.high, c);
    }
    const uint8_t* data = grafData.imageData;
    for (int64_t i = 0; i < pixels; ++i) {
        bool inside = true;
        for (int c = 0; c < 3 && inside; ++c) {
            const unsigned v = component(data[i], c);
            inside = v >= low[c] && v <= high[c];
        }
        alpha[i] = inside ? 0 : 255;
    }
}

// One index a byte becomes rows of bitsPerComponent bits a pixel, first
// pixel in the high bits.
void GS_GIFFImage::packIndices()
{
    const int bits = bitsPerComponent;
    // Rows start on a byte boundary: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes.
    const int64_t rowBytes = (int64_t(columns) * bits + 7) / 8;
    auto packed = newSampleBuffer(rowBytes * rows);
    if (!packed)
        throw GS_Error(1);
    const uint8_t* data = grafData.imageData;
    const unsigned mask = (1u << bits) - 1;
    for (int32_t y = 0; y < rows; ++y) {
        uint8_t* out = packed.get() + y * rowBytes;
        for (int32_t x = 0; x < columns; ++x) {
            const int64_t bit = int64_t(x) * bits;
            // At 2 bits, pixel 5 starts at bit 10: byte 1, shifted left by 8 - 2 - 2 = 4. Depths
            // of 1, 2 and 4 divide 8, so no index crosses a byte. The OR needs a buffer that
            // starts as zeros.
            out[bit / 8] |= uint8_t((data[int64_t(y) * columns + x] & mask) << (8 - bits - bit % 8));
        }
    }
    // The old indices are released only after the last one has been packed.
    delete[] grafData.imageData;
    grafData.imageData = packed.release();
    grafData.imageDataSize = int32_t(rowBytes * rows);
    grafData.bitsPerComponent = uint16_t(bits);
}

GS_ColorType GS_GIFFImage::gl_GetColorType()
{
    if (headerFailed())
        return GS_CT_UNKNOWN;
    if (colorSpace == GS_CS_INDEXED && bitsPerComponent == 1)
        return GS_CT_BILEVEL;
    try {
        // loadPalette writes into the record, so a deep copy is kept and put back; asking for the
        // colour type must not disturb data decoded earlier.
        GS_GrafData saved = grafData;
        loadPalette();
        const bool gray = grafData.colorMapSize == grafData.paletteEntryCount * 3
            && IsGrayScale(grafData.colorMap, int(grafData.paletteEntryCount), 3);
        grafData = saved;
        return gray ? GS_CT_GRAY : GS_CT_INDEXED;
    } catch (...) {
        return GS_CT_UNKNOWN;
    }
}

} // namespace KwGraphicService_NS
