#!/usr/bin/env python3
"""Writes the seeds of FS_LayoutFuzzer into corpus/FS_LayoutFuzzer/: the
'GDEF', 'GSUB' and 'GPOS' tables of installed Debian fonts, each of the
first two after its length (4 bytes, big-endian). Needs python3-fonttools.
"""
import os
import struct
import sys

from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
FONTS = {
    "dejavu-sans": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "noto-sans-devanagari": "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
    "noto-naskh-arabic": "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf",
}


def table(font, tag):
    return font.reader[tag] if tag in font.reader else b""


def main():
    out = os.path.join(HERE, "corpus", "FS_LayoutFuzzer")
    os.makedirs(out, exist_ok=True)
    for name, path in FONTS.items():
        if not os.path.exists(path):
            print("missing", path, file=sys.stderr)
            continue
        font = TTFont(path)
        gdef, gsub, gpos = (table(font, t) for t in ("GDEF", "GSUB", "GPOS"))
        data = struct.pack(">I", len(gdef)) + gdef + struct.pack(">I", len(gsub)) + gsub + gpos
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
