#pragma once

// The base of the built format readers: the converters to other formats
// that a reader does not offer give the raster image's answer (0, nothing
// written), and every colour space of these formats may pass through.
// Helpers the readers share for moving samples into the decoded record.

#include <KwGraphicService/GSRasterImage.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace KwGraphicService_NS {

class GS_ReaderImage : public GS_RasterImage {
public:
    int gl_ConvertToJPEG(std::iostream& out, int quality) override { return 0; }
    int gl_ConvertToJPEG2K(std::iostream& out, int param) override { return 0; }
    int gl_ConvertToTIFF(std::iostream& out, int param) override { return 0; }
    int gl_ConvertToPNG(std::iostream& out) override { return 0; }
    int gl_ConvertToBMP(std::iostream& out) override { return 0; }
    bool gl_IsColorSpacePassable() override { return true; }

protected:
    GS_ReaderImage(std::istream* stream, float dpi, GS_GraphicType type)
        : GS_RasterImage(stream, dpi)
    {
        graphicType = type;
    }

    // Runs an operation: a GS_Error thrown inside is recorded with its
    // code, any other exception as 115, and the code returned. An image
    // whose header failed answers the header's code and runs nothing.
    int guarded(const std::function<int()>& operation);
    // Records the outcome of the header; called at the end of each
    // reader's constructor.
    void headerRead() { headerCode_ = errCode(); }
    bool headerFailed() const { return headerCode_ != 0; }
    int headerCode() const { return headerCode_; }

    // A pass-through: grafData is cleared; 101 when the caller asked for
    // downsampling or set the format's bit of the no-pass-through option,
    // else load's answer, recorded like any other failure (grafData then
    // cleared again, so that nothing half-loaded is handed out).
    int passThrough(int32_t noPassBit, const std::function<int()>& load);
    // True when the conversion table turns the image's colour space into
    // another, so that its data cannot pass unchanged.
    bool tableConvertsColorSpace() const;

    // Gives grafData a zero-filled sample buffer of size bytes; GS_Error 1
    // when the size is beyond the limits or memory runs out.
    uint8_t* allocImageData(int64_t size);
    uint8_t* allocAlphaData(int64_t size);
    // The palette as R G B triples.
    void setColorMap(const uint8_t* rgb, uint32_t entries);
    // Reads the source from position to its end into imageData (at most
    // the decoded-data limit; beyond it GS_Error 1).
    void loadSourceBytes(int64_t position);
    // Gives block a copy of an embedded profile that suits the image;
    // nothing for none, one beyond the profile limit or one made for
    // another colour space.
    void copyProfile(tag_CPBlockTD& block, const uint8_t* profile, int32_t length) const;
    // The whole-pixel content size from the resolution.
    void setContentSize();
    // The read position, after clearing a failed state of the stream.
    int64_t position();

private:
    uint8_t* allocInto(uint8_t*& field, int32_t& size, int64_t bytes);

    int headerCode_ = 0;
};

// A 32-bit big-endian value.
inline uint32_t bigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Takes ownership of a buffer the codec library allocated.
struct FtBufferFree {
    void operator()(uint8_t* p) const;
};
using FtBuffer = std::unique_ptr<uint8_t, FtBufferFree>;

} // namespace KwGraphicService_NS
