#pragma once

// Arbitrary bytes read as an image of one format: the bytes get the
// format's first bytes, so that every input reaches that reader, and every
// operation a caller uses runs on what loads, each from a fresh start.

#include <KwGraphicService/GSGraphic.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

namespace ReaderFuzz {

using namespace KwGraphicService_NS;

// Runs the reader over the input with its leading bytes replaced by magic.
inline GS_RasterImage* open(const uint8_t* data, size_t size, const std::string& magic,
                            std::istringstream& in, std::unique_ptr<GS_Graphic>& graphic)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    bytes.replace(0, std::min(bytes.size(), magic.size()), magic);
    in.str(bytes);
    graphic = std::make_unique<GS_Graphic>(in, 72);
    (void)graphic->errMessage();
    return graphic->Loaded() ? graphic->rasterImage : nullptr;
}

inline void readAll(GS_RasterImage& image)
{
    (void)image.Rows();
    (void)image.Columns();
    (void)image.ClSpace();
    (void)image.gl_GetColorType();
    (void)image.gl_GetQuality();
    tag_CPBlockTD profile;
    image.gl_GetColorProfileData(profile);
    image.gl_ReleaseColorProfileData(profile);
    if (image.gl_GetPassThroughData() == 0)
        (void)image.getImageDataSize();
    image.gl_DecodeImage(false);
    image.gl_ConvertImage();
    (void)image.errMessage();
}

} // namespace ReaderFuzz
