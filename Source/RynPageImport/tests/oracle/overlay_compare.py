#!/usr/bin/env python3
"""The annotations of a page placed here against qpdf's --overlay copy.

overlay_compare.py --matrix OVERLAID   prints the a,b,c,d,e,f with which the
                                       overlay's form (the last drawn) is
                                       drawn on page 1
overlay_compare.py OURS OVERLAID       compares the /Rect of page 1's
                                       annotations, in order, within 0.01;
                                       prints the differences and the count
                                       of values compared, exits 1 on one

qpdf (11.3) moves only /Rect of the annotations it copies; their point
lists stay in the source's coordinates, so only /Rect is compared here (the
point lists are held to annotation_geometry.py).
"""
import sys

import pikepdf

if sys.argv[1] == "--matrix":
    pdf = pikepdf.open(sys.argv[2])
    matrix = drawn = [1, 0, 0, 1, 0, 0]
    for operands, operator in pikepdf.parse_content_stream(pdf.pages[0]):
        if str(operator) == "cm":
            matrix = [float(v) for v in operands]
        elif str(operator) == "Do":
            drawn = matrix
        elif str(operator) == "Q":
            matrix = [1, 0, 0, 1, 0, 0]
    print(",".join("%g" % v for v in drawn))
    sys.exit(0)

ours_pdf = pikepdf.open(sys.argv[1])
theirs_pdf = pikepdf.open(sys.argv[2])
ours = ours_pdf.pages[0].obj.get("/Annots", [])
theirs = theirs_pdf.pages[0].obj.get("/Annots", [])
bad = compared = 0
if len(ours) != len(theirs):
    print("annotations", len(ours), "qpdf", len(theirs))
    sys.exit(1)
for i, (a, b) in enumerate(zip(ours, theirs)):
    for key in ("/Rect",):
        if key not in b:
            continue
        va = [float(v) for v in (sum((list(x) for x in a[key]), []) if key == "/InkList" else a[key])]
        vb = [float(v) for v in (sum((list(x) for x in b[key]), []) if key == "/InkList" else b[key])]
        compared += 1
        if len(va) != len(vb) or any(abs(x - y) > 0.01 for x, y in zip(va, vb)):
            print("annotation", i, key, "ours", va, "qpdf", vb)
            bad += 1
print("compared", compared)
sys.exit(1 if bad else 0)
