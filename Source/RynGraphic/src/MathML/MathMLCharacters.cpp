#include "MathML/MathMLCharacters.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <type_traits>

namespace RynGraphicMathML {

namespace {

using PairRow = MathMLCharacters::PairRow;
using ValueRow = MathMLCharacters::ValueRow;
using SubstitutionRow = MathMLCharacters::SubstitutionRow;

// The rows are written in the order of their definition and sorted by the
// compiler, so that a look-up is a binary search over a constant.
template <class Row>
constexpr char32_t keyOf(const Row& row)
{
    if constexpr (std::is_same_v<Row, char32_t>)
        return row;
    else
        return row.c;
}

template <class Row, size_t N>
constexpr std::array<Row, N> sortedByKey(std::array<Row, N> rows)
{
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return keyOf(a) < keyOf(b); });
    return rows;
}

// Every key once: the tables keep no second value for a key.
template <class Row, size_t N>
constexpr bool uniqueKeys(const std::array<Row, N>& rows)
{
    for (size_t i = 1; i < N; ++i) {
        if (keyOf(rows[i - 1]) == keyOf(rows[i]))
            return false;
    }
    return true;
}

// The single-precision constants of the pairs.
constexpr PairRow pair(char32_t c, float first, float second)
{
    return PairRow { c, first, second };
}

// 1. Letters and integrals.
constexpr auto kLetterPairs = sortedByKey(std::array {
    pair('a', 0.01f, 0.03f), pair('b', 0.01f, 0.03f), pair('c', 0.01f, 0.03f), pair('e', 0.01f, 0.03f),
    pair('m', 0.01f, 0.03f), pair('n', 0.01f, 0.03f), pair('o', 0.01f, 0.03f), pair('q', 0.01f, 0.03f),
    pair('d', 0.02f, 0.07f), pair('f', 0.19f, 0.22f), pair('g', 0.05f, 0.04f), pair('h', 0.04f, 0.03f),
    pair('i', 0.01f, 0.05f), pair('t', 0.01f, 0.05f), pair('u', 0.01f, 0.05f), pair('v', 0.01f, 0.05f),
    pair('j', 0.17f, 0.05f), pair('k', 0.01f, 0.1f), pair('l', 0.01f, 0.1f), pair('p', 0.11f, 0.03f),
    pair('r', 0.03f, 0.08f), pair('s', 0.03f, 0.03f), pair('w', 0.02f, 0.03f), pair('x', 0.08f, 0.03f),
    pair('y', 0.1f, 0.05f), pair('z', 0.05f, 0.05f), pair('E', 0.05f, 0.05f), pair('K', 0.05f, 0.05f),
    pair('A', 0.1f, -0.05f), pair('B', 0.05f, 0.0f), pair('D', 0.05f, 0.0f), pair('L', 0.05f, 0.0f),
    pair('P', 0.05f, 0.0f), pair('R', 0.05f, 0.0f), pair('C', 0.0f, 0.05f), pair('S', 0.0f, 0.05f),
    pair('Z', 0.0f, 0.05f), pair('F', 0.05f, 0.1f), pair('H', 0.05f, 0.1f), pair('I', 0.05f, 0.1f),
    pair('N', 0.05f, 0.1f), pair('J', 0.1f, 0.1f), pair('M', 0.04f, 0.1f), pair('T', -0.1f, 0.05f),
    pair('U', 0.0f, 0.2f), pair('V', -0.1f, 0.1f), pair('W', -0.1f, 0.1f), pair('Y', -0.1f, 0.1f),
    pair('X', 0.08f, 0.13f),
    pair(U'\u222B', -0.28f, 0.05f), // int
    pair(U'\u222C', -0.1f, 0.2f), // Int
    pair(U'\u222E', -0.2f, 0.15f), // conint
    pair(U'\u222D', 0.05f, 0.37f), // tint
});

