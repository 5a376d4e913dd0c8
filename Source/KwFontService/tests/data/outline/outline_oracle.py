#!/usr/bin/python3
"""Prints the outline of every glyph of a font as fontTools' pens draw it:
one line per glyph, "key advance count" and then, per contour with at least one
segment, its signed area and the bounds of its points (x0 y0 x1 y1), in
font units. The key is the glyph id for sfnt fonts (collection faces by
"path#index") and the glyph name for Type 1 programs (.t1, .pfb, .pfa).

Usage: outline_oracle.py FONT [FONT...]; each font's lines follow a line
"font PATH"."""
import sys

from fontTools.pens.basePen import BasePen


class ContourPen(BasePen):
    """Signed area (shoelace over the exact Bézier areas) and point bounds
    of each contour."""

    def __init__(self, glyphSet):
        super().__init__(glyphSet)
        self.contours = []
        self._start = None

    def _moveTo(self, p):
        self._start = p
        self._area = 0.0
        self._points = [p]
        self._segments = 0

    def _lineTo(self, p1):
        x0, y0 = self._getCurrentPoint()
        x1, y1 = p1
        self._area += (x0 * y1 - x1 * y0) / 2.0
        self._points.append(p1)
        self._segments += 1

    def _qCurveToOne(self, p1, p2):
        x0, y0 = self._getCurrentPoint()
        x1, y1 = p1
        x2, y2 = p2
        self._area += ((x0 * y1 - x1 * y0) * 2 + (x1 * y2 - x2 * y1) * 2
                       + (x0 * y2 - x2 * y0)) / 6.0
        self._points += [p1, p2]
        self._segments += 1

    def _curveToOne(self, p1, p2, p3):
        x0, y0 = self._getCurrentPoint()
        x1, y1 = p1
        x2, y2 = p2
        x3, y3 = p3
        self._area += (6 * (x0 * y1 - x1 * y0) + 3 * (x1 * y2 - x2 * y1)
                       + 6 * (x2 * y3 - x3 * y2) + 3 * (x0 * y2 - x2 * y0)
                       + 3 * (x1 * y3 - x3 * y1) + (x0 * y3 - x3 * y0)) / 20.0
        self._points += [p1, p2, p3]
        self._segments += 1

    def _finish(self):
        if self._start is None:
            return
        cur = self._getCurrentPoint()
        if cur != self._start:
            self._lineTo(self._start)
            self._segments -= 1
        if self._segments:
            xs = [p[0] for p in self._points]
            ys = [p[1] for p in self._points]
            self.contours.append((self._area, min(xs), min(ys), max(xs), max(ys)))
        self._start = None

    def _closePath(self):
        self._finish()

    def _endPath(self):
        self._finish()


def emit(key, glyph, glyphSet, out):
    pen = ContourPen(glyphSet)
    glyph.draw(pen)
    fields = [str(key), '%g' % glyph.width, str(len(pen.contours))]
    for c in pen.contours:
        fields += ['%.3f' % c[0]] + ['%g' % v for v in c[1:]]
    out.append(' '.join(fields))


def sfnt(path, index, out):
    from fontTools.ttLib import TTFont
    font = TTFont(path, fontNumber=index, lazy=True)
    glyphSet = font.getGlyphSet()
    for gid, name in enumerate(font.getGlyphOrder()):
        emit(gid, glyphSet[name], glyphSet, out)


def type1(path, out):
    from fontTools.t1Lib import T1Font
    font = T1Font(path)
    glyphSet = font.getGlyphSet()
    for name in glyphSet.keys():
        emit(name, glyphSet[name], glyphSet, out)


def main():
    out = []
    for arg in sys.argv[1:]:
        out.append('font ' + arg)
        path, _, index = arg.partition('#')
        if path.endswith(('.t1', '.pfb', '.pfa')):
            type1(path, out)
        else:
            sfnt(path, int(index or 0), out)
    sys.stdout.write('\n'.join(out) + '\n')


main()
