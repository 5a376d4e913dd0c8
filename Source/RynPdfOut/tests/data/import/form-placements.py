# Prints, for every form XObject drawn on every page of a PDF file, the
# page number and the rectangle its BBox covers on the page: the BBox
# corners through the form's /Matrix and the transformation in force at
# "Do" (q, Q and cm followed through the content stream).
#
#   /usr/bin/python3 form-placements.py file.pdf
import sys

import pikepdf


def then(m, n):
    """m applied first, then n."""
    a, b, c, d, e, f = m
    A, B, C, D, E, F = n
    return [a * A + b * C, a * B + b * D, c * A + d * C, c * B + d * D, e * A + f * C + E, e * B + f * D + F]


pdf = pikepdf.open(sys.argv[1])
for number, page in enumerate(pdf.pages, start=1):
    ctm = [1, 0, 0, 1, 0, 0]
    stack = []
    for operands, operator in pikepdf.parse_content_stream(page):
        op = str(operator)
        if op == "q":
            stack.append(ctm)
        elif op == "Q":
            ctm = stack.pop()
        elif op == "cm":
            ctm = then([float(v) for v in operands], ctm)
        elif op == "Do":
            xobject = page.Resources.XObject[operands[0]]
            if xobject.Subtype != "/Form":
                continue
            full = then([float(v) for v in xobject.get("/Matrix", [1, 0, 0, 1, 0, 0])], ctm)
            x1, y1, x2, y2 = [float(v) for v in xobject.BBox]
            xs, ys = [], []
            for x, y in ((x1, y1), (x2, y1), (x1, y2), (x2, y2)):
                xs.append(full[0] * x + full[2] * y + full[4])
                ys.append(full[1] * x + full[3] * y + full[5])
            print(number, "%.4f %.4f %.4f %.4f" % (min(xs), min(ys), max(xs), max(ys)))
