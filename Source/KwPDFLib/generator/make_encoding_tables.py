#!/usr/bin/env python3
"""Writes the seven built-in simple encodings as constant tables.

    make_encoding_tables.py <pdf-names.txt> <KwPDFEncodingTables.h>

The published tables are taken from outside sources that Debian packages
install, and corrected where the PDF reference differs from them:

  StandardEncoding, SymbolEncoding, ZapfDingbatsEncoding: the code columns
      of the URW base 35 metrics (fonts-urw-base35) for the glyph names
      (the Apple logo moved to the Symbol font's published code);
  WinAnsiEncoding, MacRomanEncoding: Python's cp1252 and mac_roman codecs
      with the Adobe Glyph List names (python3-fonttools);
  PDFDocEncoding: pikepdf's pdfdoc codec (python3-pikepdf);
  MacExpertEncoding: the list below.

Unicode values follow the glyph names (Adobe Glyph List), the codecs and
Adobe's mappings of the Symbol and ZapfDingbats fonts, which use private-use
values for glyphs without a standard character. Run by hand; the output is
committed.
"""

import sys

import pikepdf  # noqa: F401  (registers the pdfdoc codec)
from fontTools import agl

URW = '/usr/share/fonts/type1/urw-base35/'
ORDER = ['PDFDocEncoding', 'StandardEncoding', 'MacRomanEncoding', 'WinAnsiEncoding',
         'MacExpertEncoding', 'SymbolEncoding', 'ZapfDingbatsEncoding']

MAC_EXPERT = {
    0x20: 'space', 0x21: 'exclamsmall', 0x22: 'Hungarumlautsmall', 0x23: 'centoldstyle',
    0x24: 'dollaroldstyle', 0x25: 'dollarsuperior', 0x26: 'ampersandsmall', 0x27: 'Acutesmall',
    0x28: 'parenleftsuperior', 0x29: 'parenrightsuperior', 0x2A: 'twodotenleader',
    0x2B: 'onedotenleader', 0x2C: 'comma', 0x2D: 'hyphen', 0x2E: 'period', 0x2F: 'fraction',
    0x30: 'zerooldstyle', 0x31: 'oneoldstyle', 0x32: 'twooldstyle', 0x33: 'threeoldstyle',
    0x34: 'fouroldstyle', 0x35: 'fiveoldstyle', 0x36: 'sixoldstyle', 0x37: 'sevenoldstyle',
    0x38: 'eightoldstyle', 0x39: 'nineoldstyle', 0x3A: 'colon', 0x3B: 'semicolon',
    0x3D: 'threequartersemdash', 0x3F: 'questionsmall', 0x44: 'Ethsmall', 0x47: 'onequarter',
    0x48: 'onehalf', 0x49: 'threequarters', 0x4A: 'oneeighth', 0x4B: 'threeeighths',
    0x4C: 'fiveeighths', 0x4D: 'seveneighths', 0x4E: 'onethird', 0x4F: 'twothirds',
    0x56: 'ff', 0x57: 'fi', 0x58: 'fl', 0x59: 'ffi', 0x5A: 'ffl', 0x5B: 'parenleftinferior',
    0x5D: 'parenrightinferior', 0x5E: 'Circumflexsmall', 0x5F: 'hypheninferior',
    # The name table spells rupiah "prupiah".
    0x60: 'Gravesmall', 0x7B: 'colonmonetary', 0x7C: 'onefitted', 0x7D: 'prupiah',
    0x7E: 'Tildesmall', 0x81: 'asuperior', 0x82: 'centsuperior', 0x87: 'Aacutesmall',
    0x88: 'Agravesmall', 0x89: 'Acircumflexsmall', 0x8A: 'Adieresissmall', 0x8B: 'Atildesmall',
    0x8C: 'Aringsmall', 0x8D: 'Ccedillasmall', 0x8E: 'Eacutesmall', 0x8F: 'Egravesmall',
    0x90: 'Ecircumflexsmall', 0x91: 'Edieresissmall', 0x92: 'Iacutesmall', 0x93: 'Igravesmall',
    0x94: 'Icircumflexsmall', 0x95: 'Idieresissmall', 0x96: 'Ntildesmall', 0x97: 'Oacutesmall',
    0x98: 'Ogravesmall', 0x99: 'Ocircumflexsmall', 0x9A: 'Odieresissmall', 0x9B: 'Otildesmall',
    0x9C: 'Uacutesmall', 0x9D: 'Ugravesmall', 0x9E: 'Ucircumflexsmall', 0x9F: 'Udieresissmall',
    0xA1: 'eightsuperior', 0xA2: 'fourinferior', 0xA3: 'threeinferior', 0xA4: 'sixinferior',
    0xA5: 'eightinferior', 0xA6: 'seveninferior', 0xA7: 'Scaronsmall', 0xA9: 'centinferior',
    0xAA: 'twoinferior', 0xAC: 'Dieresissmall', 0xAE: 'Caronsmall', 0xAF: 'osuperior',
    0xB0: 'fiveinferior', 0xB2: 'commainferior', 0xB3: 'periodinferior', 0xB4: 'Yacutesmall',
    0xB6: 'dollarinferior', 0xB9: 'Thornsmall', 0xBB: 'nineinferior', 0xBC: 'zeroinferior',
    0xBD: 'Zcaronsmall', 0xBE: 'AEsmall', 0xBF: 'Oslashsmall', 0xC0: 'questiondownsmall',
    # The name table spells this glyph "Lslashsmll".
    0xC1: 'oneinferior', 0xC2: 'Lslashsmll', 0xC9: 'Cedillasmall', 0xCF: 'OEsmall',
    0xD0: 'figuredash', 0xD1: 'hyphensuperior', 0xD6: 'exclamdownsmall', 0xD8: 'Ydieresissmall',
    0xDA: 'onesuperior', 0xDB: 'twosuperior', 0xDC: 'threesuperior', 0xDD: 'foursuperior',
    0xDE: 'fivesuperior', 0xDF: 'sixsuperior', 0xE0: 'sevensuperior', 0xE1: 'ninesuperior',
    0xE2: 'zerosuperior', 0xE4: 'esuperior', 0xE5: 'rsuperior', 0xE6: 'tsuperior',
    0xE9: 'isuperior', 0xEA: 'ssuperior', 0xEB: 'dsuperior', 0xF1: 'lsuperior',
    0xF2: 'Ogoneksmall', 0xF3: 'Brevesmall', 0xF4: 'Macronsmall', 0xF5: 'bsuperior',
    0xF6: 'nsuperior', 0xF7: 'msuperior', 0xF8: 'commasuperior', 0xF9: 'periodsuperior',
    0xFA: 'Dotaccentsmall', 0xFB: 'Ringsmall',
}
MAC_EXPERT.update({0x61 + i: chr(ord('A') + i) + 'small' for i in range(26)})

