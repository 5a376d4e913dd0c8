#!/usr/bin/env python3
"""Prints the decoded content streams of every page with the tokens that
qpdf's tokenizer (pikepdf's TokenFilter) finds in them.

    content_tokens.py <file.pdf> [password]

Per page: "P <index>", then "C <hex>" for the decoded bytes of each of its
content streams in order, then one "T <token>" line per token, spaces and
comments left out, as the lexer tests list theirs: "I <text>" integer,
"R <text>" real, "W <text>" keyword, boolean or null, "N <hex>" name bytes
after # escapes, "S <hex>" string bytes after escapes (literal or
hexadecimal), "D" and "E" for << and >>, "[" "]" "{" "}", "B" for a bad
token, "M <hex>" for the data of an inline image. A page whose content
qpdf cannot read is reported on standard error as "skip page <n>: <reason>"
and printed without tokens ("X"). Exits 3 when pikepdf is missing, 2 when
the file cannot be opened.
"""

import re
import sys

try:
    import pikepdf
except ImportError:
    sys.stderr.write('pikepdf is not installed\n')
    sys.exit(3)

T = pikepdf.TokenType


def name_bytes(raw):
    return re.sub(rb'#([0-9A-Fa-f]{2})', lambda m: bytes([int(m.group(1), 16)]), raw[1:])


class Collect(pikepdf.TokenFilter):
    def __init__(self):
        super().__init__()
        self.lines = []

    def handle_token(self, token):
        kind = token.type_
        raw = bytes(token.raw_value)
        if kind == T.integer:
            self.lines.append('I ' + raw.decode('latin-1'))
        elif kind == T.real:
            self.lines.append('R ' + raw.decode('latin-1'))
        elif kind in (T.word, T.bool, T.null):
            self.lines.append('W ' + raw.decode('latin-1'))
        elif kind == T.name_:
            self.lines.append('N ' + name_bytes(raw).hex())
        elif kind == T.string:
            self.lines.append('S ' + bytes(pikepdf.Object.parse(raw)).hex())
        elif kind == T.dict_open:
            self.lines.append('D')
        elif kind == T.dict_close:
            self.lines.append('E')
        elif kind in (T.array_open, T.array_close, T.brace_open, T.brace_close):
            self.lines.append(raw.decode('latin-1'))
        elif kind == T.inline_image:
            self.lines.append('M ' + raw.hex())
        elif kind == T.bad:
            self.lines.append('B')
        return token


def content_streams(page):
    contents = page.obj.get('/Contents')
    if contents is None:
        return []
    if isinstance(contents, pikepdf.Array):
        return [c for c in contents if isinstance(c, pikepdf.Stream)]
    return [contents] if isinstance(contents, pikepdf.Stream) else []


def main():
    path = sys.argv[1]
    password = sys.argv[2] if len(sys.argv) > 2 else ''
    try:
        pdf = pikepdf.open(path, password=password)
    except Exception as error:  # noqa: BLE001 - any failure to open skips the file
        sys.stderr.write('skip %s: %s\n' % (path, error))
        sys.exit(2)
    out = sys.stdout
    for index, page in enumerate(pdf.pages):
        out.write('P %d\n' % index)
        try:
            streams = [s.read_bytes() for s in content_streams(page)]
            collect = Collect()
            page.get_filtered_contents(collect)
        except Exception as error:  # noqa: BLE001
            sys.stderr.write('skip page %d: %s\n' % (index, error))
            out.write('X\n')
            continue
        for data in streams:
            out.write('C %s\n' % data.hex())
        for line in collect.lines:
            out.write('T %s\n' % line)


if __name__ == '__main__':
    main()
