#pragma once

// JPEG 2000 data over standard streams: recognising JP2 files and code
// streams, reading the JP2 boxes the coder does not report (image header,
// resolution, colour specification), decoding to one interleaved buffer
// and encoding. The coder (OpenJPEG) stays behind these functions. Every
// reader takes a stream positioned anywhere and seeks it itself.

#include <cstdint>
#include <iosfwd>

// Kinds of JPEG 2000 data.
enum Jpeg2000Kind : int {
    JPEG2000_JP2 = 0,        // a JP2 file (signature box first)
    JPEG2000_CODESTREAM = 1, // a bare code stream (SOC marker first)
};

// Brand levels of jp2BrandLevel.
enum Jp2BrandLevel : int {
    JP2_BRAND_NONE = 0, // not JPEG 2000, or a malformed file type box
    JP2_BRAND_JPXB = 1,
    JP2_BRAND_JP2 = 2,
    JP2_BRAND_JPX = 3,
    JP2_BRAND_CODESTREAM = 4,
    JP2_BRAND_UNKNOWN = 5, // a JP2 file of no known brand
};

// What the raster image service reports of a JPEG 2000 image.
struct Jpeg2000Info {
    int32_t kind = 0;
    int32_t colorCode = 0;
    int16_t bitsPerPixel = 0;     // bits per component x components
    int16_t bitsPerComponent = 0; // of component 0; 12 reported as 8
    int32_t components = 0;
    int32_t height = 0; // of component 0
    int32_t width = 0;
    float horizontalResolution = 72; // from "resc" or "resd"; 72 when absent
    float verticalResolution = 72;
};

// Reads the first 6 bytes and restores the position. Result 0 with the
// kind, or 1 when the data is neither kind.
int detectJpeg2000Kind(std::istream* stream, int* kind);
// The brand level from the file type box that must follow the signature.
int jp2BrandLevel(std::istream* stream);
// After checking the signature, searches the bytes that follow for the
// four-character type, one byte at a time; on a match leaves the stream at
// the box's length field and answers 1, else 0. With stopAtCodeStream the
// search also ends (0) at the bytes FF 4F.
int jp2FindBox(std::istream* stream, const char* type, bool stopAtCodeStream = false);
// The bit depth of the image header box (its byte + 1) and the component
// count; 255 when a read fails.
int jp2ReadImageHeader(std::istream* stream, int* components);
// Grid points per metre of the first child of the resolution box ("resc"
// or "resd"); both 0 first. Result 0 (also without a box), -1 when a read
// fails.
int jp2ReadCaptureResolution(std::istream* stream, double* horizontal, double* vertical);
// The profile of a colour specification box of method 2 as a heap buffer
// (FtFreeBuffer), or null. Result 0, or -1 when a read fails or the brand
// is unknown.
int jp2ReadIccProfile(std::istream* stream, uint8_t** bytes, int32_t* length);
// The colour code of the first colour specification box of method 1 (CMYK
// 5, YCCK 11, Lab 7, sRGB 3, gray 1, sYCC 6), or 0 when there is none.
int jp2ReadColorCode(std::istream* stream);
int jpxReadInfo(std::istream* stream, Jpeg2000Info* info);

// Decodes the image into one interleaved buffer (FtFreeBuffer): 8 bits per
// sample (deeper samples scaled down), except three components of 16 bits
// (6 bytes per pixel, machine order) and three of 4 bits (component 0 only,
// two pixels per byte). Subsampled components are resampled onto the
// finest grid. Images beyond the codec limits, with more than 64
// components or with 2 or more than 4, fail. Result 0, or -1.
int jpxReadFromStream(std::istream* stream, uint8_t** bytes, int32_t* length, int* colorCode);

// Encodes 8-bit samples (8, 24 or 32 bits per pixel) as a JP2 file or a
// code stream at the quality's rate (100: lossless), writing the colour
// code's colour specification and, with value A and B above 0, the
// display resolution in dots per metre. *bytes is a heap buffer
// (FtFreeBuffer). Result 0, or -1.
int jpxWriteToBuffer(int width, int height, int bitsPerPixel, int bitsPerComponent, int colorCode,
                     const uint8_t* pixels, uint8_t** bytes, int32_t* length, bool codeStream,
                     int quality, int valueA, int valueB);

// The rate (fraction of the uncompressed size) for a quality of 0 to 100.
double jpxRateForQuality(int quality);
