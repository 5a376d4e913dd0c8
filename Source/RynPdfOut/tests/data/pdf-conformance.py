#!/usr/bin/python3
# Checks what a PDF/A-1b or PDF/X-1a file must hold and prints one line per
# fault ("fault: ..."), then "checked <level>" when the file was read.
#   pdf-conformance.py a FILE   PDF/A-1b
#   pdf-conformance.py x FILE   PDF/X-1a
#   pdf-conformance.py x3 FILE  PDF/X-3
# PDF/A: XMP pdfaid part 1 conformance B, title, creator, producer and
# dates equal to the information dictionary; one /GTS_PDFA1 intent whose
# profile's /N fits its colour space; no encryption, /SMask, alpha below 1,
# LZW, JavaScript or Launch; printable annotations; a trailer ID; every
# font embedded (both levels).
# PDF/X: /GTS_PDFXVersion, /Trapped, a TrimBox on every page, one
# /GTS_PDFX intent with identifier and registry, no RGB operator in any
# content stream, no transparency, no encryption. PDF/X-3 is PDF/X-1a but
# for colour: RGB operators pass under an intent whose profile is RGB, and
# an intent with its own profile needs no registry.
import re
import sys
import xml.etree.ElementTree as ET

import pikepdf

NS = {
    "x": "adobe:ns:meta/",
    "rdf": "http://www.w3.org/1999/02/22-rdf-syntax-ns#",
    "dc": "http://purl.org/dc/elements/1.1/",
    "xmp": "http://ns.adobe.com/xap/1.0/",
    "pdf": "http://ns.adobe.com/pdf/1.3/",
    "pdfaid": "http://www.aiim.org/pdfa/ns/id/",
}
faults = []


def fault(text):
    faults.append(text)


def pdf_date_to_xmp(date):
    m = re.match(r"D:(\d{4})(\d{2})?(\d{2})?(\d{2})?(\d{2})?(\d{2})?(Z|[+-]\d{2}'?\d{2}'?)?", date)
    if not m:
        return None
    y, mo, d, h, mi, s, tz = m.groups()
    out = y + "-" + (mo or "01") + "-" + (d or "01")
    if h:
        out += "T" + h + ":" + (mi or "00") + ":" + (s or "00")
        if tz == "Z":
            out += "Z"
        elif tz:
            out += tz[:3] + ":" + tz.replace("'", "")[3:5]
    return out


def dictionaries(pdf):
    for obj in pdf.objects:
        if isinstance(obj, pikepdf.Dictionary):
            yield obj
        elif isinstance(obj, pikepdf.Stream):
            yield obj.stream_dict


def check_transparency(d):
    if "/SMask" in d and d.get("/SMask") != "/None":
        fault("an /SMask")
    for key in ("/CA", "/ca"):
        if key in d and float(d[key]) < 1:
            fault("alpha below 1")


def xmp_values(pdf):
    meta = pdf.Root.get("/Metadata")
    if meta is None:
        fault("no /Metadata in the catalog")
        return {}
    root = ET.fromstring(meta.read_bytes())
    values = {}
    for desc in root.iter("{%s}Description" % NS["rdf"]):
        for key, value in desc.attrib.items():
            values[key] = value
        for child in desc:
            li = child.find(".//rdf:li", NS)
            values[child.tag] = (li.text if li is not None else child.text) or ""
    return values


