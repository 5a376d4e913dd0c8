#!/usr/bin/python3
"""Writes seeds of the Type 2 charstring fuzzer into
corpus/FS_Type2CharStringFuzzer/: glyphs of Cantarell and Noto Sans CJK JP
with the subroutines each calls (see FS_Type2CharStringFuzzer.cpp for the
input layout). Run again when the layout changes."""

import hashlib
import os
import struct
import sys

from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "FS_Type2CharStringFuzzer")

FONTS = [
    ("/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf", 0,
     ["A", "g", "ampersand", "Oslash", "percent", "at"]),
    ("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0,
     ["cid01200", "cid05000", "cid20000", "cid40000", "cid60000", "cid64442"]),
]


def bias(n):
    return 107 if n < 1240 else 1131 if n < 33900 else 32768


def called(program, local, glob, seen):
    """The subroutines a program calls, transitively: (kind, index)."""
    stack = []
    for tok in program:
        if isinstance(tok, str):
            if tok in ("callsubr", "callgsubr") and stack and isinstance(stack[-1], int):
                subrs = local if tok == "callsubr" else glob
                idx = stack[-1] + bias(len(subrs))
                key = (0 if tok == "callsubr" else 1, idx)
                if 0 <= idx < len(subrs) and key not in seen:
                    seen.add(key)
                    # The glyph's decompiling has decompiled what it calls.
                    sub = subrs[idx]
                    if getattr(sub, "program", None):
                        called(sub.program, local, glob, seen)
            stack = []
        else:
            stack.append(tok)
    return seen


def write_seed(seed):
    with open(os.path.join(OUT, hashlib.sha1(seed).hexdigest()), "wb") as f:
        f.write(seed)


def construct_seeds():
    """The flex, counter-mask and hint-mask glyphs of the test font that
    fontTools compiles (the installed fonts have no flex)."""
    sys.path.insert(0, os.path.join(HERE, "..", "tests", "data", "cidfont"))
    from make_construct_font import GLYPHS
    from fontTools.misc.psCharStrings import T2CharString

    for prog in GLYPHS.values():
        cs = T2CharString(program=list(prog))
        cs.compile()
        write_seed(struct.pack(">HHhhB", 0, 0, 0, 0, 0) + cs.bytecode)


def main():
    os.makedirs(OUT, exist_ok=True)
    construct_seeds()
    for path, face, names in FONTS:
        font = TTFont(path, fontNumber=face, lazy=True)
        top = font["CFF "].cff.topDictIndex[0]
        glob = top.GlobalSubrs
        # A second reading keeps the subroutines' bytes as the font has
        # them (decompiling drops them).
        raw = TTFont(path, fontNumber=face, lazy=True)["CFF "].cff.topDictIndex[0]
        for name in names:
            cs = top.CharStrings[name]
            glyph = cs.bytecode
            cs.decompile()
            priv = cs.private
            local = getattr(priv, "Subrs", [])
            records = b""
            raw_local = getattr(raw.CharStrings[name].private, "Subrs", [])
            keys = sorted(called(cs.program, local, glob, set()))[:255]
            for kind, idx in keys:
                body = (raw_local if kind == 0 else raw.GlobalSubrs)[idx].bytecode
                records += struct.pack(">BHH", kind, idx, len(body)) + body
            head = struct.pack(">HHhhB", len(local), len(glob),
                               int(getattr(priv, "defaultWidthX", 0)),
                               int(getattr(priv, "nominalWidthX", 0)), len(keys))
            write_seed(head + records + glyph)


if __name__ == "__main__":
    main()
