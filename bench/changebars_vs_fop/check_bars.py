#!/usr/bin/env python3
"""Checks the change bars and fixed-size fields of a PDF made from
interface-revisions.fo, and compares the bars with a second PDF (Apache FOP's of
the same file) when one is given.

Bars are found by colour on a 72 dpi rendering (`pdftoppm`, one pixel per
point): runs of red (#c00000) or blue (#0000c0) pixels in a column at most
3 pixels wide. Words come from `pdftotext -bbox`. Checks:

- each bar runs beside exactly its marked lines: from the line of its first
  marked word to the line of its last (within half a line), on each page;
- the condensed field's words lie inside its box, no word of the replaced
  field goes past its box, and nothing is painted below the hidden one;
- with a second PDF: the same page count, and each bar on the same page
  and side, reaching as far beyond its marked lines within a line height
  (13pt); where the two programs break a paragraph differently the lines,
  and so the bars, stand at other heights.

    check_bars.py ours.pdf [fop.pdf]

Exits 1 when a check fails."""
import re
import subprocess
import sys
from html import unescape

LINE = 13.0
# Where the body begins: the running header above it is never marked.
BODY_TOP = 72.0
# Words of 10pt text are 11.6pt high in our PDF; condensed ones less.
CONDENSED_HEIGHT = 10.5
COLOURS = {"r2": (0xC0, 0x00, 0x00), "r3": (0x00, 0x00, 0xC0)}
# First and last marked words of each class (page by page in the text).
MARKED = {"r2": ("Codes", "408."), "r3": ("3.4", "answers.")}


def render(pdf):
    data = subprocess.run(["pdftoppm", "-r", "72", pdf], capture_output=True).stdout
    pages = []
    while data:
        m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
        w, h = int(m.group(1)), int(m.group(2))
        start = m.end()
        pages.append((w, h, data[start:start + w * h * 3]))
        data = data[start + w * h * 3:]
    return pages


def bars_of(page):
    """Vertical runs of a bar colour: (class, x0, x1, y0, y1)."""
    w, h, px = page
    found = []
    for cls, (r, g, b) in COLOURS.items():
        cols = {}
        for y in range(h):
            row = y * w * 3
            for x in range(w):
                i = row + 3 * x
                if abs(px[i] - r) < 60 and abs(px[i + 1] - g) < 60 and abs(px[i + 2] - b) < 60:
                    cols.setdefault(x, []).append(y)
        xs = sorted(x for x, ys in cols.items() if len(ys) > 6)
        groups = []
        for x in xs:
            if groups and x - groups[-1][-1] <= 1:
                groups[-1].append(x)
            else:
                groups.append([x])
        for g in groups:
            if len(g) > 3:
                continue
            ys = sorted(y for x in g for y in cols[x])
            found.append((cls, g[0], g[-1], ys[0], ys[-1] + 1))
    return found


