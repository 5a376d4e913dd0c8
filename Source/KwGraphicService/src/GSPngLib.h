#pragma once

// The libpng glue of the PNG reader and writer. libpng reports errors by
// longjmp, so every call into it that can fail runs inside one of the
// functions below, each of which sets its recovery point and holds no
// object with a destructor; they answer false when libpng gave up.

#include <png.h>

#include <cstdint>
#include <iosfwd>

namespace KwGraphicService_NS {

// A read or write structure whose errors return to the recovery point of
// the functions below and whose warnings are not reported.
png_structp pngCreate(bool write);

// Reading from a stream, within the image limits: the signature and every
// chunk up to the first image data.
bool pngReadInfo(png_structp png, png_infop info, std::istream* stream);
// Sets the decoded form (16-bit samples cut to 8 bits, or kept in the
// machine's byte order) and the passes of an interlaced image, and updates
// info; *passes gets the number of passes.
bool pngPrepareDecode(png_structp png, png_infop info, bool strip16, bool swap16, int* passes);
// One decoded row (of every pass of an interlaced image in turn) into row.
bool pngReadRow(png_structp png, png_bytep row);

// Writing to a stream.
void pngBindOutput(png_structp png, std::ostream* stream);
bool pngWriteInfo(png_structp png, png_infop info);
bool pngWriteRow(png_structp png, png_const_bytep row);
bool pngWriteEnd(png_structp png, png_infop info);
// Every row of the image (each pass of an interlaced one) and the end:
// rows of rowBytes bytes from data; with alpha (one byte a pixel, 8-bit
// samples only) each pixel's samples are followed by its alpha byte.
bool pngWriteImageRows(png_structp png, png_infop info, const uint8_t* data, size_t rowBytes,
                       int32_t rows, int32_t columns, int samples, const uint8_t* alpha,
                       bool interlace);

} // namespace KwGraphicService_NS
