#!/usr/bin/env python3
"""Formats a table of formulas (formulas.tsv beside this file, or the file
given) at 10pt Liberation Serif, each inline in a line of text and as a
display formula, with OylCmd and with the peers that are installed, and
prints per formula and peer the width, height and depth of the formula's
box in ems, with a contact sheet of the pictures side by side.

  OylCmd          area tree (@AreaTree): the GraphicViewportArea's width,
                  height and alphabetic (depth); PDF at 600 dpi
  FOP + JEuclid   Debian fop with libjeuclid-fop-java, its jars named in
                  a .foprc of a HOME the script makes; `fop -at`: the
                  viewport's ipd and bpd, the depth from its offset in the
                  line (bpd - (line baseline - offset)); PDF at 600 dpi
  MathJax         mathjax-full (npm, MathML to SVG) when `node` finds it:
                  the SVG's width, height and vertical-align in ex (0.431
                  em for its fonts); else skipped, said
  Chromium        headless chromium's MathML: the math element's box by
                  getBoundingClientRect, the depth from the baseline of an
                  inline-block marker (--dump-dom); --screenshot

A peer that is missing is skipped and said. Widths of FOP+JEuclid are
expected within 0.15 em of ours (same face), heights and depths within
0.1 em; a formula beyond them is marked. Exits 0 unless OylCmd fails.

    compare_mathml.py [formulas.tsv] [OylCmd] [work folder]
"""
import json
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
NS = "http://www.w3.org/1998/Math/MathML"
EM = 10.0  # points
FAMILY = "Liberation Serif"


def read_table(path):
    rows = []
    for line in open(path, encoding="utf-8"):
        if line.startswith("#") or not line.strip():
            continue
        name, content = line.rstrip("\n").split("\t", 1)
        rows.append((name, content))
    return rows


def fo_document(rows, display):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<fo:root xmlns:fo="http://www.w3.org/1999/XSL/Format"><fo:layout-master-set>'
           '<fo:simple-page-master master-name="p" page-width="120pt" page-height="40pt" margin="5pt">'
           '<fo:region-body/></fo:simple-page-master></fo:layout-master-set>'
           f'<fo:page-sequence master-reference="p"><fo:flow flow-name="xsl-region-body" '
           f'font-family="{FAMILY}" font-size="{EM}pt">']
    for name, content in rows:
        # The family on the math element too: JEuclid takes its face from
        # the formula, not from the FO around it.
        attrs = f' fontfamily="{FAMILY}"' + (' display="block"' if display else "")
        math = f'<math xmlns="{NS}"{attrs}>{content}</math>'
        lead = "" if display else "A "
        out.append(f'<fo:block break-before="page">{lead}<fo:instream-foreign-object>{math}'
                   '</fo:instream-foreign-object></fo:block>')
    out.append("</fo:flow></fo:page-sequence></fo:root>")
    return "\n".join(out)


def run(cmd, log, env=None):
    with open(log, "w") as out:
        return subprocess.run(cmd, stdout=out, stderr=subprocess.STDOUT, env=env).returncode


def length(text):
    m = re.match(r"(-?[\d.]+)(pt|mpt)?", text or "")
    if not m:
        return None
    v = float(m.group(1))
    return v / 1000.0 if m.group(2) == "mpt" else v


def ours(fo, oylcmd, work, tag):
    at = os.path.join(work, f"oyl-{tag}.at")
    pdf = os.path.join(work, f"oyl-{tag}.pdf")
    if run([oylcmd, "-d", fo, "-o", at, "-p", "@AreaTree"], os.path.join(work, f"oyl-{tag}-at.log")) != 0:
        sys.exit(f"OylCmd failed on {fo} (see {work})")
    run([oylcmd, "-d", fo, "-o", pdf], os.path.join(work, f"oyl-{tag}-pdf.log"))
    text = open(at, encoding="utf-8").read()
    boxes = []
    for m in re.finditer(r"<GraphicViewportArea ([^>]*)>", text):
        a = dict(re.findall(r'([\w:-]+)="([^"]*)"', m.group(1)))
        boxes.append((length(a.get("width")) / EM, length(a.get("height")) / EM,
                      (length(a.get("alphabetic")) or 0) / EM))
    return boxes, pdf


