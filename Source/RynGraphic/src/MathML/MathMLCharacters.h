#pragma once

#include <unicode/unistr.h>

#include <span>

namespace RynGraphicMathML {

// The character tables of MathML layout: nine fixed tables keyed by single
// characters (italic letters and integrals, arrows, accents, fences,
// letters with descenders) and the queries over them. The tables are
// constants of the library, shared by every document and built by the
// compiler: no lock, nothing made at run time, nothing allocated by a
// look-up. A document holds one object and hands it out read-only.
class MathMLCharacters {
public:
    // A pair of single-precision values widened to double.
    struct PairRow {
        char32_t c;
        float first;
        float second;
    };
    struct ValueRow {
        char32_t c;
        double value;
    };
    struct SubstitutionRow {
        char32_t c;
        char16_t substitute;
    };

    // The tables, each sorted by character, in the order they are held:
    // 1 letters and integrals, 2 minus and horizontal arrows, 3 operators
    // (pairs); 4 substitutions; 5 integral signs; 6 short letters and
    // 7 vertical values (values); 8 fence shifts; 9 horizontally stretchy
    // characters.
    static std::span<const PairRow> getLetterPairs();
    static std::span<const PairRow> getHorizontalArrowPairs();
    static std::span<const PairRow> getOperatorPairs();
    static std::span<const SubstitutionRow> getSubstitutions();
    static std::span<const char32_t> getIntegrals();
    static std::span<const ValueRow> getShortLetters();
    static std::span<const ValueRow> getVerticalValues();
    static std::span<const ValueRow> getFenceShifts();
    static std::span<const char32_t> getHorizontalStretchy();

    // The row of a table for a text of exactly one character; null when
    // the text is longer, empty or not a key.
    static const PairRow* find(std::span<const PairRow> table, const icu::UnicodeString& text);
    static const ValueRow* find(std::span<const ValueRow> table, const icu::UnicodeString& text);
    static bool contains(std::span<const char32_t> table, const icu::UnicodeString& text);

    // The text with every character of the substitution table replaced
    // (the double-struck italic i and e by i and e).
    icu::UnicodeString replaceCharacters(const icu::UnicodeString& text) const;
    // One character of the integral set.
    bool isIntegral(const icu::UnicodeString& text) const { return contains(getIntegrals(), text); }
    bool isIntegralSign(const icu::UnicodeString& text) const { return isIntegral(text); }
    // The fence shift of a one-character text, 0 for other texts.
    double getFenceShift(const icu::UnicodeString& text) const;
    double getDelimiterTopTrim(const icu::UnicodeString& text) const { return getFenceShift(text); }
    // One character, outside U+2000 to U+21FF, and no decimal digit.
    static bool isPlainSingleCharacter(const icu::UnicodeString& text);
};

} // namespace RynGraphicMathML
