#!/usr/bin/env python3
"""Formats the four documents of make_docs.py (plain text, a report, a
DocBook book through the DocBook XSL stylesheets, one long table) at several
sizes with OylCmd and with Apache FOP (Debian "fop"), both on the DejaVu
fonts, embedded on both sides (FOP through a -c configuration written
here). The two programs run alternately, each on the same FO file, REPEAT
times; for every run it records CPU (user + system), wall time, peak RSS
and the pages of the PDF. Writes results.tsv and, with python3-matplotlib,
scaling.png (time and memory against pages, both programs) in the work
folder (the plot through the system python3 when the running one lacks
matplotlib), and prints a table with the ratios FOP / OylCmd (best of the runs).

    run.py [--build DIR] [--work DIR] [--pages 10,100,1000,5000]
           [--docs text,report,docbook,table] [--repeat 1] [--no-fop]
           [--fop-max-pages N]
    run.py --plot results.tsv      (the table and plot again from a run's file)

Measure a release build (the default folder is build/release). The DocBook
book needs gnucash-docs (installed here when missing and run as root),
docbook-xsl and xsltproc. A benchmark: never run by ctest.
"""
import argparse
import os
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
DEJAVU = Path("/usr/share/fonts/truetype/dejavu")
DOCBOOK_XSL = Path("/usr/share/xml/docbook/stylesheet/docbook-xsl/fo/docbook.xsl")
GUIDE = Path("/usr/share/help/C/gnucash-guide/index.docbook")

FAMILIES = {  # family: (normal, bold, italic, bold italic) file stems
    "DejaVu Sans": ("DejaVuSans", "DejaVuSans-Bold", "DejaVuSans-Oblique", "DejaVuSans-BoldOblique"),
    "DejaVu Serif": ("DejaVuSerif", "DejaVuSerif-Bold", "DejaVuSerif-Italic", "DejaVuSerif-BoldItalic"),
    "DejaVu Sans Mono": ("DejaVuSansMono", "DejaVuSansMono-Bold", "DejaVuSansMono-Oblique",
                         "DejaVuSansMono-BoldOblique"),
}


def write_font_configs(work):
    ours = work / "font-config.xml"
    ours.write_text('<?xml version="1.0" encoding="UTF-8"?>\n<font-config windows-registry="disable">\n'
                    '  <font-folder path="%s"/>\n</font-config>\n' % DEJAVU)
    fonts = []
    for family, stems in FAMILIES.items():
        for stem, (style, weight) in zip(stems, (("normal", "normal"), ("normal", "bold"),
                                                 ("italic", "normal"), ("italic", "bold"))):
            fonts.append('<font embed-url="file://%s/%s.ttf" kerning="no"><font-triplet name="%s" '
                         'style="%s" weight="%s"/></font>' % (DEJAVU, stem, family, style, weight))
    fop = work / "fop.xconf"
    fop.write_text('<?xml version="1.0"?>\n<fop version="1.0"><renderers><renderer mime="application/pdf">'
                   '<fonts>\n%s\n</fonts></renderer></renderers></fop>\n' % "\n".join(fonts))
    return ours, fop


def make_fo(kind, pages, work):
    folder = work / ("%s-%d" % (kind, pages))
    fo = folder / "doc.fo"
    if fo.exists():
        return fo
    folder.mkdir(parents=True, exist_ok=True)
    if kind != "docbook":
        subprocess.run([sys.executable, str(HERE / "make_docs.py"), kind, str(pages), str(fo)], check=True)
        return fo
    xml = folder / "book.xml"
    subprocess.run([sys.executable, str(HERE / "make_docs.py"), "docbook", str(pages), str(xml), str(GUIDE)],
                   check=True)
    params = []
    for name, value in (("body.font.family", "DejaVu Serif"), ("title.font.family", "DejaVu Sans"),
                        ("monospace.font.family", "DejaVu Sans Mono"), ("symbol.font.family", "DejaVu Sans"),
                        ("sans.font.family", "DejaVu Sans"), ("img.src.path", str(GUIDE.parent) + "/")):
        params += ["--stringparam", name, value]
    subprocess.run(["xsltproc", "--nonet"] + params + ["-o", str(fo), str(DOCBOOK_XSL), str(xml)],
                   check=True, stderr=subprocess.DEVNULL)
    return fo


