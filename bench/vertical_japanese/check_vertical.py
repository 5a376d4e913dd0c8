#!/usr/bin/env python3
"""Checks a PDF of Japanese text in vertical lines (tb-rl):

- a font written for vertical writing (Identity-V or a -V CMap);
- upright characters run down each column and the columns follow each
  other from right to left (pdftotext -raw -bbox, in content order);
- Latin words lie on their side (their boxes are taller than wide);
- the ideograph 一 stands upright (its ink is wide and flat) and the
  comma 、 and full stop 。 take their vertical forms (their ink lies in
  the upper right quarter of the character's cell), on a grey rendering.

poppler reports the box of a glyph of a vertical font from the glyph's
origin, the top centre of its cell: one em to the right of the cell's
centre and one em above its top. The cell is worked out from that.

    check_vertical.py file.pdf
"""
import re
import subprocess
import sys

DPI = 144
SCALE = DPI / 72.0


def words(pdf):
    out = subprocess.run(["pdftotext", "-raw", "-bbox", pdf, "-"], check=True,
                         capture_output=True, text=True).stdout
    pages = []
    for page in out.split("<page ")[1:]:
        found = []
        for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" '
                             r'yMax="([\d.]+)">([^<]*)</word>', page):
            x0, y0, x1, y1 = (float(m.group(i)) for i in range(1, 5))
            found.append((x0, y0, x1, y1, m.group(5)))
        pages.append(found)
    return pages


def grey(pdf, page):
    raw = subprocess.run(["pdftoppm", "-r", str(DPI), "-gray", "-f", str(page), "-l", str(page), pdf],
                         check=True, capture_output=True).stdout
    head = raw.split(maxsplit=4)
    return int(head[1]), int(head[2]), head[4]


def ink(image, x0, y0, x1, y1):
    w, h, data = image
    xs, ys = [], []
    for y in range(max(0, int(y0 * SCALE)), min(h, int(y1 * SCALE))):
        row = y * w
        for x in range(max(0, int(x0 * SCALE)), min(w, int(x1 * SCALE))):
            if data[row + x] < 128:
                xs.append(x / SCALE)
                ys.append(y / SCALE)
    return xs, ys


def cell(box):
    x0, y0, x1, y1, _ = box
    size = x1 - x0
    return x0 - size / 2, y1, x0 + size / 2, y1 + size


def main():
    pdf = sys.argv[1]
    failures = []
    fonts = subprocess.run(["pdffonts", pdf], check=True, capture_output=True, text=True).stdout
    if not re.search(r"Identity-V|-V\s", fonts):
        failures.append("no font for vertical writing:\n" + fonts)
    pages = words(pdf)
    columns = 0
    for number, page in enumerate(pages, 1):
        upright = [b for b in page if len(b[4]) == 1 and ord(b[4]) >= 0x3000
                   and abs((b[2] - b[0]) - (b[3] - b[1])) < 0.01]
        if not upright:
            failures.append(f"page {number}: no upright characters")
        last = None
        for box in upright:
            if last and abs(box[0] - last[0]) < 0.01:
                if box[1] <= last[1]:
                    failures.append(f"page {number}: {box[4]} above {last[4]} in one column")
            elif last:
                columns += 1
                if box[0] >= last[0]:
                    failures.append(f"page {number}: a column at x {box[0]:.1f} right of the one before")
            last = box
        for box in page:
            if re.fullmatch(r"[A-Za-z]{4,}", box[4]) and box[3] - box[1] <= box[2] - box[0]:
                failures.append(f"page {number}: '{box[4]}' is not turned on its side")
        image = None
        for box in upright:
            if box[4] not in "一、。":
                continue
            image = image or grey(pdf, number)
            x0, y0, x1, y1 = cell(box)
            xs, ys = ink(image, x0, y0, x1, y1)
            if not xs:
                failures.append(f"page {number}: no ink for {box[4]} at {x0:.1f},{y0:.1f}")
                continue
            if box[4] == "一":
                if max(xs) - min(xs) < 3 * (max(ys) - min(ys)):
                    failures.append(f"page {number}: 一 at {x0:.1f},{y0:.1f} does not stand upright")
            else:
                cx, cy = sum(xs) / len(xs), sum(ys) / len(ys)
                if cx <= (x0 + x1) / 2 or cy >= (y0 + y1) / 2:
                    failures.append(f"page {number}: {box[4]} at {x0:.1f},{y0:.1f} is not its vertical form")
    print(f"{len(pages)} pages, {columns + len(pages)} columns of upright text checked")
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
