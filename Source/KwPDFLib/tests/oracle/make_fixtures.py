#!/usr/bin/env python3
"""Writes the small PDF files that the corpus tests read besides the shared
corpus, so that they compare with the oracles even where no corpus is present.

    make_fixtures.py <folder>

Made with pikepdf: text strings in every encoding (PDFDocEncoding, UTF-16
big- and little-endian, language marks) in the information dictionary,
outline titles and annotations; dates in many written forms; page content
with every kind of token split over several content streams, and an inline
image; objects with names of any byte, reals and strings with every byte.
Exits 3 when pikepdf is missing.
"""

import os
import sys

try:
    import pikepdf
    from pikepdf import Array, Dictionary, Name, String
except ImportError:
    sys.stderr.write('pikepdf is not installed\n')
    sys.exit(3)


def utf16be(text):
    return b'\xfe\xff' + text.encode('utf-16-be')


def utf16le(text):
    return b'\xff\xfe' + text.encode('utf-16-le')


def with_outline(pdf, titles):
    items = []
    for title in titles:
        item = pdf.make_indirect(Dictionary(Title=String(title), Dest=Array([pdf.pages[0].obj, Name.Fit])))
        items.append(item)
    outlines = pdf.make_indirect(Dictionary(Type=Name.Outlines, Count=len(items)))
    for i, item in enumerate(items):
        item.Parent = outlines
        if i:
            item.Prev = items[i - 1]
        if i + 1 < len(items):
            item.Next = items[i + 1]
    if items:
        outlines.First = items[0]
        outlines.Last = items[-1]
    pdf.Root.Outlines = outlines


def annotations(pdf, page, entries):
    annots = Array()
    for i, entry in enumerate(entries):
        annot = Dictionary(Type=Name.Annot, Subtype=Name.Text, Rect=Array([10, 10 + 30 * i, 30, 30 + 30 * i]))
        for key, value in entry.items():
            annot[key] = String(value)
        annots.append(pdf.make_indirect(annot))
    page.obj.Annots = annots


def strings_file(path, encode):
    pdf = pikepdf.new()
    pdf.add_blank_page()
    pdf.trailer.Info = pdf.make_indirect(Dictionary(
        Title=String(encode('Résumé — αβγ 日本語')),
        Author=String(b'Bullet \x80 dagger \x81 quotes \x8d\x8e euro \xa0 breve \x18 \xe9\xfc'),
        Subject=String(b'\xfe\xff\x00\x1bja\x00\x1b\x65\xe5\x67\x2c\x00\x1benUS\x00\x1b\x00J\x00P'),
        Keywords=String(b'parens (a) \\ back\\slash\ttab\nline'),
        Creator=String(encode('Creator \U0001F600 supplementary')),
        Producer=String(b''),
        CreationDate=String(b"D:20120206103902+09'00'"),
        ModDate=String(encode("D:20120715120000Z")),
    ))
    with_outline(pdf, [encode('Chapter α'), b'Plain title', b'\x80 PDFDoc bullet', encode('')])
    annotations(pdf, pdf.pages[0], [
        {'/Contents': encode('Note über'), '/T': b'Author \x93', '/M': b"D:20121104013000-04'00'"},
        {'/Contents': b'plain', '/M': encode("D:20120311023000Z"), '/CreationDate': b'D:2012'},
    ])
    pdf.save(path)


def dates_file(path):
    pdf = pikepdf.new()
    pdf.add_blank_page()
    forms = [b"D:20120206103902+09'00'", b"D:20120206103902-05'30'", b"D:19991231235959Z",
             b"D:20121104013000-04'00'", b"D:20120115120000", b"D:20120715120000+02'00'", b"D:2012",
             b"D:201207", b"D:20120206", b"D:20120206103902", b"20120206103902+01'00'", b"D:19600101",
             b"D:191001231235959", b"D:20120229000000Z", b"D:20001231235959+14'00'", b"D:20120206103902-00'00'"]
    annotations(pdf, pdf.pages[0], [{'/M': form, '/Contents': form} for form in forms])
    pdf.trailer.Info = pdf.make_indirect(Dictionary(CreationDate=String(b"D:20121231235959-08'00'"),
                                                    ModDate=String(b"D:20130101000000+13'45'")))
    pdf.save(path)