def measure(command, log, cwd, env):
    """Runs a command; answers exit code, CPU seconds, wall seconds and
    peak RSS in MiB (of the largest process of the run)."""
    start = time.monotonic()
    with open(log, "wb") as out:
        child = subprocess.Popen(command, stdout=out, stderr=subprocess.STDOUT, cwd=cwd, env=env)
        _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    code = os.waitstatus_to_exitcode(status)
    return code, usage.ru_utime + usage.ru_stime, wall, usage.ru_maxrss / 1024.0


def pdf_pages(pdf):
    try:
        info = subprocess.run(["pdfinfo", str(pdf)], capture_output=True, text=True).stdout
    except OSError:
        return 0
    for line in info.splitlines():
        if line.startswith("Pages:"):
            return int(line.split()[1])
    return 0


def plot(rows, target, results=None):
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        # Debian's python3-matplotlib serves the system's interpreter.
        system = "/usr/bin/python3"
        if results and os.path.realpath(sys.executable) != os.path.realpath(system) and os.path.exists(system):
            if subprocess.run([system, "-c", "import matplotlib"], capture_output=True).returncode == 0:
                subprocess.run([system, __file__, "--plot", str(results)], stdout=subprocess.DEVNULL)
                print("plot:", target)
                return
        print("no python3-matplotlib: no plot")
        return
    kinds = sorted({r["doc"] for r in rows})
    figure, axes = plt.subplots(2, len(kinds), figsize=(4.5 * len(kinds), 8), squeeze=False)
    for column, kind in enumerate(kinds):
        for row, (field, label) in enumerate((("cpu", "CPU s (user+sys)"), ("rss", "peak RSS MiB"))):
            ax = axes[row][column]
            for program, style in (("oyl", "o-"), ("fop", "s--")):
                points = sorted((r["pages"], r[field]) for r in rows
                                if r["doc"] == kind and r["program"] == program and r["pages"] > 0)
                if points:
                    ax.plot([p for p, _ in points], [v for _, v in points], style,
                            label="OylCmd" if program == "oyl" else "FOP")
            ax.set_xscale("log")
            ax.set_yscale("log")
            ax.set_xlabel("pages")
            ax.set_ylabel(label)
            ax.set_title(kind)
            ax.grid(True, which="both", alpha=0.3)
            ax.legend()
    figure.tight_layout()
    figure.savefig(target, dpi=100)
    print("plot:", target)


def read_results(path):
    rows = []
    with open(path) as tsv:
        names = tsv.readline().rstrip("\n").split("\t")
        for line in tsv:
            row = dict(zip(names, line.rstrip("\n").split("\t")))
            for field in ("size", "run", "exit", "pages"):
                row[field] = int(row[field])
            for field in ("cpu", "wall", "rss"):
                row[field] = float(row[field])
            rows.append(row)
    return rows


