#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>

namespace RynGraphicBarcode {

// A 1-bit PNG written in one go: begin (signature, IHDR, PLTE for colour
// type 3), setResolution (pHYs), drawing into pixels, writeImage (the
// whole buffer as one IDAT zlib stream), finish (IEND). Pixels are 8 to a
// byte after each row's filter byte, most significant bit first, 1 white.
class BarcodePngWriter {
public:
    // The buffer starts white (every byte 0xFF). Throws BarcodeError 2
    // ("barcode too large") past the bitmap limit.
    void begin(std::ostream& out, int64_t width, int64_t height, uint8_t colourType);
    // A pHYs chunk when dpi > 0.
    void setResolution(float dpi);
    uint8_t* pixels() { return buffer_.get(); }
    int64_t rowBytes() const { return rowBytes_; }
    void writeImage();
    void finish();

    // Clears the bits of n pixels from pixel x of a row.
    static void blackRun(uint8_t* row, int64_t x, int64_t n);
    // One chunk of the type, its data and CRC.
    void chunk(const char* type, const uint8_t* data, size_t length);

private:

    std::ostream* out_ = nullptr;
    std::unique_ptr<uint8_t[]> buffer_;
    int64_t rowBytes_ = 0;
    int64_t height_ = 0;
};

} // namespace RynGraphicBarcode
