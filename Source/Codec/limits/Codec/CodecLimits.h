#pragma once

#include <cstdint>

// Caps on what decoders of untrusted data may produce, in one place.
struct CodecLimits {
    // A stream that would decode to more than this fails (result 2) instead
    // of exhausting memory. Memory blocks keep their sizes in signed 32-bit
    // fields and grow at most by doubling, so the cap stays far below 2 GB.
    static constexpr int64_t kMaxDecodedBytes = 256 * 1024 * 1024;

    // Largest buffer a memory block may reach; growth beyond it fails with
    // the memory result.
    static constexpr int64_t kMaxMemBlockCapacity = INT32_MAX;

    // Widest and tallest image, in pixels, that a decoder of images (CCITT,
    // JPEG, JPEG 2000) sets up; the decoded bytes stay within
    // kMaxDecodedBytes besides.
    static constexpr int64_t kMaxImageSide = 1 << 20;

    // True when an image of these dimensions fits both caps.
    static constexpr bool imageFits(int64_t width, int64_t height, int64_t bytesPerPixel)
    {
        return width > 0 && height > 0 && bytesPerPixel > 0 && width <= kMaxImageSide
            && height <= kMaxImageSide && width * height <= kMaxDecodedBytes / bytesPerPixel;
    }

    // Raster images as their file headers describe them, checked by every
    // image reader before it sets anything up: the pixels of one image, the
    // bytes its decoded samples take (all components at their depth, rows
    // padded to whole bytes) and the bytes of an embedded ICC profile.
    static constexpr int64_t kMaxImagePixels = int64_t(1) << 28;
    static constexpr int64_t kMaxImageBytes = kMaxDecodedBytes;
    static constexpr int64_t kMaxProfileBytes = 64 * 1024 * 1024;
    // PNG: the most bytes an ancillary chunk (a decompressed profile
    // included) may take, and the most ancillary chunks kept per file.
    static constexpr int64_t kMaxPngChunkBytes = kMaxProfileBytes;
    static constexpr int kMaxPngAncillaryChunks = 1000;

    // True when a header's width, height and bits per pixel stay within
    // the caps above.
    static constexpr bool imageHeaderFits(int64_t width, int64_t height, int64_t bitsPerPixel)
    {
        if (width <= 0 || height <= 0 || bitsPerPixel <= 0 || bitsPerPixel > 256
            || width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels)
            return false;
        return (width * bitsPerPixel + 7) / 8 * height <= kMaxImageBytes;
    }

    // Most scans a progressive JPEG frame may have before decoding stops;
    // a real file has a few dozen.
    static constexpr int kMaxJpegScans = 1000;

    // JBIG2: widest or tallest bitmap (page, region, symbol), and the most
    // pixels one bitmap may hold, a striped page's growth included (a
    // 1200 dpi A2 page has about 5.6e8). Crossing either fails the stream.
    static constexpr int64_t kMaxJbig2Side = 1 << 20;
    static constexpr int64_t kMaxJbig2Pixels = int64_t(1) << 30;
    // Pixels that one stream may set up and decode over all its pages and
    // regions together, so that many pages or regions cannot add up to
    // unbounded memory or work.
    static constexpr int64_t kMaxJbig2DecodedPixels = int64_t(1) << 31;
    // Bytes of 1 bits the arithmetic decoder feeds at the end of its data
    // (or at a marker) before it gives up on the data: the decoder of a
    // whole stream needs two or three of them. Past the end every decision
    // is made without data, so a region far larger than its data would
    // cost work in proportion to its size alone; bounded so, the work is
    // in proportion to the data (each byte renormalises at most eight
    // times, after at most 2^15 decisions each).
    static constexpr int kMaxJbig2ArithBytesPastEnd = 16;
    // Symbols one dictionary or text region may name.
    static constexpr int64_t kMaxJbig2Symbols = 1 << 20;
    // Symbol instances one text region (or aggregated symbol) may place; a
    // dense page of text has some tens of thousands.
    static constexpr int64_t kMaxJbig2TextInstances = 1 << 22;
    // Lines of one Huffman table carried in a table segment.
    static constexpr int64_t kMaxJbig2TableLines = 1 << 16;
    // Patterns one pattern dictionary may hold (16 bits of gray value), and
    // cells of one halftone region's grid.
    static constexpr int64_t kMaxJbig2Patterns = 1 << 16;
    static constexpr int64_t kMaxJbig2GridCells = 1 << 24;
};
