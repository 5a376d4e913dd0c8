// Random small rasters through the conversion pipeline: colour space,
// depth, size, palette, alpha and options come from the input, and so do
// the samples, which may be fewer than the description asks for. Every
// operation must answer with a code, never read or write out of bounds.

#include "../tests/GSTestImage.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace KwGraphicService_NS;
using KwGraphicService_NS::testing::SampleImage;

namespace {

class Input {
public:
    Input(const uint8_t* data, size_t size)
        : data_(data)
        , size_(size)
    {
    }
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    // Up to n bytes of what is left.
    const uint8_t* take(size_t n, size_t& got)
    {
        got = n < size_ - pos_ ? n : size_ - pos_;
        const uint8_t* p = data_ + pos_;
        pos_ += got;
        return p;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

std::vector<uint8_t> bytes(Input& input, size_t n)
{
    size_t got;
    const uint8_t* p = input.take(n, got);
    return { p, p + got };
}

// Reads the description, the options and the samples (possibly fewer than
// described) from the input.
void describe(SampleImage& image, Input& input)
{
    static const int kBits[] = { 1, 2, 4, 8, 16, 5 };
    const uint8_t shape = input.byte();
    const auto space = GS_ColorSpace(input.byte() % 12);
    const int bits = kBits[shape % 6];
    image.bitsPerPixel = uint16_t(input.byte() % 65);
    const int columns = 1 + input.byte() % 24;
    const int rows = 1 + input.byte() % 24;
    image.compressionType = (shape & 0x40) ? GS_COMP_LOGLUV32 : GS_COMP_LOGLUV24;
    image.zeroIsWhite = (shape & 0x80) != 0;
    image.setTransparency(GS_TransType(input.byte() % 4));
    const uint8_t options = input.byte();
    image.setCSConvOpt(GS_ColorSpace(input.byte() % 12), GS_ColorSpace(input.byte() % 12));
    if (options & 1)
        image.setCSConvOpt(GS_ColorSpace(111), GS_ColorSpace(input.byte() % 12));
    image.setCSpaceConvert(GS_CSpaceConvertType((options >> 1) & 1));
    if (options & 4)
        image.gl_setDownsample(int(input.byte() % 30), int(input.byte() % 30),
                               GSMP_SAMPLINGTYPE(input.byte() % 4));
    else if (options & 8)
        image.gl_setDownsample(float(input.byte()) / 200.0f, GSMP_SAMPLINGTYPE(input.byte() % 4));
    image.gl_setMaskOpt(GS_TransType4Mask(input.byte() & 6));
    if (options & 16)
        image.gl_createMask(input.byte());
    const uint32_t entries = (options & 32) ? 1 + input.byte() % 16 : 0;
    const uint32_t entryBytes = 3 + input.byte() % 6;
    const auto dataSpace = GS_ColorSpace(input.byte() % 12);
    const size_t dataBytes = size_t(input.byte()) * 8 + input.byte();
    image.setSamples(columns, rows, dataSpace, bits, bytes(input, dataBytes));
    // The image's own colour space may differ from its data's.
    image.colorSpace = space;
    if (entries) {
        std::vector<uint8_t> map = bytes(input, size_t(entries) * entryBytes);
        const uint32_t count = map.empty() ? 0 : entries;
        image.setPalette(std::move(map), count);
    }
    if (options & 64)
        image.setAlpha(bytes(input, size_t(rows) * columns));
}

void exercise(SampleImage& image)
{
    image.gl_ConvertImage();
    (void)image.gl_getMaskDataSize();
    (void)image.gl_getMaskData();
    float white[8];
    uint8_t count = 0;
    try {
        image.getWhitePixel(white, count);
    } catch (int) {
    }
    if (image.gl_DecodeImage(false) == 0)
        image.convertAnyBitTo1Bit();
    image.gl_DecodeImage(false);
    image.ConvertColorSpaceToGray(image.getClSpace());
    (void)image.getConvertResolutionDPMX();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input input(data, size);
    SampleImage image;
    describe(image, input);
    exercise(image);
    return 0;
}
