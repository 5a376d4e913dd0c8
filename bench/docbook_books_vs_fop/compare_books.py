#!/usr/bin/env python3
"""Compares the PDFs OylCmd and FOP made of each book listed in results.tsv
(name, OylCmd's exit code, FOP's, their seconds, the book's folder holding
oyl.pdf and fop.pdf, OylCmd's exit code with -x 3 when the first run
stopped) and prints one table:

  pages      the page counts and their difference in percent
  text       the similarity of the two texts (pdftotext): twice the words
             both have in common (counted as a multiset) over the words of
             both, so 1.000 is the same words in any order
  toc        the entries of the table of contents (lines that end with
             dot leaders and a number, on the pages before the first page
             without one) and how many carry the same number in both
  gap        the median room between the last dot of a leader and the page
             number after it on the contents pages (the first 40 pages)
  level      list labels (bullets and "N." at a line's start) that stand on
             the baseline of a word after them, out of all labels found
"""
import collections
import os
import re
import subprocess
import sys


def run(*args):
    return subprocess.run(args, capture_output=True, text=True, errors="replace").stdout


def pages(pdf):
    m = re.search(r"^Pages:\s+(\d+)", run("pdfinfo", pdf), re.M)
    return int(m.group(1)) if m else 0


def words(pdf):
    return run("pdftotext", "-enc", "UTF-8", pdf, "-").split()


def similarity(a, b):
    ca, cb = collections.Counter(a), collections.Counter(b)
    common = sum((ca & cb).values())
    total = len(a) + len(b)
    return 2.0 * common / total if total else 1.0


TOC_LINE = re.compile(r"^\s*(.*?\S)\s*(?:\.\s*){3,}\s*(\d+)\s*$")


def toc(pdf, max_pages=40):
    """The (title, number) entries of the contents at the start of the book:
    pages in order, up to the first page after them that holds none."""
    entries = []
    seen = False
    for k in range(1, max_pages + 1):
        text = run("pdftotext", "-layout", "-enc", "UTF-8", "-f", str(k), "-l", str(k), pdf, "-")
        if not text:
            break
        found = [(re.sub(r"\s+", " ", m.group(1)), m.group(2))
                 for m in map(TOC_LINE.match, text.splitlines()) if m]
        if found:
            seen = True
            entries += found
        elif seen:
            break
    return entries


def toc_equal(a, b):
    """Entries of a whose number equals that of the entry with the same
    title in b (the n-th of a title against the n-th of it)."""
    numbers = collections.defaultdict(list)
    for title, n in b:
        numbers[title].append(n)
    used = collections.Counter()
    equal = 0
    for title, n in a:
        i = used[title]
        used[title] += 1
        if i < len(numbers[title]) and numbers[title][i] == n:
            equal += 1
    return equal


WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>')
LABEL = re.compile(r"^(\u2022|[0-9]{1,2}\.)$")


def page_words(pdf, first=1, last=None):
    """The words of each page, as (xMin, yMin, xMax, yMax, text)."""
    args = ["pdftotext", "-bbox", "-enc", "UTF-8", "-f", str(first)]
    if last:
        args += ["-l", str(last)]
    pages = []
    for line in run(*args, pdf, "-").splitlines():
        if "<page " in line:
            pages.append([])
        m = WORD.search(line)
        if m and pages:
            pages[-1].append((float(m.group(1)), float(m.group(2)), float(m.group(3)), float(m.group(4)), m.group(5)))
    return pages


def leader_gap(pdf):
    """The median distance from the last dot of a line to the number
    ending it, on the first 40 pages."""
    gaps = []
    for page in page_words(pdf, 1, 40):
        lines = collections.defaultdict(list)
        for w in page:
            lines[round(w[3])].append(w)
        for line in lines.values():
            line.sort()
            if len(line) < 2 or not line[-1][4].isdigit():
                continue
            dots = [w for w in line[:-1] if len(w[4]) > 2 and set(w[4]) == {"."}]
            if dots:
                gaps.append(line[-1][0] - dots[-1][2])
    gaps.sort()
    return gaps[len(gaps) // 2] if gaps else float("nan")


def label_levelness(pdf):
    """(level, all): labels with a word starting after them, within 60pt,
    on the same baseline."""
    level = total = 0
    for page in page_words(pdf):
        for x0, y0, x1, y1, text in page:
            if not LABEL.match(text):
                continue
            # Only labels that start their line.
            if any(abs(w[3] - y1) < 0.5 and w[2] <= x0 for w in page):
                continue
            near = [w for w in page if x1 < w[0] < x1 + 60 and abs(w[3] - y1) < 30]
            if not near:
                continue
            total += 1
            if any(abs(w[3] - y1) < 0.5 for w in near):
                level += 1
    return level, total


def main():
    rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[1]) if line.strip()]
    head = (f"{'book':20} {'exit':>7} {'seconds':>13} {'pages':>16} {'text':>6} {'toc entries':>16}"
            f" {'gap':>9} {'labels level':>22}")
    print(head)
    print("-" * len(head))
    for row in rows:
        name, oyl_exit, fop_exit, oyl_s, fop_s, folder = row[:6]
        again = row[6] if len(row) > 6 else "-"
        if again != "-":
            oyl_exit = f"{oyl_exit}>{again}"
        oyl, fop = os.path.join(folder, "oyl.pdf"), os.path.join(folder, "fop.pdf")
        have = os.path.exists(oyl), os.path.exists(fop)
        po = pages(oyl) if have[0] else 0
        pf = pages(fop) if have[1] else 0
        diff = f"{100.0 * (po - pf) / pf:+.1f}%" if pf else "-"
        text = f"{similarity(words(oyl), words(fop)):.3f}" if all(have) else "-"
        if all(have):
            to, tf = toc(oyl), toc(fop)
            toc_s = f"{toc_equal(to, tf)}/{len(to)} of {len(tf)}"
            lo, no = label_levelness(oyl)
            lf, nf = label_levelness(fop)
            level = f"{lo}/{no} (fop {lf}/{nf})"
            gap = f"{leader_gap(oyl):.1f}/{leader_gap(fop):.1f}"
        else:
            toc_s = level = gap = "-"
        print(f"{name:20} {oyl_exit:>4}/{fop_exit:<2} {oyl_s:>6}/{fop_s:<6} {po:>5}/{pf:<4} {diff:>6} {text:>6}"
              f" {toc_s:>16} {gap:>9} {level:>22}")
    print("\nexit, seconds, pages, gap (points): OylCmd/FOP (exit a>b: b with -x 3); toc: OylCmd's entries with FOP's"
          " number/OylCmd's entries of FOP's; labels: level/found")


if __name__ == "__main__":
    main()