CONTENT = [
    b"q 1 0 0 1 72 720 cm 0.5 g -.5 +3 4. 007 2147483647 4294967295 4294967296 -2147483649 cm\n"
    b"BT /F1 12 Tf (Literal \\(escaped\\) \\101\\0612 \\777 \\n\\r\\t\\b\\f \\\\ \\q) Tj\n"
    b"(nested (balanced (deep)) text) Tj (line\\\r\ncontinued) Tj (cr\rlf\r\nend) Tj ET %comment here\r\n"
    b"<41 42 4> Tj <aBcD> Tj <> Tj [(A) -120 (B) 3.5 <43>] TJ /Name#20with#23hash /caf#e9 /#28#29 BDC\n"
    b"/Tag << /MCID 0 /K [1 2 3] /S /Span >> BDC EMC EMC 1e5 12abc +. - . 1.2.3 true false null\n"
    b"BI /W 2 /H 1 /BPC 8 /CS /G ID \x00\xff EI\n"
    b"q",
    b"Q 0 0 100 100 re f % final comment\n",
    b"  ",
    b"{ 1 2 add } pop [/A /B] 0 d 1 w S",
]


def content_file(path):
    pdf = pikepdf.new()
    pdf.add_blank_page()
    pdf.add_blank_page()
    first = Array([pdf.make_stream(data) for data in CONTENT])
    pdf.pages[0].obj.Contents = first
    pdf.pages[1].obj.Contents = pdf.make_stream(b"".join(CONTENT[1:]) + b" (unterminated")
    pdf.save(path)


def objects_file(path):
    pdf = pikepdf.new()
    pdf.add_blank_page()
    every_byte = bytes(range(256))
    pdf.Root.Odd = pdf.make_indirect(Dictionary({
        '/Reals': Array([pikepdf.Object.parse(text) for text in
                         (b'0.5', b'100.0', b'1234567.0', b'-0.0001', b'3.14159265358979', b'.25', b'-7.',
                          b'16777217.0', b'0.1', b'99999.99')]),
        '/Ints': Array([0, -1, 2147483647, -2147483648]),
        '/Bytes': String(every_byte),
        '/Escapes': String(b'a ( b ) \\ \n \r \t \b \f \x07 \xe9'),
        '/Names': Array([pikepdf.Object.parse(text) for text in
                         (b'/A#20B', b'/caf#e9', b'/#28paren#29', b'/Tab#09', b'/Hi#7F', b'/Plain', b'/')]),
        '/Nested': Array([Array([1, Array([2, Array([])])]), String(b'x'), True, False, None]),
        '/Ref': pdf.Root.Pages,
        '/Hex': String(b'\x00\x01\xfe\xff'),
    }))
    pdf.save(path)


def outline_file(path):
    """Four pages and a nested outline: open and closed items, a title in
    UTF-16, and destinations of every fit."""
    pdf = pikepdf.new()
    for _ in range(4):
        pdf.add_blank_page()
    with pdf.open_outline() as outline:
        first = pikepdf.OutlineItem('First', 0)
        second = pikepdf.OutlineItem('Zweite Seite \u00fc', 1, 'XYZ', left=10, top=700, zoom=0)
        second.children.append(pikepdf.OutlineItem('Inner', 2, 'FitH', top=300))
        second.children.append(pikepdf.OutlineItem('Inner two', 3, 'FitR', left=1, bottom=2, right=3, top=4))
        closed = pikepdf.OutlineItem('Closed', 3)
        closed.children.append(pikepdf.OutlineItem('Hidden', 0))
        closed.is_closed = True
        outline.root.extend([first, second, closed])
    pdf.save(path)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    strings_file(os.path.join(folder, 'strings.pdf'), utf16be)
    strings_file(os.path.join(folder, 'utf16le.pdf'), utf16le)
    dates_file(os.path.join(folder, 'dates.pdf'))
    content_file(os.path.join(folder, 'content.pdf'))
    objects_file(os.path.join(folder, 'objects.pdf'))
    outline_file(os.path.join(folder, 'outline.pdf'))


if __name__ == '__main__':
    main()
