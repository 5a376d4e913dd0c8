#!/usr/bin/python3
# Prints the widgets of a PDF's form as qpdf's JSON lists them (its acroform
# part, the rectangles from its object dump), one line per widget in page
# order, fields separated by " | ":
#   page | full name | type | value | flags | x1 y1 x2 y2 | state
# in the forms pdf-fields.py prints: names as "/name", text without its
# "u:" mark, flags 0 and what is absent as "-", the rectangle with two
# decimals.
import json
import subprocess
import sys


def text(value):
    if value is None or value == "":
        return "-"
    if isinstance(value, str) and value.startswith(("u:", "b:")):
        return value[2:]
    return str(value)


def main():
    run = subprocess.run(["qpdf", "--json=2", "--json-key=acroform", "--json-key=qpdf", sys.argv[1]],
                         capture_output=True, text=True, check=True)
    data = json.loads(run.stdout)
    objects = data["qpdf"][1]
    rows = []
    for field in data["acroform"]["fields"]:
        annot = field["annotation"]
        ref = annot["object"]
        dictionary = objects["obj:" + ref]["value"]
        rect = " ".join("%.2f" % float(v) for v in dictionary["/Rect"])
        flags = field["fieldflags"]
        rows.append((field["pageposfrom1"], [str(field["pageposfrom1"]), field["fullname"], text(field["fieldtype"]),
                                             text(field["value"]), text(flags if flags else None), rect,
                                             text(annot["appearancestate"])]))
    # In page order, each page's widgets as the page lists them.
    for _, fields in sorted(rows, key=lambda row: row[0]):
        print(" | ".join(fields))


main()
