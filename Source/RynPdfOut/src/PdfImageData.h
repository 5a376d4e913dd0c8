#pragma once

// The data of one image XObject between its preparation and its writing:
// the samples (decoded, or the source's compressed data passed through),
// their description and the filters applied to them. Held only while the
// XObject is written.

#include <RynPdfOut/PdfTypes.h>

#include <cstdint>
#include <string>
#include <vector>

class C_Pdf;
class C_Image;
struct PdfPathSegment;

// Colour kinds of written images.
enum PdfImageColorKind : int32_t {
    kPdfImageGray = 0,
    kPdfImageRGB = 1,
    kPdfImageCMYK = 2,
    kPdfImageLab = 5,
    kPdfImagePalette = 7,
};

// Colour categories choosing the compression and downsampling options.
enum PdfImageCategory : int32_t {
    kPdfImageColour = 0,
    kPdfImageGrey = 1,
    kPdfImageMono = 2,
};

struct PdfImageData {
    std::string samples; // the stream's bytes once compressed
    std::vector<int32_t> filters; // in the order applied
    std::string alpha; // one byte per pixel; empty when opaque
    std::string stencilMask; // 1 bit per pixel, 1 masked; empty for none
    std::string palette; // R G B per entry
    int32_t paletteCount = 0;
    int32_t width = 0, height = 0;
    int32_t bits = 8;
    int32_t components = 1;
    int32_t kind = kPdfImageGray;
    int32_t category = kPdfImageColour;
    float whitePoint[3] = {0, 0, 0};
    bool zeroIsWhite = false;
    std::string colorKey; // the /Mask array's values, empty for none
    int32_t graphicType = 10000; // the source's format
    int32_t sourceCompression = 0; // the source's compression (service code)
    bool passedThrough = false; // samples are the source's own coded data
    int32_t predictor = 1; // of passed-through Flate data
    int32_t colorSpaceHandle = 0; // a document space painting a grey image
    int32_t maskRef = 0; // object of a stencil or separate mask image
    bool stencil = false; // a 1-bit mask painted in the fill colour
    bool stencilDecode = false; // /Decode [1 0] on the stencil
    bool lossless = false; // Flate whatever the options say (soft masks)
    int32_t iccSpace = 0; // an ICCBased space the samples are written in
};

// The pixel size an image is written at and whether it is downsampled.
struct PdfImageSize {
    int32_t width = 0, height = 0;
    bool downsample = false;
    int32_t sampling = 0; // the service's sampling type
};

namespace PdfImageSteps {

// The data of the image's selected frame at the given size: passed
// through or decoded, with their transparency (2001, 2002, 2006).
PL_ERROR prepareImageData(
    C_Pdf& doc, C_Image& image, const PdfImageSize& size, PdfImageData& out);

// The ICC profile grey, RGB and CMYK samples are written with, by the
// document's image profile options: the profile the file embeds (when it
// suits the samples) or the one given (3357 none given, 3358 one for other
// samples, when invalid profiles are reported). Sets data.iccSpace.
PL_ERROR chooseImageProfile(C_Pdf& doc, const C_Image& image, PdfImageData& data);

// Compresses the data and writes the image XObject under its reserved
// number, then the objects it refers to (palette, soft mask). A stencil
// is written as an image mask.
PL_ERROR writeImageXObject(C_Pdf& doc, PdfImageData& data, int32_t number);

// The size an image of width x height pixels, bits per component and
// category is written at when shown over the given points (absolute), by
// the document's downsampling options.
PdfImageSize decideDownsampling(const C_Pdf& doc, int32_t width, int32_t height, int32_t bits,
    int32_t category, float widthPoints, float heightPoints);

// Compresses the samples by the document's options for the image's
// category (data already coded by their source keep their filter) and
// adds ASCII85 when that option is on. 3321 when an encoder fails.
PL_ERROR compressImageData(C_Pdf& doc, PdfImageData& data);

// Writes /DecodeParms and /Filter for the data's filter list.
PL_ERROR writeImageFilters(C_Pdf& doc, const PdfImageData& data, bool parameters);

// Fills path (a fill mode) through the dithered stencil of its bounding
// box for the percentage; painted stays false when the box is under one
// unit, for a plain fill.
PL_ERROR paintPercentFill(C_Pdf& doc, const std::vector<PdfPathSegment>& path,
    int32_t mode, int32_t percent, bool& painted);

} // namespace PdfImageSteps
