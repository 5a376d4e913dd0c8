#!/bin/bash
# Formats DocBook books that Debian ships as sources (the GnuCash guide and
# help of gnucash-docs in English, German, Italian and Portuguese, and any
# further DocBook files given) with the DocBook XSL stylesheets at their
# default parameters, then with OylCmd at its default options and with Apache FOP
# (Debian "fop") in one run, and compares the two PDFs of each book with
# compare_books.py: exit codes, page counts, text similarity, the page
# numbers of the table of contents, and whether list labels stand level
# with their bodies. A book that OylCmd stops at its default exit level
# (a warning the book's FO gives) is formatted again with -x 3.
#
#   bench/docbook_books_vs_fop/run.sh [build-folder] [work-folder] [book.xml ...]
#
# Measure a release build (tools/oylcmd builds one in build/release); the
# test build works too, slower.
set -uo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build/release}"
work="${2:-${TMPDIR:-/tmp}/docbook-books-vs-fop}"
oyl="$build/bin/OylCmd"
xsl=/usr/share/xml/docbook/stylesheet/docbook-xsl/fo/docbook.xsl
mkdir -p "$work"
[ -x "$oyl" ] || { echo "no OylCmd in $build/bin" >&2; exit 1; }
[ -f "$xsl" ] || { echo "docbook-xsl is not installed (tools/install-deps)" >&2; exit 1; }
command -v fop > /dev/null || { echo "fop is not installed (tools/install-deps)" >&2; exit 1; }

# The books' sources (about 170 MB) are installed for this benchmark only,
# not by tools/install-deps, which every test run calls.
if [ ! -d /usr/share/help/C/gnucash-guide ] && [ "$(id -u)" = 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q gnucash-docs > /dev/null \
        || echo "could not install gnucash-docs" >&2
fi

# name, source, folder its images are found from
books=()
for lang in C de it pt; do
    for part in guide help; do
        src="/usr/share/help/$lang/gnucash-$part/index.docbook"
        [ -f "$src" ] && books+=("gnucash-$part-$lang|$src|$(dirname "$src")/")
    done
done
for src in "${@:3}"; do
    [ -f "$src" ] && books+=("$(basename "${src%.*}")|$src|$(cd "$(dirname "$src")" && pwd)/")
done
[ ${#books[@]} -gt 0 ] || { echo "no DocBook sources found (Debian package gnucash-docs)" >&2; exit 1; }

results="$work/results.tsv"
: > "$results"
for entry in "${books[@]}"; do
    IFS='|' read -r name src imgdir <<< "$entry"
    dir="$work/$name"
    mkdir -p "$dir"
    if [ ! -s "$dir/book.fo" ]; then
        xsltproc --xinclude --nonet --stringparam img.src.path "$imgdir" -o "$dir/book.fo" "$xsl" "$src" \
            > "$dir/xslt.log" 2>&1 || { echo "$name: the stylesheets failed (see $dir/xslt.log)"; continue; }
    fi
    start=$(date +%s.%N)
    "$oyl" -d "$dir/book.fo" -o "$dir/oyl.pdf" > "$dir/oyl.log" 2>&1
    oylExit=$?
    oylTime=$(echo "$(date +%s.%N) - $start" | bc)
    # A run that a warning stopped goes again past warnings, for figures.
    again=-
    if [ "$oylExit" -ne 0 ]; then
        "$oyl" -d "$dir/book.fo" -o "$dir/oyl.pdf" -x 3 > "$dir/oyl-x3.log" 2>&1
        again=$?
    fi
    start=$(date +%s.%N)
    fop -fo "$dir/book.fo" -pdf "$dir/fop.pdf" > "$dir/fop.log" 2>&1
    fopExit=$?
    fopTime=$(echo "$(date +%s.%N) - $start" | bc)
    printf '%s\t%s\t%s\t%.1f\t%.1f\t%s\t%s\n' "$name" "$oylExit" "$fopExit" "$oylTime" "$fopTime" "$dir" "$again" \
        >> "$results"
done
python3 "$here/compare_books.py" "$results"
