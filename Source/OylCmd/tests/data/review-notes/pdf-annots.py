#!/usr/bin/python3
# Prints the annotations of a PDF other than links, one line per
# annotation in page order, fields separated by " | ":
#   page | subtype | x1 y1 x2 y2 | contents | title | colour | flags | open | name | file
# with the rectangle as written (PDF points, two decimals), the colour's
# components with three decimals, "-" for what is absent, and the file
# specification's /F of a file attachment.
import sys

import pikepdf


def text(value):
    if value is None:
        return "-"
    if isinstance(value, pikepdf.Array):
        return " ".join("%.3f" % float(v) for v in value)
    if isinstance(value, bool):
        return "true" if value else "false"
    return str(value)


def main():
    pdf = pikepdf.open(sys.argv[1])
    for index, page in enumerate(pdf.pages):
        for annot in page.obj.get("/Annots", []):
            subtype = str(annot.get("/Subtype"))
            if subtype == "/Link":
                continue
            rect = " ".join("%.2f" % float(v) for v in annot.Rect)
            spec = annot.get("/FS")
            file = str(spec.get("/F")) if spec is not None else "-"
            fields = [str(index + 1), subtype, rect, text(annot.get("/Contents")), text(annot.get("/T")),
                      text(annot.get("/C")), text(annot.get("/F")), text(annot.get("/Open")),
                      text(annot.get("/Name")), file]
            print(" | ".join(fields))


main()
