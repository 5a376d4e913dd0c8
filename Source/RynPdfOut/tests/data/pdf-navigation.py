#!/usr/bin/env python3
"""Prints the navigation of a PDF as plain lines, read back with pikepdf:
the outline (one line per item, indented by level: title, /Count when
present, where it goes), the named destinations, the page labels, page mode
and layout, viewer preferences and the open action. Pages are 1-based.
With --pages, only the outline: each item's title and the page it goes to
(named destinations resolved), so that two writers' outlines compare."""
import sys

import pikepdf


def page_number(pdf, ref):
    for i, page in enumerate(pdf.pages):
        if page.obj.objgen == ref.objgen:
            return str(i + 1)
    return "?"


def dest_text(pdf, dest):
    if isinstance(dest, (pikepdf.String, bytes, str)):
        return "name " + str(dest)
    if isinstance(dest, pikepdf.Dictionary) and "/D" in dest:
        dest = dest.D
    first = dest[0]
    target = str(int(first) + 1) + " remote" if isinstance(first, int) else (
        "null" if first is None else page_number(pdf, first))
    rest = " ".join(str(x) if not isinstance(x, pikepdf.Name) else str(x) for x in list(dest)[1:])
    return ("page " + target + " " + rest).strip()


def action_text(pdf, action):
    kind = str(action.S)
    if kind == "/GoTo":
        return "goto " + dest_text(pdf, action.D)
    if kind == "/GoToR":
        extra = " new-window=" + str(bool(action.NewWindow)) if "/NewWindow" in action else ""
        return "gotor " + str(action.F.F) + " " + dest_text(pdf, action.D) + extra
    if kind == "/Launch":
        extra = " new-window=" + str(bool(action.NewWindow)) if "/NewWindow" in action else ""
        return "launch " + str(action.F.F) + extra
    if kind == "/URI":
        return "uri " + str(action.URI)
    return kind


def named_dests(pdf):
    found = {}
    root = pdf.Root
    if "/Names" in root and "/Dests" in root.Names:
        for leaf in root.Names.Dests.Kids:
            names = list(leaf.Names)
            for i in range(0, len(names), 2):
                found[str(names[i])] = names[i + 1]
    if "/Dests" in root:
        for key in root.Dests.keys():
            found[key[1:]] = root.Dests[key]
    return found


def target_page(pdf, item, names):
    dest = None
    if "/Dest" in item:
        dest = item.Dest
    elif "/A" in item and str(item.A.S) == "/GoTo":
        dest = item.A.D
    if dest is None:
        return "-"
    if isinstance(dest, (pikepdf.String, pikepdf.Name)):
        key = str(dest).lstrip("/")
        if key not in names:
            return "?"
        dest = names[key]
    if isinstance(dest, pikepdf.Dictionary):
        dest = dest.D
    return page_number(pdf, dest[0])


def walk_pages(pdf, parent, depth, out, names):
    item = parent.get("/First")
    while item is not None:
        out.append("  " * depth + str(item.get("/Title", "")) + " -> " + target_page(pdf, item, names))
        walk_pages(pdf, item, depth + 1, out, names)
        item = item.get("/Next")


def item_line(pdf, item, depth):
    parts = ["  " * depth + str(item.get("/Title", "<no title>"))]
    if "/Count" in item:
        parts.append("count=" + str(int(item.Count)))
    if "/C" in item:
        parts.append("C=" + " ".join(str(float(x)) for x in item.C))
    if "/F" in item:
        parts.append("F=" + str(int(item.F)))
    if "/Dest" in item:
        parts.append("-> " + dest_text(pdf, item.Dest))
    if "/A" in item:
        parts.append("-> " + action_text(pdf, item.A))
    return " ".join(parts)


def walk(pdf, parent, depth, out):
    item = parent.get("/First")
    previous = None
    while item is not None:
        assert item.Parent.objgen == parent.objgen, "wrong /Parent"
        if previous is not None:
            assert item.Prev.objgen == previous.objgen, "wrong /Prev"
        out.append(item_line(pdf, item, depth))
        walk(pdf, item, depth + 1, out)
        previous = item
        item = item.get("/Next")
    if previous is not None:
        assert parent.Last.objgen == previous.objgen, "wrong /Last"


def main():
    pdf = pikepdf.open(sys.argv[1])
    root = pdf.Root
    out = []
    if len(sys.argv) > 2 and sys.argv[2] == "--pages":
        if "/Outlines" in root:
            walk_pages(pdf, root.Outlines, 0, out, named_dests(pdf))
        print("\n".join(out))
        return
    if "/Outlines" in root:
        outlines = root.Outlines
        out.append("outline count=" + str(int(outlines.get("/Count", 0))))
        walk(pdf, outlines, 1, out)
    if "/Names" in root and "/Dests" in root.Names:
        for leaf in root.Names.Dests.Kids:
            names = list(leaf.Names)
            out.append("leaf " + str(len(names) // 2) + " " + str(leaf.Limits[0]) + ".."
                + str(leaf.Limits[1]))
            for i in range(0, len(names), 2):
                out.append("  " + str(names[i]) + " -> " + dest_text(pdf, names[i + 1]))
    if "/PageLabels" in root:
        nums = list(root.PageLabels.Nums)
        for i in range(0, len(nums), 2):
            label = nums[i + 1]
            text = " ".join(k + "=" + str(label[k]) for k in sorted(label.keys()))
            out.append("label " + str(int(nums[i])) + " " + text)
    for key in ("/PageMode", "/PageLayout"):
        if key in root:
            out.append(key[1:] + " " + str(root[key]))
    if "/ViewerPreferences" in root:
        prefs = root.ViewerPreferences
        out.append("prefs " + " ".join(k[1:] + "=" + str(prefs[k]) for k in sorted(prefs.keys())))
    if "/OpenAction" in root:
        out.append("open " + dest_text(pdf, root.OpenAction))
    if "/URI" in root:
        out.append("base " + str(root.URI.Base))
    print("\n".join(out))


main()
