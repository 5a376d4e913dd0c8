#!/usr/bin/env python3
"""Prints the text strings and dates of a PDF file as pikepdf reads them.

    text_strings.py <file.pdf> [password]

Every string of the document information dictionary, every outline title
and every string entry of every annotation: "X <hex of the bytes>\t<hex of
the UTF-8 text pikepdf's str gives>". Every date entry among them
(/CreationDate, /ModDate, /M): "D <hex of the bytes>\t<seconds since 1970
UTC>" by pikepdf's decode_pdf_date, a date without a zone counted as UTC;
"none" when it cannot decode the text. Exits 3 when pikepdf is missing, 2
when the file cannot be opened.
"""

import datetime
import sys

try:
    import pikepdf
    from pikepdf.models.metadata import decode_pdf_date
except ImportError:
    sys.stderr.write('pikepdf is not installed\n')
    sys.exit(3)

DATE_KEYS = ('/CreationDate', '/ModDate', '/M')


def emit(out, key, value):
    if not isinstance(value, pikepdf.String):
        return
    raw = bytes(value)
    try:
        text = str(value)
    except Exception:  # noqa: BLE001 - a string pikepdf cannot decode is left out
        return
    out.write('X %s\t%s\n' % (raw.hex(), text.encode('utf-8', 'surrogatepass').hex()))
    if key in DATE_KEYS:
        try:
            when = decode_pdf_date(text)
            if when.tzinfo is None:
                when = when.replace(tzinfo=datetime.timezone.utc)
            seconds = str(int(when.timestamp()))
        except Exception:  # noqa: BLE001
            seconds = 'none'
        out.write('D %s\t%s\n' % (raw.hex(), seconds))


def walk_outline(out, item, seen):
    while isinstance(item, pikepdf.Dictionary) and item.objgen not in seen and len(seen) < 100000:
        seen.add(item.objgen)
        emit(out, '/Title', item.get('/Title'))
        walk_outline(out, item.get('/First'), seen)
        item = item.get('/Next')


def main():
    path = sys.argv[1]
    password = sys.argv[2] if len(sys.argv) > 2 else ''
    try:
        pdf = pikepdf.open(path, password=password)
    except Exception as error:  # noqa: BLE001
        sys.stderr.write('skip %s: %s\n' % (path, error))
        sys.exit(2)
    out = sys.stdout
    info = pdf.trailer.get('/Info')
    if isinstance(info, pikepdf.Dictionary):
        for key, value in info.items():
            emit(out, key, value)
    outlines = pdf.Root.get('/Outlines')
    if isinstance(outlines, pikepdf.Dictionary):
        walk_outline(out, outlines.get('/First'), set())
    for page in pdf.pages:
        annots = page.obj.get('/Annots')
        if not isinstance(annots, pikepdf.Array):
            continue
        for annot in annots:
            if isinstance(annot, pikepdf.Dictionary):
                for key, value in annot.items():
                    emit(out, key, value)


if __name__ == '__main__':
    main()
