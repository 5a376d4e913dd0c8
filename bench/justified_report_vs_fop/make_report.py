#!/usr/bin/env python3
"""Writes a long business report in XSL-FO: numbered sections, each with
justified paragraphs, a bulleted list and a table of figures. The text is
drawn from a fixed word list with a fixed seed, so every run writes the same
document.

    make_report.py output.fo [sections]
"""
import random
import sys

WORDS = (
    "the report covers revenue growth across every region and notes that "
    "operating costs rose less than expected while the margin improved in "
    "the second half of the year because pricing held firm and logistics "
    "became cheaper after the new warehouse opened near the harbour customers "
    "asked for faster delivery shorter contracts and clearer invoices which "
    "the sales team answered with a revised offer management reviewed the "
    "budget twice and approved additional investment in training maintenance "
    "and software licences international subsidiaries reported steady demand "
    "although currency movements reduced the translated result considerably "
    "quarterly figures are summarised below together with commentary on risks "
    "opportunities staffing inventory receivables and capital expenditure"
).split()


def sentence(rng):
    n = rng.randint(8, 22)
    words = [rng.choice(WORDS) for _ in range(n)]
    words[0] = words[0].capitalize()
    return " ".join(words) + "."


def paragraph(rng):
    return " ".join(sentence(rng) for _ in range(rng.randint(3, 7)))


def bullet_list(rng):
    """A bulleted list of three to five justified items."""
    out = []
    out.append('<fo:list-block provisional-distance-between-starts="12pt" '
               'provisional-label-separation="4pt" space-after="6pt">')
    for _ in range(rng.randint(3, 5)):
        out.append('<fo:list-item><fo:list-item-label end-indent="label-end()">'
                   '<fo:block>&#x2022;</fo:block></fo:list-item-label>'
                   '<fo:list-item-body start-indent="body-start()">'
                   '<fo:block text-align="justify">%s</fo:block></fo:list-item-body></fo:list-item>'
                   % " ".join(sentence(rng) for _ in range(rng.randint(1, 2))))
    out.append('</fo:list-block>')
    return out


def figures_table(rng, collapse="separate"):
    """A table of figures: a bordered header row and four to eight rows."""
    out = []
    out.append('<fo:table table-layout="fixed" width="100%%" border-collapse="%s" '
               'space-after="8pt">' % collapse)
    for w in (40, 20, 20, 20):
        out.append('<fo:table-column column-width="proportional-column-width(%d)"/>' % w)
    out.append('<fo:table-header><fo:table-row font-weight="bold">')
    for h in ("Item", "Q1", "Q2", "Q3"):
        out.append('<fo:table-cell border="0.5pt solid black" padding="2pt">'
                   '<fo:block>%s</fo:block></fo:table-cell>' % h)
    out.append('</fo:table-row></fo:table-header><fo:table-body>')
    for _ in range(rng.randint(4, 8)):
        out.append('<fo:table-row>')
        out.append('<fo:table-cell border="0.5pt solid black" padding="2pt"><fo:block>%s</fo:block>'
                   '</fo:table-cell>' % " ".join(rng.choice(WORDS) for _ in range(rng.randint(1, 4))))
        for _ in range(3):
            out.append('<fo:table-cell border="0.5pt solid black" padding="2pt">'
                       '<fo:block text-align="end">%d.%02d</fo:block></fo:table-cell>'
                       % (rng.randint(0, 9999), rng.randint(0, 99)))
        out.append('</fo:table-row>')
    out.append('</fo:table-body></fo:table>')
    return out


def section(rng, number):
    out = []
    out.append('<fo:block font-size="14pt" font-weight="bold" space-before="12pt" '
               'space-after="6pt" keep-with-next="always">%d. Section %d of the report</fo:block>'
               % (number, number))
    for _ in range(rng.randint(2, 4)):
        out.append('<fo:block text-align="justify" space-after="6pt">%s</fo:block>' % paragraph(rng))
    out.extend(bullet_list(rng))
    out.extend(figures_table(rng))
    return "\n".join(out)


def main():
    target = sys.argv[1]
    sections = int(sys.argv[2]) if len(sys.argv) > 2 else 420
    rng = random.Random(20261228)
    body = "\n".join(section(rng, i + 1) for i in range(sections))
    with open(target, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<fo:root xmlns:fo="http://www.w3.org/1999/XSL/Format">\n'
                '<fo:layout-master-set><fo:simple-page-master master-name="a4" '
                'page-width="210mm" page-height="297mm" margin="20mm">'
                '<fo:region-body margin-bottom="12mm"/><fo:region-after extent="10mm"/>'
                '</fo:simple-page-master></fo:layout-master-set>\n'
                '<fo:page-sequence master-reference="a4">'
                '<fo:static-content flow-name="xsl-region-after" font-family="DejaVu Sans" '
                'font-size="8pt"><fo:block text-align="center">Page <fo:page-number/></fo:block>'
                '</fo:static-content>\n'
                '<fo:flow flow-name="xsl-region-body" font-family="DejaVu Sans" font-size="10pt" '
                'line-height="13pt">\n%s\n</fo:flow></fo:page-sequence></fo:root>\n' % body)


if __name__ == "__main__":
    main()
