#pragma once

// The enumerations that describe a raster image and the small records that
// travel with it. Colour-space codes are the codec library's colour codes.

#include <cstdint>

namespace KwGraphicService_NS {

enum GS_GraphicType : int32_t {
    GS_PNG_TYPE = 0,
    GS_JPEG_TYPE = 1,
    GS_GIF_TYPE = 2,
    GS_TIFF_TYPE = 3,
    GS_BMP_TYPE = 4,
    GS_JPEG2K_TYPE = 5,
    GS_UNKNOWN_TYPE = 10000,
};

enum GS_ColorSpace : int32_t {
    GS_CS_BILEVEL = 0,
    GS_CS_GRAY = 1,
    GS_CS_GRAY_ALPHA = 2,
    GS_CS_RGB = 3,
    GS_CS_RGB_ALPHA = 4,
    GS_CS_CMYK = 5,
    GS_CS_YCBCR = 6,
    GS_CS_LAB = 7,
    GS_CS_INDEXED = 8,
    GS_CS_LOGLUV = 9,
    GS_CS_XYZ = 10,
    GS_CS_YCCK = 11,
};
// The conversion table numbers colour spaces alike.
using GS_SrcCSType = GS_ColorSpace;
using GS_DstCSType = GS_ColorSpace;

enum GS_CompressionType : int32_t {
    GS_COMP_NONE = 0,
    GS_COMP_FLATE = 1,
    GS_COMP_LZW = 2,
    GS_COMP_PACKBITS = 3,
    GS_COMP_RLE4 = 4,
    GS_COMP_RLE8 = 5,
    GS_COMP_CCITT_HUFFMAN = 6,
    GS_COMP_JPEG = 7,
    GS_COMP_JPEG2K = 8,
    GS_COMP_UNUSED = 9,
    GS_COMP_LOGLUV32 = 10,
    GS_COMP_LOGLUV24 = 11,
    GS_COMP_CCITT_G3 = 12,
    GS_COMP_CCITT_G4 = 13,
};

enum GS_Predictor : int32_t {
    GS_PRED_NONE = 1,
    GS_PRED_TIFF = 2,
    GS_PRED_PNG_NONE = 10,
    GS_PRED_PNG_SUB = 11,
    GS_PRED_PNG_UP = 12,
    GS_PRED_PNG_AVERAGE = 13,
    GS_PRED_PNG_PAETH = 14,
};

enum GS_RGBOrder : int32_t { GS_ORDER_RGB = 1, GS_ORDER_BGR = 2 };

enum GS_ScanLineByteAlign : int32_t { GS_ALIGN_BYTE = 1, GS_ALIGN_WORD = 2, GS_ALIGN_DWORD = 3 };

enum GS_CCITTEncodingScheme : int32_t {
    GS_CCITT_DEFAULT = 0,
    GS_CCITT_G4_UNCOMPRESSED = 1,
    GS_CCITT_G3_OPTIONS = 2,
    GS_CCITT_G3_2D = 3,
};

enum GS_TransType : int32_t {
    GS_TRANS_NONE = 0,
    GS_TRANS_MASK = 1,
    GS_TRANS_COLORKEY = 2,
    GS_TRANS_ALPHA = 3,
};

// Bits of the mask option: which transparency may become a mask.
enum GS_TransType4Mask : int32_t {
    GS_MASKOPT_ALPHA = 2,
    GS_MASKOPT_OPAQUE_OR_KEY = 4,
};

enum GS_ColorType : int32_t {
    GS_CT_BILEVEL = 0,
    GS_CT_GRAY = 1,
    GS_CT_INDEXED = 2,
    GS_CT_COLOR = 3,
    GS_CT_UNKNOWN = 4,
};

enum GS_ResolutionUnit : int32_t {
    GS_RES_NONE = 0,
    GS_RES_INCH = 1,
    GS_RES_CENTIMETER = 2,
    GS_RES_METER = 3,
};

// 0 applies the conversion table whenever an image is decoded; any other
// value only when it is converted for output.
enum GS_CSpaceConvertType : int32_t { GS_CSCONV_ALWAYS = 0, GS_CSCONV_OUTPUT_ONLY = 1 };

// The target of an image conversion; each format answers its own values.
enum IMAGE_CONVERT_TYPE : int32_t {
    BMP_TO_JPEG = 0,
    BMP_TO_PNG = 1,
    BMP_TO_JPEG2K = 2,
    BMP_ROTATE_90 = 3,
    BMP_ROTATE_180 = 4,
    BMP_ROTATE_270 = 5,
    BMP_TO_TIFF = 6,
    GIF_TO_JPEG = 7,
    GIF_TO_PNG = 8,
    GIF_TO_JPEG2K = 9,
    GIF_TO_BMP_ALPHA = 10,
    GIF_TO_TIFF = 11,
    GIF_TO_BMP = 12,
    TIFF_TO_JPEG = 13,
    TIFF_TO_PNG = 14,
    TIFF_TO_JPEG2K = 15,
    TIFF_TO_BMP = 16,
    TIFF_TO_BMP_ALPHA = 17,
    TIFF_TO_TIFF = 18,
    JPEG2K_TO_BMP = 19,
    JPEG2K_TO_JPEG = 20,
    JPEG2K_TO_PNG = 21,
    JPEG2K_TO_TIFF = 22,
    PNG_TO_BMP = 23,
    PNG_TO_JPEG = 24,
    PNG_TO_PNG = 25,
    PNG_TO_BMP_ALPHA = 26,
    PNG_TO_TIFF = 27,
    JPEG_TO_BMP = 28,
    JPEG_TO_JPEG = 29,
    JPEG_TO_TIFF = 30,
};

// Bits of the pass-through option, one per format.
enum GS_NoPassThroughBit : int32_t {
    GS_NOPASS_GIF = 1,
    GS_NOPASS_TIFF = 2,
    GS_NOPASS_PNG = 4,
    GS_NOPASS_JPEG = 8,
    GS_NOPASS_JPEG2K = 16,
};

// The first and last value of a transparent colour key.
struct GS_TransColor {
    uint32_t low = 0;
    uint32_t high = 0;
};

// An ICC profile handed to a caller: bytes allocated by the image (freed
// with gl_ReleaseColorProfileData) and their length, 0 for none.
struct tag_CPBlockTD {
    uint8_t* data = nullptr;
    int32_t length = 0;
};

// One entry of the colour-space conversion table.
struct GS_CSConvEntry {
    GS_SrcCSType source;
    GS_DstCSType destination;
};

// Sampling methods of downsampling: 1 area averaging, 2 point sampling,
// 3 (the default) and any other value cubic B-spline filtering.
enum GSMP_SAMPLINGTYPE : int32_t {
    GSMP_AREA_AVERAGING = 1,
    GSMP_POINT_SAMPLING = 2,
    GSMP_BSPLINE = 3,
};

// The samples handed to the downsampler.
struct GSMP_SRC_IMGDATA {
    int32_t reserved = 0;
    int32_t dataLength = 0;
    int32_t paletteEntries = 0;
    int32_t paletteEntryBytes = 0;
    int32_t paletteBits = 0;
    uint8_t* palette = nullptr;
    uint8_t* data = nullptr;
    int32_t bitsPerComponent = 0;
    int32_t bitsPerPixel = 0;
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t padBits = 0;
    int32_t alignBits = 0;
};

// The downsampler's target size, scale and buffer.
struct GSMP_DST_IMGDATA {
    uint8_t* buffer = nullptr;
    int32_t bufferLength = 0;
    bool byScale = false;
    float scale = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t padBits = 0;
};

} // namespace KwGraphicService_NS
