// The GIF image's LZW data handed out undecoded as PDF LZW data: the codes
// are read LSB-first from the sub-blocks and written MSB-first at the same
// widths, which change at the same points (no early change).

#include "GSGifImage.h"

#include "GSBuffers.h"
#include "GSStreamReader.h"

#include <Codec/CodecLimits.h>

namespace KwGraphicService_NS {

namespace {

constexpr int kClearCode = 256;
constexpr int kEndCode = 257;
constexpr int kMaxCodeWidth = 12;

// Output bits MSB-first into a growing byte vector.
class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out)
        : out_(out)
    {
    }
    void put(unsigned code, int width)
    {
        pending_ = pending_ << width | code;
        bits_ += width;
        while (bits_ >= 8) {
            bits_ -= 8;
            out_.push_back(uint8_t(pending_ >> bits_));
        }
        pending_ &= (1u << bits_) - 1;
    }
    void finish()
    {
        if (bits_ > 0)
            out_.push_back(uint8_t(pending_ << (8 - bits_)));
        bits_ = 0;
        pending_ = 0;
    }

private:
    std::vector<uint8_t>& out_;
    uint32_t pending_ = 0;
    int bits_ = 0;
};

} // namespace

int GS_GIFFImage::gl_GetPassThroughData()
{
    return passThrough(GS_NOPASS_GIF, [this] {
        loadPalette();
        if ((transTypeSrc == GS_TRANS_COLORKEY || transTypeSrc == GS_TRANS_ALPHA)
            && transTypeOverride == GS_TRANS_MASK)
            return 101;
        if (bitsPerComponent != 8 || minimumCodeSize != 8 || interlace
            || tableConvertsColorSpace())
            return 101;
        grafData.bitsPerComponent = 8;
        grafData.colorSpace = GS_CS_INDEXED;
        grafData.compressionType = GS_COMP_LZW;
        repackCodes();
        return 0;
    });
}

// The codes of every sub-block in turn; bits left over at the end of one
// sub-block carry into the next. The end code ends the data; a sub-block
// list cut short, or a code after the table has filled without a clear
// code, is error 110.
void GS_GIFFImage::repackCodes()
{
    GS_StreamReader& in = *streamReader;
    const int64_t end = in.size();
    std::vector<uint8_t> out;
    BitWriter writer(out);
    int width = 9;
    int count = 257;
    bool tableFull = false;
    uint32_t bitBuffer = 0;
    int bitCount = 0;
    bool ended = false;
    in.seek(int64_t(imageDataPos) + 1, 0);
    uint8_t block[255];
    while (!ended) {
        const int length = in.getByte(true);
        if (length < 0)
            throw GS_Error(110);
        if (length == 0)
            break;
        if (in.tell() + length > end)
            throw GS_Error(110);
        in.read(block, 1, size_t(length));
        const size_t before = out.size();
        for (int i = 0; i < length && !ended; ++i) {
            bitBuffer |= uint32_t(block[i]) << bitCount;
            bitCount += 8;
            while (bitCount >= width) {
                const unsigned code = bitBuffer & ((1u << width) - 1);
                bitBuffer >>= width;
                bitCount -= width;
                if (tableFull && code != kClearCode && code != kEndCode)
                    throw GS_Error(110);
                writer.put(code, width);
                ++count;
                if (code == kClearCode) {
                    width = 9;
                    count = 257;
                    tableFull = false;
                } else if (code == kEndCode) {
                    ended = true;
                    break;
                }
                if (count == 1 << width) {
                    if (width < kMaxCodeWidth)
                        ++width;
                    else
                        tableFull = true;
                }
            }
        }
        if (int64_t(out.size()) > CodecLimits::kMaxDecodedBytes)
            throw GS_Error(1);
        if (out.size() == before && !ended)
            break;
    }
    writer.finish();
    if (out.empty())
        throw GS_Error(110);
    std::memcpy(allocImageData(int64_t(out.size())), out.data(), out.size());
}

} // namespace KwGraphicService_NS
