#!/usr/bin/python3
# Writes what fontTools reads from the 'CFF ' tables of the installed
# OpenType fonts with CFF outlines, one file per font file, for
# CffOracleTest. Run from this folder: ./make_expected.py
import glob, os
from fontTools.ttLib import TTFont, TTCollection

KEYS = {
    'version': 58, 'Notice': 59, 'Copyright': 60, 'FullName': 61, 'FamilyName': 62,
    'Weight': 63, 'isFixedPitch': 64, 'ItalicAngle': 65, 'UnderlinePosition': 66,
    'UnderlineThickness': 67, 'PaintType': 68, 'CharstringType': 69, 'FontMatrix': 70,
    'UniqueID': 71, 'FontBBox': 72, 'StrokeWidth': 73, 'XUID': 74, 'charset': 75,
    'Encoding': 76, 'CharStrings': 77, 'Private': 78, 'SyntheticBase': 79,
    'PostScript': 80, 'BaseFontName': 81, 'BaseFontBlend': 82, 'ROS': 83,
    'CIDFontVersion': 84, 'CIDFontRevision': 85, 'CIDFontType': 86, 'CIDCount': 87,
    'UIDBase': 88, 'FDArray': 89, 'FDSelect': 90, 'FontName': 91,
}
FONTS = sorted(glob.glob('/usr/share/fonts/opentype/urw-base35/*.otf')) + \
    sorted(glob.glob('/usr/share/fonts/opentype/cantarell/*.otf')) + \
    sorted(glob.glob('/usr/share/fonts/opentype/noto/*CJK*.ttc'))


def value_text(v):
    if isinstance(v, str):
        return 's:' + v.replace(' ', '\\s')
    if isinstance(v, (list, tuple)):
        return ' '.join(value_text(x) for x in v)
    if isinstance(v, float) and v == int(v):
        v = int(v)
    return repr(v)


def runs(pairs):
    """(glyph, code) pairs -> runs where both go up by one."""
    out = []
    for g, c in pairs:
        if out and out[-1][0] + out[-1][2] == g and out[-1][1] + out[-1][2] == c:
            out[-1][2] += 1
        else:
            out.append([g, c, 1])
    return out


def describe(font, index, lines):
    cff = font['CFF '].cff
    top = cff.topDictIndex[0]
    lines.append('face %d' % index)
    for name, v in top.rawDict.items():
        if name in KEYS:
            lines.append('top %d %s' % (KEYS[name], value_text(v)))
    for k, s in enumerate(cff.strings.strings):
        lines.append('string %d %s' % (391 + k, s.replace('\n', '\\n')))
    cid = hasattr(top, 'ROS')
    names = top.charset
    if cid:
        codes = [int(n[3:]) if n.startswith('cid') else 0 for n in names]
    else:
        codes = [cff.strings.getSID(n) for n in names]
    lines.append('glyphs %d' % len(names))
    if top.rawDict.get('charset', 0) > 2:
        for g, c, n in runs(list(enumerate(codes))[1:]):
            lines.append('charset %d %d %d' % (g, c, n))
    enc = top.rawDict.get('Encoding', 0)
    if enc not in (0, 1):
        byname = {}
        for code, n in enumerate(top.Encoding):
            if n != '.notdef':
                byname.setdefault(n, []).append(code)
        for g, n in enumerate(names):
            if n in byname:
                lines.append('encoding %d %s' % (g, ' '.join(map(str, byname[n]))))


for path in FONTS:
    lines = ['file ' + path]
    if path.endswith('.ttc'):
        coll = TTCollection(path, lazy=True)
        for i, f in enumerate(coll.fonts):
            describe(f, i, lines)
    else:
        describe(TTFont(path, lazy=True), 0, lines)
    name = os.path.splitext(os.path.basename(path))[0] + '.txt'
    with open(name, 'w') as out:
        out.write('\n'.join(lines) + '\n')
