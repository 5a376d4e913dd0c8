#!/bin/bash
# Formats vertical-report.fo (three pages of Japanese in tb-rl lines with
# Latin words, numbers and 「」、。) with OylCmd, with and without -peb 1,
# and checks each PDF with qpdf, pdftotext and a rendering
# (check_vertical.py). Apache FOP does not lay out vertical writing modes,
# so there is no FOP comparison.
#
#   bench/vertical_japanese/run.sh [build-folder] [work-folder]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build/test}"
work="${2:-${TMPDIR:-/tmp}/vertical-japanese}"
mkdir -p "$work"

for embed in "" "-peb 1"; do
    name="oyl${embed// /}"
    # shellcheck disable=SC2086
    "$build/bin/OylCmd" -d "$here/vertical-report.fo" -o "$work/$name.pdf" $embed > "$work/$name.log" 2>&1 || true
    grep -A2 "Error Code" "$work/$name.log" | grep -v "^--" || true
    echo "$name: $(pdfinfo "$work/$name.pdf" | grep Pages), qpdf: $(qpdf --check "$work/$name.pdf" > /dev/null 2>&1 && echo clean || echo FAILED)"
    python3 "$here/check_vertical.py" "$work/$name.pdf"
done
