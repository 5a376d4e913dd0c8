#!/usr/bin/env python3
"""Writes the documents of the scaling benchmark at about a given number of
pages. Every document is made from a fixed seed, so a run writes the same
bytes each time.

    make_docs.py text    PAGES out.fo
    make_docs.py report  PAGES out.fo      (writes the images beside out.fo)
    make_docs.py table   PAGES out.fo
    make_docs.py docbook PAGES out.xml SOURCE.docbook

text:    chapters of justified, hyphenated paragraphs; a page number below.
report:  numbered sections with justified hyphenated paragraphs, bulleted
         lists, bordered tables with repeated headers, footnotes, before-
         floats, an RGB and an RGBA picture every few pages, a table of
         contents with dot leaders at the front and "Page x of y" below.
table:   one long table of five columns with collapsed borders and a
         repeated header.
docbook: the DocBook book SOURCE (XIncludes and entities resolved by
         xmllint) cut or repeated, by its chapters (taken out of their
         parts), to about PAGES pages of the whole book's 340; repeated
         chapters get fresh ids.

The words, sentences, lists and tables are those of the justified report
benchmark (make_report.py).
"""
import random
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "justified_report_vs_fop"))
from make_report import WORDS, bullet_list, figures_table, paragraph, sentence  # noqa: E402

HEAD = '''<?xml version="1.0" encoding="UTF-8"?>
<fo:root xmlns:fo="http://www.w3.org/1999/XSL/Format" font-family="DejaVu Sans" font-size="10pt">
<fo:layout-master-set>
<fo:simple-page-master master-name="page" page-width="210mm" page-height="297mm" margin="20mm">
<fo:region-body margin-bottom="12mm"/>
<fo:region-after extent="10mm"/>
</fo:simple-page-master>
</fo:layout-master-set>
'''


def footer(text):
    return ('<fo:static-content flow-name="xsl-region-after">'
            '<fo:block text-align="center" font-size="8pt">%s</fo:block></fo:static-content>\n' % text)


