#!/usr/bin/env python3
"""Compares the annotations of placed pages with their sources.

annotation_geometry.py SOURCE PLACED a,b,c,d,e,f PAGE[,PAGE...]

Output page i placed source page PAGE[i] with the matrix. For each pair of
annotations (in /Annots order) the placed /Rect, /QuadPoints, /Vertices,
/CL, /InkList and the appearance's /Matrix must equal the source's moved by
the matrix within 0.01. Prints one line per difference and the count of
values compared; exits 1 when a value differs.
"""
import sys

import pikepdf

src = pikepdf.open(sys.argv[1])
out = pikepdf.open(sys.argv[2])
m = [float(v) for v in sys.argv[3].split(",")]
pages = [int(v) for v in sys.argv[4].split(",")]


def point(x, y):
    return m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]


def numbers(value):
    return [float(v) for v in value]


bad = 0
compared = 0


def same(what, expected, got):
    global bad, compared
    compared += 1
    if len(expected) != len(got) or any(abs(a - b) > 0.01 for a, b in zip(expected, got)):
        print(what, "expected", [round(v, 3) for v in expected], "got", [round(v, 3) for v in got])
        bad += 1


for index, number in enumerate(pages):
    page = src.pages[number - 1]
    rotate = int(page.obj.get("/Rotate", 0) or 0)
    placed = out.pages[index].obj.get("/Annots", pikepdf.Array())
    source = page.obj.get("/Annots", pikepdf.Array())
    if len(placed) != len(source):
        print("page", number, "annotations", len(source), "placed", len(placed))
        bad += 1
        continue
    for i, (a, b) in enumerate(zip(source, placed)):
        label = "page %d annotation %d" % (number, i)
        if "/Rect" in a and "/Rect" in b:
            r = numbers(a.Rect)[:4]
            no_rotate = int(a.get("/F", 0)) & 16 and (rotate // 90) % 4
            if not no_rotate:
                x1, y1 = point(r[0], r[1])
                x2, y2 = point(r[2], r[3])
                same(label + " /Rect", [min(x1, x2), min(y1, y2), max(x1, x2), max(y1, y2)], numbers(b.Rect))
        for key in ("/QuadPoints", "/Vertices", "/CL"):
            if key in a:
                v = numbers(a[key])
                expected = []
                for j in range(0, len(v) - 1, 2):
                    expected.extend(point(v[j], v[j + 1]))
                same(label + " " + key, expected, numbers(b[key]))
        if "/InkList" in a:
            for j, (ia, ib) in enumerate(zip(a.InkList, b.InkList)):
                v = numbers(ia)
                expected = []
                for k in range(0, len(v) - 1, 2):
                    expected.extend(point(v[k], v[k + 1]))
                same("%s /InkList %d" % (label, j), expected, numbers(ib))
        ap_a = a.get("/AP", {}).get("/N") if "/AP" in a else None
        ap_b = b.get("/AP", {}).get("/N") if "/AP" in b else None
        if isinstance(ap_a, pikepdf.Stream) and isinstance(ap_b, pikepdf.Stream) and "/Matrix" in ap_a:
            ma = numbers(ap_a.get("/Matrix", [1, 0, 0, 1, 0, 0]))
            expected = [m[0] * ma[0] + m[1] * ma[2], m[0] * ma[1] + m[1] * ma[3],
                        m[2] * ma[0] + m[3] * ma[2], m[2] * ma[1] + m[3] * ma[3], ma[4], ma[5]]
            same(label + " /Matrix", expected, numbers(ap_b.get("/Matrix", [1, 0, 0, 1, 0, 0])))

print("compared", compared)
sys.exit(1 if bad else 0)