// The horizontal arrows of tables 2, 7 and 9: horbar, LeftArrow,
// RightArrow, leftrightarrow, nlarr, nrarr, rarrw, twoheadleftarrow,
// twoheadrightarrow, leftarrowtail, rightarrowtail, LeftTeeArrow,
// RightTeeArrow, hookleftarrow, hookrightarrow, looparrowleft,
// looparrowright, leftrightsquigarrow, nleftrightarrow, LeftVector,
// DownLeftVector, RightVector, DownRightVector, LeftArrowBar,
// RightArrowBar, loarr, roarr, hoarr.
constexpr std::array<char32_t, 28> kArrows {
    U'\u2015', U'\u2190', U'\u2192', U'\u2194', U'\u219A', U'\u219B', U'\u219D', U'\u219E', U'\u21A0', U'\u21A2',
    U'\u21A3', U'\u21A4', U'\u21A6', U'\u21A9', U'\u21AA', U'\u21AB', U'\u21AC', U'\u21AD', U'\u21AE', U'\u21BC',
    U'\u21BD', U'\u21C0', U'\u21C1', U'\u21E4', U'\u21E5', U'\u21FD', U'\u21FE', U'\u21FF',
};
// DoubleLeftArrow, DoubleRightArrow, Leftrightarrow, Lleftarrow, Rrightarrow.
constexpr std::array<char32_t, 5> kDoubleArrows { U'\u21D0', U'\u21D2', U'\u21D4', U'\u21DA', U'\u21DB' };

template <class Row, size_t N, class Make>
constexpr void fill(std::array<Row, N>& rows, size_t& at, const auto& keys, Make make)
{
    for (char32_t c : keys)
        rows[at++] = make(c);
}

// 2. Minus and horizontal arrows.
constexpr auto kHorizontalArrowPairs = sortedByKey([] {
    std::array<PairRow, 29> rows {};
    size_t at = 0;
    rows[at++] = pair(U'\u2212', -0.1f, 0.0f); // minus
    fill(rows, at, kArrows, [](char32_t c) { return pair(c, -0.3f, 0.0f); });
    return rows;
}());

// 3. Operators.
constexpr auto kOperatorPairs = sortedByKey(std::array {
    pair(U'\u2202', -0.18f, -0.18f), // PartialD
    pair(U'\u2032', 0.0f, -0.6f), // prime
    pair(U'\u22C5', -0.2f, -0.2f), // sdot
    pair(U'\u00B7', 0.0f, -0.4f), // middle dot
    pair(U'\u2211', -0.18f, -0.18f), // sum
});

// 4. Substitutions: ImaginaryI and ExponentialE.
constexpr auto kSubstitutions = sortedByKey(std::array {
    SubstitutionRow { U'\u2148', u'i' },
    SubstitutionRow { U'\u2147', u'e' },
});

// 5. Integral signs: Integral, Int, tint, conint, Conint, Cconint, cwint,
// cwconint, awconint, then the integral operators U+2A0B to U+2A1C that
// their Unicode names give (SummationWithIntegral to
// IntegralWithUnderbar), which the MathML 2 entity sets name otherwise.
constexpr auto kIntegrals = sortedByKey([] {
    std::array<char32_t, 27> rows {};
    size_t at = 0;
    for (char32_t c = U'\u222B'; c <= U'\u2233'; ++c)
        rows[at++] = c;
    for (char32_t c = U'\u2A0B'; c <= U'\u2A1C'; ++c)
        rows[at++] = c;
    return rows;
}());

// 6. Short letters.
constexpr auto kShortLetters = sortedByKey([] {
    std::array<ValueRow, 18> rows {};
    size_t at = 0;
    for (char c : std::string_view("acegmnopqrstuvwxyz"))
        rows[at++] = ValueRow { static_cast<char32_t>(c), 0.2 };
    return rows;
}());

// 7. Vertical values.
constexpr auto kVerticalValues = sortedByKey([] {
    std::array<ValueRow, 45> rows {};
    size_t at = 0;
    rows[at++] = ValueRow { U'^', 0.3 }; // Hat
    rows[at++] = ValueRow { U'\u2032', 0.3 }; // prime
    rows[at++] = ValueRow { U'\u02D9', 0.6 }; // dot
    rows[at++] = ValueRow { U'\u02DC', 0.6 }; // tilde
    rows[at++] = ValueRow { U'\'', 0.3 }; // apos
    for (char c : std::string_view("gjpqyJQ"))
        rows[at++] = ValueRow { static_cast<char32_t>(c), -0.23 };
    fill(rows, at, kArrows, [](char32_t c) { return ValueRow { c, 0.08 }; });
    fill(rows, at, kDoubleArrows, [](char32_t c) { return ValueRow { c, 0.0 }; });
    return rows;
}());

