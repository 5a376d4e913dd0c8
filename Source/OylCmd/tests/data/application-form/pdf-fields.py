#!/usr/bin/python3
# Prints the widgets of a PDF's form, one line per widget in page order,
# fields separated by " | ":
#   page | full name | type | value | flags | x1 y1 x2 y2 | state | options | turn
# with the type, value and flags inherited from the field's parents, the
# rectangle as written (PDF points, two decimals), the widget's /AS, the
# field's option export values (blank-separated) and the widget's turn
# (/MK /R); "-" for what is absent. The last line is "form | " and the form's /Fields count.
import sys

import pikepdf


def inherited(field, key):
    while field is not None:
        if key in field:
            return field[key]
        field = field.get("/Parent")
    return None


def full_name(field):
    parts = []
    while field is not None:
        if "/T" in field:
            parts.insert(0, str(field.T))
        field = field.get("/Parent")
    return ".".join(parts)


def text(value):
    return "-" if value is None else str(value)


def main():
    pdf = pikepdf.open(sys.argv[1])
    for index, page in enumerate(pdf.pages):
        for annot in page.obj.get("/Annots", []):
            if str(annot.get("/Subtype")) != "/Widget":
                continue
            rect = " ".join("%.2f" % float(v) for v in annot.Rect)
            options = inherited(annot, "/Opt")
            opts = "-"
            if options is not None:
                opts = " ".join(str(o[0]) if isinstance(o, pikepdf.Array) else str(o) for o in options)
            look = annot.get("/MK")
            turn = look.get("/R") if look is not None else None
            fields = [str(index + 1), full_name(annot), text(inherited(annot, "/FT")), text(inherited(annot, "/V")),
                      text(inherited(annot, "/Ff")), rect, text(annot.get("/AS")), opts, text(turn)]
            print(" | ".join(fields))
    print("form | %d" % len(pdf.Root.AcroForm.Fields))


main()
