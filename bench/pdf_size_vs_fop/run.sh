#!/bin/bash
# Sizes of the PDF files OylCmd and Apache FOP (Debian "fop") write for the
# documents of this folder, embedding the same faces, and what the bytes
# are spent on (pdf_parts.py: font programs, profiles, contents; streams
# written twice). FOP reads no CFF faces inside a collection, so it gets
# each Noto Serif CJK face as a file of its own, cut from the collection
# with fontTools (the same tables); OylCmd uses the installed collection.
# Without fop only OylCmd is measured.
#
#   bench/pdf_size_vs_fop/run.sh [OylCmd] [work-folder]
#
# The documents: japanese-line.fo (one line in Noto Serif CJK JP),
# mixed-script.fo (one page in ten scripts and eight faces), and the
# archived consent form of the program tests (PDF/A-1b, OylCmd only: FOP
# writes no form fields).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
oylcmd="${1:-$root/build/release/bin/OylCmd}"
work="${2:-${TMPDIR:-/tmp}/pdf-size-vs-fop}"
python=/usr/bin/python3
mkdir -p "$work"

have_fop=0
if command -v fop > /dev/null 2>&1; then
    have_fop=1
    "$python" - "$work" <<'PY'
import sys
from fontTools.ttLib import TTCollection
work = sys.argv[1]
faces = TTCollection("/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc")
for index, region in ((0, "JP"), (1, "KR"), (2, "SC")):
    faces.fonts[index].save("%s/NotoSerifCJK%s-Regular.otf" % (work, region))
PY
    {
        echo '<?xml version="1.0"?><fop version="1.0"><renderers><renderer mime="application/pdf"><fonts>'
        for f in "NotoSerif-Regular.ttf|Noto Serif|normal" "NotoSerif-Bold.ttf|Noto Serif|bold" \
                 "NotoSansArabic-Regular.ttf|Noto Sans Arabic|normal" "NotoSansHebrew-Regular.ttf|Noto Sans Hebrew|normal" \
                 "NotoSansDevanagari-Regular.ttf|Noto Sans Devanagari|normal" "NotoSansThai-Regular.ttf|Noto Sans Thai|normal"; do
            IFS='|' read -r file family weight <<< "$f"
            echo "<font embed-url=\"file:///usr/share/fonts/truetype/noto/$file\" kerning=\"no\"><font-triplet name=\"$family\" style=\"normal\" weight=\"$weight\"/></font>"
        done
        for region in JP KR SC; do
            echo "<font embed-url=\"file://$work/NotoSerifCJK$region-Regular.otf\" kerning=\"no\"><font-triplet name=\"Noto Serif CJK $region\" style=\"normal\" weight=\"normal\"/></font>"
        done
        echo '</fonts></renderer></renderers></fop>'
    } > "$work/fop.xconf"
else
    echo "fop is not installed (Debian package fop); only OylCmd is measured" >&2
fi

measure() { # name fo [OylCmd options...]
    local name="$1" fo="$2"
    shift 2
    "$oylcmd" -d "$fo" -o "$work/$name-oyl.pdf" "$@" > "$work/$name-oyl.log" 2>&1 || {
        echo "$name: OylCmd failed (see $work/$name-oyl.log)"
        return
    }
    "$python" "$here/pdf_parts.py" "$work/$name-oyl.pdf" --list
    echo "  qpdf: $(qpdf --check "$work/$name-oyl.pdf" > /dev/null 2>&1 && echo clean || echo FAILED)"
}

for doc in japanese-line mixed-script; do
    measure "$doc" "$here/$doc.fo"
    if [ "$have_fop" = 1 ]; then
        if fop -c "$work/fop.xconf" -fo "$here/$doc.fo" -pdf "$work/$doc-fop.pdf" > "$work/$doc-fop.log" 2>&1; then
            "$python" "$here/pdf_parts.py" "$work/$doc-fop.pdf" --list
        else
            echo "$doc: fop failed (see $work/$doc-fop.log)"
        fi
    fi
done
measure consent-archive "$root/Source/OylCmd/tests/data/application-form/consent-archive.fo" -pdfver PDF/A-1b:2005