def words_of(pdf):
    out = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True).stdout
    pages = []
    for page in re.findall(r"<page (.*?)</page>", out, flags=re.S):
        pages.append([(float(a), float(b), float(c), float(d), unescape(t)) for a, b, c, d, t in re.findall(
            r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>', page)])
    return pages


def marked_span(pages, cls):
    """Per page, the top of the first marked line and the bottom of the last."""
    first, last = MARKED[cls]
    spans = {}
    on = False
    for n, words in enumerate(pages):
        for x0, y0, x1, y1, t in words:
            if y0 < BODY_TOP:
                continue
            if not on and t == first:
                on = True
            if on:
                top, bottom = spans.get(n, (y0, y1))
                spans[n] = (min(top, y0), max(bottom, y1))
            if on and t == last:
                return spans
    return spans


def check(pdf, failures):
    """Finds the bars of a PDF and checks each against its marked lines;
    answers the rendering, the words and, per (page, class), the bar with
    its side and its offsets from the first marked line's top and the last
    marked line's bottom."""
    pages = render(pdf)
    words = words_of(pdf)
    bars = [(n, b) for n, p in enumerate(pages) for b in bars_of(p)]
    print(f"{pdf}: {len(pages)} pages")
    found = {}
    for n, (cls, x0, x1, y0, y1) in bars:
        side = "left" if x0 < pages[n][0] / 2 else "right"
        print(f"  page {n + 1}: bar {cls} {side} at x {x0}-{x1}, y {y0}-{y1}")
    for cls in COLOURS:
        for n, (top, bottom) in marked_span(words, cls).items():
            mine = [b for m, b in bars if m == n and b[0] == cls]
            if len(mine) != 1:
                failures.append(f"{pdf} page {n + 1}: {len(mine)} bars of {cls}, expected 1")
                continue
            _, x0, _, y0, y1 = mine[0]
            side = "left" if x0 < pages[n][0] / 2 else "right"
            found[(n, cls)] = (side, y0 - top, y1 - bottom)
            print(f"  page {n + 1}: {cls} marks lines {top:.1f}-{bottom:.1f}; bar {y0}-{y1}")
            if abs(y0 - top) > LINE / 2 or abs(y1 - bottom) > LINE / 2:
                failures.append(f"{pdf} page {n + 1}: bar {cls} at {y0}-{y1}, lines {top:.1f}-{bottom:.1f}")
    return pages, words, found


def check_fields(pages, words, failures):
    """The replaced and condensed fields keep their words inside their box;
    nothing of the hidden one is painted below it."""
    for n, page in enumerate(words):
        labels = [(w[1], w[3], w[4]) for w in page if w[4].startswith('overflow="')]
        tops = sorted(y0 for y0, _, t in labels)
        for y0, y1, t in labels:
            # Label, 2pt space, the box: border 0.5pt, padding 1pt, 27pt.
            top = y1 + 2
            bottom = top + 0.5 + 1 + 27 + 1 + 0.5
            following = [y for y in tops if y > y0]
            limit = following[0] if following else 1e9
            # Only the field's own words: the replacement text, or the
            # condensed (smaller) text; the clipped overflow of the field
            # above is in the text too.
            if t == 'overflow="replace"':
                own = [w for w in page if top <= w[1] < limit and "appendix" in w[4]]
            elif t == 'overflow="condense"':
                own = [w for w in page if top <= w[1] < limit and w[3] - w[1] < CONDENSED_HEIGHT]
            else:
                own = []
            if t != 'overflow="hidden"' and t != 'overflow="error-if-overflow"' and not own:
                failures.append(f"page {n + 1}: no text in the {t} field")
            for w in own:
                if w[3] > bottom + 0.5:
                    failures.append(f"page {n + 1}: word {w[4]!r} of the {t} field ends at {w[3]:.1f}, "
                                    f"below the box at {bottom:.1f}")
            if t == 'overflow="hidden"':
                w_, h_, px = pages[n]
                for y in range(int(bottom) + 2, int(min(limit, h_)) - 1):
                    row = y * w_ * 3
                    if any(px[row + 3 * x] < 128 for x in range(60, min(w_, 360))):
                        failures.append(f"page {n + 1}: painted below the hidden field at y {y}")
                        break


def main():
    failures = []
    ours, our_words, our_bars = check(sys.argv[1], failures)
    check_fields(ours, our_words, failures)
    if len(sys.argv) > 2:
        theirs, _, their_bars = check(sys.argv[2], failures)
        if len(ours) != len(theirs):
            failures.append(f"page count {len(ours)} against {len(theirs)}")
        # Each bar on the same page and side, reaching as far beyond its
        # first and last marked line (within a line height): the lines
        # themselves may stand elsewhere where the texts break differently.
        for key, (side, before, after) in our_bars.items():
            other = their_bars.get(key)
            if not other:
                failures.append(f"page {key[0] + 1}: bar {key[1]} is missing from the second PDF")
            elif other[0] != side or abs(other[1] - before) > LINE or abs(other[2] - after) > LINE:
                failures.append(f"page {key[0] + 1}: bar {key[1]} {side} {before:.1f}/{after:.1f} against "
                                f"{other[0]} {other[1]:.1f}/{other[2]:.1f}")
        for key in their_bars:
            if key not in our_bars:
                failures.append(f"page {key[0] + 1}: bar {key[1]} only in the second PDF")
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
