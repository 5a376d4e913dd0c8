#!/bin/bash
# Formats business-report.fo (underlined headings, a double-underlined
# total, an overline, a struck-out price, and bold and italic asked of a
# family without such faces) with OylCmd and, when Apache FOP (Debian
# "fop") is installed, with FOP on the same font files; checks both PDFs
# with qpdf and compares their decoration lines with check_lines.py.
#
#   bench/decorations_vs_fop/run.sh [build-folder] [work-folder]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build/test}"
work="${2:-${TMPDIR:-/tmp}/decorations-vs-fop}"
fonts="$root/Source/RynEngine/tests/data/fonts"
mkdir -p "$work"

export KWFS10_FONT_CONFIGFILE="${KWFS10_FONT_CONFIGFILE:-$build/Source/RynEngine/layout-fonts/font-config.xml}"
"$build/bin/OylCmd" -d "$here/business-report.fo" -o "$work/oyl.pdf" > "$work/oyl.log" 2>&1 || true
grep -A2 "Error Code" "$work/oyl.log" | grep -v "^--" || true
qpdf --check "$work/oyl.pdf" | tail -1

if command -v fop > /dev/null 2>&1; then
    cat > "$work/fop.xconf" <<XCONF
<?xml version="1.0"?>
<fop version="1.0"><renderers><renderer mime="application/pdf"><fonts>
<font embed-url="file://$fonts/DejaVuSans.ttf" kerning="no"><font-triplet name="DejaVu Sans" style="normal" weight="normal"/></font>
<font embed-url="file://$fonts/DejaVuSans-Bold.ttf" kerning="no"><font-triplet name="DejaVu Sans" style="normal" weight="bold"/></font>
</fonts></renderer></renderers></fop>
XCONF
    # FOP knows no line style of our extension: its total is underlined once.
    sed -e 's/ kwr:[a-z-]*="[^"]*"//g' "$here/business-report.fo" > "$work/for-fop.fo"
    fop -c "$work/fop.xconf" -fo "$work/for-fop.fo" -pdf "$work/fop.pdf" > "$work/fop.log" 2>&1 || true
    qpdf --check "$work/fop.pdf" | tail -1
    python3 "$here/check_lines.py" "$work/oyl.pdf" "$work/fop.pdf"
else
    echo "fop is not installed (Debian package fop): only OylCmd's PDF is checked"
    python3 "$here/check_lines.py" "$work/oyl.pdf"
fi
