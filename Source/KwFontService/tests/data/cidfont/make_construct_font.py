#!/usr/bin/python3
"""Writes a small OpenType CFF font whose glyphs use the Type 2 constructs
that the installed fonts lack: flex, hflex, hflex1, flex1 (deep and
shallow), counter masks, and hint masks with implicit vertical stems.

usage: make_construct_font.py OUT.otf
"""

import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.misc.psCharStrings import T2CharString

# Each glyph: its Type 2 program, the width first (nominalWidthX is 0).
GLYPHS = {
    ".notdef": [500, 50, 0, "rmoveto", 400, 0, 0, 700, -400, 0, "rlineto", "endchar"],
    # hflex: a shallow horizontal dip in the top edge of a bar.
    "hflex": [700, 50, 0, "rmoveto", 600, "hlineto", 500, "vlineto",
              -100, -50, -10, -150, -100, -50, 10, "hflex", -150, "hlineto", "endchar"],
    # flex with a deep joint (an interpreter draws the curves).
    "flex": [700, 50, 0, "rmoveto", 600, 0, 0, 500, "rlineto",
             -100, 20, -100, 40, -100, 40, -100, 0, -100, -40, -100, -40, 50,
             "flex", "endchar"],
    # hflex1 and flex1 with vertical movement between the curves.
    "hflex1": [700, 50, 0, "rmoveto", 600, "hlineto", 500, "vlineto",
               -100, 5, -50, 10, -150, -100, -50, -12, -150, "hflex1", "endchar"],
    "flex1": [700, 50, 0, "rmoveto", 0, 600, "rlineto",
              100, 10, 150, 20, 100, 15, 100, -15, 150, -20, 25, "flex1",
              0, -600, "rlineto", "endchar"],
    "flex1v": [700, 50, 0, "rmoveto", 600, 0, "rlineto",
               10, 100, 20, 150, 15, 100, -15, 100, -20, 150, 30, "flex1",
               -600, 0, "rlineto", "endchar"],
    # Three bars with counter masks across them and hint replacement
    # whose second mask declares vertical stems implicitly.
    "counters": [650, 0, 80, 230, 80, 230, 80, "hstemhm", 50, 80, "hintmask", bytes([0b11110000]),
                 "cntrmask", bytes([0b11100000]), 50, 0, "rmoveto", 500, 0, 0, 80, -500, 0, "rlineto",
                 0, 230, "rmoveto", 500, 0, 0, 80, -500, 0, "rlineto",
                 "hintmask", bytes([0b00110000]),
                 0, 230, "rmoveto", 500, 0, 0, 80, -500, 0, "rlineto",
                 0, -540, "rmoveto", 80, 0, 0, 620, -80, 0, "rlineto", "endchar"],
}


def main():
    out = sys.argv[1]
    order = list(GLYPHS)
    fb = FontBuilder(1000, isTTF=False)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x41 + i: name for i, name in enumerate(order[1:])})
    charstrings = {name: T2CharString(program=prog) for name, prog in GLYPHS.items()}
    fb.setupCFF("KwConstructs-Regular", {"FullName": "Kw Constructs"}, charstrings,
                {"defaultWidthX": 0, "nominalWidthX": 0, "BlueValues": [-10, 0, 700, 710]})
    fb.setupHorizontalMetrics({name: (prog[0], 0) for name, prog in GLYPHS.items()})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Kw Constructs", "styleName": "Regular",
                       "psName": "KwConstructs-Regular"})
    fb.setupOS2(sTypoAscender=800, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    fb.save(out)


if __name__ == "__main__":
    main()
