#!/usr/bin/env python3
"""Formats the bilingual report (make_report.py) with OylCmd, to PDF and to
the area-tree file, and with Apache FOP (Debian `fop`) on the same font
files, then reports: page counts, `qpdf --check`, the embedded subsets
(`pdffonts`), for each paragraph how many of its words `pdftotext` gives
back as written in each PDF, the tatweel glyphs of the justified Arabic
paragraph and any dotted circle in the area tree.

    compare_report.py [OylCmd] [work folder]
"""
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import make_report  # noqa: E402

FONTS = {
    "DejaVu Sans": ["/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"],
    "Noto Sans Devanagari": ["/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf"],
    "Noto Naskh Arabic": ["/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf"],
    "Noto Sans Hebrew": ["/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf"],
    "Garuda": ["/usr/share/fonts/truetype/tlwg/Garuda.ttf"],
}
# Glyph ids of Noto Naskh Arabic's tatweel (U+0640) and of the dotted
# circle (U+25CC) in the fonts of the report.
TATWEEL = "726"
CIRCLES = {"Noto Sans Devanagari": "134", "Noto Naskh Arabic": "1374", "Noto Sans Hebrew": "122", "Garuda": "320"}


def write_configs(work):
    with open(os.path.join(work, "font-config.xml"), "w") as out:
        out.write("<font-config>")
        for folder in sorted({os.path.dirname(f) for fs in FONTS.values() for f in fs}):
            out.write(f'<font-folder path="{folder}"/>')
        out.write("</font-config>\n")
    with open(os.path.join(work, "fop.xconf"), "w") as out:
        out.write('<?xml version="1.0"?>\n<fop version="1.0"><renderers><renderer mime="application/pdf"><fonts>\n')
        for family, files in FONTS.items():
            for f in files:
                weight = "bold" if "Bold" in f else "normal"
                out.write(f'<font embed-url="file://{f}"><font-triplet name="{family}" style="normal" '
                          f'weight="{weight}"/></font>\n')
        out.write("</fonts></renderer></renderers></fop>\n")


def words_found(pdf, paragraph):
    text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True).stdout
    flat = re.sub(r"\s+", "", text)
    words = [w.strip(".,،") for w in paragraph.split()]
    return sum(1 for w in words if w and w in flat), len(words)


def main():
    oylcmd = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/test/bin/OylCmd")
    work = sys.argv[2] if len(sys.argv) > 2 else "/tmp/complex_shaping_report"
    os.makedirs(work, exist_ok=True)
    fo = os.path.join(work, "report.fo")
    subprocess.run([sys.executable, os.path.join(HERE, "make_report.py"), fo], check=True, capture_output=True)
    write_configs(work)
    env = dict(os.environ, KWFS10_FONT_CONFIGFILE=os.path.join(work, "font-config.xml"))
    ours, tree, theirs = (os.path.join(work, n) for n in ("oyl.pdf", "oyl.xml", "fop.pdf"))
    bad = False
    for args in (["-d", fo, "-o", ours], ["-d", fo, "-p", "@AreaTree", "-o", tree]):
        r = subprocess.run([oylcmd] + args, env=env, capture_output=True, text=True)
        print("OylCmd", " ".join(args[2:]), "exit", r.returncode, r.stdout.strip().splitlines()[-1:])
        bad |= r.returncode != 0
    r = subprocess.run(["fop", "-r", "-c", os.path.join(work, "fop.xconf"), "-fo", fo, "-pdf", theirs],
                       capture_output=True, text=True)
    print("FOP exit", r.returncode)
    pages = [re.search(r"Pages:\s+(\d+)", subprocess.run(["pdfinfo", p], capture_output=True, text=True).stdout)
             for p in (ours, theirs)]
    print("pages: OylCmd", pages[0] and pages[0].group(1), " FOP", pages[1] and pages[1].group(1))
    check = subprocess.run(["qpdf", "--check", ours], capture_output=True, text=True)
    print("qpdf --check:", "clean" if check.returncode == 0 else "FAILED")
    bad |= check.returncode != 0
    fonts = subprocess.run(["pdffonts", ours], capture_output=True, text=True).stdout
    print("subsets:", ", ".join(sorted(set(re.findall(r"^[A-Z]{6}\+(\S+)", fonts, re.M)))))
    for name, paragraph in (("English", make_report.ENGLISH), ("Hindi", make_report.HINDI),
                            ("Thai", make_report.THAI), ("Arabic", make_report.ARABIC),
                            ("Arabic, justified", make_report.ARABIC_JUSTIFIED), ("Hebrew", make_report.HEBREW)):
        a, n = words_found(ours, paragraph)
        b, _ = words_found(theirs, paragraph)
        print(f"{name:18} words as written: OylCmd {a}/{n}, FOP {b}/{n}")
    area = open(tree, encoding="utf-8").read()
    tatweels = circles = 0
    for attrs, body in re.findall(r"<TextArea([^>]*)>(.*?)</TextArea>", area, re.S):
        family = re.search(r'font-family="([^"]*)"', attrs).group(1)
        ids = re.findall(r'glyph-id="(\d+)"', body)
        if family == "Noto Naskh Arabic":
            tatweels += ids.count(TATWEEL)
        circles += ids.count(CIRCLES.get(family, ""))
    print("tatweel glyphs:", tatweels, " dotted circles:", circles)
    bad |= circles != 0
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
