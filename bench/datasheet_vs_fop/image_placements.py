#!/usr/bin/python3
"""Prints where every image of a PDF is placed: one line per placement,
"page width height x y w h" (pixel size of the image, then its box in points
from the page's lower left corner, read from the matrix at its Do).

    image_placements.py file.pdf

With two files, compares them instead: each placement of the first must
have one of the same pixel size on the same page of the second whose box
lies within the tolerance (1pt); placements of an image shown more than
twenty times on a page (tiled backgrounds) are compared as sorted lists.
Exit 1 when a placement has no match or a count differs."""
import sys

import pikepdf


def multiply(a, b):
    return [a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3],
            a[2] * b[0] + a[3] * b[2], a[2] * b[1] + a[3] * b[3],
            a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]]


def walk(stream_owner, resources, ctm, out, depth=0):
    stack = []
    for operands, op in pikepdf.parse_content_stream(stream_owner):
        name = str(op)
        if name == "q":
            stack.append(ctm)
        elif name == "Q":
            ctm = stack.pop() if stack else ctm
        elif name == "cm":
            ctm = multiply([float(v) for v in operands], ctm)
        elif name == "Do":
            xobjects = resources.get("/XObject", {})
            x = xobjects.get(str(operands[0]))
            if x is None:
                continue
            if x.get("/Subtype") == "/Image":
                w, h = ctm[0], ctm[3]
                out.append((int(x.Width), int(x.Height), ctm[4], ctm[5], w, h))
            elif x.get("/Subtype") == "/Form" and depth < 8:
                m = [float(v) for v in x.get("/Matrix", [1, 0, 0, 1, 0, 0])]
                walk(x, x.get("/Resources", resources), multiply(m, ctm), out, depth + 1)


def placements(path):
    pdf = pikepdf.open(path)
    pages = []
    for page in pdf.pages:
        out = []
        walk(page, page.obj.get("/Resources", {}), [1, 0, 0, 1, 0, 0], out)
        pages.append(out)
    return pages


def compare(ours, theirs, tolerance=1.0):
    bad = 0
    if len(ours) != len(theirs):
        print(f"pages: {len(ours)} against {len(theirs)}")
        return 1
    for number, (a, b) in enumerate(zip(ours, theirs), 1):
        sizes = {(p[0], p[1]) for p in a} | {(p[0], p[1]) for p in b}
        for size in sorted(sizes):
            mine = [p for p in a if (p[0], p[1]) == size]
            other = [p for p in b if (p[0], p[1]) == size]
            if len(mine) > 20 or len(other) > 20:
                # Tiles: the same count, and the same positions in order.
                d = max((max(abs(p[i] - q[i]) for i in range(2, 6))
                         for p, q in zip(sorted(mine), sorted(other))), default=0.0)
                same = len(mine) == len(other) and d <= tolerance
                print(f"page {number} {size[0]}x{size[1]}: {len(mine)} tiles against {len(other)}, "
                      f"{d:.3f}pt apart {'ok' if same else 'OFF'}")
                bad += 0 if same else 1
                continue
            if len(mine) != len(other):
                print(f"page {number} {size[0]}x{size[1]}: {len(mine)} placements against {len(other)}")
                bad += 1
                continue
            for p in mine:
                best = min(other, key=lambda q: max(abs(p[i] - q[i]) for i in range(2, 6)))
                d = max(abs(p[i] - best[i]) for i in range(2, 6))
                state = "ok" if d <= tolerance else "OFF"
                print(f"page {number} {size[0]}x{size[1]} at {p[2]:.2f},{p[3]:.2f} size {p[4]:.2f}x{p[5]:.2f}: "
                      f"{d:.3f}pt from the other's {state}")
                if d > tolerance:
                    bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    if len(sys.argv) == 2:
        for number, page in enumerate(placements(sys.argv[1]), 1):
            for p in page:
                print(number, *[round(v, 3) if isinstance(v, float) else v for v in p])
        sys.exit(0)
    sys.exit(compare(placements(sys.argv[1]), placements(sys.argv[2])))
