#!/usr/bin/env python3
"""Formats a mixed-direction document (default: mixed-direction.fo beside
this file) with OylCmd and with Apache FOP (Debian `fop`, the DejaVu Sans
files of the layout tests) and compares the two PDFs line by line: the
words of each line as `pdftotext -bbox` places them, read from left to
right (white space and the inner order of each Hebrew word left out: the
two PDFs are extracted with different character orders), and the page
counts. Prints each line that differs and the figures
of both runs; checks the document information (`pdfinfo`), the document's
own font (`pdffonts`), the hyphenation exception (our lines break
"catalogue" as cat-alogue only) and `qpdf --check` of our PDF. FOP has no
hyphenation patterns here: from the line that starts the hyphenated
paragraph ("Index:") to the end of its page, the lines of both PDFs are
compared as one text without hyphens. Exits 1 when a line's words or the
page count differ or a check fails.

    compare_bidi.py [doc.fo] [OylCmd] [work folder]
"""
import os
import re
import subprocess
import sys
import time
from html import unescape

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
FONTS = os.path.join(ROOT, "Source/RynEngine/tests/data/fonts")


def fop_config(path):
    with open(path, "w") as out:
        out.write('<?xml version="1.0"?>\n<fop version="1.0"><renderers><renderer mime="application/pdf"><fonts>\n')
        # The document's own family and the serif family of its Hebrew
        # motto, which FOP knows only through this configuration.
        for f, w, name in (("DejaVuSans.ttf", "normal", "DejaVu Sans"), ("DejaVuSans-Bold.ttf", "bold", "DejaVu Sans"),
                           ("DejaVuSerif-Bold.ttf", "normal", "Archive Serif"), ("DejaVuSans.ttf", "normal", "serif")):
            out.write(f'<font embed-url="file://{FONTS}/{f}" kerning="no"><font-triplet name="{name}" '
                      f'style="normal" weight="{w}"/></font>\n')
        out.write("</fonts></renderer></renderers></fop>\n")


def run(cmd, log):
    start = time.time()
    with open(log, "w") as out:
        code = subprocess.run(cmd, stdout=out, stderr=subprocess.STDOUT).returncode
    return code, time.time() - start


def pdf_lines(pdf):
    """Per page, the lines (words grouped by their baseline), each as its
    words from left to right."""
    out = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True).stdout
    pages = []
    for page in re.findall(r"<page .*?</page>", out, flags=re.S):
        words = [(float(a), float(d), unescape(w)) for a, b, c, d, w in re.findall(
            r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>', page)]
        lines = []
        for x, y, w in sorted(words, key=lambda t: (t[1], t[0])):
            if lines and abs(lines[-1][0] - y) < 2.0:
                lines[-1][1].append((x, w))
            else:
                lines.append((y, [(x, w)]))
        pages.append([[w for _, w in sorted(ws)] for _, ws in lines])
    return pages


def line_key(words):
    """The line as a viewer shows it: characters from left to right with
    white space left out, ligatures spelt out, and each run of Hebrew
    letters in one canonical order (text extraction gives right-to-left
    words in logical order for one PDF and in drawing order for another;
    the place of the word on the line is what counts here)."""
    canonical = [re.sub(r"[\u0590-\u05ff]+", lambda m: min(m.group(0), m.group(0)[::-1]), w) for w in words]
    return "".join(canonical).replace("\ufb01", "fi").replace("\ufb02", "fl")


def main():
    fo = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "mixed-direction.fo"))
    oylcmd = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "build/release/bin/OylCmd")
    work = sys.argv[3] if len(sys.argv) > 3 else "/tmp/bidi_vs_fop"
    os.makedirs(work, exist_ok=True)
    ours, theirs = os.path.join(work, "oyl.pdf"), os.path.join(work, "fop.pdf")
    env_fonts = os.path.join(ROOT, "build/test/Source/RynEngine/layout-fonts/font-config.xml")
    if os.path.exists(env_fonts):
        os.environ["KWFS10_FONT_CONFIGFILE"] = env_fonts
    code, t = run([oylcmd, "-d", fo, "-o", ours], os.path.join(work, "oyl.log"))
    print(f"OylCmd: exit {code}, {t:.2f} s")
    fop_config(os.path.join(work, "fop.xconf"))
    fcode, ft = run(["fop", "-c", os.path.join(work, "fop.xconf"), "-fo", fo, "-pdf", theirs],
                    os.path.join(work, "fop.log"))
    print(f"FOP:    exit {fcode}, {ft:.2f} s")
    if code or fcode:
        return 1
    a, b = pdf_lines(ours), pdf_lines(theirs)
    print(f"pages: OylCmd {len(a)}, FOP {len(b)}")
    bad = len(a) != len(b)
    same = total = 0
    hyphen_marks = "-\u2010\u00ad"
    for p, (pa, pb) in enumerate(zip(a, b), 1):
        start = next((i for i, l in enumerate(pa) if line_key(l).startswith("Index:")), None)
        if start is not None:
            tail_a = "".join(line_key(l) for l in pa[start:]).translate({ord(c): None for c in hyphen_marks})
            tail_b = "".join(line_key(l) for l in pb[start:]).translate({ord(c): None for c in hyphen_marks})
            total += 1
            if tail_a == tail_b:
                same += 1
            else:
                bad = True
                print(f"page {p} hyphenated paragraph:\n  ours {tail_a}\n  fop  {tail_b}")
            breaks = [" ".join(l) for l in pa[start:]]
            print("hyphenated paragraph (ours):", " | ".join(breaks))
            words = [w for l in pa[start:] for w in l]
            cut = [w for w in words if w[-1:] in hyphen_marks]
            if not cut or any(w.rstrip(hyphen_marks) != "cat" for w in cut if "cat" in w):
                bad = True
                print("hyphenation exception not followed:", cut)
            pa, pb = pa[:start], pb[:start]
        for i in range(max(len(pa), len(pb))):
            la = pa[i] if i < len(pa) else []
            lb = pb[i] if i < len(pb) else []
            total += 1
            if line_key(la) == line_key(lb):
                same += 1
                continue
            bad = True
            print(f"page {p} line {i + 1}:\n  ours {' '.join(la)}\n  fop  {' '.join(lb)}")
    print(f"lines with the same words in the same order: {same} of {total}")
    fonts = subprocess.run(["pdffonts", ours], capture_output=True, text=True).stdout
    own = [l.split()[0] for l in fonts.splitlines() if "DejaVuSerif-Bold" in l]
    print("pdffonts, the document's own font file:", ", ".join(own) or "missing")
    bad = bad or not own
    info = subprocess.run(["pdfinfo", ours], capture_output=True, text=True).stdout
    print("".join(l + "\n" for l in info.splitlines() if l.startswith(("Title", "Author", "Pages"))), end="")
    check = subprocess.run(["qpdf", "--check", ours], capture_output=True, text=True)
    print("qpdf --check:", "clean" if check.returncode == 0 else check.stdout.strip().splitlines()[-1])
    return 1 if bad or check.returncode else 0


if __name__ == "__main__":
    sys.exit(main())
