#!/usr/bin/python3
# Prints the link annotations of a PDF, one line per link in page order:
#   page x1 y1 x2 y2 kind target
# with the rectangle normalised (x1 < x2, y1 < y2, PDF points, two
# decimals) and, by kind:
#   goto   the 1-based page the destination reaches (named or explicit)
#   uri    the URI
#   launch the file of the file specification
#   gotor  the file and the 0-based page index or the name: file@2
#   none   -
import sys

import pikepdf


def page_number(pdf, dest, named):
    if isinstance(dest, (pikepdf.String, pikepdf.Name)):
        dest = named.get(str(dest)) if named is not None else None
        if dest is None:
            return "?"
        if isinstance(dest, pikepdf.Dictionary):
            dest = dest.get("/D")
    if isinstance(dest, pikepdf.Array) and len(dest) > 0:
        for i, page in enumerate(pdf.pages):
            if page.obj.objgen == dest[0].objgen:
                return str(i + 1)
    return "?"


def file_of(spec):
    if isinstance(spec, pikepdf.Dictionary):
        spec = spec.get("/F", spec.get("/UF", ""))
    return str(spec)


def main():
    pdf = pikepdf.open(sys.argv[1])
    named = None
    if "/Names" in pdf.Root and "/Dests" in pdf.Root.Names:
        tree = pikepdf.NameTree(pdf.Root.Names.Dests)
        named = {k: v for k, v in tree.items()}
    elif "/Dests" in pdf.Root:
        named = {str(k)[1:]: v for k, v in pdf.Root.Dests.items()}
    for index, page in enumerate(pdf.pages):
        for annot in page.obj.get("/Annots", []):
            if annot.get("/Subtype") != "/Link":
                continue
            r = [float(v) for v in annot.Rect]
            x1, x2 = sorted((r[0], r[2]))
            y1, y2 = sorted((r[1], r[3]))
            kind, target = "none", "-"
            action = annot.get("/A")
            if action is None and "/Dest" in annot:
                kind, target = "goto", page_number(pdf, annot.Dest, named)
            elif action is not None:
                s = str(action.get("/S"))
                if s == "/GoTo":
                    kind, target = "goto", page_number(pdf, action.D, named)
                elif s == "/URI":
                    kind, target = "uri", bytes(action.URI).decode("utf-8")
                elif s == "/Launch":
                    kind, target = "launch", file_of(action.F)
                elif s == "/GoToR":
                    d = action.get("/D")
                    where = str(int(d[0])) if isinstance(d, pikepdf.Array) else str(d)
                    kind, target = "gotor", file_of(action.F) + "@" + where
                else:
                    kind, target = s[1:].lower(), "-"
            print("%d %.2f %.2f %.2f %.2f %s %s" % (index + 1, x1, y1, x2, y2, kind, target))


main()
