#!/usr/bin/env python3
"""Checks the columns of a PDF made from newsletter.fo (or any document whose
spanning blocks are one line each): reads the words with `pdftotext -bbox`,
takes the lines whose text is the text of a span="all" block as spanning,
reads each row of columns between them column by column, and compares the
words in that order with the words of the source. Prints, per page, the
rows and the height of each column, and exits 1 when a word is missing,
doubled or out of order.

    check_columns.py doc.fo doc.pdf column-count[,column-count...]

The column counts are given per page sequence, in order."""
import re
import subprocess
import sys
from html import unescape


def source_words(fo):
    text = open(fo, encoding="utf-8").read()
    text = re.sub(r"<!--.*?-->", "", text, flags=re.S)
    spans = [" ".join(unescape(re.sub(r"<[^>]+>", " ", m)).split())
             for m in re.findall(r'span="all"[^>]*>(.*?)</fo:block', text, flags=re.S)]
    sequences = [unescape(re.sub(r"<[^>]+>", " ", s)).split()
                 for s in re.findall(r"<fo:flow.*?</fo:flow>", text, flags=re.S)]
    return spans, sequences


def pdf_pages(pdf):
    out = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True).stdout
    pages = []
    for page in re.findall(r"<page (.*?)</page>", out, flags=re.S):
        width = float(re.search(r'width="([\d.]+)"', page).group(1))
        words = [(float(a), float(b), float(c), float(d), unescape(w)) for a, b, c, d, w in re.findall(
            r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>', page)]
        pages.append((width, words))
    return pages


def lines_of(words):
    lines = {}
    for w in words:
        lines.setdefault(round(w[1], 1), []).append(w)
    return [sorted(v) for _, v in sorted(lines.items())]


def main():
    fo, pdf, counts = sys.argv[1], sys.argv[2], [int(c) for c in sys.argv[3].split(",")]
    spans, sequences = source_words(fo)
    expected = [w for s in sequences for w in s]
    read = []
    pages = pdf_pages(pdf)
    # Page sequences start where the source's sequence starts.
    sequence = -1
    seq_first_words = [s[0] for s in sequences]
    margin = min(w[0] for _, words in pages for w in words)
    for number, (width, words) in enumerate(pages, 1):
        if not words:
            continue
        first = lines_of(words)[0]
        if sequence + 1 < len(sequences) and first[0][4] == seq_first_words[sequence + 1] \
                and len(read) == sum(len(s) for s in sequences[:sequence + 1]):
            sequence += 1
        count = counts[min(sequence, len(counts) - 1)]
        # The body is taken as centred on the page, its start edge where the
        # leftmost word of the document starts.
        left = margin
        slot = (width - 2 * left) / count
        rows, row = [], []
        for line in lines_of(words):
            text = " ".join(w[4] for w in line)
            if text in spans:
                rows.append(("cols", row))
                rows.append(("span", line))
                row = []
            else:
                row.extend(line)
        rows.append(("cols", row))
        report = []
        for kind, ws in rows:
            if kind == "span":
                read.extend(w[4] for w in ws)
                report.append("[" + " ".join(w[4] for w in ws) + "]")
                continue
            if not ws:
                continue
            heights = []
            for c in range(count):
                col = [w for w in ws if left + c * slot - 1 <= w[0] < left + (c + 1) * slot - 1]
                for line in lines_of(col):
                    read.extend(w[4] for w in line)
                heights.append(max(w[3] for w in col) - min(w[1] for w in col) if col else 0.0)
            report.append("columns " + "/".join("%.0f" % h for h in heights))
        print("page %d: %s" % (number, "; ".join(report)))
    ok = read == expected
    if not ok:
        for i, (a, b) in enumerate(zip(read, expected)):
            if a != b:
                print("first difference at word %d: read %r, expected %r" % (i, a, b))
                break
        print("read %d words, expected %d" % (len(read), len(expected)))
    print("every word once and in order" if ok else "WORDS DIFFER")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
