#!/usr/bin/python3
"""Draws every CID of a CIDFontType 0 resource with fontTools' Type 1
outline extractor and compares it with the Type 2 outline that fontTools
draws from the original font's glyph.

usage: compare_outlines.py FONT FACE RESOURCE GLYPHS
GLYPHS is a file with the glyph id of CID 1, 2, ... one per line (CID 0
is glyph 0). Prints "ok", the number of CIDs and the number of FDs they
use, and exits 0 when every outline and advance width matches; else prints
the differences and exits 1.
"""

import re
import sys

from fontTools.misc.eexec import decrypt
from fontTools.misc.psCharStrings import T1CharString, T1OutlineExtractor
from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont


class Extractor(T1OutlineExtractor):
    """Also drops the operands of the counter-control OtherSubrs 12 and 13,
    which an interpreter hands to the OtherSubr."""

    def op_callothersubr(self, index):
        subr = self.operandStack[-1]
        if subr in (12, 13):
            self.pop()
            n = self.pop()
            for _ in range(n):
                self.pop()
            return
        T1OutlineExtractor.op_callothersubr(self, index)


def resource_blocks(text):
    def num(key):
        return int(re.search(r"/%s (\d+) def" % key, text).group(1))

    start = text.index("StartData\n") + len("StartData\n")
    end = text.index(">", start)
    data = bytes.fromhex(re.sub(r"\s", "", text[start:end]))
    if len(data) != int(re.search(r"\(Hex\) (\d+) StartData", text).group(1)):
        raise SystemExit("data length differs from the (Hex) count")
    cid_count, gd, fd = num("CIDCount"), num("GDBytes"), num("FDBytes")
    subr_count, sd, subr_map = num("SubrCount"), num("SDBytes"), num("SubrMapOffset")

    def be(pos, n):
        return int.from_bytes(data[pos:pos + n], "big")

    subr_offsets = [be(subr_map + i * sd, sd) for i in range(subr_count + 1)]
    subrs = [decrypt(data[subr_offsets[i]:subr_offsets[i + 1]], 4330)[0]
             for i in range(subr_count)]
    entry = fd + gd
    offsets = [be(i * entry + fd, gd) for i in range(cid_count + 1)]
    fds = [be(i * entry, fd) if fd else 0 for i in range(cid_count)]
    glyphs = [decrypt(data[offsets[i]:offsets[i + 1]], 4330)[0] for i in range(cid_count)]
    return glyphs, fds, subrs


def contours(ops, tolerance_key=None):
    """The recorded drawing as closed contours of segments; open and
    closed contours compare alike."""
    out, cur = [], None
    for op, args in ops:
        if op == "moveTo":
            if cur:
                out.append(cur)
            cur = [("moveTo", args)]
        elif op in ("lineTo", "curveTo", "qCurveTo"):
            cur.append((op, args))
        elif op in ("closePath", "endPath"):
            if cur:
                out.append(cur)
            cur = None
    if cur:
        out.append(cur)
    # A contour's closing line back to its start is implied.
    for c in out:
        if len(c) > 1 and c[-1][0] == "lineTo" and c[-1][1][-1] == c[0][1][0]:
            c.pop()
    return out


def same(a, b, tol):
    if len(a) != len(b):
        return False
    for ca, cb in zip(a, b):
        if len(ca) != len(cb):
            return False
        for (oa, pa), (ob, pb) in zip(ca, cb):
            if oa != ob or len(pa) != len(pb):
                return False
            for qa, qb in zip(pa, pb):
                if abs(qa[0] - qb[0]) > tol or abs(qa[1] - qb[1]) > tol:
                    return False
    return True


def main():
    font_path, face, resource, glyph_file = sys.argv[1:5]
    font = TTFont(font_path, fontNumber=int(face), lazy=True)
    order = font.getGlyphOrder()
    gs = font.getGlyphSet()
    ids = [0] + [int(x) for x in open(glyph_file).read().split()]
    glyphs, fds, subrs = resource_blocks(open(resource, encoding="latin-1").read())
    if len(glyphs) != len(ids):
        print("CIDCount %d, expected %d" % (len(glyphs), len(ids)))
        return 1
    t1subrs = [T1CharString(bytecode=s) for s in subrs]
    for s in t1subrs:
        s.subrs = t1subrs
    bad = 0
    for cid, (gid, program) in enumerate(zip(ids, glyphs)):
        name = order[gid]
        want = RecordingPen()
        gs[name].draw(want)
        got = RecordingPen()
        ext = Extractor(got, t1subrs)
        ext.execute(T1CharString(bytecode=program, subrs=t1subrs))
        width_ok = ext.width == gs[name].width
        # The fonts compared have whole-unit coordinates, which the
        # conversion keeps exactly (it rounds real operands to whole units).
        if not width_ok or not same(contours(want.value), contours(got.value), 0.01):
            bad += 1
            if bad <= 3:
                print("CID %d glyph %d %s: width %s/%s" % (cid, gid, name, ext.width,
                                                        gs[name].width))
                print("  want", contours(want.value)[:2])
                print("  got ", contours(got.value)[:2])
    if bad:
        print("%d of %d glyphs differ" % (bad, len(ids)))
        return 1
    print("ok %d %d" % (len(ids), len(set(fds))))
    return 0


if __name__ == "__main__":
    sys.exit(main())