def text_doc(pages):
    rng = random.Random(342)
    out = [HEAD, '<fo:page-sequence master-reference="page" language="en" hyphenate="true">',
           footer("<fo:page-number/>"), '<fo:flow flow-name="xsl-region-body">']
    # About seven paragraphs of three to seven sentences fill a page.
    for chapter in range(max(1, pages // 4)):
        out.append('<fo:block font-size="16pt" font-weight="bold" space-after="8pt" '
                   'break-before="page">Chapter %d</fo:block>' % (chapter + 1))
        for _ in range(30 if pages >= 4 else 7 * pages):
            out.append('<fo:block text-align="justify" text-indent="12pt" space-after="4pt">%s</fo:block>'
                       % paragraph(rng))
    out.append('<fo:block id="last"/></fo:flow></fo:page-sequence></fo:root>\n')
    return "\n".join(out)


def png(path, width, height, alpha):
    rows = []
    for y in range(height):
        row = bytearray([0])
        for x in range(width):
            pixel = [(x * 255) // width, (y * 255) // height, ((x + y) * 127) // (width + height) + 64]
            if alpha:
                pixel.append(255 if (x // 16 + y // 16) % 2 else 96)
            row.extend(pixel)
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
                     + chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b""))


def report_section(rng, number, pictures):
    out = ['<fo:block id="s%d" font-size="14pt" font-weight="bold" space-before="12pt" '
           'space-after="6pt" keep-with-next="always">%d. Section %d of the report</fo:block>'
           % (number, number, number)]
    for i in range(rng.randint(2, 4)):
        note = ''
        if i == 0 and number % 2 == 0:
            note = ('<fo:footnote><fo:inline baseline-shift="super" font-size="7pt">%d</fo:inline>'
                    '<fo:footnote-body><fo:block font-size="8pt">%d. %s</fo:block></fo:footnote-body>'
                    '</fo:footnote>' % (number, number, sentence(rng)))
        out.append('<fo:block text-align="justify" space-after="6pt">%s%s %s</fo:block>'
                   % (sentence(rng), note, paragraph(rng)))
    if number % 3 == 0:
        picture = pictures[(number // 3) % 2]
        out.append('<fo:block text-align="center" space-after="6pt"><fo:external-graphic src="%s" '
                   'content-width="60mm"/></fo:block>' % picture)
    if number % 7 == 0:
        out.append('<fo:float float="before"><fo:block border="0.5pt solid black" padding="3pt" '
                   'space-after="4pt" font-style="italic">Note %d: %s</fo:block></fo:float>'
                   % (number, sentence(rng)))
    out.extend(bullet_list(rng))
    out.extend(figures_table(rng, "collapse"))
    return "\n".join(out)


def report_doc(pages, folder):
    rng = random.Random(500)
    pictures = ("picture-rgb.png", "picture-rgba.png")
    png(folder / pictures[0], 240, 160, False)
    png(folder / pictures[1], 240, 160, True)
    sections = max(1, pages)
    out = [HEAD, '<fo:page-sequence master-reference="page" language="en" hyphenate="true">',
           footer('Page <fo:page-number/> of <fo:page-number-citation ref-id="last"/>'),
           '<fo:flow flow-name="xsl-region-body">',
           '<fo:block font-size="18pt" font-weight="bold" space-after="12pt">Contents</fo:block>']
    for n in range(1, sections + 1):
        out.append('<fo:block text-align-last="justify">%d. Section %d of the report '
                   '<fo:leader leader-pattern="dots"/> <fo:page-number-citation ref-id="s%d"/></fo:block>'
                   % (n, n, n))
    out.append('<fo:block break-before="page"/>')
    out.extend(report_section(rng, n, pictures) for n in range(1, sections + 1))
    out.append('<fo:block id="last"/></fo:flow></fo:page-sequence></fo:root>\n')
    return "\n".join(out)


def table_doc(pages):
    rng = random.Random(5000)
    out = [HEAD, '<fo:page-sequence master-reference="page">', footer("<fo:page-number/>"),
           '<fo:flow flow-name="xsl-region-body">',
           '<fo:table table-layout="fixed" width="100%" border-collapse="collapse" border="1pt solid black">']
    for w in (10, 35, 20, 15, 20):
        out.append('<fo:table-column column-width="proportional-column-width(%d)"/>' % w)
    out.append('<fo:table-header><fo:table-row font-weight="bold" background-color="#dddddd">')
    for h in ("No.", "Description", "Account", "Amount", "Balance"):
        out.append('<fo:table-cell border="0.5pt solid black" padding="2pt"><fo:block>%s</fo:block>'
                   '</fo:table-cell>' % h)
    out.append('</fo:table-row></fo:table-header><fo:table-body>')
    cell = '<fo:table-cell border="0.5pt solid black" padding="2pt"><fo:block%s>%s</fo:block></fo:table-cell>'
    balance = 0
    for row in range(pages * 33):
        amount = rng.randint(-99999, 99999)
        balance += amount
        out.append('<fo:table-row>' + cell % ('', row + 1)
                   + cell % ('', " ".join(rng.choice(WORDS) for _ in range(rng.randint(2, 5))))
                   + cell % ('', "%04d-%03d" % (rng.randint(1000, 9999), rng.randint(0, 999)))
                   + cell % (' text-align="end"', "%.2f" % (amount / 100))
                   + cell % (' text-align="end"', "%.2f" % (balance / 100)) + '</fo:table-row>')
    out.append('</fo:table-body></fo:table></fo:flow></fo:page-sequence></fo:root>\n')
    return "\n".join(out)


def docbook_doc(pages, source):
    whole = subprocess.run(["xmllint", "--xinclude", "--noent", "--loaddtd", "--nonet", "--dropdtd", str(source)],
                           check=True, capture_output=True).stdout
    book = ET.fromstring(whole)
    # The book's chapters in order, taken out of their parts.
    kinds = ("chapter", "appendix", "preface", "glossary")
    parts = []
    for c in list(book):
        if c.tag in kinds or c.tag == "part":
            book.remove(c)
            parts.extend(g for g in c if g.tag in kinds) if c.tag == "part" else parts.append(c)
    sizes = [len(ET.tostring(c)) for c in parts]
    wanted = sum(sizes) * pages / 340.0
    taken, copy = 0, 0
    while taken < wanted:
        for c, size in zip(parts, sizes):
            if taken >= wanted:
                break
            c = ET.fromstring(ET.tostring(c))
            if copy:
                for e in c.iter():
                    for a in ("id", "linkend", "{http://www.w3.org/XML/1998/namespace}id"):
                        if a in e.attrib:
                            e.attrib[a] += "-c%d" % copy
            if taken + size > wanted * 1.5 and taken > 0:
                break
            if size > wanted * 1.5:
                # Only part of the first chapter: keep its first sections.
                keep = size
                for s in [s for s in c if s.tag == "sect1"][::-1]:
                    if keep <= wanted * 1.2:
                        break
                    keep -= len(ET.tostring(s))
                    c.remove(s)
                size = keep
            book.append(c)
            taken += size
        copy += 1
    # Links to the chapters left out would be dangling: make them plain text.
    ids = {e.get("id") for e in book.iter() if e.get("id")}
    for e in book.iter():
        if e.get("linkend") and e.get("linkend") not in ids:
            e.tag = "phrase"
            del e.attrib["linkend"]
    return ET.tostring(book, encoding="unicode")


def main():
    kind, pages, target = sys.argv[1], int(sys.argv[2]), Path(sys.argv[3])
    target.parent.mkdir(parents=True, exist_ok=True)
    if kind == "text":
        text = text_doc(pages)
    elif kind == "report":
        text = report_doc(pages, target.parent)
    elif kind == "table":
        text = table_doc(pages)
    elif kind == "docbook":
        text = '<?xml version="1.0" encoding="UTF-8"?>\n' + docbook_doc(pages, Path(sys.argv[4]))
    else:
        sys.exit("unknown document kind " + kind)
    target.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