def fop_peer(fo, work, tag):
    if not shutil.which("fop") or not os.path.exists("/usr/share/java/jeuclid-fop.jar"):
        return None, None, "fop or libjeuclid-fop-java is not installed"
    home = os.path.join(work, "fop-home")
    os.makedirs(home, exist_ok=True)
    with open(os.path.join(home, ".foprc"), "w") as rc:
        rc.write("find_jars jeuclid-core jeuclid-fop\n")
    env = dict(os.environ, HOME=home)
    at = os.path.join(work, f"fop-{tag}.at")
    pdf = os.path.join(work, f"fop-{tag}.pdf")
    run(["fop", "-fo", fo, "-at", at], os.path.join(work, f"fop-{tag}-at.log"), env)
    run(["fop", "-fo", fo, "-pdf", pdf], os.path.join(work, f"fop-{tag}-pdf.log"), env)
    if not os.path.exists(at):
        return None, None, f"fop gave no area tree (see {work}/fop-{tag}-at.log)"
    text = open(at, encoding="utf-8").read()
    boxes = []
    for line in re.finditer(r"<lineArea ([^>]*)>(.*?)</lineArea>", text, flags=re.S):
        la = dict(re.findall(r'([\w:-]+)="([^"]*)"', line.group(1)))
        vp = re.search(r"<viewport ([^>]*)>", line.group(2))
        if not vp:
            continue
        a = dict(re.findall(r'([\w:-]+)="([^"]*)"', vp.group(1)))
        ipd, bpd = float(a.get("ipd", 0)) / 1000, float(a.get("bpd", 0)) / 1000
        offset = float(a.get("offset", 0)) / 1000
        # The line's baseline lies at its text's ascent: the viewport's
        # depth is what of it reaches below.
        base = float(la.get("bpd", 0)) / 1000 - 0.216 * EM
        depth = bpd - (base - offset) if "bpd" in la else 0.0
        boxes.append((ipd / EM, bpd / EM, max(depth, 0.0) / EM))
    return boxes, pdf, None


def mathjax_peer(rows, work):
    probe = subprocess.run(["node", "-e", "require('mathjax-full/js/mathjax.js')"], capture_output=True, text=True,
                           cwd=work) if shutil.which("node") else None
    if not probe or probe.returncode != 0:
        return None, "mathjax-full is not installed (npm install mathjax-full@3.2.2)"
    script = os.path.join(work, "mj.js")
    with open(script, "w") as s:
        s.write("""const {mathjax} = require('mathjax-full/js/mathjax.js');
const {MathML} = require('mathjax-full/js/input/mathml.js');
const {SVG} = require('mathjax-full/js/output/svg.js');
const {liteAdaptor} = require('mathjax-full/js/adaptors/liteAdaptor.js');
const {RegisterHTMLHandler} = require('mathjax-full/js/handlers/html.js');
const adaptor = liteAdaptor(); RegisterHTMLHandler(adaptor);
const doc = mathjax.document('', {InputJax: new MathML(), OutputJax: new SVG()});
const out = [];
for (const m of JSON.parse(process.argv[2])) {
  const svg = adaptor.outerHTML(doc.convert(m, {display: false}));
  const num = k => { const r = new RegExp(k + '="(-?[\\\\d.]+)ex"').exec(svg); return r ? +r[1] : 0; };
  const va = /vertical-align: *(-?[\\d.]+)ex/.exec(svg);
  out.push([num('width'), num('height'), va ? -(+va[1]) : 0]);
}
console.log(JSON.stringify(out));
""")
    maths = [f'<math xmlns="{NS}">{c}</math>' for _, c in rows]
    res = subprocess.run(["node", script, json.dumps(maths)], capture_output=True, text=True, cwd=work)
    if res.returncode != 0:
        return None, "mathjax-full failed: " + res.stderr.strip()[:200]
    ex = 0.431
    return [(w * ex, h * ex, d * ex) for w, h, d in json.loads(res.stdout)], None


def chromium_peer(rows, work):
    exe = shutil.which("chromium") or shutil.which("chromium-browser")
    if not exe:
        return None, None, "chromium is not installed"
    html = os.path.join(work, "chromium.html")
    with open(html, "w", encoding="utf-8") as h:
        h.write(f'<!DOCTYPE html><html><body style="font: {EM}pt \'{FAMILY}\'; margin: 4pt">')
        for i, (_, c) in enumerate(rows):
            h.write(f'<p>A <math id="m{i}" style="font-family: \'{FAMILY}\'">{c}</math>'
                    f'<span id="b{i}" style="display:inline-block;width:0;height:0"></span></p>')
        h.write("""<pre id="out"></pre><script>
const px = 72 / 96 / %s, r = [];
for (let i = 0; document.getElementById('m' + i); ++i) {
  const m = document.getElementById('m' + i).getBoundingClientRect();
  const b = document.getElementById('b' + i).getBoundingClientRect();
  r.push([m.width * px, m.height * px, (m.bottom - b.bottom) * px]);
}
document.getElementById('out').textContent = 'BOXES' + JSON.stringify(r) + 'END';
</script></body></html>""" % EM)
    flags = ["--headless", "--no-sandbox", "--disable-gpu", "--virtual-time-budget=3000"]
    dom = subprocess.run([exe, *flags, "--dump-dom", "file://" + html], capture_output=True, text=True,
                         timeout=120).stdout
    shot = os.path.join(work, "chromium.png")
    subprocess.run([exe, *flags, "--force-device-scale-factor=6", "--window-size=300,800",
                    "--screenshot=" + shot, "file://" + html], capture_output=True, timeout=120)
    m = re.search(r"BOXES(.*?)END", dom)
    if not m:
        return None, None, "chromium gave no boxes"
    return json.loads(m.group(1)), shot if os.path.exists(shot) else None, None