# Symbol's Greek letters stand for themselves where the glyph list also
# gives a symbol (the increment, ohm and micro signs). The font's own pieces
# have the private-use values of the glyph list.
SYMBOL_UNICODE = {'Delta': 0x0394, 'Omega': 0x03A9, 'mu': 0x03BC}

# The characters of the Mac character set that the PDF reference's
# MacRomanEncoding leaves out (mathematical signs and the Apple logo), and
# its currency sign where the codec has the euro.
MAC_ROMAN_LEFT_OUT = {0xAD, 0xB0, 0xB2, 0xB3, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBD, 0xC3, 0xC5,
                      0xC6, 0xD7, 0xF0}


def afm_codes(name):
    codes = {}
    with open(URW + name, encoding='latin-1') as f:
        for line in f:
            parts = [p.strip() for p in line.split(';')]
            if not parts[0].startswith('C '):
                continue
            code = int(parts[0].split()[1])
            glyph = next(p[2:] for p in parts if p.startswith('N '))
            if 0 <= code < 256:
                codes[code] = glyph
    return codes


def zapf_unicode(code):
    holes = {0x25: 0x260E, 0x2A: 0x261B, 0x2B: 0x261E, 0x48: 0x2605, 0x6C: 0x25CF, 0x6E: 0x25A0,
             0x73: 0x25B2, 0x74: 0x25BC, 0x75: 0x25C6, 0x77: 0x25D7, 0xA8: 0x2663, 0xA9: 0x2666,
             0xAA: 0x2665, 0xAB: 0x2660, 0xD5: 0x2192, 0xD6: 0x2194, 0xD7: 0x2195}
    if code == 0x20:
        return 0x20
    if code in holes:
        return holes[code]
    if 0x21 <= code <= 0x7E:
        return 0x2700 + code - 0x20
    if 0x80 <= code <= 0x8D:
        return 0xF8D7 + code - 0x80
    if 0xA1 <= code <= 0xA7:
        return 0x2761 + code - 0xA1
    if 0xAC <= code <= 0xB5:
        return 0x2460 + code - 0xAC
    if 0xB6 <= code <= 0xD4:
        return 0x2776 + code - 0xB6
    if 0xD8 <= code <= 0xEF:
        return 0x2798 + code - 0xD8
    if 0xF1 <= code <= 0xFE:
        return 0x27B1 + code - 0xF1
    raise SystemExit(f'ZapfDingbats code {code:#x} has no Unicode value')


def glyph_name(u):
    if u in agl.UV2AGL:
        return agl.UV2AGL[u]
    # The ligatures, which only the full (legacy) list names.
    return next(n for n, v in agl.LEGACY_AGL2UV.items() if u in v)


def name_unicode(glyph):
    return agl.AGL2UV.get(glyph) or agl.LEGACY_AGL2UV[glyph][0]


def from_codec(codec, code):
    try:
        return ord(bytes([code]).decode(codec))
    except UnicodeDecodeError:
        return None


def latin(codec, code, names, unicodes, left_out=()):
    if code < 0x20 or code == 0x7F or code in left_out:
        return
    u = from_codec(codec, code)
    if u is None:
        return
    if codec == 'mac_roman' and code == 0xDB:
        u = 0x00A4
    unicodes[code] = u
    # A no-break space and a soft hyphen print as the space and the hyphen.
    names[code] = {0xA0: 'space', 0xAD: 'hyphen'}.get(u) or glyph_name(u)


