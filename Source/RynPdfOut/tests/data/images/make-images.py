#!/usr/bin/env python3
# Writes the small PNG fixtures of the image checks (run in this folder):
# gray-4x3.png (8-bit gray), rgba-5x2.png (8-bit RGB with alpha) and
# bilevel-8x2.png (1-bit gray). two-frames.tif is the Group 4 page of the
# codec's fixtures twice (tiffcp page-g4.tif page-g4.tif two-frames.tif).
import struct
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(path, width, height, depth, colour, rows):
    head = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0)
    raw = b"".join(b"\0" + row for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(raw))
                + chunk(b"IEND", b""))


png("gray-4x3.png", 4, 3, 8, 0, [bytes([0, 85, 170, 255])] * 3)
png("rgba-5x2.png", 5, 2, 8, 6, [bytes([255, 0, 0, 128] * 5)] * 2)
png("bilevel-8x2.png", 8, 2, 1, 0, [bytes([0b10101010]), bytes([0b01010101])])

# The readers' fixtures of the placement tests were made with ImageMagick:
#   convert -size 16x8 xc:red xc:blue -append -quality 95 rgb-16x16.jpg
#   convert -size 16x16 gradient:black-white -colorspace Gray -quality 95 gray-16x16.jpg
#   convert -size 16x16 xc:cyan -colorspace CMYK -quality 95 cmyk-16x16.jpg
#   convert -size 4x8 xc:none -size 4x8 xc:lime +append trans-8x8.gif
#   convert -size 6x4 xc:blue bmp3:blue-6x4.bmp
#   convert -size 10x10 xc:red -depth 8 -compress lzw lzw-10x10.tif

# The compression and mask fixtures.
# key-rgb-6x4.png: RGB, left half (255, 0, 255) marked transparent by tRNS,
# right half green; gray16-8x8.png: 16-bit gray ramp; mask-8x8.png: 1-bit
# mask, left half 0, right half 1.
def png_chunks(path, width, height, depth, colour, rows, extra):
    head = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0)
    raw = b"".join(b"\0" + row for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + extra
                + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


png_chunks("key-rgb-6x4.png", 6, 4, 8, 2, [bytes([255, 0, 255] * 3 + [0, 255, 0] * 3)] * 4,
           chunk(b"tRNS", struct.pack(">HHH", 255, 0, 255)))
png("gray16-8x8.png", 8, 8, 16, 0,
    [b"".join(struct.pack(">H", (x * 8 + y) * 1000) for x in range(8)) for y in range(8)])
png("mask-8x8.png", 8, 8, 1, 0, [bytes([0b00001111])] * 8)

# Made with ImageMagick and OpenJPEG:
#   convert -size 128x96 gradient:red-blue -depth 8 PNG24:photo-128x96.png
#   convert -size 100x100 gradient:yellow-navy -quality 90 photo-100x100.jpg
#   convert -size 100x100 gradient:yellow-navy -depth 8 photo-100x100.ppm
#   opj_compress -i photo-100x100.ppm -o photo-100x100.jp2
#   convert -size 300x200 gradient:white-black -depth 8 gray-300x200.png
# gray-15x17.png: 255 pixels, never downsampled; rgba-32x32.png: blue, its
# left half transparent.
png("gray-15x17.png", 15, 17, 8, 0, [bytes(range(0, 150, 10))] * 17)
png("rgba-32x32.png", 32, 32, 8, 6, [bytes([0, 0, 255, 0] * 16 + [0, 0, 255, 255] * 16)] * 32)
#   convert -size 8x8 xc:orange -profile /usr/share/color/icc/sRGB.icc PNG24:icc-rgb-8x8.png
#   (the sRGB profile of icc-profiles-free)
#   convert -size 8x8 gradient:cyan-magenta -colorspace CMYK -depth 8 -compress lzw cmyk-8x8.tif

# palette-6x4.png: 8-bit palette of red, green and blue, one colour per two
# columns.
def png_palette(path, width, height, palette, rows):
    head = struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)
    raw = b"".join(b"\0" + row for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"PLTE", palette)
                + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


png_palette("palette-6x4.png", 6, 4, bytes([255, 0, 0, 0, 255, 0, 0, 0, 255]),
            [bytes([0, 0, 1, 1, 2, 2])] * 4)
