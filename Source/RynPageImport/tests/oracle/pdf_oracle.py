#!/usr/bin/python3
"""Outside views of a PDF file for the page import's tests.

  pdf_oracle.py streams <pdf> <prefix>
      Runs qpdf --json and prints one line per stream object:
      "<num> <gen> <datafile> <decoded>", decoded 1 when qpdf decoded the
      data (its dictionary then lists no /Filter), 0 when the file holds
      the raw data.
  pdf_oracle.py compare <source> <copy> <shift>
      With pikepdf: every object (n, g) of source must equal object
      (n + shift, 0) of copy, references shifted the same way. Prints each
      difference; exit 1 when there is one.
  pdf_oracle.py intents <pdf>
      Runs qpdf --json and prints one line per output intent of the
      catalog: its /S, /OutputConditionIdentifier, /RegistryName, /Info and
      /OutputCondition as text ("-" when absent) and the hexadecimal digits
      of its decoded /DestOutputProfile, tab-separated.
"""

import json
import subprocess
import sys


def streams(pdf, prefix):
    run = subprocess.run(
        ["qpdf", "--json=2", "--json-key=qpdf", "--decode-level=specialized",
         "--json-stream-data=file", "--json-stream-prefix=" + prefix, pdf],
        capture_output=True)
    if not run.stdout:
        sys.stderr.write(run.stderr.decode(errors="replace"))
        return 2
    objects = json.loads(run.stdout)["qpdf"][1]
    for key, value in objects.items():
        if not key.startswith("obj:") or "stream" not in value:
            continue
        num, gen, _ = key[4:].split()
        stream = value["stream"]
        if "datafile" not in stream:
            continue
        decoded = 0 if "/Filter" in stream.get("dict", {}) else 1
        print(num, gen, stream["datafile"], decoded)
    return 0


def compare(source, copy, shift):
    import pikepdf

    src = pikepdf.open(source)
    out = pikepdf.open(copy)
    problems = []

    def same(a, b, where, depth=0):
        if depth > 100:
            return
        # Numbers and booleans come as Python values.
        if not isinstance(a, pikepdf.Object) or not isinstance(b, pikepdf.Object):
            if type(a) != type(b) or a != b:
                problems.append("%s: %r became %r" % (where, a, b))
            return
        if a.is_indirect and depth > 0:
            num, gen = a.objgen
            if not b.is_indirect or b.objgen != (num + shift, 0):
                problems.append("%s: reference %s became %s" % (where, a.objgen,
                                b.objgen if b.is_indirect else repr(b)))
            return
        if a._type_code != b._type_code:
            problems.append("%s: %s became %s" % (where, a._type_name, b._type_name))
            return
        if isinstance(a, pikepdf.Stream):
            if a.read_raw_bytes() != b.read_raw_bytes():
                problems.append("%s: stream data differs" % where)
            same_dict(a.stream_dict, b.stream_dict, where, depth, skip=("/Length",))
        elif isinstance(a, pikepdf.Dictionary):
            same_dict(a, b, where, depth)
        elif isinstance(a, pikepdf.Array):
            if len(a) != len(b):
                problems.append("%s: array of %d became %d" % (where, len(a), len(b)))
                return
            for i in range(len(a)):
                same(a[i], b[i], "%s[%d]" % (where, i), depth + 1)
        elif a.unparse() != b.unparse():
            problems.append("%s: %r became %r" % (where, a.unparse(), b.unparse()))

    def same_dict(a, b, where, depth, skip=()):
        keys = set(a.keys()) | set(b.keys())
        for k in sorted(keys):
            if k in skip:
                continue
            if k not in a or k not in b:
                problems.append("%s: key %s only in %s" % (where, k,
                                "source" if k in a else "copy"))
                continue
            same(a.get(k), b.get(k), "%s%s" % (where, k), depth + 1)

    # The objects as the source's table lists them (qpdf --show-xref).
    listing = subprocess.run(["qpdf", "--show-xref", source], capture_output=True, text=True)
    keys = []
    for line in listing.stdout.splitlines():
        head = line.split(":")[0]
        if "/" in head and ("uncompressed" in line or "compressed" in line):
            num, gen = head.split("/")
            keys.append((int(num), int(gen)))
    for num, gen in keys:
        try:
            obj = src.get_object((num, gen))
            copied = out.get_object((num + shift, 0))
        except Exception as error:  # pikepdf raises for a missing object
            problems.append("%d %d: not in the copy (%s)" % (num, gen, error))
            continue
        same(obj, copied, "%d %d " % (num, gen))
    for p in problems[:50]:
        print(p)
    return 1 if problems else 0


def intents(pdf):
    import base64

    run = subprocess.run(
        ["qpdf", "--json=2", "--json-key=qpdf", "--decode-level=all",
         "--json-stream-data=inline", pdf], capture_output=True)
    if not run.stdout:
        sys.stderr.write(run.stderr.decode(errors="replace"))
        return 2
    objects = json.loads(run.stdout)["qpdf"][1]

    def resolve(value):
        while isinstance(value, str) and value.endswith(" R"):
            value = objects["obj:" + value]
            value = value.get("value", value)
        return value

    def text(value):
        value = resolve(value)
        if value is None:
            return "-"
        if value.startswith("u:"):
            return value[2:]
        if value.startswith("b:"):
            return bytes.fromhex(value[2:]).decode("latin-1")
        return value

    trailer = objects["trailer"]["value"]
    catalog = resolve(trailer["/Root"])
    for intent in resolve(catalog.get("/OutputIntents", [])):
        intent = resolve(intent)
        if not isinstance(intent, dict):
            continue
        profile = ""
        if "/DestOutputProfile" in intent:
            stream = objects["obj:" + intent["/DestOutputProfile"]]["stream"]
            profile = base64.b64decode(stream.get("data", "")).hex()
        fields = [text(intent.get(k)) for k in ("/S", "/OutputConditionIdentifier",
                  "/RegistryName", "/Info", "/OutputCondition")]
        print("\t".join(fields + [profile]))
    return 0


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "streams":
        return streams(sys.argv[2], sys.argv[3])
    if len(sys.argv) == 3 and sys.argv[1] == "intents":
        return intents(sys.argv[2])
    if len(sys.argv) == 5 and sys.argv[1] == "compare":
        return compare(sys.argv[2], sys.argv[3], int(sys.argv[4]))
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
