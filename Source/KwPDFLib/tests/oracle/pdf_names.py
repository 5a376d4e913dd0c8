#!/usr/bin/env python3
"""Prints every PDF name and content operator that PDF files use.

    pdf_names.py <file.pdf>...

Names come from qpdf's JSON (qpdf --json=2: dictionary keys and name
values of every object and trailer), operators from pikepdf's content
parser over every page. One line per distinct item: "N <hex>" for a name,
"O <hex>" for an operator, the bytes in hexadecimal (a name may hold any
byte). A file that qpdf or pikepdf cannot read is reported on standard
error as "skip <file>: <reason>" and left out. Exits 3 when pikepdf is
missing.
"""

import json
import re
import subprocess
import sys

try:
    import pikepdf
except ImportError:
    sys.stderr.write('pikepdf is not installed\n')
    sys.exit(3)


def unescape_name(text):
    raw = text[1:].encode('latin-1', 'replace') if all(ord(c) < 256 for c in text) \
        else text[1:].encode('utf-8')
    return re.sub(rb'#([0-9A-Fa-f]{2})', lambda m: bytes([int(m.group(1), 16)]), raw)


def walk(value, names):
    if isinstance(value, dict):
        for key, item in value.items():
            if key.startswith('/'):
                names.add(unescape_name(key))
            walk(item, names)
    elif isinstance(value, list):
        for item in value:
            walk(item, names)
    elif isinstance(value, str) and value.startswith('/'):
        names.add(unescape_name(value))


def main():
    names, operators = set(), set()
    for path in sys.argv[1:]:
        run = subprocess.run(['qpdf', '--json=2', path], capture_output=True)
        try:
            document = json.loads(run.stdout)
        except ValueError:
            sys.stderr.write(f'skip {path}: qpdf gives no JSON\n')
            continue
        for part in document.get('qpdf', [])[1:]:
            for key, item in part.items():
                walk(item, names)
        try:
            with pikepdf.open(path) as pdf:
                for page in pdf.pages:
                    try:
                        for operands, operator in pikepdf.parse_content_stream(page):
                            operators.add(bytes(operator))
                            for operand in operands:
                                if isinstance(operand, pikepdf.Name):
                                    names.add(unescape_name(str(operand)))
                    except Exception as error:  # a damaged content stream
                        sys.stderr.write(f'skip content of {path}: {error}\n')
        except Exception as error:
            sys.stderr.write(f'skip {path}: {error}\n')
    for name in sorted(names):
        print('N', name.hex())
    for operator in sorted(operators):
        print('O', operator.hex())


main()
