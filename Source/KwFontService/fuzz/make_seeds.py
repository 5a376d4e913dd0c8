#!/usr/bin/env python3
"""Writes the small seed fonts of the font-table fuzzers into corpus/<target>/.

The seeds are synthetic: a three-glyph TrueType font (an empty glyph 0, a
square, and a composite of the square) with every table the readers know,
and its tables on their own. Run again after changing the layout below.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def be16(v):
    return struct.pack(">H", v & 0xFFFF)


def be32(v):
    return struct.pack(">I", v & 0xFFFFFFFF)


def sfnt(tables, version=0x00010000, base=0):
    tags = sorted(tables)
    out = be32(version) + be16(len(tags)) + be16(0) * 3
    offset = base + 12 + 16 * len(tags)
    data = b""
    for t in tags:
        body = tables[t]
        out += t + be32(0) + be32(offset) + be32(len(body))
        body += b"\0" * ((4 - len(body) % 4) % 4)
        data += body
        offset += len(body)
    return out + data


def name_table():
    recs = [(3, 1, 0x409, 1, "Seed"), (3, 1, 0x409, 2, "Regular"), (3, 1, 0x409, 6, "Seed-Regular"),
            (1, 0, 0, 1, "SeedMac")]
    head = be16(0) + be16(len(recs)) + be16(6 + 12 * len(recs))
    strings = b""
    for p, e, l, n, s in recs:
        b = s.encode("utf-16-be") if p == 3 else s.encode("latin-1")
        head += be16(p) + be16(e) + be16(l) + be16(n) + be16(len(b)) + be16(len(strings))
        strings += b
    return head + strings


def cmap_table():
    # format 4: 'A'..'B' -> 1..2, end segment
    seg = 2
    f4 = be16(4) + be16(16 + 8 * seg) + be16(0) + be16(2 * seg) + be16(2) + be16(0) + be16(2)
    f4 += be16(0x42) + be16(0xFFFF) + be16(0) + be16(0x41) + be16(0xFFFF)
    f4 += be16((1 - 0x41) & 0xFFFF) + be16(1) + be16(0) + be16(0)
    f12 = be16(12) + be16(0) + be32(16 + 24) + be32(0) + be32(2) + be32(0x41) + be32(0x42) + be32(1)
    f12 += be32(0x1F600) + be32(0x1F601) + be32(1)
    f14 = be16(14) + be32(10 + 11 + 8) + be32(1) + struct.pack(">I", 0xFE00)[1:] + be32(21) + be32(0)
    f14 += be32(1) + struct.pack(">I", 0x41)[1:] + b"\0"
    subs = [(3, 1, f4), (3, 10, f12), (0, 5, f14)]
    out = be16(0) + be16(len(subs))
    offset = 4 + 8 * len(subs)
    body = b""
    for p, e, s in subs:
        out += be16(p) + be16(e) + be32(offset + len(body))
        body += s
    return out + body


def glyphs():
    square = struct.pack(">hhhhh", 1, 0, 0, 100, 100) + be16(3) + be16(0) + bytes([1, 1, 1, 1])
    square += struct.pack(">hhhh", 0, 100, 0, -100) + struct.pack(">hhhh", 0, 0, 100, 0)
    composite = struct.pack(">hhhhh", -1, 0, 0, 100, 100) + be16(0x0001 | 0x0002) + be16(1) + struct.pack(">hh", 10, 10)
    return [b"", square, composite]


def font():
    gl = glyphs()
    glyf = b""
    loca = b""
    for g in gl:
        loca += be32(len(glyf))
        glyf += g + b"\0" * (len(g) % 2)
    loca += be32(len(glyf))
    head = be32(0x10000) + be32(0) + be32(0) + be32(0x5F0F3CF5) + be16(0) + be16(1000) + b"\0" * 16
    head += struct.pack(">hhhh", 0, 0, 100, 100) + be16(0) + be16(8) + be16(2) + be16(1) + be16(0)
    hhea = be32(0x10000) + struct.pack(">hhh", 800, -200, 0) + b"\0" * 24 + be16(0) + be16(3)
    os2 = be16(3) + be16(500) + be16(400) + be16(5) + be16(0x0008) + b"\0" * 20 + bytes([0, 0])
    os2 += bytes([2, 11, 6, 3, 5, 4, 5, 2, 2, 4]) + be32(3) + be32(0) * 3 + b"ABCD" + be16(0x40)
    os2 += be16(0x20) + be16(0xFFFF) + struct.pack(">hhh", 800, -200, 0) + be16(900) + be16(300)
    os2 += be32(1) + be32(0) + struct.pack(">hh", 500, 700) + be16(0) + be16(0x20) + be16(0) + be16(0)
    post = be32(0x30000) + be32(0) + struct.pack(">hh", -100, 50) + be32(0) + b"\0" * 16
    hmtx = b"".join(be16(w) + be16(0) for w in (500, 600, 600))
    maxp = be32(0x10000) + be16(3) + b"\0" * 26
    kern = be16(0) + be16(1) + be16(0) + be16(14 + 12) + be16(1) + be16(2) + be16(12) + be16(1) + be16(0)
    kern += be16(1) + be16(2) + be16((-50) & 0xFFFF) + be16(2) + be16(1) + be16(25)
    vhea = be32(0x11000) + struct.pack(">hhh", 500, -500, 0) + b"\0" * 24 + be16(0) + be16(1)
    vmtx = be16(1000) + be16(0)
    mort = be32(0x10000) + be32(1) + be32(0) + be32(12 + 20 + 32) + be16(0) + be16(1)
    mort += be16(20 + 12) + be16(0x8004) + be32(1) + be16(6) + be16(4) + be16(1) + be16(4) + be16(0) + be16(0)
    mort += be16(1) + be16(2) + be16(0xFFFF) + be16(0xFFFF)
    return {
        b"head": head, b"hhea": hhea, b"OS/2": os2, b"name": name_table(), b"post": post,
        b"cmap": cmap_table(), b"hmtx": hmtx, b"maxp": maxp, b"kern": kern, b"loca": loca,
        b"glyf": glyf, b"vhea": vhea, b"vmtx": vmtx, b"mort": mort, b"prep": b"\0" * 4,
    }


def collection(fonts, version=0x00010000):
    header = b"ttcf" + be32(0x10000) + be32(len(fonts))
    base = 12 + 4 * len(fonts)
    body = b""
    for f in fonts:
        header += be32(base + len(body))
        body += sfnt(f, version=version, base=base + len(body))
    return header + body


def tables_of(path):
    """The tables of a single sfnt file, by tag."""
    with open(path, "rb") as f:
        data = f.read()
    count = struct.unpack(">H", data[4:6])[0]
    tables = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        tables[tag] = data[offset:offset + length]
    return tables


def write(target, name, data):
    d = os.path.join(HERE, "corpus", target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def main():
    t = font()
    whole = sfnt(t)
    write("FS_SfntFaceFuzzer", "seed.ttf", whole)
    write("FS_SfntFaceFuzzer", "true.ttf", sfnt(t, version=0x74727565))
    no_os2 = dict(t)
    del no_os2[b"OS/2"]
    write("FS_SfntFaceFuzzer", "noos2.ttf", sfnt(no_os2))
    write("FS_SubsetFuzzer", "seed.ttf", whole)
    write("FS_CmapFuzzer", "cmap.bin", t[b"cmap"])
    write("FS_NameFuzzer", "name.bin", t[b"name"])
    write("FS_KernFuzzer", "kern.bin", t[b"kern"])
    write("FS_MortFuzzer", "mort.bin", t[b"mort"])
    write("FS_CollectionFuzzer", "seed.ttc", collection([t, no_os2]))
    write("FS_CollectionFuzzer", "one.ttc", collection([t]))
    # Collections of CFF faces: CID-keyed ones load, a name-keyed one does
    # not (its 'CFF ' table swapped for a URW one).
    cid = tables_of(os.path.join(HERE, "..", "..", "RynPdfOut", "tests", "data", "fonts", "renumbered-cid.otf"))
    named = dict(cid)
    with open(os.path.join(HERE, "corpus", "FS_CffFuzzer", "nimbus-sans-regular.cff"), "rb") as f:
        named[b"CFF "] = f.read()
    write("FS_CollectionFuzzer", "cff-cid.ttc", collection([cid, cid], version=0x4F54544F))
    write("FS_CollectionFuzzer", "cff-named.ttc", collection([cid, named], version=0x4F54544F))


if __name__ == "__main__":
    main()