def summarise(rows):
    """Prints, per document and size, the best of each program's runs and
    the ratios FOP / OylCmd."""
    docs = list(dict.fromkeys(r["doc"] for r in rows))
    sizes = sorted({r["size"] for r in rows})
    print("\n%-8s %6s %6s | %8s %8s %6s | %8s %8s %6s | %8s %8s %6s" % (
        "doc", "size", "pages", "CPU oyl", "CPU fop", "ratio", "wall oyl", "wall fop", "ratio",
        "RSS oyl", "RSS fop", "ratio"))
    for kind in docs:
        for size in sizes:
            def best(program, field):
                values = [r[field] for r in rows if r["doc"] == kind and r["size"] == size
                          and r["program"] == program and r["exit"] == 0]
                return min(values) if values else float("nan")
            pages = max([r["pages"] for r in rows if r["doc"] == kind and r["size"] == size] + [0])
            figures = []
            for field in ("cpu", "wall", "rss"):
                ours, theirs = best("oyl", field), best("fop", field)
                figures += [ours, theirs, theirs / ours if ours else float("nan")]
            print("%-8s %6d %6d | %8.2f %8.2f %6.1f | %8.2f %8.2f %6.1f | %8.1f %8.1f %6.1f"
                  % ((kind, size, pages) + tuple(figures)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=str(ROOT / "build" / "release"))
    parser.add_argument("--work", default=os.path.join(os.environ.get("TMPDIR", "/tmp"), "scaling-vs-fop"))
    parser.add_argument("--pages", default="10,100,1000,5000")
    parser.add_argument("--docs", default="text,report,docbook,table")
    parser.add_argument("--repeat", type=int, default=1)
    parser.add_argument("--no-fop", action="store_true")
    parser.add_argument("--fop-max-pages", type=int, default=0, help="skip FOP above this size (0: never)")
    parser.add_argument("--plot", help="a results.tsv to summarise and plot again, without running")
    args = parser.parse_args()
    if args.plot:
        rows = read_results(Path(args.plot))
        summarise(rows)
        plot(rows, Path(args.plot).with_name("scaling.png"), Path(args.plot))
        return

    oyl = Path(args.build) / "bin" / "OylCmd"
    if not oyl.exists():
        sys.exit("no OylCmd in %s/bin" % args.build)
    docs = args.docs.split(",")
    if "docbook" in docs:
        if not GUIDE.exists() and os.getuid() == 0:
            subprocess.run(["apt-get", "install", "-y", "-q", "gnucash-docs"], stdout=subprocess.DEVNULL,
                           env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
        if not GUIDE.exists() or not DOCBOOK_XSL.exists():
            print("no gnucash-docs or docbook-xsl: the DocBook book is left out")
            docs.remove("docbook")
    fop = not args.no_fop and subprocess.run(["sh", "-c", "command -v fop"], capture_output=True).returncode == 0
    if not fop and not args.no_fop:
        print("fop is not installed (Debian package fop): OylCmd alone")
    work = Path(args.work)
    work.mkdir(parents=True, exist_ok=True)
    our_config, fop_config = write_font_configs(work)
    env = dict(os.environ, KWFS10_FONT_CONFIGFILE=str(our_config))

    rows = []
    results = work / "results.tsv"
    with open(results, "w") as tsv:
        tsv.write("doc\tsize\tprogram\trun\texit\tpages\tcpu\twall\trss\n")
        for kind in docs:
            for size in (int(p) for p in args.pages.split(",")):
                fo = make_fo(kind, size, work)
                programs = ["oyl"]
                if fop and (args.fop_max_pages == 0 or size <= args.fop_max_pages):
                    programs.append("fop")
                for run in range(args.repeat):
                    for program in programs if run % 2 == 0 else programs[::-1]:
                        pdf = fo.parent / ("%s.pdf" % program)
                        if program == "oyl":
                            command = [str(oyl), "-d", str(fo), "-o", str(pdf), "-x", "3"]
                        else:
                            command = ["fop", "-c", str(fop_config), "-fo", str(fo), "-pdf", str(pdf)]
                        code, cpu, wall, rss = measure(command, fo.parent / ("%s.log" % program), fo.parent, env)
                        row = dict(doc=kind, size=size, program=program, run=run, exit=code,
                                   pages=pdf_pages(pdf) if code == 0 else 0, cpu=cpu, wall=wall, rss=rss)
                        rows.append(row)
                        tsv.write("%(doc)s\t%(size)d\t%(program)s\t%(run)d\t%(exit)d\t%(pages)d\t%(cpu).2f\t"
                                  "%(wall).2f\t%(rss).1f\n" % row)
                        tsv.flush()
                        print("%-8s %5d %-4s exit %d %5d pages  CPU %7.2f s  wall %7.2f s  RSS %7.1f MiB"
                              % (kind, size, program, code, row["pages"], cpu, wall, rss), flush=True)

    summarise(rows)
    print("results:", results)
    plot(rows, work / "scaling.png", results)


if __name__ == "__main__":
    main()
