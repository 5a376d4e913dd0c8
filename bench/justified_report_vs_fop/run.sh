#!/bin/bash
# Formats a long business report (numbered sections of justified
# paragraphs, bulleted lists and tables of figures, made by make_report.py)
# with OylCmd and, when Apache FOP (Debian "fop") is installed, with FOP on
# the same DejaVu font files (embedded on both sides, FOP through its -c
# configuration), and compares the page counts. OylCmd runs twice: as the
# document is, and with word spaces that may shrink on justified lines
# (kwr:text-justify="inter-word" on the flow). Prints the three counts and
# the differences; exits 1 when the shrinking run is more than 3% off FOP's
# count.
#
#   bench/justified_report_vs_fop/run.sh [build-folder] [work-folder] [sections]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build/test}"
work="${2:-${TMPDIR:-/tmp}/justified-report-vs-fop}"
sections="${3:-620}"
fonts="$root/Source/RynEngine/tests/data/fonts"
mkdir -p "$work"

python3 "$here/make_report.py" "$work/report.fo" "$sections"
ns='xmlns:kwr="http://www.corvane.example/loomset/ns/extensions"'
sed -e "s#<fo:root #<fo:root $ns #" \
    -e 's#<fo:flow flow-name="xsl-region-body" #&kwr:text-justify="inter-word" #' \
    "$work/report.fo" > "$work/report-inter-word.fo"

export KWFS10_FONT_CONFIGFILE="${KWFS10_FONT_CONFIGFILE:-$build/Source/RynEngine/layout-fonts/font-config.xml}"
pages() { pdfinfo "$1" | awk '/^Pages:/ { print $2 }'; }
for variant in report report-inter-word; do
    "$build/bin/OylCmd" -d "$work/$variant.fo" -o "$work/$variant.pdf" > "$work/$variant.log" 2>&1 \
        || { echo "OylCmd failed on $variant.fo:"; tail -5 "$work/$variant.log"; exit 1; }
done
ours=$(pages "$work/report.pdf")
shrunk=$(pages "$work/report-inter-word.pdf")
echo "OylCmd: $ours pages; with inter-word shrinking: $shrunk pages"

if ! command -v fop > /dev/null 2>&1; then
    echo "fop is not installed (Debian package fop): no comparison"
    exit 0
fi
cat > "$work/fop.xconf" <<XCONF
<?xml version="1.0"?>
<fop version="1.0"><renderers><renderer mime="application/pdf"><fonts>
<font embed-url="file://$fonts/DejaVuSans.ttf" kerning="no"><font-triplet name="DejaVu Sans" style="normal" weight="normal"/></font>
<font embed-url="file://$fonts/DejaVuSans-Bold.ttf" kerning="no"><font-triplet name="DejaVu Sans" style="normal" weight="bold"/></font>
</fonts></renderer></renderers></fop>
XCONF
fop -c "$work/fop.xconf" -fo "$work/report.fo" -pdf "$work/fop.pdf" > "$work/fop.log" 2>&1 \
    || { echo "fop failed:"; tail -5 "$work/fop.log"; exit 1; }
theirs=$(pages "$work/fop.pdf")
python3 - "$ours" "$shrunk" "$theirs" <<'PY'
import sys
ours, shrunk, theirs = (int(a) for a in sys.argv[1:])
for name, n in (("as written", ours), ("inter-word", shrunk)):
    print("%-11s %4d pages, FOP %d: %+.1f%%" % (name, n, theirs, 100.0 * (n - theirs) / theirs))
sys.exit(0 if abs(shrunk - theirs) <= 0.03 * theirs else 1)
PY
