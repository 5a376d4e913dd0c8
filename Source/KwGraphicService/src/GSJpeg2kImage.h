#pragma once

// JPEG 2000 files, JP2 files and bare code streams, through the codec
// library's JPEG 2000 adapter: the header information, the interleaved
// samples (16-bit samples low byte first), the profile of a method-2
// colour specification box, and the whole file handed out unchanged when
// its brand lets a PDF reader take it as JPX data.

#include "GSConvertibleImage.h"

namespace KwGraphicService_NS {

class GS_JPEG2KImage : public GS_ConvertibleImage {
public:
    GS_JPEG2KImage(std::istream* stream, float dpi);

    int gl_GetPassThroughData() override;
    int gl_DecodeImage(bool forOutput) override;
    int gl_GetColorProfileData(tag_CPBlockTD& block) override;
    GS_ColorType gl_GetColorType() override;
    bool gl_IsColorSpacePassable() override;

    using GS_RasterImage::gl_ImageConvert;
    int gl_ImageConvert(std::iostream& out, IMAGE_CONVERT_TYPE type, int param) override;
    int gl_ConvertToJPEG(std::iostream& out, int quality) override;
    int gl_ConvertToTIFF(std::iostream& out, int param) override;
    int gl_ConvertToPNG(std::iostream& out) override;
    int gl_ConvertToBMP(std::iostream& out) override;

private:
    int readHeader(float dpi);
    int brandLevel();
    int decodeSource();
    // Brings the decoded samples to the record's layout: one byte a sample
    // below 8 bits scaled to 8, 16-bit samples cut to their high bytes
    // unless they are kept.
    void settleSampleDepth(int64_t pixels, int components);
    int writeJpeg(std::iostream& out, int quality);
    int writePng(std::iostream& out);
    int writeBmp(std::iostream& out);
    int writeTiff(std::iostream& out, int param);
    // Decodes at 8 bits a sample and converts the colour spaces in spaces
    // to RGB.
    int decodeToRgb(std::initializer_list<GS_ColorSpace> spaces);

    int32_t componentCount = 0;
    // The precision the file gives its first component.
    int32_t precision_ = 0;
};

} // namespace KwGraphicService_NS
