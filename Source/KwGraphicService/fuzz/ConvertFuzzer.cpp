// Random small rasters through the conversion pipeline: colour space,
// depth, size, palette, alpha and options come from the input, and so do
// the samples, which may be fewer than the description asks for. Every
// operation must answer with a code, never read or write out of bounds.

#include <KwGraphicService/GSRasterImage.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

using namespace KwGraphicService_NS;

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

uint8_t* copyOf(const uint8_t* p, size_t n)
{
    if (n == 0)
        return nullptr;
    auto* out = new uint8_t[n];
    std::memcpy(out, p, n);
    return out;
}

struct StreamHolder {
    std::istringstream in { std::string("x") };
};

class FuzzImage : private StreamHolder, public GS_RasterImage {
public:
    explicit FuzzImage(Input& input)
        : GS_RasterImage(&in, 72)
        , input_(input)
    {
        static const int kBits[] = { 1, 2, 4, 8, 16, 5 };
        const uint8_t shape = input.byte();
        colorSpace = GS_ColorSpace(input.byte() % 12);
        bitsPerComponent = int16_t(kBits[shape % 6]);
        bitsPerPixel = uint16_t(input.byte() % 65);
        columns = 1 + input.byte() % 24;
        rows = 1 + input.byte() % 24;
        compressionType = (shape & 0x40) ? GS_COMP_LOGLUV32 : GS_COMP_LOGLUV24;
        zeroIsWhite = (shape & 0x80) != 0;
        const uint8_t trans = input.byte();
        transTypeSrc = GS_TransType(trans % 4);
        hasTransparencySrc = transTypeSrc != GS_TRANS_NONE;
        const uint8_t options = input.byte();
        setCSConvOpt(GS_ColorSpace(input.byte() % 12), GS_ColorSpace(input.byte() % 12));
        if (options & 1)
            setCSConvOpt(GS_ColorSpace(111), GS_ColorSpace(input.byte() % 12));
        setCSpaceConvert(GS_CSpaceConvertType((options >> 1) & 1));
        if (options & 4)
            gl_setDownsample(int(input.byte() % 30), int(input.byte() % 30),
                             GSMP_SAMPLINGTYPE(input.byte() % 4));
        else if (options & 8)
            gl_setDownsample(float(input.byte()) / 200.0f, GSMP_SAMPLINGTYPE(input.byte() % 4));
        gl_setMaskOpt(GS_TransType4Mask(input.byte() & 6));
        if (options & 16)
            gl_createMask(input.byte());
        paletteEntries_ = (options & 32) ? 1 + input.byte() % 16 : 0;
        entryBytes_ = 3 + input.byte() % 6;
        alpha_ = (options & 64) != 0;
        dataSpace_ = GS_ColorSpace(input.byte() % 12);
    }

    int gl_GetPassThroughData() override { return 101; }
    int gl_ConvertToJPEG(std::iostream&, int) override { return 0; }
    int gl_ConvertToJPEG2K(std::iostream&, int) override { return 0; }
    int gl_ConvertToTIFF(std::iostream&, int) override { return 0; }
    int gl_ConvertToPNG(std::iostream&) override { return 0; }
    int gl_ConvertToBMP(std::iostream&) override { return 0; }
    bool gl_IsColorSpacePassable() override { return true; }
    int gl_DecodeImage(bool forOutput) override
    {
        return runDecodeSteps(forOutput, [this] { return fill(); });
    }

    void exercise()
    {
        gl_ConvertImage();
        (void)gl_getMaskDataSize();
        (void)gl_getMaskData();
        float white[8];
        uint8_t count = 0;
        try {
            getWhitePixel(white, count);
        } catch (int) {
        }
        if (gl_DecodeImage(false) == 0)
            convertAnyBitTo1Bit();
        gl_DecodeImage(false);
        ConvertColorSpaceToGray(grafData.colorSpace);
        (void)getConvertResolutionDPMX();
    }

private:
    int fill()
    {
        size_t got;
        const uint8_t* p = input_.take(size_t(input_.byte()) * 8 + input_.byte(), got);
        grafData.imageData = copyOf(p, got);
        grafData.imageDataSize = int32_t(got);
        grafData.colorSpace = dataSpace_;
        grafData.bitsPerComponent = uint16_t(bitsPerComponent);
        if (paletteEntries_) {
            const uint8_t* map = input_.take(size_t(paletteEntries_) * entryBytes_, got);
            grafData.colorMap = copyOf(map, got);
            grafData.colorMapSize = uint32_t(got);
            grafData.paletteEntryCount = got ? paletteEntries_ : 0;
        }
        if (alpha_) {
            const uint8_t* a = input_.take(size_t(rows) * columns, got);
            grafData.alphaData = copyOf(a, got);
            grafData.alphaDataSize = int32_t(got);
        }
        return 0;
    }

    Input& input_;
    uint32_t paletteEntries_ = 0;
    uint32_t entryBytes_ = 3;
    bool alpha_ = false;
    GS_ColorSpace dataSpace_ = GS_CS_GRAY;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input input(data, size);
    FuzzImage image(input);
    image.exercise();
    return 0;
}
