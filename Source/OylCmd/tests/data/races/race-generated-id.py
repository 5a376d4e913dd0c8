#!/usr/bin/env python3
# Writes an FO document of N page sequences (default 3000), each with an id,
# a static-content block and a second block that starts a new page. The PDF
# writer asked each such area for its id while the formatting thread still
# read the document, and the id generated on the drawing thread went into
# the FO tree's arena unsynchronised; the id is now kept on the area when
# its page is finished.
#
#   python3 race-generated-id.py 3000 > race.fo
#   for i in $(seq 8); do OylCmd -d race.fo -o race.pdf; echo $?; done
#
# Before the mend, release build: exit 139 (SIGSEGV) in most runs at 3000 sequences, some runs
# at 300, and now and then a false fatal error such as 'Unassigned flow:
# flow-name=""'. Without the id, the static content or the page break, every
# run passes. -p @AreaTree output (no PDF destinations) passes.
import sys
n = int(sys.argv[1]) if len(sys.argv) > 1 else 3000
out = ['<?xml version="1.0" encoding="UTF-8"?>\n<fo:root xmlns:fo="http://www.w3.org/1999/XSL/Format">\n'
       '<fo:layout-master-set><fo:simple-page-master master-name="p" page-height="5in" page-width="5in" margin="20pt">'
       '<fo:region-body/><fo:region-after extent="12pt"/></fo:simple-page-master></fo:layout-master-set>\n']
for i in range(n):
    out.append('<fo:page-sequence master-reference="p" id="s%d"><fo:static-content flow-name="xsl-region-after">'
               '<fo:block>page</fo:block></fo:static-content><fo:flow flow-name="xsl-region-body"><fo:block>Text %d</fo:block>'
               '<fo:block break-before="page">Two %d</fo:block></fo:flow></fo:page-sequence>\n' % (i, i, i))
out.append('</fo:root>\n')
sys.stdout.write(''.join(out))
