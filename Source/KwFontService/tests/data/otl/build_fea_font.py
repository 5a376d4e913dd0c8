"""Builds a small TrueType font for the layout tests: glyphs named on the
command line (glyph id = position, .notdef first) with empty outlines and
an advance of 500, and the layout tables that a feature file gives.

usage: build_fea_font.py out.ttf features.fea glyph [glyph...]
A glyph written name:width gets that advance. An argument ext=GSUB:n (or
GPOS:n) turns lookup n of that table into an extension lookup, and
gdef-format=3 gives the GDEF glyph class definition an unknown format.
"""
import sys

from fontTools.feaLib.builder import addOpenTypeFeatures
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables import otTables as ot


def to_extension(font, tag, index):
    lookup = font[tag].table.LookupList.Lookup[index]
    subtables = []
    for sub in lookup.SubTable:
        ext = ot.ExtensionSubst() if tag == "GSUB" else ot.ExtensionPos()
        ext.Format = 1
        ext.ExtensionLookupType = lookup.LookupType
        ext.ExtSubTable = sub
        subtables.append(ext)
    lookup.LookupType = 7 if tag == "GSUB" else 9
    lookup.SubTable = subtables
    lookup.SubTableCount = len(subtables)


def main():
    out, fea = sys.argv[1], sys.argv[2]
    names, widths = [".notdef"], {".notdef": 500}
    extensions, bad_gdef = [], False
    for arg in sys.argv[3:]:
        if arg.startswith("ext="):
            tag, _, index = arg[4:].partition(":")
            extensions.append((tag, int(index)))
            continue
        if arg == "gdef-format=3":
            bad_gdef = True
            continue
        name, _, width = arg.partition(":")
        names.append(name)
        widths[name] = int(width) if width else 500
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({})
    empty = TTGlyphPen(None).glyph()
    fb.setupGlyf({n: empty for n in names})
    fb.setupHorizontalMetrics({n: (widths[n], 0) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "LayoutTest", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    addOpenTypeFeatures(fb.font, fea)
    for tag, index in extensions:
        to_extension(fb.font, tag, index)
    fb.save(out)
    if bad_gdef:
        data = bytearray(open(out, "rb").read())
        count = int.from_bytes(data[4:6], "big")
        for i in range(count):
            rec = 12 + 16 * i
            if data[rec:rec + 4] == b"GDEF":
                gdef = int.from_bytes(data[rec + 8:rec + 12], "big")
                classdef = gdef + int.from_bytes(data[gdef + 4:gdef + 6], "big")
                data[classdef:classdef + 2] = (3).to_bytes(2, "big")
        open(out, "wb").write(bytes(data))


if __name__ == "__main__":
    main()
