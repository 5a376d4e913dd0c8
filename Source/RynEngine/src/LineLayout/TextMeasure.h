#pragma once

#include <RynEngine/Properties/RyLengthRange.h>
#include <RynEngine/RynEngineExport.h>

#include <cstdint>

namespace RynFont {
class RyStringWithGlyphInfo;
}
namespace RynText {
class RyText;
}

namespace RynEngine {

class TextArea;

// The natural width of [start, start + length) of a glyph string (length
// -1 or past the end: to the end) in the run's font, with the stretch and
// shrink justification may apply: a word space stretches by a quarter em
// and (with inter-word shrinking) shrinks by a tenth; a gap between CJK
// characters stretches by a tenth and shrinks by a twentieth. Shapes and
// kerns the string the first time (the treated mark keeps later calls to
// sums of advances). With glyphTurned every character advances one em.
// missing (when given) receives the index of the first glyph the font
// lacks; the range is then zero.
RYNENGINE_API RyLengthRange measureGlyphString(RynText::RyText& run, TextArea& area,
                                               RynFont::RyStringWithGlyphInfo& string,
                                               int32_t start, int32_t length, bool glyphTurned,
                                               int32_t* missing = nullptr);

// The pair kerning, in points, between before's last glyph and the first
// glyph of next, the following piece of the same text where a word is cut
// into pieces (small capitals cut at changes of case); 0 where the pieces
// come from different objects, differ in font, size or writing mode, or do
// not kern, and where a plain line break could fall between them (only
// letters and digits meeting inside a word are kerned).
RYNENGINE_API float pieceKern(TextArea& before, TextArea& next);

// Adds that kerning to before's width (the adjustment belongs to the first
// glyph's advance) and answers it. A line break inside before measures its
// head again, without it; its tail keeps it, hyphenated or not; a line
// that ends exactly at the cut drops it from before.
RYNENGINE_API float kernAcrossPieces(TextArea& before, TextArea& next);

// The kerning with next that before's width holds now (kernAcrossPieces
// added it and nothing has measured before again since), else 0.
RYNENGINE_API float kernHeldFor(TextArea& before, TextArea& next);

// The full stops and middle dots that punctuation trimming and
// justification treat apart from other punctuation.
bool isCJKFullStop(int32_t c);
bool isCJKMiddleDot(int32_t c);

// Justification flags of text: which gaps may shrink and which punctuation
// may be trimmed.
namespace TextJustifyFlag {
constexpr int32_t PUNCTUATION = 0x01;
constexpr int32_t EXCEPT_FULLSTOP = 0x02;
constexpr int32_t EXCEPT_MIDDLEDOT = 0x04;
constexpr int32_t KANA = 0x10;
constexpr int32_t IDEOGRAPH = 0x20;
constexpr int32_t INTER_WORD = 0x40;
} // namespace TextJustifyFlag

} // namespace RynEngine
