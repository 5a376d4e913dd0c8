#!/usr/bin/env python3
"""Prints what qpdf and pikepdf read of a PDF file in the layout of the
library's KwPDFDump (dump/KwPDFDumpJson.h), so the two compare as text:

    document_dump.py [--password=P] file.pdf

The cross-reference entries in use come from `qpdf --show-xref`, the page
objects from `qpdf --json=2 --json-key=pages`, the version, /Root, /Info,
/Encrypt and /ID from pikepdf's trailer (qpdf's own reading). Exits 3 when
pikepdf is missing, 2 when qpdf or pikepdf cannot open the file.
"""

import json
import re
import subprocess
import sys

from oracle_args import password_and_path

try:
    import pikepdf
except ImportError:
    sys.stderr.write('pikepdf is not installed\n')
    sys.exit(3)


def reference(obj):
    if obj is None or not isinstance(obj, pikepdf.Object) or not obj.is_indirect:
        return 'null'
    number, generation = obj.objgen
    return '"%d %d R"' % (number, generation)


def main():
    password, path = password_and_path(sys.argv[1:])
    qpdf = ['qpdf', '--password=' + password]
    try:
        listing = subprocess.run(qpdf + ['--show-xref', path], capture_output=True, text=True, check=False).stdout
        pages = json.loads(subprocess.run(qpdf + ['--json=2', '--json-key=pages', path], capture_output=True,
                                          text=True, check=False).stdout)['pages']
        pdf = pikepdf.open(path, password=password)
    except Exception as error:  # qpdf refuses the file
        sys.stderr.write('%s\n' % error)
        sys.exit(2)
    rows = []
    for line in listing.splitlines():
        m = re.match(r'(\d+)/(\d+): uncompressed; offset = (\d+)', line)
        if m:
            rows.append((int(m.group(1)), '    [%s, "uncompressed", %s, %s]' % (m.group(1), m.group(3), m.group(2))))
            continue
        m = re.match(r'(\d+)/(\d+): compressed; stream = (\d+), index = (\d+)', line)
        if m:
            rows.append((int(m.group(1)), '    [%s, "compressed", %s, %s]' % (m.group(1), m.group(3), m.group(4))))
    rows.sort()
    trailer = pdf.trailer
    ident = 'null'
    if '/ID' in trailer and len(trailer.ID) >= 2:
        ident = '["%s", "%s"]' % (bytes(trailer.ID[0]).hex(), bytes(trailer.ID[1]).hex())
    major, minor = pdf.pdf_version.split('.')
    out = ['{', '  "version": %d,' % (100 + int(minor)) if major == '1' else '  "version": 0,']
    out.append('  "xref": [' + ('\n' + ',\n'.join(r for _, r in rows) + '\n  ],' if rows else '],'))
    out.append('  "trailer": {"Root": %s, "Info": %s, "Encrypt": %s, "ID": %s},' % (
        reference(trailer.get('/Root')), reference(trailer.get('/Info')), reference(trailer.get('/Encrypt')), ident))
    numbers = [int(p['object'].split()[0]) for p in pages]
    out.append('  "pages": [%s]' % ', '.join(str(n) for n in numbers))
    out.append('}')
    sys.stdout.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main()
