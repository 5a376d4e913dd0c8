#pragma once

// Reading and writing JPEG data over standard streams with the IJG JPEG
// library (interface version 62). Library errors become result codes; no
// library type appears here. Colour spaces are the library's numbers:
// 1 gray, 2 RGB, 3 YCbCr, 4 CMYK, 5 YCCK.

#include <cstdint>
#include <iosfwd>

enum JpegColorSpace : int {
    JPEG_CS_UNKNOWN = 0,
    JPEG_CS_GRAY = 1,
    JPEG_CS_RGB = 2,
    JPEG_CS_YCBCR = 3,
    JPEG_CS_CMYK = 4,
    JPEG_CS_YCCK = 5,
};

// Decodes the JPEG data at the stream's read position in the library's
// default output colour space (YCbCr files give RGB, YCCK files CMYK).
// On success *bytes is a zero-filled heap buffer of height x width x
// components bytes, rows top to bottom, components interleaved, which the
// caller frees with FtFreeBuffer; *length is its size and *quality the
// estimate from the first luminance table value. Frames beyond the codec
// limits, and progressive data with more scans than they allow, fail.
// Result 0, or 1 on any failure (nothing is returned then).
int jpegReadFromStream(std::istream* stream, int* colorSpace, uint8_t** bytes, int32_t* length,
                       int* quality);
// The same, also answering the image's width, height and components.
int jpegReadImage(std::istream* stream, int* colorSpace, uint8_t** bytes, int32_t* length,
                  int* quality, int* width, int* height, int* components);

// Encodes width x height pixels of components bytes each. A density unit
// above 0 writes the densities into the JFIF header. RGB input, or any
// input with forceYCbCr, is coded as YCbCr. Result 0, or 1 for null pixels,
// an empty image or a library error (gray with forceYCbCr is one).
int jpegWriteToStream(const uint8_t* pixels, int width, int height, int components,
                      int colorSpace, int quality, std::ostream* stream, int xDensity,
                      int yDensity, int densityUnit, bool forceYCbCr, bool progressive);

// The quality (1 to 100) whose scaling gives this first value of the
// luminance quantisation table.
int jpegEstimateQuality(int firstQuantValue);

// The quality estimate from the header alone. Result 0, or 1.
int jpegReadQuality(std::istream* stream, int* quality);

// The colour space of the coded data and the one it decodes to by default,
// from the header. Result 0, or 1.
int jpegReadColorSpaces(std::istream* stream, int* jpegColorSpace, int* outColorSpace);

// The ICC profile carried in APP2 "ICC_PROFILE" markers, joined in the
// order of their sequence numbers. A missing chunk, or chunks that disagree
// on their count, give no profile (null, length 0). *bytes is a heap buffer
// the caller frees with FtFreeBuffer. Result 0, or 1 when the header
// cannot be read.
int jpegReadIccProfile(std::istream* stream, uint8_t** bytes, int32_t* length);
