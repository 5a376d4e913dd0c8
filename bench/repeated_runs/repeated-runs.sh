#!/bin/bash
# Formats documents many times with the release program (tools/oylcmd,
# which builds it first when needed) through the PDF device, whose pages are
# drawn on the calling thread while the formatting thread goes on, and
# compares the text of every run (pdftotext) with the first. A signal, a
# failed run or a text that differs is counted; the figures go to standard
# output, one line per document. Run by hand, never by ctest:
#
#     bench/repeated_runs/repeated-runs.sh [-n runs] [-x level] [document.fo ...]
#
# -x passes the program its error level (3 lets a real document that warns,
# content cut off at a page edge for one, go on to its end).
#
# Without documents it formats the three generators of the drawing races at
# full size (page sequences with ids and static content, push buttons with
# icon faces, a table of bordered rows with collapsing borders, the last
# made 25 times longer). A document's own folder is the working folder of
# its runs, so relative references resolve beside it. Exit 1 when any run
# failed or differed.
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
runs=20
level=()
while [ $# -ge 2 ]; do
    case "$1" in
    -n) runs="$2" ;;
    -x) level=(-x "$2") ;;
    *) break ;;
    esac
    shift 2
done
command -v pdftotext >/dev/null || { echo "repeated-runs: pdftotext is needed (tools/install-deps)" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
data="$root/Source/OylCmd/tests/data/races"

documents=("$@")
if [ ${#documents[@]} -eq 0 ]; then
    python3 "$data/race-generated-id.py" 3000 > "$work/race-generated-id.fo"
    python3 "$data/race-icon-field.py" 1000 > "$work/race-icon-field.fo"
    cp "$data/race-icon-face.png" "$work/"
    # The table file's rows, 25 times over in one body.
    python3 - "$data/race-table-rows-tsan.fo" > "$work/race-table-rows.fo" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
head, rest = text.split('<fo:table-body>', 1)
rows, tail = rest.split('</fo:table-body>', 1)
sys.stdout.write(head + '<fo:table-body>' + rows * 25 + '</fo:table-body>' + tail)
PY
    documents=("$work/race-generated-id.fo" "$work/race-icon-field.fo" "$work/race-table-rows.fo")
fi
# Build once before timing anything.
"$root/tools/oylcmd" -h >/dev/null 2>&1 || true

status=0
for doc in "${documents[@]}"; do
    doc="$(cd "$(dirname "$doc")" && pwd)/$(basename "$doc")"
    signals=0 failures=0 differing=0 pages=""
    start=$(date +%s.%N)
    for i in $(seq "$runs"); do
        rc=0
        (cd "$(dirname "$doc")" && "$root/tools/oylcmd" "${level[@]}" -d "$doc" -o "$work/run.pdf" >"$work/run.log" 2>&1) || rc=$?
        if [ "$rc" -ge 128 ]; then
            signals=$((signals + 1))
            continue
        elif [ "$rc" -ne 0 ]; then
            failures=$((failures + 1))
            continue
        fi
        pdftotext "$work/run.pdf" "$work/run.txt"
        if [ ! -f "$work/first.txt" ]; then
            mv "$work/run.txt" "$work/first.txt"
            pages=$(grep -o "total [0-9]* pages\\?" "$work/run.log" | head -1 || true)
        elif ! cmp -s "$work/run.txt" "$work/first.txt"; then
            differing=$((differing + 1))
        fi
    done
    rm -f "$work/first.txt"
    seconds=$(echo "($(date +%s.%N) - $start) / $runs" | bc -l)
    printf '%s: %d runs (%s), %d signals, %d failed, %d with other text; %.1f s a run\n' \
        "$(basename "$doc")" "$runs" "${pages:-no page}" "$signals" "$failures" "$differing" "$seconds"
    if [ $((signals + failures + differing)) -ne 0 ]; then
        status=1
    fi
done
exit $status
