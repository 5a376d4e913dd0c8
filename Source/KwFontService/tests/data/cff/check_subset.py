#!/usr/bin/python3
"""Checks a bare CFF subset against the font it was cut from, with fontTools.

    check_subset.py FONT FACE SUBSET GLYPHS

FONT is the OpenType file or collection, FACE the face index, SUBSET the
bare CFF table written by the subsetter, GLYPHS a file with one glyph name a
line: the glyphs whose outlines the subset must keep. For each of them the
outline (the pen's point list) and the advance must equal the source's.
Every global and local subroutine of the subset must be called, directly or
through another subroutine, by one of its charstrings.

Prints "ok", the number of glyphs compared, the subset's global and local
subroutine counts and its number of Font DICTs; else one line per fault and
exit status 1.
"""
import io
import sys

from fontTools.cffLib import CFFFontSet
from fontTools.misc.psCharStrings import SimpleT2Decompiler
from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont


class CallRecorder(SimpleT2Decompiler):
    """Walks a charstring and notes every subroutine it enters."""

    def __init__(self, localSubrs, globalSubrs, private, seen):
        super().__init__(localSubrs, globalSubrs, private)
        self.seen = seen

    def op_callsubr(self, index):
        self.seen.add(("local", id(self.localSubrs), self.operandStack[-1] + self.localBias))
        super().op_callsubr(index)

    def op_callgsubr(self, index):
        self.seen.add(("global", self.operandStack[-1] + self.globalBias))
        super().op_callgsubr(index)


def outline(charStrings, name):
    cs = charStrings[name]
    pen = RecordingPen()
    cs.draw(pen)
    return pen.value, cs.width


def private_of(top, cs):
    return cs.private if hasattr(cs, "private") else top.Private


def main():
    font_path, face, subset_path, glyph_list = sys.argv[1:5]
    source = TTFont(font_path, fontNumber=int(face), lazy=True)
    src_top = source["CFF "].cff.topDictIndex[0]
    subset = CFFFontSet()
    with open(subset_path, "rb") as f:
        data = io.BytesIO(f.read())
    subset.decompile(data, None)
    top = subset.topDictIndex[0]
    names = [n for n in open(glyph_list).read().split() if n]

    faults = []
    for name in names:
        if name not in top.CharStrings:
            faults.append("missing glyph " + name)
            continue
        if outline(top.CharStrings, name) != outline(src_top.CharStrings, name):
            faults.append("outline differs: " + name)

    # Every subroutine must be reached from some charstring.
    seen = set()
    gsubrs = subset.GlobalSubrs
    for name in top.charset:
        cs = top.CharStrings[name]
        priv = private_of(top, cs)
        local = priv.Subrs if hasattr(priv, "Subrs") else []
        CallRecorder(local, gsubrs, priv, seen).execute(cs)
    for i in range(len(gsubrs)):
        if ("global", i) not in seen:
            faults.append("global subroutine %d is never called" % i)
    privates = [fd.Private for fd in top.FDArray] if hasattr(top, "FDArray") else [top.Private]
    local_count = 0
    for k, priv in enumerate(privates):
        local = priv.Subrs if hasattr(priv, "Subrs") else []
        local_count += len(local)
        for i in range(len(local)):
            if ("local", id(local), i) not in seen:
                faults.append("local subroutine %d of FD %d is never called" % (i, k))

    if faults:
        print("\n".join(faults[:40]))
        sys.exit(1)
    print("ok", len(names), len(gsubrs), local_count, len(privates))


main()