def contact_sheet(work, pdfs, shot, out):
    """Each peer's inline pages at 600 dpi, one column per peer."""
    if not shutil.which("montage") or not shutil.which("pdftoppm"):
        return None
    columns = []
    for tag, pdf in pdfs:
        if not pdf or not os.path.exists(pdf):
            continue
        prefix = os.path.join(work, f"pic-{tag}")
        subprocess.run(["pdftoppm", "-r", "600", "-png", pdf, prefix], capture_output=True)
        pics = sorted(p for p in os.listdir(work) if p.startswith(f"pic-{tag}-"))
        column = os.path.join(work, f"column-{tag}.png")
        subprocess.run(["montage", *[os.path.join(work, p) for p in pics], "-tile", "1x", "-geometry", "+4+4",
                        "-title", tag, column], capture_output=True)
        columns.append(column)
    if shot:
        columns.append(shot)
    if not columns:
        return None
    subprocess.run(["montage", *columns, "-tile", f"{len(columns)}x1", "-geometry", "+8+8", out],
                   capture_output=True)
    return out if os.path.exists(out) else None


def main():
    table = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "formulas.tsv")
    oylcmd = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "build/test/bin/OylCmd")
    work = os.path.abspath(sys.argv[3] if len(sys.argv) > 3 else "mathml-vs-peers")
    os.makedirs(work, exist_ok=True)
    rows = read_table(table)
    results = {}
    pdfs = []
    for display in (False, True):
        tag = "display" if display else "inline"
        fo = os.path.join(work, f"formulas-{tag}.fo")
        with open(fo, "w", encoding="utf-8") as f:
            f.write(fo_document(rows, display))
        results[("OylCmd", tag)], pdf = ours(fo, oylcmd, work, tag)
        if not display:
            pdfs.append(("OylCmd", pdf))
        boxes, pdf, why = fop_peer(fo, work, tag)
        if why:
            print(f"FOP+JEuclid skipped: {why}")
        else:
            results[("FOP+JEuclid", tag)] = boxes
            if not display:
                pdfs.append(("FOP+JEuclid", pdf))
    boxes, why = mathjax_peer(rows, work)
    print(f"MathJax skipped: {why}") if why else results.__setitem__(("MathJax", "inline"), boxes)
    boxes, shot, why = chromium_peer(rows, work)
    print(f"Chromium skipped: {why}") if why else results.__setitem__(("Chromium", "inline"), boxes)

    print(f"{'formula':18} {'mode':8} {'peer':12} {'width':>7} {'height':>7} {'depth':>7}   (ems)")
    off = 0
    for i, (name, _) in enumerate(rows):
        for (peer, tag), boxes in sorted(results.items(), key=lambda k: (k[0][1], k[0][0] != "OylCmd", k[0][0])):
            if i >= len(boxes):
                continue
            w, h, d = boxes[i]
            mark = ""
            if peer == "FOP+JEuclid" and i < len(results[("OylCmd", tag)]):
                ow, oh, od = results[("OylCmd", tag)][i]
                if abs(ow - w) > 0.15 or abs(oh - h) > 0.1 or abs(od - d) > 0.1:
                    mark = "  <- beyond 0.15/0.1 em"
                    off += 1
            print(f"{name:18} {tag:8} {peer:12} {w:7.3f} {h:7.3f} {d:7.3f}{mark}")
    sheet = contact_sheet(work, pdfs, shot if not why else None, os.path.join(work, "contact-sheet.png"))
    print(f"contact sheet: {sheet}" if sheet else "contact sheet: not made (montage or pdftoppm missing)")
    print(f"{off} formula boxes beyond the tolerances of FOP+JEuclid")


if __name__ == "__main__":
    main()