// 8. Fence shifts.
constexpr auto kFenceShifts = sortedByKey(std::array {
    ValueRow { U'{', -0.2 }, ValueRow { U'}', -0.2 }, ValueRow { U'(', -0.2 }, ValueRow { U')', -0.2 },
    ValueRow { U'|', -0.2 }, ValueRow { U'[', -0.042 }, ValueRow { U']', -0.042 },
    ValueRow { U'\u2016', -0.15 }, // double vertical line
});

// 9. Horizontally stretchy characters: the arrows and the double arrows.
constexpr auto kHorizontalStretchy = sortedByKey([] {
    std::array<char32_t, 33> rows {};
    size_t at = 0;
    fill(rows, at, kArrows, [](char32_t c) { return c; });
    fill(rows, at, kDoubleArrows, [](char32_t c) { return c; });
    return rows;
}());

static_assert(uniqueKeys(kLetterPairs) && uniqueKeys(kHorizontalArrowPairs) && uniqueKeys(kOperatorPairs)
    && uniqueKeys(kSubstitutions) && uniqueKeys(kIntegrals) && uniqueKeys(kShortLetters)
    && uniqueKeys(kVerticalValues) && uniqueKeys(kFenceShifts) && uniqueKeys(kHorizontalStretchy));

constexpr char32_t kNoCharacter = 0xFFFFFFFFu;

// The one character of a text, or none (U+FFFFFFFF) for an empty or longer
// text.
char32_t singleCharacter(const icu::UnicodeString& text)
{
    if (text.isEmpty() || text.length() > 2)
        return kNoCharacter;
    const UChar32 c = text.char32At(0);
    return U16_LENGTH(c) == text.length() ? static_cast<char32_t>(c) : kNoCharacter;
}

template <class Row>
const Row* findRow(std::span<const Row> table, const icu::UnicodeString& text)
{
    const char32_t c = singleCharacter(text);
    const auto it = std::lower_bound(table.begin(), table.end(), c,
        [](const Row& row, char32_t key) { return keyOf(row) < key; });
    return it != table.end() && keyOf(*it) == c ? &*it : nullptr;
}

} // namespace

std::span<const PairRow> MathMLCharacters::getLetterPairs() { return kLetterPairs; }
std::span<const PairRow> MathMLCharacters::getHorizontalArrowPairs() { return kHorizontalArrowPairs; }
std::span<const PairRow> MathMLCharacters::getOperatorPairs() { return kOperatorPairs; }
std::span<const SubstitutionRow> MathMLCharacters::getSubstitutions() { return kSubstitutions; }
std::span<const char32_t> MathMLCharacters::getIntegrals() { return kIntegrals; }
std::span<const ValueRow> MathMLCharacters::getShortLetters() { return kShortLetters; }
std::span<const ValueRow> MathMLCharacters::getVerticalValues() { return kVerticalValues; }
std::span<const ValueRow> MathMLCharacters::getFenceShifts() { return kFenceShifts; }
std::span<const char32_t> MathMLCharacters::getHorizontalStretchy() { return kHorizontalStretchy; }

const PairRow* MathMLCharacters::find(std::span<const PairRow> table, const icu::UnicodeString& text)
{
    return findRow(table, text);
}

const ValueRow* MathMLCharacters::find(std::span<const ValueRow> table, const icu::UnicodeString& text)
{
    return findRow(table, text);
}

bool MathMLCharacters::contains(std::span<const char32_t> table, const icu::UnicodeString& text)
{
    return findRow(table, text) != nullptr;
}

icu::UnicodeString MathMLCharacters::replaceCharacters(const icu::UnicodeString& text) const
{
    icu::UnicodeString out(text);
    // The substitutes are characters of the basic plane, each replacing a
    // basic-plane character: positions do not move.
    for (int32_t i = 0; i < out.length(); ++i) {
        const char16_t c = out.charAt(i);
        for (const SubstitutionRow& row : kSubstitutions) {
            if (row.c == c) {
                out.setCharAt(i, row.substitute);
                break;
            }
        }
    }
    return out;
}

double MathMLCharacters::getFenceShift(const icu::UnicodeString& text) const
{
    const ValueRow* row = findRow(std::span<const ValueRow>(kFenceShifts), text);
    return row ? row->value : 0;
}

bool MathMLCharacters::isPlainSingleCharacter(const icu::UnicodeString& text)
{
    const char32_t c = singleCharacter(text);
    if (c == kNoCharacter)
        return false;
    if (c >= 0x2000 && c <= 0x21FF)
        return false;
    return !u_isdigit(static_cast<UChar32>(c));
}

} // namespace RynGraphicMathML
