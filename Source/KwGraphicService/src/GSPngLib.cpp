/*
 * Runs libpng behind functions that turn its error jumps into a false result. The stream travels
 * as libpng's io pointer, which the callbacks cast back to the type given when it was bound.
 * Reading goes through pngReadInfo, pngPrepareDecode and then pngReadRow for each row of each
 * pass; writing binds the output first, then sends the info, the rows and the end. The jump target
 * lives in the png structure and is valid only while the function that set it is still running, so
 * it is set anew for each step.
 */
#include "GSPngLib.h"

#include <Codec/CodecLimits.h>
#include <Codec/StreamAdapter.h>

#include <csetjmp>
#include <istream>
#include <ostream>
#include <vector>

namespace KwGraphicService_NS {

namespace {

// Errors return to the caller's recovery point; warnings are not reported.
[[noreturn]] void onError(png_structp png, png_const_charp)
{
    // The value 1 makes setjmp return non-zero, which takes the caller's failure branch; libpng
    // does not allow an error handler to return.
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void readFromStream(png_structp png, png_bytep data, size_t length)
{
    auto* stream = static_cast<std::istream*>(png_get_io_ptr(png));
    // With an element size of 1 the count is in bytes, so a truncated file ends the decoding
    // instead of leaving part of the buffer unfilled.
    if (streamRead(data, 1, length, stream) != length)
        png_error(png, "unexpected end of data");
}

void writeToStream(png_structp png, png_bytep data, size_t length)
{
    auto* stream = static_cast<std::ostream*>(png_get_io_ptr(png));
    streamWrite(data, 1, length, stream);
    if (streamIsBad(stream))
        png_error(png, "cannot write");
}

void flushStream(png_structp png)
{
    streamFlush(static_cast<std::ostream*>(png_get_io_ptr(png)));
}

} // namespace

png_structp pngCreate(bool write)
{
    if (write)
        return png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    return png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
}

bool pngReadInfo(png_structp png, png_infop info, std::istream* stream)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // The limits have to be in place before png_read_info, which checks the header's width and
    // height against them.
    png_set_user_limits(png, uint32_t(CodecLimits::kMaxImageSide),
                        uint32_t(CodecLimits::kMaxImageSide));
    png_set_chunk_malloc_max(png, size_t(CodecLimits::kMaxPngChunkBytes));
    png_set_chunk_cache_max(png, CodecLimits::kMaxPngAncillaryChunks);
    png_set_read_fn(png, stream, readFromStream);
    png_read_info(png, info);
    return true;
}

bool pngPrepareDecode(png_structp png, png_infop info, bool strip16, bool swap16, int* passes)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // The two exclude each other: PNG stores 16-bit samples high byte first, so 0x1234 is cut to
    // 0x12 or swapped to 34 12.
    if (strip16)
        png_set_strip_16(png);
    else if (swap16)
        png_set_swap(png);
    *passes = png_set_interlace_handling(png);
    // Must follow the transformations above, so that the row size info reports is that of the
    // decoded rows.
    png_read_update_info(png, info);
    return true;
}

bool pngReadRow(png_structp png, png_bytep row)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // A later pass fills in only its own pixels, so row must still hold what the earlier passes
    // left there.
    png_read_row(png, row, nullptr);
    return true;
}

void pngBindOutput(png_structp png, std::ostream* stream)
{
    png_set_write_fn(png, stream, writeToStream, flushStream);
}

bool pngWriteInfo(png_structp png, png_infop info)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_write_info(png, info);
    return true;
}

bool pngWriteRow(png_structp png, png_const_bytep row)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_write_row(png, row);
    return true;
}

bool pngWriteEnd(png_structp png, png_infop info)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_write_end(png, info);
    return true;
}

bool pngWriteImageRows(png_structp png, png_infop info, const uint8_t* data, size_t rowBytes,
                       int32_t rows, int32_t columns, int samples, const uint8_t* alpha,
                       bool interlace)
{
    const int passes = interlace ? png_set_interlace_handling(png) : 1;
    // A vector is allowed here because the jumps land inside pngWriteRow and pngWriteEnd, which
    // return normally to this function.
    std::vector<uint8_t> row(alpha ? size_t(columns) * size_t(samples + 1) : 0);
    for (int pass = 0; pass < passes; ++pass) {
        for (int32_t y = 0; y < rows; ++y) {
            const uint8_t* source = data + size_t(y) * rowBytes;
            if (alpha) {
                const uint8_t* a = alpha + size_t(y) * size_t(columns);
                uint8_t* p = row.data();
                for (int32_t x = 0; x < columns; ++x) {
                    // For RGB, pixel 1 is read from bytes 3 to 5 and lands at 4 to 6, with its
                    // alpha at 7.
                    for (int s = 0; s < samples; ++s)
                        *p++ = source[size_t(x) * size_t(samples) + size_t(s)];
                    *p++ = a[x];
                }
                source = row.data();
            }
            if (!pngWriteRow(png, source))
                return false;
        }
    }
    return pngWriteEnd(png, info);
}

} // namespace KwGraphicService_NS
