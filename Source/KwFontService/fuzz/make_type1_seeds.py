#!/usr/bin/python3
"""Writes the seeds of the Type 1 fuzz entry points, named by content hash:
whole programs (two small base fonts in their .t1, segmented and
hexadecimal forms, and the seac fixture of the tests), their clear texts,
and their decrypted private parts; PFM files of the programs for the
metrics readers. Needs t1utils, fontforge-nox and fonts-urw-base35."""
import hashlib
import os
import subprocess
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
urw = "/usr/share/fonts/type1/urw-base35"
fixture = os.path.join(here, "..", "tests", "data", "type1", "seac-accents.txt")


def seed(target, data):
    folder = os.path.join(here, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, hashlib.sha1(data).hexdigest()), "wb") as f:
        f.write(data)


def decrypt(data, key=55665):
    r, out = key, bytearray()
    for c in data:
        out.append(c ^ (r >> 8))
        r = ((c + r) * 52845 + 22719) & 0xFFFF
    return bytes(out)


def segments(pfb):
    pos, parts = 0, []
    while pos + 6 <= len(pfb) and pfb[pos + 1] in (1, 2):
        n = int.from_bytes(pfb[pos + 2:pos + 6], "little")
        parts.append((pfb[pos + 1], pfb[pos + 6:pos + 6 + n]))
        pos += 6 + n
    return parts


with tempfile.TemporaryDirectory() as tmp:
    programs = []
    for name in ("D050000L", "StandardSymbolsPS"):
        t1 = os.path.join(urw, name + ".t1")
        pfb = os.path.join(tmp, name + ".pfb")
        pfa = os.path.join(tmp, name + ".pfa")
        subprocess.run(["t1binary", t1, pfb], check=True)
        subprocess.run(["t1ascii", pfb, pfa], check=True)
        programs += [t1, pfb, pfa]
    small = os.path.join(tmp, "seac.pfb")
    subprocess.run(["t1asm", "-b", fixture, small], check=True)
    smallPfa = os.path.join(tmp, "seac.pfa")
    subprocess.run(["t1ascii", small, smallPfa], check=True)
    programs += [small, smallPfa]
    for path in programs:
        data = open(path, "rb").read()
        seed("FS_Type1ProgramFuzzer", data)
        if data[0] == 0x80:
            parts = segments(data)
            seed("FS_Type1ClearTextFuzzer", parts[0][1])
            private = b"".join(p for t, p in parts if t == 2)
            seed("FS_Type1CharStringsFuzzer", decrypt(private))
    # PFM files as a font editor writes them (fontforge-nox), from the
    # programs above and their AFM files, for the metrics readers.
    for name in ("D050000L", "StandardSymbolsPS"):
        out = os.path.join(tmp, "ff-" + name + ".pfb")
        subprocess.run(["fontforge", "-lang=ff", "-c", 'Open($1); MergeKern($2); Generate($3, "", 0x02)',
                        os.path.join(tmp, name + ".pfb"), os.path.join(urw, name + ".afm"), out],
                       check=True, stderr=subprocess.DEVNULL)
        seed("FS_Type1MetricsFuzzer", open(out[:-4] + ".pfm", "rb").read())
