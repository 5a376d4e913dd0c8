#!/usr/bin/env python3
"""The values of every object of a PDF file from qpdf's JSON, and the check
that text written for them reads back with pikepdf to equal values.

    object_values.py dump <file.pdf> <password>
    object_values.py streams <file.pdf> <password>
    object_values.py check <file.pdf> <password> <written.tsv>

dump prints "V <path>\\t<value>" for every value of every object and of the
trailer that holds no dictionary or stream (dictionaries and streams are
walked instead). A path is "<number> <generation>" or "trailer", then "/d"
for a stream's dictionary, "/k<hex>" for a dictionary key, "/i<n>" for an
array element. A value is a blank-separated list in prefix form: z (null),
t, f, i<digits>, r<digits> (a real as qpdf writes it), s<hex> (string
bytes), u<hex> (a text string given as its UTF-8 text), n<hex> (name bytes),
R<number>.<generation>, a<count> followed by the elements.

check reads "<path>\\t<hex of the PDF text>" lines, parses each text with
pikepdf's Object.parse and compares it with the value at that path: names,
strings and integers exactly, text strings by their text, reals after
rounding both to a 32-bit float. It prints "DIFF <path>: <what>" per
difference and "checked <n>" at the end. Exits 3 when pikepdf is missing,
2 when qpdf cannot read the file.
"""

import json
import re
import struct
import subprocess
import sys

try:
    import pikepdf
except ImportError:
    sys.stderr.write('pikepdf is not installed\n')
    sys.exit(3)


def name_bytes(text):
    if text.startswith('n:'):
        return re.sub(rb'#([0-9A-Fa-f]{2})', lambda m: bytes([int(m.group(1), 16)]),
                      text[3:].encode('utf-8', 'surrogateescape'))
    return text[1:].encode('utf-8', 'surrogateescape')


REF = re.compile(r'^(\d+) (\d+) R$')


def notation(value, out):
    """Appends the prefix form of a JSON value; False when it holds a
    dictionary."""
    if value is None:
        out.append('z')
    elif value is True:
        out.append('t')
    elif value is False:
        out.append('f')
    elif isinstance(value, list):
        out.append('a%d' % len(value))
        return all(notation(item, out) for item in value)
    elif isinstance(value, dict):
        return False
    elif isinstance(value, str):
        if value.startswith('b:'):
            out.append('s' + value[2:].lower())
        elif value.startswith('u:'):
            out.append('u' + value[2:].encode('utf-8', 'surrogateescape').hex())
        elif value.startswith('/') or value.startswith('n:'):
            out.append('n' + name_bytes(value).hex())
        elif REF.match(value):
            m = REF.match(value)
            out.append('R%s.%s' % (m.group(1), m.group(2)))
        elif re.match(r'^[-+]?\d+$', value):
            out.append('i' + value)
        else:
            out.append('r' + value)
    return True


def walk(path, value, values):
    if isinstance(value, dict):
        if 'stream' in value and isinstance(value['stream'], dict):
            walk(path + '/d', value['stream'].get('dict', {}), values)
            return
        if 'value' in value and path.count('/') == 0:
            walk(path, value['value'], values)
            return
        for key, item in value.items():
            walk(path + '/k' + name_bytes(key).hex(), item, values)
        return
    out = []
    if notation(value, out):
        values[path] = out
    elif isinstance(value, list):
        for i, item in enumerate(value):
            walk(path + '/i%d' % i, item, values)


def load(path, password):
    args = ['qpdf', '--json=2', '--json-key=qpdf']
    if password:
        args.append('--password=' + password)
    run = subprocess.run(args + [path], capture_output=True, check=False)
    if run.returncode not in (0, 3):
        sys.stderr.write('skip %s: qpdf exit %d\n' % (path, run.returncode))
        sys.exit(2)
    # Numbers keep their text; bytes that are not UTF-8 survive as
    # surrogates.
    data = json.loads(run.stdout.decode('utf-8', 'surrogateescape'), parse_int=str, parse_float=str)
    values = {}
    for key, item in data['qpdf'][1].items():
        if key == 'trailer':
            walk('trailer', item, values)
        elif key.startswith('obj:'):
            m = REF.match(key[4:])
            if m:
                walk('%s %s' % (m.group(1), m.group(2)), item, values)
    return values


