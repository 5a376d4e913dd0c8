#pragma once

#include <RynCommon/RyExport.h>

#include <unicode/unistr.h>

namespace RynCommon {

using icu::UnicodeString;

// Static tests on single code points (UTF-32 values) shared by line
// building, text splitting and font selection, and the conversions of
// Zerizev text. Zerizev, the character set of the Japanese resident
// registry network, puts its own characters on code points that Unicode
// assigns otherwise or not at all; a fixed table of twelve code ranges
// tells which code points are Zerizev characters, what they stand for and
// which script they belong to.
class RYNCOMMON_API RyChar {
public:
    RyChar& operator=(const RyChar&) { return *this; }

    // Line feed, form feed, line separator, paragraph separator. A carriage
    // return is no hard break.
    static bool isHardBreak(int c);
    // A hard break or U+FFFF.
    static bool isHardBreakOrInvalid(int c);
    // Zero-width joiner and word joiner.
    static bool isJoiningChar(int c);
    // A character that takes no room and shows nothing: variation
    // selectors, control characters and every character that is neither
    // graphic nor blank (format characters, unassigned code points). The
    // soft hyphen is not one.
    static bool isZeroWidthControlCode(int c);
    // The CJK commas and full stops that may hang at a line end.
    static bool isHangingPunctuationEndChar(int c);
    // U+2190..U+21FF.
    static bool isArrow(int c);
    // The modifier tone letters U+02E5..U+02E9.
    static bool isToneLetters(int c);
    // The typographic spaces of fixed width U+2000..U+200A and U+205F.
    static bool isFixedWidthSpaceChar(int c);
    // A pair that a line must not be broken inside.
    static bool isNonSeparateChars(int a, int b);

    // A code point inside one of the Zerizev ranges, mapped or not.
    static bool isZerizevCode(int c);
    // The Unicode character a Zerizev code stands for: first gets the code
    // point and second the one that follows it (a combining semi-voiced
    // mark for some kana) or 0. Both are 0 for a code point outside the
    // ranges or in a range without a mapping.
    static void zerizev2unicode(int c, int& first, int& second);
    // Replaces the Zerizev codes of the text by what they stand for. With
    // all false only code points that Unicode leaves undefined are
    // converted; with all true every Zerizev code. The text is rewritten
    // only when something was replaced.
    static void zerizev2unicode(UnicodeString& text, bool all);
    // Removes the code points of the Zerizev ranges that have no
    // compatible Unicode form (the private ideographs and kana, whole
    // ranges, so Hangul syllables U+AC00..U+C107 go too).
    static void zerizev2compatible(UnicodeString& text);
};

} // namespace RynCommon
