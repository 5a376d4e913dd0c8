/*
 * Feeds given samples into the conversion steps of GS_RasterImage in place of a format's reader.
 * The setters keep samples, palette and alpha in the object; gl_DecodeImage() or load() then
 * copies them into new arrays in grafData, so the setters have to run first. The kept originals
 * are not changed by this, and the image can be decoded again. Results are read back through
 * data(), mask() and the protected members opened here.
 */
#pragma once

// A raster image whose decoding hands over given samples, for driving the
// shared conversion pipeline before the format readers exist: the tests,
// the conversion fuzz entry point and the conversion bench use it.

#include <KwGraphicService/GSRasterImage.h>

#include <cstring>
#include <sstream>
#include <vector>

namespace KwGraphicService_NS::testing {

// Holds the stream so that it exists before the image attaches to it.
struct SampleStream {
    // The content is never decoded; the base class only needs a stream to attach to.
    std::istringstream in_ { std::string("x") };
};

// Bases are built in the order listed, so SampleStream must stay first: otherwise the image would
// get the address of a stream not yet constructed. It also outlives the image part on destruction.
class SampleImage : private SampleStream, public GS_RasterImage {
public:
    SampleImage()
        : GS_RasterImage(&in_, 72)
    {
    }

    // The samples that decoding hands over, with their description.
    void setSamples(int32_t width, int32_t height, GS_ColorSpace space, int bits,
                    std::vector<uint8_t> data)
    {
        // The description is stored twice, in the image's own fields and for fill(), so a later
        // decode starts from the given values even if the fields have changed. The data size is
        // not checked: 2 x 2 RGB at 8 bits needs 12 bytes.
        columns = width;
        rows = height;
        colorSpace = space;
        bitsPerComponent = int16_t(bits);
        samples_ = std::move(data);
        space_ = space;
        bits_ = bits;
    }
    void setPalette(std::vector<uint8_t> map, uint32_t entries)
    {
        // The entry count is kept as given, not worked out from the size of the map.
        palette_ = std::move(map);
        entries_ = entries;
    }
    void setAlpha(std::vector<uint8_t> alpha) { alpha_ = std::move(alpha); }
    void setTransparency(GS_TransType type)
    {
        transTypeSrc = type;
        hasTransparencySrc = type != GS_TRANS_NONE;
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
        // The base class runs its sequence of steps and calls back here for the samples.
        return runDecodeSteps(forOutput, [this] { return fill(); });
    }

    // Fills grafData without the rest of the pipeline.
    int load()
    {
        // fill() overwrites the pointers without freeing them, so the record is emptied first.
        grafData.clear();
        return fill();
    }
    std::vector<uint8_t> data() const
    {
        return { grafData.imageData, grafData.imageData + grafData.imageDataSize };
    }
    std::vector<uint8_t> mask()
    {
        const int size = gl_getMaskDataSize();
        const uint8_t* m = gl_getMaskData();
        // An image without a mask gives an empty vector.
        return m ? std::vector<uint8_t>(m, m + size) : std::vector<uint8_t>();
    }

    using GS_RasterImage::Alpha2Mask;
    using GS_RasterImage::bitsPerPixel;
    using GS_RasterImage::colorSpace;
    using GS_RasterImage::compressionType;
    using GS_RasterImage::ConvertColorSpace;
    using GS_RasterImage::ConvertColorSpaceToGray;
    using GS_RasterImage::ConvGrayBits;
    using GS_RasterImage::ConvPaletteBits;
    using GS_RasterImage::convertAnyBitTo1Bit;
    using GS_RasterImage::cspaceConvert;
    using GS_RasterImage::csConvTable;
    using GS_RasterImage::downsample;
    using GS_RasterImage::getConvertResolutionDPIX;
    using GS_RasterImage::getConvertResolutionDPIY;
    using GS_RasterImage::getConvertResolutionDPMX;
    using GS_RasterImage::getConvertResolutionDPMY;
    using GS_RasterImage::grafData;
    using GS_RasterImage::hDpi;
    using GS_RasterImage::InvertImageData;
    using GS_RasterImage::MakeRGBFromIndex;
    using GS_RasterImage::zeroIsWhite;

private:
    int fill()
    {
        auto copy = [](const std::vector<uint8_t>& v) {
            // Empty input becomes a null pointer, so that missing alpha or palette data looks
            // absent and not like an array of no bytes.
            if (v.empty())
                return static_cast<uint8_t*>(nullptr);
            auto* p = new uint8_t[v.size()];
            std::memcpy(p, v.data(), v.size());
            return p;
        };
        grafData.imageData = copy(samples_);
        grafData.imageDataSize = int32_t(samples_.size());
        grafData.colorSpace = space_;
        grafData.bitsPerComponent = uint16_t(bits_);
        grafData.colorMap = copy(palette_);
        grafData.colorMapSize = uint32_t(palette_.size());
        grafData.paletteEntryCount = entries_;
        grafData.alphaData = copy(alpha_);
        grafData.alphaDataSize = int32_t(alpha_.size());
        return 0;
    }

    std::vector<uint8_t> samples_, palette_, alpha_;
    GS_ColorSpace space_ = GS_CS_GRAY;
    int bits_ = 8;
    uint32_t entries_ = 0;
};

} // namespace KwGraphicService_NS::testing