def parsed_notation(obj, out):
    if isinstance(obj, pikepdf.Array):
        out.append('a%d' % len(obj))
        for item in obj:
            parsed_notation(item, out)
    elif isinstance(obj, pikepdf.Name):
        out.append('n' + re.sub(rb'#([0-9A-Fa-f]{2})', lambda m: bytes([int(m.group(1), 16)]),
                                obj.unparse()[1:]).hex())
    elif isinstance(obj, pikepdf.String):
        out.append(('s', bytes(obj)))
    elif isinstance(obj, bool):
        out.append('t' if obj else 'f')
    elif isinstance(obj, int):
        out.append(('num', float(obj), True))
    elif obj is None:
        out.append('z')
    else:
        try:
            out.append(('num', float(obj), False))
        except (TypeError, ValueError):
            out.append('?' + repr(obj))


def f32(x):
    return struct.unpack('f', struct.pack('f', float(x)))[0]


def same(expected, got):
    if len(expected) != len(got):
        return False
    for e, g in zip(expected, got):
        if isinstance(g, tuple) and g[0] == 's':
            if e.startswith('s'):
                if bytes.fromhex(e[1:]) != g[1]:
                    return False
            elif e.startswith('u'):
                if str(pikepdf.String(g[1])) != bytes.fromhex(e[1:]).decode('utf-8', 'surrogateescape'):
                    return False
            else:
                return False
        elif isinstance(g, tuple) and g[0] == 'num':
            if e.startswith('i'):
                if not g[2] or int(e[1:]) != int(g[1]):
                    return False
            elif e.startswith('r'):
                if f32(e[1:]) != f32(g[1]):
                    return False
            else:
                return False
        elif e != g:
            return False
    return True


def streams(path, password):
    """Prints "S <number> <generation>\t<raw>\t<decoded>" for every stream:
    its data as stored but decrypted, and decoded through the filters qpdf
    decodes in general (Flate, LZW, RunLength, ASCIIHex, ASCII85, the
    predictors and Crypt), both in hex; "-" where qpdf does not decode."""
    try:
        pdf = pikepdf.open(path, password=password)
    except pikepdf.PasswordError:
        # Revisions 2 to 4 take the PDFDocEncoding bytes of a password,
        # which the qpdf program finds for itself.
        pdf = pikepdf.open(path, password=password.encode('pdfdoc'))
    with pdf:
        for obj in pdf.objects:
            if not isinstance(obj, pikepdf.Stream):
                continue
            number, generation = obj.objgen
            raw = obj.read_raw_bytes().hex()
            try:
                decoded = obj.read_bytes(pikepdf.StreamDecodeLevel.generalized).hex()
            except Exception:  # pylint: disable=broad-except
                decoded = '-'
            sys.stdout.write('S %d %d\t%s\t%s\n' % (number, generation, raw, decoded or ''))


def main():
    mode, path, password = sys.argv[1], sys.argv[2], sys.argv[3]
    if mode == 'streams':
        streams(path, password)
        return
    values = load(path, password)
    if mode == 'dump':
        for key, value in values.items():
            sys.stdout.write('V %s\t%s\n' % (key, ' '.join(value)))
        return
    checked = 0
    with open(sys.argv[4], encoding='ascii') as written:
        for line in written:
            key, text = line.rstrip('\n').split('\t')
            expected = values.get(key)
            if expected is None:
                print('DIFF %s: no such value' % key)
                continue
            data = bytes.fromhex(text)
            # Object.parse takes no references without a document: both
            # sides write a reference as a marked array.
            data = re.sub(rb'(\d+) (\d+) R', rb'[/KwRef \1 \2]', data)
            wanted = []
            for token in expected:
                if token.startswith('R'):
                    number, generation = token[1:].split('.')
                    wanted += ['a3', 'n' + b'KwRef'.hex(), 'i' + number, 'i' + generation]
                else:
                    wanted.append(token)
            try:
                got = []
                parsed_notation(pikepdf.Object.parse(data), got)
            except Exception as error:  # noqa: BLE001
                print('DIFF %s: %r does not parse: %s' % (key, data[:80], error))
                continue
            checked += 1
            if not same(wanted, got):
                print('DIFF %s: %r reads back as %r, not %r' % (key, data[:80], got[:8], wanted[:8]))
    print('checked %d' % checked)


if __name__ == '__main__':
    main()
