#!/usr/bin/env python3
"""Formats every MathML file of a corpus (default ../shared/data/mathml of
the work area) through OylCmd: one FO per folder holding each of its .mml
files as an fo:external-graphic in a block of its own. A run passes when
OylCmd exits 0 and reports no sanitizer finding; prints the folders that
fail with the first lines of their log, the count of each kind of
message, and exits 1 when any folder fails.

    corpus_check.py [corpus folder] [OylCmd] [work folder]
"""
import collections
import os
import re
import subprocess
import sys
from xml.sax.saxutils import quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def main():
    corpus = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.dirname(ROOT)),
                                                                "shared/data/mathml")
    oylcmd = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "build/test/bin/OylCmd")
    work = os.path.abspath(sys.argv[3] if len(sys.argv) > 3 else "mathml-corpus")
    os.makedirs(work, exist_ok=True)
    folders = collections.defaultdict(list)
    for top, _, files in os.walk(corpus):
        for f in sorted(files):
            if f.endswith(".mml"):
                folders[top].append(os.path.join(top, f))
    failed = 0
    kinds = collections.Counter()
    for n, (folder, files) in enumerate(sorted(folders.items())):
        blocks = "".join(f"<fo:block><fo:external-graphic src={quoteattr('file://' + f)}/></fo:block>" for f in files)
        fo = os.path.join(work, f"folder{n}.fo")
        with open(fo, "w", encoding="utf-8") as out:
            out.write('<?xml version="1.0"?><fo:root xmlns:fo="http://www.w3.org/1999/XSL/Format">'
                      '<fo:layout-master-set><fo:simple-page-master master-name="p" page-width="400pt" '
                      'page-height="500pt" margin="20pt"><fo:region-body/></fo:simple-page-master>'
                      '</fo:layout-master-set><fo:page-sequence master-reference="p"><fo:flow '
                      f'flow-name="xsl-region-body" font-family="Liberation Serif">{blocks}</fo:flow>'
                      '</fo:page-sequence></fo:root>')
        log = os.path.join(work, f"folder{n}.log")
        with open(log, "w") as out:
            code = subprocess.run([oylcmd, "-d", fo, "-o", os.path.join(work, f"folder{n}.pdf")], stdout=out,
                                  stderr=subprocess.STDOUT).returncode
        text = open(log, errors="replace").read()
        for m in re.finditer(r":(INFO|WARNING|ERROR|FATAL): (Not yet supported: MathML \w+|Unknown MathML element|"
                             r"MathML parse error|[A-Z][^(:\n]{0,40})", text):
            kinds[f"{m.group(1)} {m.group(2).strip()}"] += 1
        if code != 0 or "Sanitizer" in text or "runtime error" in text:
            failed += 1
            print(f"FAIL {os.path.relpath(folder, corpus)} (exit {code}, {log})")
            print("  " + "\n  ".join(text.splitlines()[:8]))
    for kind, count in kinds.most_common():
        print(f"{count:6} {kind}")
    print(f"{len(folders)} folders, {sum(len(f) for f in folders.values())} files, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
