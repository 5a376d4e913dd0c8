#!/usr/bin/python3
"""Writes data-fork fonts for FS_DFontFuzzer: small sfnt seeds of
FS_SfntFaceFuzzer wrapped as 'sfnt' resources (one to three, a 'FOND' type
first or not), and a few damaged maps. Run from this folder."""
import glob, hashlib, os, struct

OUT = 'corpus/FS_DFontFuzzer'


def dfont(fonts, fond=True, sfnt=True):
    data = b''
    at = []
    for f in fonts:
        at.append(len(data))
        data += struct.pack('>I', len(f)) + f
        data += b'\0' * ((4 - len(data) % 4) % 4)
    fond_at = len(data)
    data += struct.pack('>I', 4) + b'\0' * 4
    types = ([(b'FOND', [fond_at])] if fond else []) + ([(b'sfnt', at)] if sfnt else [])
    type_list = struct.pack('>H', (len(types) - 1) & 0xFFFF)
    refs = b''
    base = 2 + 8 * len(types)
    for tag, offsets in types:
        type_list += tag + struct.pack('>HH', len(offsets) - 1, base + len(refs))
        for i, o in enumerate(offsets):
            rid = 300 - 100 * i if tag == b'sfnt' else 128
            refs += struct.pack('>HhI I', rid, -1, o & 0xFFFFFF, 0)
    body = type_list + refs
    map_len = 28 + len(body)
    header = struct.pack('>IIII', 256, 256 + len(data), len(data), map_len)
    m = header + struct.pack('>IHHHH', 0, 0, 0, 28, map_len) + body
    return header + b'\0' * 240 + data + m


def write(blob):
    with open(os.path.join(OUT, hashlib.sha1(blob).hexdigest()), 'wb') as f:
        f.write(blob)


os.makedirs(OUT, exist_ok=True)
seeds = sorted(glob.glob('corpus/FS_SfntFaceFuzzer/*'), key=os.path.getsize)[:6]
fonts = [open(p, 'rb').read() for p in seeds]
for i, f in enumerate(fonts):
    write(dfont([f], fond=i % 2 == 0))
write(dfont(fonts[:3]))
write(dfont(fonts[:1], sfnt=False))
good = dfont(fonts[:2])
write(good[:15])
write(good[:len(good) - 6])
