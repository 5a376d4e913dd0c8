#!/usr/bin/env python3
# Writes an FO document of N pages (default 1000), each with a push button
# whose face shows an icon (kwr:field-icon with kwr:field-icon-layout). The
# PDF writer loaded the icon while drawing (GraphicSize::loadGraphic) and
# stored its size as traits of the button's area from the drawing thread,
# through the area tree's arena that the formatting thread fills at the same
# time; the icon is now loaded when the page is finished.
#
#   python3 race-icon-field.py 1000 > icons.fo     # beside race-icon-face.png
#   for i in $(seq 8); do OylCmd -d icons.fo -o icons.pdf; echo $?; done
#
# Before the mend, release build: exit 139 (SIGSEGV) in most runs (one page sequence or one
# per page; 200 pages: 2 of 8). 4 pages already give a data-race report under
# ThreadSanitizer every run. Without kwr:field-icon-layout no report.
import sys
n = int(sys.argv[1]) if len(sys.argv) > 1 else 1000
print('<?xml version="1.0" encoding="UTF-8"?>\n<fo:root xmlns:fo="http://www.w3.org/1999/XSL/Format" '
      'xmlns:kwr="http://www.corvane.example/loomset/ns/extensions" font-family="DejaVu Sans" font-size="10pt">\n'
      '<fo:layout-master-set><fo:simple-page-master master-name="page" page-width="420pt" page-height="595pt" margin="36pt">'
      '<fo:region-body/></fo:simple-page-master></fo:layout-master-set>')
btn = ('<kwr:form-field kwr:form-field-type="button" kwr:field-name="help" kwr:field-caption="Help" '
       'kwr:field-icon="url(race-icon-face.png)" kwr:field-icon-layout="caption-right" width="70pt" height="24pt"/>')
filler = ''.join('<fo:block>Filler line %d of the form.</fo:block>' % i for i in range(40))
print('<fo:page-sequence master-reference="page"><fo:flow flow-name="xsl-region-body">')
for i in range(n):
    print('<kwr:form><fo:block break-before="page">%s</fo:block></kwr:form>%s' % (btn, filler))
print('</fo:flow></fo:page-sequence>')
print('</fo:root>')
