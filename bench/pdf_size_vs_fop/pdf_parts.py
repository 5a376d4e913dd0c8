#!/usr/bin/python3
"""What the bytes of a PDF are spent on.

    pdf_parts.py FILE.pdf [--list]

Prints the file's size and the stored (compressed) bytes of its streams by
kind: font programs, ICC profiles, images, page contents, form appearances
and the rest; with --list one line per font program and profile. Streams
whose decoded data is the same are reported as written more than once.
"""
import hashlib
import os
import sys

import pikepdf


def kind_of(obj, fonts, profiles):
    num = obj.objgen
    if num in fonts:
        return "font programs"
    if num in profiles:
        return "ICC profiles"
    t = obj.get("/Subtype")
    if t == "/Image":
        return "images"
    if t == "/Form":
        return "form XObjects"
    if obj.get("/Type") == "/XRef" or obj.get("/Type") == "/ObjStm":
        return "object and xref streams"
    return "contents and other streams"


def main():
    path = sys.argv[1]
    listing = "--list" in sys.argv
    pdf = pikepdf.open(path)
    fonts = {}     # objgen -> descriptive name
    profiles = {}
    for obj in pdf.objects:
        if not isinstance(obj, pikepdf.Dictionary):
            continue
        if obj.get("/Type") == "/FontDescriptor":
            for key in ("/FontFile", "/FontFile2", "/FontFile3"):
                if key in obj:
                    s = obj[key]
                    fonts[s.objgen] = "%s %s" % (obj.get("/FontName"), key[1:] + (
                        " " + str(s.get("/Subtype")) if "/Subtype" in s else ""))
        if obj.get("/Type") == "/OutputIntent" and "/DestOutputProfile" in obj:
            profiles[obj["/DestOutputProfile"].objgen] = "output intent profile"
        if isinstance(obj, pikepdf.Array) and len(obj) == 2 and obj[0] == "/ICCBased":
            profiles[obj[1].objgen] = "ICCBased colour space"
    for obj in pdf.objects:
        if isinstance(obj, pikepdf.Array) and len(obj) == 2 and obj[0] == "/ICCBased":
            profiles.setdefault(obj[1].objgen, "ICCBased colour space")

    totals = {}
    seen = {}
    twice = []
    lines = []
    for obj in pdf.objects:
        if not isinstance(obj, pikepdf.Stream):
            continue
        stored = len(obj.read_raw_bytes())
        kind = kind_of(obj, fonts, profiles)
        totals[kind] = totals.get(kind, 0) + stored
        try:
            digest = hashlib.sha1(obj.read_bytes()).hexdigest()
        except pikepdf.PdfError:
            digest = None
        if digest and stored > 256:
            if digest in seen:
                twice.append((obj.objgen[0], seen[digest], stored, kind))
            else:
                seen[digest] = obj.objgen[0]
        if obj.objgen in fonts:
            lines.append("  %8d  %s (object %d)" % (stored, fonts[obj.objgen], obj.objgen[0]))
        elif obj.objgen in profiles:
            lines.append("  %8d  %s (object %d)" % (stored, profiles[obj.objgen], obj.objgen[0]))

    print("%s: %d bytes" % (os.path.basename(path), os.path.getsize(path)))
    for kind in sorted(totals, key=lambda k: -totals[k]):
        print("  %8d  %s" % (totals[kind], kind))
    if listing:
        for line in sorted(lines, key=lambda l: -int(l.split()[0])):
            print(line)
    for num, first, stored, kind in twice:
        print("  written twice: object %d (%d bytes, %s) has the data of object %d" % (
            num, stored, kind, first))


main()
