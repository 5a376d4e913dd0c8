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
