#pragma once

// The compressed image data of a PNG file checked before anything relies
// on them: the zlib stream of the IDAT chunks must inflate to its end, with
// a good checksum, to at least the filtered rows the header describes.
// Data passed through into another file are checked so, since a reader of
// that file would otherwise meet the damage.

#include <cstddef>
#include <cstdint>
#include <memory>

struct z_stream_s;

namespace KwGraphicService_NS {

// Bytes of the filtered rows of an image (each row led by its filter
// byte), the seven passes of an interlaced one added up.
int64_t pngFilteredSize(int64_t columns, int64_t rows, int bitsPerPixel, bool interlaced);

class GS_PngInflateCheck {
public:
    // expected: the bytes the rows need (pngFilteredSize).
    explicit GS_PngInflateCheck(int64_t expected);
    ~GS_PngInflateCheck();
    GS_PngInflateCheck(const GS_PngInflateCheck&) = delete;
    GS_PngInflateCheck& operator=(const GS_PngInflateCheck&) = delete;

    // Inflates the next piece of the data; throws GS_Error 125 as soon as
    // they are known to be damaged. Bytes after the end of the stream are
    // ignored.
    void feed(const uint8_t* data, size_t size);
    // Throws GS_Error 125 unless the stream has ended holding every row.
    void finish() const;

private:
    std::unique_ptr<z_stream_s> zs_;
    int64_t expected_;
    int64_t produced_ = 0;
    bool ended_ = false;
};

} // namespace KwGraphicService_NS