def main():
    rows = [''] + open(sys.argv[1], encoding='ascii').read().split('\n')[:-1]
    table = set(rows)
    names = {e: {} for e in ORDER}
    unicodes = {e: {} for e in ORDER if e != 'MacExpertEncoding'}

    for code in range(256):
        u = from_codec('pdfdoc', code)
        if u is None or code == 0x7F:
            continue
        unicodes['PDFDocEncoding'][code] = u
        if code >= 0x18:
            names['PDFDocEncoding'][code] = glyph_name(u)
    for code in range(256):
        latin('cp1252', code, names['WinAnsiEncoding'], unicodes['WinAnsiEncoding'])
        latin('mac_roman', code, names['MacRomanEncoding'], unicodes['MacRomanEncoding'],
              MAC_ROMAN_LEFT_OUT)
    names['StandardEncoding'] = afm_codes('NimbusSans-Regular.afm')
    unicodes['StandardEncoding'] = {c: name_unicode(n) for c, n in names['StandardEncoding'].items()}
    names['SymbolEncoding'] = afm_codes('StandardSymbolsPS.afm')
    # The Apple logo stands at 0xF0 in the published encoding; the URW font
    # has it at 0x80.
    if names['SymbolEncoding'].get(0x80) == 'apple':
        del names['SymbolEncoding'][0x80]
    names['SymbolEncoding'].setdefault(0xF0, 'apple')
    unicodes['SymbolEncoding'] = {c: SYMBOL_UNICODE.get(n) or name_unicode(n)
                                  for c, n in names['SymbolEncoding'].items()}
    names['ZapfDingbatsEncoding'] = afm_codes('D050000L.afm')
    unicodes['ZapfDingbatsEncoding'] = {c: zapf_unicode(c) for c in names['ZapfDingbatsEncoding']}
    names['MacExpertEncoding'] = MAC_EXPERT

    for e in ORDER:
        for code, glyph in names[e].items():
            if glyph not in table:
                raise SystemExit(f'{e} {code:#x}: {glyph} is not in the name table')
    for e, table_u in unicodes.items():
        values = list(table_u.values())
        if e in ('PDFDocEncoding', 'StandardEncoding', 'MacRomanEncoding', 'WinAnsiEncoding') \
                and len(set(values)) != len(values):
            raise SystemExit(f'{e}: a Unicode value occurs twice')

    def ident(glyph):
        return 'KPN_' + glyph

    with open(sys.argv[2], 'w', encoding='ascii') as f:
        f.write('#pragma once\n\n'
                '// Generated by Source/KwPDFLib/generator/make_encoding_tables.py; do not\n'
                '// edit. The glyph name and the Unicode value of every code of the\n'
                '// built-in simple encodings.\n\n'
                '#include <KwPDFLib/KwPDFNameEnum.h>\n\n'
                '#include <cstdint>\n\n'
                'namespace KwPDFNS::Encodings {\n\n'
                '// The encodings in table order.\n'
                'enum Index : uint8_t {\n')
        for i, e in enumerate(ORDER):
            f.write(f'    {e[:-len("Encoding")]} = {i},\n')
        f.write('};\ninline constexpr int kCount = 7;\n\n'
                '// Name ids of the encodings, in table order.\n'
                'inline constexpr KwPDFNameEnum kEncodingNames[kCount] = {\n')
        for e in ORDER:
            f.write(f'    {ident(e)},\n')
        f.write('};\n\n'
                '// The table index of a built-in encoding\'s name; -1 for any other.\n'
                'constexpr int indexOf(uint32_t encodingName)\n'
                '{\n'
                '    for (int e = 0; e < kCount; ++e)\n'
                '        if (kEncodingNames[e] == encodingName)\n'
                '            return e;\n'
                '    return -1;\n'
                '}\n\n'
                '// The glyph name of each code; the empty name for a code without one.\n'
                'inline constexpr KwPDFNameEnum kGlyphNames[kCount][256] = {\n')
        for e in ORDER:
            f.write(f'    {{ // {e}\n')
            for base in range(0, 256, 8):
                items = [ident(names[e][c]) if c in names[e] else 'KPN__empty'
                         for c in range(base, base + 8)]
                f.write('        ' + ', '.join(items) + f', // {base:#04x}\n')
            f.write('    },\n')
        f.write('};\n\n'
                '// The Unicode value of each code, 0xFFFF for a code without one. In\n'
                '// table order without MacExpertEncoding, which has no table of its own.\n'
                'inline constexpr uint16_t kUnicodes[kCount - 1][256] = {\n')
        for e in ORDER:
            if e == 'MacExpertEncoding':
                continue
            f.write(f'    {{ // {e}\n')
            for base in range(0, 256, 8):
                items = [f'0x{unicodes[e].get(c, 0xFFFF):04X}' for c in range(base, base + 8)]
                f.write('        ' + ', '.join(items) + f', // {base:#04x}\n')
            f.write('    },\n')
        f.write('};\n\n} // namespace KwPDFNS::Encodings\n')


main()
