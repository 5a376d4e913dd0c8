#!/usr/bin/env python3
"""Checks the decoration lines of a PDF made from business-report.fo and
compares them with a second PDF (Apache FOP's of the same file) when one
is given.

Lines are found on a 144 dpi rendering (`pdftoppm`, two pixels per point):
a row of dark pixels across at least nine tenths of a decorated word's
width. Words come from `pdftotext -bbox`; the baseline of a DejaVu Sans word
lies 0.236 em above the bottom of its box (the face's descent). Checks:

- each decorated word of our PDF has its lines at the offsets from the
  baseline the writer uses (underline 0.125 em below, overline 0.875 em
  above, line-through 0.25 em above; a double underline 0.075 and 0.175 em
  below), within half a point;
- no undecorated word has such a line;
- with a second PDF: the same words carry lines there too.

    check_lines.py ours.pdf [fop.pdf]

Exits 1 when a check fails."""
import re
import subprocess
import sys
from html import unescape

DPI = 144
SCALE = DPI / 72.0
DESCENT = 0.236
# word -> (font size, [line offsets below the baseline in em; negative above])
DECORATED = {
    "Quarterly": (18, [0.125]),
    "$129.00": (11, [-0.25]),
    "Summary": (11, [-0.875]),
    "Total:": (11, [0.075, 0.175]),
}
PLAIN = ["Revenue", "North:", "South:", "replaced"]


def render(pdf):
    data = subprocess.run(["pdftoppm", "-r", str(DPI), "-f", "1", "-l", "1", "-gray", pdf],
                          capture_output=True, check=True).stdout
    # PGM: P5 width height maxval, then bytes.
    head = re.match(rb"P5\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    width, height = int(head.group(1)), int(head.group(2))
    pixels = data[head.end():]
    return width, height, pixels


def words(pdf):
    html = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", pdf, "-"],
                          capture_output=True, check=True, text=True).stdout
    found = []
    for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', html):
        found.append((unescape(m.group(5)), *map(float, m.groups()[:4])))
    return found


def line_rows(image, box):
    width, height, pixels = image
    _, x0, y0, x1, y1 = box
    size = (y1 - y0) / 1.164
    left, right = int((x0 + 0.1 * size) * SCALE), int((x1 - 0.1 * size) * SCALE)
    top, bottom = int((y0 - 0.3 * size) * SCALE), int((y1 + 0.3 * size) * SCALE)
    rows = []
    for y in range(max(top, 0), min(bottom, height)):
        row = pixels[y * width + left:y * width + right]
        dark = sum(1 for p in row if p < 128)
        if row and dark >= 0.9 * len(row):
            rows.append(y / SCALE)
    # Runs of rows become one line at their middle.
    lines = []
    for r in rows:
        if lines and r - lines[-1][-1] <= 1.5 / SCALE:
            lines[-1].append(r)
        else:
            lines.append([r])
    return [sum(l) / len(l) for l in lines]


def check(pdf, exact):
    image = render(pdf)
    boxes = {}
    for w in words(pdf):
        boxes.setdefault(w[0], w)
    failures = 0
    for word, (size, offsets) in DECORATED.items():
        box = boxes.get(word)
        if not box:
            print(f"{pdf}: {word} not found")
            failures += 1
            continue
        found = line_rows(image, box)
        baseline = box[4] - DESCENT * (box[4] - box[2]) / 1.164
        if exact:
            for offset in offsets:
                want = baseline + offset * size
                near = [f for f in found if abs(f - want) <= 0.5 + 0.5 / SCALE]
                print(f"{pdf}: {word}: line wanted at {want:.2f}, found {', '.join(f'{f:.2f}' for f in found) or 'none'}")
                if not near:
                    failures += 1
        else:
            print(f"{pdf}: {word}: lines at {', '.join(f'{f - baseline:+.2f}' for f in found) or 'none'} from the baseline")
            if not found:
                failures += 1
    for word in PLAIN:
        box = boxes.get(word)
        if box and line_rows(image, box):
            print(f"{pdf}: {word} is not decorated but has a line")
            failures += 1
    return failures


failures = check(sys.argv[1], True)
if len(sys.argv) > 2:
    failures += check(sys.argv[2], False)
print("decoration lines: " + ("ok" if not failures else f"{failures} failures"))
sys.exit(1 if failures else 0)