def check_pdfa(pdf):
    info = pdf.trailer.get("/Info", {})
    xmp = xmp_values(pdf)
    q = lambda ns, name: "{%s}%s" % (NS[ns], name)
    if xmp.get(q("pdfaid", "part")) != "1":
        fault("pdfaid:part is not 1")
    if xmp.get(q("pdfaid", "conformance")) != "B":
        fault("pdfaid:conformance is not B")
    pairs = [("/Title", q("dc", "title")), ("/Creator", q("xmp", "CreatorTool")),
             ("/Producer", q("pdf", "Producer"))]
    for key, prop in pairs:
        if str(info.get(key, "")) != xmp.get(prop, ""):
            fault("%s differs from XMP: %r vs %r" % (key, str(info.get(key, "")), xmp.get(prop, "")))
    for key, prop in [("/CreationDate", q("xmp", "CreateDate")), ("/ModDate", q("xmp", "ModifyDate"))]:
        if pdf_date_to_xmp(str(info.get(key, ""))) != xmp.get(prop):
            fault("%s differs from XMP" % key)
    intents = [oi for oi in pdf.Root.get("/OutputIntents", []) if oi.get("/S") == "/GTS_PDFA1"]
    if len(intents) != 1:
        fault("%d /GTS_PDFA1 intents" % len(intents))
    for oi in intents:
        prof = oi.get("/DestOutputProfile")
        if prof is None:
            fault("PDF/A intent without profile")
            continue
        data = prof.read_bytes()
        space = data[16:20]
        n = {b"RGB ": 3, b"CMYK": 4, b"GRAY": 1}.get(space)
        if n != int(prof.get("/N", 0)):
            fault("profile /N %s does not fit %r" % (prof.get("/N"), space))
    for d in dictionaries(pdf):
        check_transparency(d)
        filt = d.get("/Filter")
        if isinstance(filt, pikepdf.Array):
            names = [str(f) for f in filt]
        else:
            names = [str(filt)] if filt is not None else []
        if "/LZWDecode" in names:
            fault("LZW")
        if d.get("/S") in ("/JavaScript", "/Launch"):
            fault("an action " + str(d.get("/S")))
        if d.get("/Type") == "/Annot" and d.get("/Subtype") != "/Popup":
            if not int(d.get("/F", 0)) & 4:
                fault("annotation not printable")


def check_fonts(pdf):
    # Every font but a Type 3 one carries its program, field appearance
    # fonts (named in /DR) included.
    for d in dictionaries(pdf):
        if d.get("/Type") != "/Font" or d.get("/Subtype") == "/Type3":
            continue
        if d.get("/Subtype") == "/Type0":
            kids = d.get("/DescendantFonts", [])
            desc = kids[0].get("/FontDescriptor") if len(kids) else None
        else:
            desc = d.get("/FontDescriptor")
        if desc is None or not any(k in desc for k in ("/FontFile", "/FontFile2", "/FontFile3")):
            fault("font %s not embedded" % d.get("/BaseFont"))


def content_bytes(page):
    contents = page.obj.get("/Contents")
    if contents is None:
        return b""
    if isinstance(contents, pikepdf.Array):
        return b"\n".join(c.read_bytes() for c in contents)
    return contents.read_bytes()


def intent_space(oi):
    prof = oi.get("/DestOutputProfile")
    return prof.read_bytes()[16:20] if prof is not None else None


def check_pdfx(pdf, x3):
    info = pdf.trailer.get("/Info", {})
    if "/GTS_PDFXVersion" not in info:
        fault("no /GTS_PDFXVersion")
    if str(info.get("/Trapped", "")) not in ("/True", "/False"):
        fault("/Trapped is not True or False")
    intents = [oi for oi in pdf.Root.get("/OutputIntents", []) if oi.get("/S") == "/GTS_PDFX"]
    if len(intents) != 1:
        fault("%d /GTS_PDFX intents" % len(intents))
    rgb_allowed = False
    for oi in intents:
        if not str(oi.get("/OutputConditionIdentifier", "")):
            fault("intent without identifier")
        if not str(oi.get("/RegistryName", "")) and not (x3 and intent_space(oi)):
            fault("intent without registry")
        rgb_allowed = x3 and intent_space(oi) == b"RGB "
    for i, page in enumerate(pdf.pages):
        if "/TrimBox" not in page.obj:
            fault("page %d without TrimBox" % (i + 1))
        if not rgb_allowed and re.search(rb"(^|\s)(rg|RG)(\s|$)", content_bytes(page)):
            fault("page %d has an RGB operator" % (i + 1))
    for d in dictionaries(pdf):
        check_transparency(d)


def main():
    level, path = sys.argv[1], sys.argv[2]
    with pikepdf.open(path) as pdf:
        if pdf.is_encrypted:
            fault("encrypted")
        if "/ID" not in pdf.trailer:
            fault("no trailer ID")
        if level == "a":
            check_pdfa(pdf)
        else:
            check_pdfx(pdf, level == "x3")
        check_fonts(pdf)
    for f in faults:
        print("fault: " + f)
    print("checked " + {"a": "PDF/A-1b", "x3": "PDF/X-3"}.get(level, "PDF/X-1a"))


main()
