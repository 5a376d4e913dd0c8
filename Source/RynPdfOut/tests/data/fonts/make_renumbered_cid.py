#!/usr/bin/python3
"""Writes renumbered-cid.otf: Noto Sans CJK JP (fonts-noto-cjk) cut to the
glyphs of a few characters with fontTools. The cut font keeps each glyph's
CID but numbers its glyphs from 0, so its CIDs are not its glyph ids; the
family is renamed "Renumbered CID". Licence: SIL Open Font License 1.1, as
the original.

Run from anywhere: /usr/bin/python3 make_renumbered_cid.py
"""
import os
from fontTools import subset
from fontTools.ttLib import TTFont

here = os.path.dirname(os.path.abspath(__file__))
font = TTFont("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", fontNumber=0)
options = subset.Options()
options.layout_features = []
options.name_IDs = ["*"]
options.notdef_outline = True
subsetter = subset.Subsetter(options)
subsetter.populate(text="漢字の日本語文書ABC")
subsetter.subset(font)
for record in font["name"].names:
    if record.nameID in (1, 4, 16):
        record.string = "Renumbered CID"
    elif record.nameID == 6:
        record.string = "RenumberedCID-Regular"
font.save(os.path.join(here, "renumbered-cid.otf"))
