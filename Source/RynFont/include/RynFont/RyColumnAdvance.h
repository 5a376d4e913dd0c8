#pragma once

// Advances of characters standing upright in a column of vertical text.
// Lines running down the page in a face with vertical glyphs show
// ideographs, kana, full-width punctuation and symbols from U+2070 on
// upright (as the PDF writer draws them), and such a character advances
// down the line by its vertical advance (the face's 'vmtx', else the em)
// rather than by its width. Every other line and character keeps its
// width.

#include <RynFont/RynFontExport.h>

#include <unicode/unistr.h>

#include <cstdint>

namespace RynFont {

class RyFont;

// Whether the font's lines run top to bottom in a face with vertical glyphs
// and the character stands upright in them.
RYNFONT_API bool ryIsUprightInColumn(const RyFont& font, int codePoint);
// What the upright characters of text[from, to) add to their widths when
// they advance by their vertical advances, for an em of the unit size; 0
// outside a column.
RYNFONT_API float ryColumnAdvanceExcess(const RyFont& font, const icu::UnicodeString& text, int32_t from,
                                        int32_t to);

} // namespace RynFont
