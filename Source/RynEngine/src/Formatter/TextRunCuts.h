#pragma once

// Where text formatting cuts a run once shaping has substituted glyphs in
// it: a word that holds a ligature becomes a run of its own, and in CJK
// text a substituted glyph starts its run.

#include <unicode/unistr.h>

#include <cstdint>

namespace RynFont {
class RyStringWithGlyphInfo;
} // namespace RynFont

namespace RynText {
class RyTextSplitter;
} // namespace RynText

namespace RynEngine {

struct TextRunCut {
    // Code units the run keeps; -1 leaves the run as it is.
    int32_t keep = -1;
    // End of the word in the run's text when the word is to follow as the
    // next run by itself; -1 otherwise.
    int32_t wordEnd = -1;
    // The kept part is shaped again (its glyphs are made anew).
    bool reshape = false;
};

// The word (between white space) that holds the glyph at firstSubstituted:
// with space before and after it the run ends before the word and the word
// follows alone; with space only before it the run ends before the word;
// with space only after it the run ends after the word; a run that is one
// word stays whole.
TextRunCut findLigatureWordCut(const icu::UnicodeString& text, int32_t firstSubstituted);

// A CJK run with glyph information: it ends before its first substituted
// glyph when that is not its first glyph (the kept part is shaped again),
// else where its glyph positions stop covering the text.
TextRunCut findSubstitutedGlyphCut(const RynFont::RyStringWithGlyphInfo& string);

// Gives the part of the splitter's current piece after the cut back to the
// splitter; the run's text is the end of the piece and textLength code
// units long (it may have lost a leading space). Answers the limit for the
// next piece: the word's end in the whole text, or 0.
int32_t giveBackAfterCut(RynText::RyTextSplitter& splitter, int32_t textLength,
                         const TextRunCut& cut);

// Shortens each glyph's count of characters so that together they stand
// for no more than length code units.
void clipGlyphCoverage(RynFont::RyStringWithGlyphInfo& string, int32_t length);

} // namespace RynEngine
