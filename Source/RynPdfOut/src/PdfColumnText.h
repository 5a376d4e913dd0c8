#pragma once

// Text shown upright in a column of vertical writing: how far it advances
// (its glyphs' vertical advances, which /W2 gives viewers), the /W2 entries
// themselves, and glyph-index text of a portable CJK font written through
// the vertical variant of its predefined CMap.

#include "PdfTextRecords.h"

#include <RynPdfOut/PdfTypes.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

class C_Pdf;
struct FontEntry;

namespace KwFontService_NS {
class FS_FontInfo;
}

// The most codes one show operator of a chunk holds.
constexpr size_t kPdfMaxChunk = 241;

// The vertical advance of one glyph (glyph true) or of a character's
// vertical glyph in the current vertical variant, in thousandths of the em
// (the em when there is no such variant or face).
PL_ERROR PdfUprightAdvanceUnits(C_Pdf& pdf, char16_t unit, bool glyph, int32_t& units);

// How far a chunk of upright text advances down the column at the current
// size, with the character spacing and the range's adjustments (array: a
// TJ's), added to the pending text advance.
PL_ERROR PdfAddUprightAdvance(C_Pdf& pdf, PdfTextRun& run, const PdfTextRange& range, bool array);

// The /W2 entries of a composite font shown in vertical writing: each used
// glyph whose vertical advance in the face is not the em gets that advance,
// origin at its horizontal centre and the em box centred on the advance.
// The glyphs are the codes of an Identity font, and the vertical glyphs of
// the characters shown under a predefined vertical CMap (keyed by their
// CIDs). None for other fonts or without a face.
void PdfBuildVerticalMetrics(FontEntry& record, const KwFontService_NS::FS_FontInfo* face);

// A stretch of glyphs of a portable CJK font that its predefined CMap codes
// (segment decision 0, composite the font's variant under that CMap) in a
// column: upright characters in the vertical variant (the -V CMap), the
// others on their side in the horizontal one, in chunks of one class.
PL_ERROR PdfWritePortableColumn(C_Pdf& pdf, PdfTextRun& run, const PdfCodeSegment& segment, int32_t composite);
