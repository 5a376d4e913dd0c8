#include <Codec/FtFilter.h>
#include <Codec/JpegAdapter.h>
#include <Codec/KwMemStream.h>

#include "FtSourceStream.h"

#include <memory>

namespace {

int colorCodeOf(int jpegColorSpace)
{
    switch (jpegColorSpace) {
    case JPEG_CS_GRAY:
        return FT_CS_GRAY;
    case JPEG_CS_YCBCR:
        return FT_CS_YCBCR;
    case JPEG_CS_CMYK:
        return FT_CS_CMYK;
    case JPEG_CS_YCCK:
        return FT_CS_YCCK;
    default:
        return FT_CS_RGB;
    }
}

int jpegColorSpaceOf(int colorCode)
{
    switch (colorCode) {
    case FT_CS_GRAY:
        return JPEG_CS_GRAY;
    case FT_CS_YCBCR:
        return JPEG_CS_YCBCR;
    case FT_CS_CMYK:
        return JPEG_CS_CMYK;
    case FT_CS_YCCK:
        return JPEG_CS_YCCK;
    default:
        return JPEG_CS_RGB;
    }
}

} // namespace

int FtDecodeDCT(FtCMemBlockTD& source, FtCMemBlockTD& destination, FilterPropWithCSTD& prop)
{
    prop.colorCode = FT_CS_RGB;
    prop.para.quality = 50;
    std::unique_ptr<KwMemStream> stream = sourceStream(source);
    if (!stream)
        return FT_ERR_MEMORY;
    int colorSpace = 0;
    uint8_t* bytes = nullptr;
    int32_t length = 0;
    int quality = 50;
    // Data that cannot be decoded is reported, not passed on as an empty
    // image.
    if (jpegReadFromStream(stream.get(), &colorSpace, &bytes, &length, &quality) != 0)
        return FT_ERR_DCT;
    stream.reset();
    prop.colorCode = colorCodeOf(colorSpace);
    prop.para.quality = quality;
    // An unallocated destination takes the samples' heap buffer as its own
    // rather than a copy of it.
    if (destination.buffer == nullptr && destination.capacity == 0) {
        destination.buffer = bytes;
        destination.capacity = length;
        destination.position = length;
        destination.length = length;
        return FT_OK;
    }
    int result = FtMemWriteData(destination, bytes, length);
    FtFreeBuffer(&bytes);
    return result;
}

int FtEncodeDCT(FtCMemBlockTD& source, FtCMemBlockTD& destination, const FilterPropWithCSTD& prop)
{
    std::unique_ptr<KwMemStream> stream = createMemStream(0);
    if (!stream)
        return FT_ERR_DCT;
    const int64_t needed = int64_t(prop.para.columns) * prop.para.rows * prop.para.colors;
    // Fewer bytes than the image needs would be read past their end.
    if (source.buffer == nullptr || needed <= 0 || source.length < needed)
        return FT_ERR_DCT;
    if (jpegWriteToStream(source.buffer, prop.para.columns, prop.para.rows, prop.para.colors,
                          jpegColorSpaceOf(prop.colorCode), prop.para.quality, stream.get(), 0, 0, 0,
                          prop.para.dctColorFlag != 0, false)
        != 0)
        return FT_ERR_DCT;
    stream->seekg(0);
    return FtMemWriteStream(destination, *stream) == FT_OK ? FT_OK : FT_ERR_MEMORY;
}
