#!/usr/bin/python3
# Prints what a reader of a PDF meets beyond its page content, in an order
# and form that two files of the same document share however their objects
# are numbered: the catalog's outline, names, form, structure tree, page
# labels and viewer settings, then per page its annotations. A page is
# printed as "page N" (1-based), streams as their dictionary without data,
# numbers with two decimals and dates as "date"; parent links are left
# out.
import re
import sys

import pikepdf

SKIPPED = {"/Parent", "/P", "/ParentTree", "/ParentTreeNextKey", "/Resources", "/Length", "/Filter",
           "/DecodeParms", "/Font", "/Prev", "/Last"}
CATALOG_KEYS = ["/Outlines", "/Names", "/Dests", "/AcroForm", "/StructTreeRoot", "/MarkInfo", "/PageLabels",
                "/ViewerPreferences", "/PageMode", "/PageLayout", "/Lang", "/OpenAction"]


DATE = re.compile(rb"D:\d{14}.*")


def number(value):
    return f"{float(value):.2f}"


def dump(obj, pages, path, out, indent):
    pad = "  " * indent
    if isinstance(obj, pikepdf.Dictionary) or isinstance(obj, pikepdf.Stream):
        if obj.is_indirect and obj.objgen in pages:
            out.append(pad + f"page {pages[obj.objgen]}")
            return
        if obj.is_indirect and obj.objgen in path:
            out.append(pad + "(cycle)")
            return
        inner = path | ({obj.objgen} if obj.is_indirect else set())
        out.append(pad + ("stream" if isinstance(obj, pikepdf.Stream) else "dict"))
        for key in sorted(obj.keys()):
            if key in SKIPPED:
                continue
            out.append(pad + "  " + key)
            dump(obj[key], pages, inner, out, indent + 2)
        return
    if isinstance(obj, pikepdf.Array):
        out.append(pad + f"array {len(obj)}")
        for item in obj:
            dump(item, pages, path, out, indent + 1)
        return
    if isinstance(obj, (int, float)) and not isinstance(obj, bool):
        out.append(pad + number(obj))
        return
    if isinstance(obj, pikepdf.String):
        data = bytes(obj)
        if DATE.fullmatch(data):
            out.append(pad + "date")  # the time of the run
        elif all(32 <= b < 127 for b in data):
            out.append(pad + "string " + data.decode("ascii"))
        else:
            out.append(pad + "string " + data.hex())
        return
    out.append(pad + str(obj))


def main():
    pdf = pikepdf.open(sys.argv[1])
    pages = {page.obj.objgen: i + 1 for i, page in enumerate(pdf.pages)}
    out = []
    for key in CATALOG_KEYS:
        if key in pdf.Root:
            out.append(key)
            dump(pdf.Root[key], pages, set(), out, 1)
    for i, page in enumerate(pdf.pages):
        out.append(f"page {i + 1}")
        for key in ("/Annots", "/StructParents", "/Tabs", "/MediaBox"):
            if key in page.obj:
                out.append("  " + key)
                dump(page.obj[key], pages, set(), out, 2)
    print("\n".join(out))


main()
