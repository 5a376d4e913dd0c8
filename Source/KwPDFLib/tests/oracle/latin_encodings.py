#!/usr/bin/env python3
"""Prints the Latin single-byte encodings as outside tools define them.

    latin_encodings.py

For every code 0 to 255 of Python's cp1252 and mac_roman codecs and of
pikepdf's pdfdoc codec, one line "<codec> <code> <unicode> <glyph>": the
code and Unicode value in hexadecimal ("-" when the codec has no character
for the code) and the Adobe Glyph List name of the character (fontTools.agl;
"-" when the list names none). Exits 3 when a package is missing.
"""

import sys

try:
    import pikepdf  # noqa: F401  (registers the pdfdoc codec)
    from fontTools import agl
except ImportError as error:
    sys.stderr.write(f'{error}\n')
    sys.exit(3)


def glyph_name(u):
    if u in agl.UV2AGL:
        return agl.UV2AGL[u]
    for name, values in agl.LEGACY_AGL2UV.items():
        if u in values:
            return name
    return '-'


for codec in ('cp1252', 'mac_roman', 'pdfdoc'):
    for code in range(256):
        try:
            u = ord(bytes([code]).decode(codec))
            print(codec, f'{code:02X}', f'{u:04X}', glyph_name(u))
        except UnicodeDecodeError:
            print(codec, f'{code:02X}', '-', '-')
