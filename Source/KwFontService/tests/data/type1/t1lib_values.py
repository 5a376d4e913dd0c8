#!/usr/bin/python3
"""Prints, for each program file named on the command line, one line of the
clear-text values that fontTools' t1Lib reads:
path|FontName|FullName|FamilyName|Weight|ItalicAngle|isFixedPitch|
UnderlinePosition|UnderlineThickness|FontBBox|encoding
where encoding is the code=name pairs of the font's encoding (t1Lib gives a
named StandardEncoding as its array too), and numbers are printed with
%g."""
import sys

from fontTools.t1Lib import T1Font


def num(value):
    return "%g" % value


for path in sys.argv[1:]:
    font = T1Font(path)
    font.parse()
    info = font.font["FontInfo"]
    encoding = font.font["Encoding"]
    enc = " ".join("%d=%s" % (code, name) for code, name in enumerate(encoding)
                   if name != ".notdef")
    fields = [
        path,
        font.font["FontName"],
        info.get("FullName", ""),
        info.get("FamilyName", ""),
        info.get("Weight", ""),
        num(info.get("ItalicAngle", 0)),
        "true" if info.get("isFixedPitch", False) else "false",
        num(info.get("UnderlinePosition", 0)),
        num(info.get("UnderlineThickness", 0)),
        " ".join(num(v) for v in font.font["FontBBox"]),
        enc,
    ]
    print("|".join(fields))
