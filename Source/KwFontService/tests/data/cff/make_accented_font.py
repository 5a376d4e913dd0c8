#!/usr/bin/python3
"""Writes a small name-keyed OpenType CFF font whose glyph Aacute is built
with the accent form of endchar from A and acute (Standard Encoding codes
65 and 194), and glyph B, which nothing uses.

    make_accented_font.py OUT.otf
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.misc.psCharStrings import T2CharString

order = [".notdef", "A", "B", "acute", "Aacute"]
programs = {
    ".notdef": [500, "endchar"],
    "A": [600, 0, 0, "rmoveto", 300, 700, "rlineto", 300, -700, "rlineto", "endchar"],
    "B": [600, 0, 0, "rmoveto", 0, 700, "rlineto", 400, 0, "rlineto", "endchar"],
    "acute": [300, 100, 750, "rmoveto", 100, 100, "rlineto", 20, -20, "rlineto", "endchar"],
    # width, then adx ady bchar achar endchar
    "Aacute": [600, 150, 0, 65, 194, "endchar"],
}
fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(order)
fb.setupCharacterMap({0x41: "A", 0x42: "B", 0xB4: "acute", 0xC1: "Aacute"})
fb.setupCFF("Accented", {"FullName": "Accented"},
            {n: T2CharString(program=p) for n, p in programs.items()}, {})
fb.setupHorizontalMetrics({n: (programs[n][0], 0) for n in order})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({"familyName": "Accented", "styleName": "Regular"})
fb.setupOS2()
fb.setupPost()
fb.save(sys.argv[1])
