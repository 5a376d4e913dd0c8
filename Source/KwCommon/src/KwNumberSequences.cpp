/*
 * Writes integers as numbering text in many scripts: plain digits, repeated symbols, letters of an
 * alphabet, additive numerals and enclosed characters. A caller learns the digit set of a
 * character from digitValue and hands it to decimal, while sequence takes the first character of a
 * numbering and picks the system from it, with the language and two flags settling ambiguous
 * starts. Systems with a limited range answer an empty string for a value they cannot express, so
 * an empty result means that the caller has no text for that number. The tables are constant and
 * no state is kept between calls.
 */
#include "KwNumberSequences.h"

#include "KwCommonLimits.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <initializer_list>
#include <iterator>
#include <string>

namespace KwCommonNS::KwNumberSequences {

namespace {

// Ten digits each.
const char16_t CJK_DIGITS[] = u"〇一二三四五六七八九";
const char16_t SUPERSCRIPT_DIGITS[] = u"⁰¹²³⁴⁵⁶⁷⁸⁹";

// An alphabet: listed letters, or count letters at consecutive code points
// from first.
struct Alphabet {
    // When set, this null-terminated list wins and first and count are ignored, which is why the
    // listed alphabets below pass 0 for both.
    const char16_t* letters;
    char16_t first;
    int32_t count;

    int32_t size() const { return letters ? int32_t(std::char_traits<char16_t>::length(letters)) : count; }
    char16_t at(int32_t i) const { return letters ? letters[i] : char16_t(first + i); }
    // The position of c counted from 0, or -1 when the alphabet lacks it.
    int32_t indexOf(UChar32 c) const
    {
        for (int32_t i = 0, n = size(); i < n; ++i) {
            if (at(i) == c)
                return i;
        }
        return -1;
    }
};

const Alphabet LATIN_LOWER{nullptr, u'a', 26};
const Alphabet LATIN_UPPER{nullptr, u'A', 26};
const Alphabet FULLWIDTH_LOWER{nullptr, 0xFF41, 26};
const Alphabet FULLWIDTH_UPPER{nullptr, 0xFF21, 26};
// The Norwegian and Swedish alphabets are not in ALPHABETS; sequence reaches them through the
// language or a start of å.
const Alphabet NORWEGIAN_LOWER{u"abcdefghijklmnopqrstuvwxyzæøå", 0, 0};
const Alphabet NORWEGIAN_UPPER{u"ABCDEFGHIJKLMNOPQRSTUVWXYZÆØÅ", 0, 0};
const Alphabet SWEDISH_LOWER{u"abcdefghijklmnopqrstuvwxyzåäö", 0, 0};
const Alphabet SWEDISH_UPPER{u"ABCDEFGHIJKLMNOPQRSTUVWXYZÅÄÖ", 0, 0};
// Listed rather than given as a range, because the code points between rho and sigma hold the
// final sigma (lower case) or nothing (upper case).
const Alphabet GREEK_LOWER{u"αβγδεζηθικλμνξοπρστυφχψω", 0, 0};
const Alphabet GREEK_UPPER{u"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ", 0, 0};
const Alphabet ARMENIAN_UPPER{nullptr, 0x0531, 38};
const Alphabet ARMENIAN_LOWER{nullptr, 0x0561, 38};
const Alphabet GEORGIAN{nullptr, 0x10D0, 33};
const Alphabet HEBREW{u"אבגדהוזחטיכלמנסעפצקרשת", 0, 0};
const Alphabet HIRAGANA{u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわゐゑをん", 0, 0};
const Alphabet HIRAGANA_IROHA{u"いろはにほへとちりぬるをわかよたれそつねならむうゐのおくやまけふこえてあさきゆめみしゑひもせす", 0, 0};
const Alphabet KATAKANA{u"アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヰヱヲン", 0, 0};
const Alphabet KATAKANA_IROHA{u"イロハニホヘトチリヌルヲワカヨタレソツネナラムウヰノオクヤマケフコエテアサキユメミシヱヒモセス", 0, 0};
// The half-width forms have no wi and we, which the iroha therefore skips.
const Alphabet HALFWIDTH_KATAKANA{u"ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜｦﾝ", 0, 0};
const Alphabet HALFWIDTH_IROHA{u"ｲﾛﾊﾆﾎﾍﾄﾁﾘﾇﾙｦﾜｶﾖﾀﾚｿﾂﾈﾅﾗﾑｳﾉｵｸﾔﾏｹﾌｺｴﾃｱｻｷﾕﾒﾐｼﾋﾓｾｽ", 0, 0};
const Alphabet HANGUL{u"가나다라마바사아자차카타파하", 0, 0};
const Alphabet HANGUL_CONSONANT{u"ㄱㄴㄷㄹㅁㅂㅅㅇㅈㅊㅋㅌㅍㅎ", 0, 0};
const Alphabet HEAVENLY_STEMS{u"甲乙丙丁戊己庚辛壬癸", 0, 0};
const Alphabet EARTHLY_BRANCHES{u"子丑寅卯辰巳午未申酉戌亥", 0, 0};
const Alphabet CIRCLED_LOWER{nullptr, 0x24D0, 26};
const Alphabet CIRCLED_UPPER{nullptr, 0x24B6, 26};

// Searched in this order: an alphabet that starts with the token's letter
// is taken before one that merely holds it (so that "い" starts the iroha).
const Alphabet* const ALPHABETS[] = {
    &LATIN_LOWER,    &LATIN_UPPER,     &FULLWIDTH_LOWER,    &FULLWIDTH_UPPER,
    &GREEK_LOWER,    &GREEK_UPPER,     &ARMENIAN_UPPER,     &ARMENIAN_LOWER,
    &GEORGIAN,       &HEBREW,          &HIRAGANA_IROHA,     &KATAKANA_IROHA,
    &HALFWIDTH_IROHA, &HIRAGANA,       &KATAKANA,           &HALFWIDTH_KATAKANA,
    &HANGUL,         &HANGUL_CONSONANT, &HEAVENLY_STEMS,    &EARTHLY_BRANCHES,
    &CIRCLED_LOWER,  &CIRCLED_UPPER,
};

// Bijective numbering over the alphabet (a ... z, aa, ab ...); offset moves
// the first number to a later letter.
UnicodeString alphabetic(int64_t value, const Alphabet& a, int32_t offset = 0)
{
    if (value < 1)
        return UnicodeString();
    // With 26 letters, 28 gives "ab": 28 - 1 = 27 leaves remainder 1 (b) and quotient 1, then 1 -
    // 1 = 0 gives a. With offset 2, the value 1 becomes 3 and gives "c".
    uint64_t n = uint64_t(value) + uint64_t(offset);
    uint64_t base = uint64_t(a.size());
    UnicodeString out;
    while (n > 0) {
        // There is no zero letter, so each round first shifts 1..base to 0..base-1; without this,
        // 26 would not give "z".
        --n;
        // The last letter is found first, hence the insertion at the front.
        out.insert(0, a.at(int32_t(n % base)));
        n /= base;
    }
    return out;
}

UnicodeString roman(int64_t value, bool upper, bool fullwidth)
{
    if (value < 1 || value > 3999)
        return UnicodeString();
    // The subtractive pairs are entries of their own, so taking the largest part that fits is
    // enough: 1994 goes m, cm, xc, iv.
    static const struct {
        int32_t value;
        const char16_t* text;
    } parts[] = {{1000, u"m"}, {900, u"cm"}, {500, u"d"}, {400, u"cd"}, {100, u"c"},
                 {90, u"xc"},  {50, u"l"},   {40, u"xl"}, {10, u"x"},   {9, u"ix"},
                 {5, u"v"},    {4, u"iv"},   {1, u"i"}};
    UnicodeString out;
    for (const auto& p : parts) {
        while (value >= p.value) {
            out += p.text;
            value -= p.value;
        }
    }
    if (upper) {
        for (int32_t i = 0; i < out.length(); ++i)
            out.setCharAt(i, char16_t(out[i] - 32));
    }
    if (fullwidth) {
        // Full-width letters lie 0xFEE0 above their ASCII forms in both cases: i (0x69) becomes
        // 0xFF49.
        for (int32_t i = 0; i < out.length(); ++i)
            out.setCharAt(i, char16_t(out[i] + 0xFEE0));
    }
    return out;
}

// An additive numeral system: symbols with their weights, largest first;
// each symbol is repeated as often as it fits.
struct Weighted {
    int32_t weight;
    const char16_t* symbol;
};

// The table must run from the largest weight to the smallest and end with weight 1, or part of the
// value would be left unwritten. The caller's max bounds how often the top symbol can repeat.
UnicodeString additive(int64_t value, const Weighted* table, size_t count, int64_t max)
{
    if (value < 1 || value > max)
        return UnicodeString();
    UnicodeString out;
    for (size_t i = 0; i < count && value > 0; ++i) {
        while (value >= table[i].weight) {
            out += table[i].symbol;
            value -= table[i].weight;
        }
    }
    return out;
}

// The entries for 19 down to 15 must stay ahead of 10. They make 15 and 16 come out as 9 + 6 and 9
// + 7 instead of 10 + 5 and 10 + 6; 115 takes 100 and then the entry for 15. Hundreds above 400
// are sums: 900 is 400, 400, 100.
const Weighted HEBREW_NUMERALS[] = {
    {10000, u"י׳"}, {9000, u"ט׳"}, {8000, u"ח׳"}, {7000, u"ז׳"}, {6000, u"ו׳"}, {5000, u"ה׳"},
    {4000, u"ד׳"}, {3000, u"ג׳"}, {2000, u"ב׳"}, {1000, u"א׳"}, {400, u"ת"},  {300, u"ש"},
    {200, u"ר"},   {100, u"ק"},   {90, u"צ"},    {80, u"פ"},    {70, u"ע"},    {60, u"ס"},
    {50, u"נ"},    {40, u"מ"},    {30, u"ל"},    {20, u"כ"},    {19, u"יט"},   {18, u"יח"},
    {17, u"יז"},   {16, u"טז"},   {15, u"טו"},   {10, u"י"},    {9, u"ט"},     {8, u"ח"},
    {7, u"ז"},     {6, u"ו"},     {5, u"ה"},     {4, u"ד"},     {3, u"ג"},     {2, u"ב"},
    {1, u"א"},
};

// Each decimal position up to the thousands has nine letters of its own, so with the limit of
// 19999 no letter repeats: 12345 takes the letters for 10000, 2000, 300, 40 and 5.
const Weighted GEORGIAN_NUMERALS[] = {
    {10000, u"ჵ"}, {9000, u"ჰ"}, {8000, u"ჯ"}, {7000, u"ჴ"}, {6000, u"ხ"}, {5000, u"ჭ"},
    {4000, u"წ"},  {3000, u"ძ"}, {2000, u"ც"}, {1000, u"ჩ"}, {900, u"შ"},  {800, u"ყ"},
    {700, u"ღ"},   {600, u"ქ"},  {500, u"ფ"},  {400, u"ჳ"},  {300, u"ტ"},  {200, u"ს"},
    {100, u"რ"},   {90, u"ჟ"},   {80, u"პ"},   {70, u"ო"},   {60, u"ჲ"},   {50, u"ნ"},
    {40, u"მ"},    {30, u"ლ"},   {20, u"კ"},   {10, u"ი"},   {9, u"თ"},    {8, u"ჱ"},
    {7, u"ზ"},     {6, u"ვ"},    {5, u"ე"},    {4, u"დ"},    {3, u"გ"},    {2, u"ბ"},
    {1, u"ა"},
};

// Armenian numerals: one letter per decimal position, the nine letters of
// each position following each other from Ա (units), Ժ (tens), Ճ
// (hundreds) and Ռ (thousands).
UnicodeString armenian(int64_t value, bool lower)
{
    if (value < 1 || value > 9999)
        return UnicodeString();
    // Each start lies nine code points after the one before. For 25 the tens digit gives 0x053A +
    // 1 and the units digit 0x0531 + 4; lower case adds 0x30 to each.
    static const char16_t firsts[] = {0x0531, 0x053A, 0x0543, 0x054C};
    UnicodeString out;
    for (int32_t position = 3; position >= 0; --position) {
        int32_t scale = position == 3 ? 1000 : position == 2 ? 100 : position == 1 ? 10 : 1;
        int32_t digit = int32_t(value / scale % 10);
        // A zero digit writes nothing, as the letter itself tells its position.
        if (digit > 0)
            out.append(char16_t(firsts[position] + digit - 1 + (lower ? 0x30 : 0)));
    }
    return out;
}

// Greek (Ionic) numerals with the keraia; thousands take the lower
// left keraia.
UnicodeString greek(int64_t value, bool upper)
{
    if (value < 1 || value > 9999)
        return UnicodeString();
    // Rows are units, tens and hundreds, indexed by position; each holds the letters for the
    // digits 1 to 9.
    static const char16_t* const lowerDigits[] = {u"αβγδεϛζηθ", u"ικλμνξοπϟ", u"ρστυφχψωϡ"};
    static const char16_t* const upperDigits[] = {u"ΑΒΓΔΕϚΖΗΘ", u"ΙΚΛΜΝΞΟΠϞ", u"ΡΣΤΥΦΧΨΩϠ"};
    const char16_t* const* digits = upper ? upperDigits : lowerDigits;
    UnicodeString out;
    // Thousands reuse the units letters behind their own mark. 2024 becomes the mark, β, κ, δ and
    // the closing keraia; the empty hundreds are skipped.
    if (int32_t thousands = int32_t(value / 1000)) {
        out.append(char16_t(0x0375));
        out.append(digits[0][thousands - 1]);
    }
    for (int32_t position = 2; position >= 0; --position) {
        int32_t scale = position == 2 ? 100 : position == 1 ? 10 : 1;
        int32_t digit = int32_t(value / scale % 10);
        if (digit > 0)
            out.append(digits[position][digit - 1]);
    }
    out.append(char16_t(0x0374));
    return out;
}

// Ethiopic numerals: pairs of decimal digits from the right, each pair
// written with the tens and units signs and followed by the hundred sign
// (odd pairs) or the ten-thousand sign (even pairs but the last).
UnicodeString ethiopic(int64_t value)
{
    if (value < 1)
        return UnicodeString();
    // The loop below drops a leading group of 1 and writes no sign after the last pair, so 1 would
    // come out empty.
    if (value == 1)
        return UnicodeString(char16_t(0x1369));
    std::string digits = std::to_string(value);
    // An even number of digits lets the pairs line up from the right: 100 becomes 01 and 00.
    if (digits.size() % 2)
        digits.insert(digits.begin(), '0');
    size_t groups = digits.size() / 2;
    UnicodeString out;
    for (size_t k = 0; k < groups; ++k) {
        // Pairs still to come after this one; its parity chooses the sign that follows.
        size_t index = groups - 1 - k;
        int32_t tens = digits[2 * k] - '0';
        int32_t units = digits[2 * k + 1] - '0';
        int32_t group = tens * 10 + units;
        // A 1 goes unwritten where it leads the number or stands before a hundred sign, so 100 is
        // the hundred sign alone.
        bool dropDigits = group == 0 || (group == 1 && (k == 0 || index % 2 == 1));
        if (!dropDigits) {
            if (tens)
                out.append(char16_t(0x1372 + tens - 1));
            if (units)
                out.append(char16_t(0x1369 + units - 1));
        }
        // A zero pair loses its hundred sign but keeps the ten-thousand sign, which still scales
        // what stands before it: 1000000 (01 00 00 00) becomes the hundred sign followed by the
        // ten-thousand sign.
        if (index % 2 == 1 && group != 0)
            out.append(char16_t(0x137B));
        else if (index % 2 == 0 && index > 0)
            out.append(char16_t(0x137C));
    }
    return out;
}

UnicodeString asciiDecimal(int64_t value)
{
    return UnicodeString::fromUTF8(std::to_string(value));
}

// Enclosed numbers: a run of characters for 1 to count at consecutive code
// points.
UnicodeString enclosed(int64_t value, UChar32 first, int64_t from, int64_t to)
{
    // The character first stands for from, not for 1: with first 0x3251 and from 21, the value 22
    // gives 0x3252.
    if (value < from || value > to)
        return UnicodeString();
    return UnicodeString(UChar32(first + (value - from)));
}

// Compares whole strings, so a code with a region after it does not match the bare language.
bool isOneOf(const UnicodeString& language, std::initializer_list<const char16_t*> codes)
{
    for (const char16_t* c : codes) {
        if (language == c)
            return true;
    }
    return false;
}

} // namespace

const SymbolToken SYMBOL_TOKENS[2] = {
    {u"*\u2051\u2020\u2021", u"*\u2051\u2020\u2021"},
    {u"**", u"*"},
};

// Returns the value of c and fills set so that decimal can write other numbers in the same digits.
// When c is no digit the result is -1 and set is left as it was.
int32_t digitValue(UChar32 c, DigitSet& set)
{
    if (u_charType(c) == U_DECIMAL_DIGIT_NUMBER) {
        int32_t v = u_charDigitValue(c);
        // Unicode decimal digits come in runs of ten, so the zero is v places back: U+0663 has
        // value 3 and gives a zero of U+0660.
        set = DigitSet{c - v, nullptr};
        return v;
    }
    // These digits are not in the decimal digit category and not at consecutive code points, so
    // they are found by table.
    for (const char16_t* table : {CJK_DIGITS, SUPERSCRIPT_DIGITS}) {
        for (int32_t v = 0; v < 10; ++v) {
            if (table[v] == c) {
                set = DigitSet{0, table};
                return v;
            }
        }
    }
    return -1;
}

UnicodeString decimal(uint64_t magnitude, const DigitSet& set, int32_t width,
                      const UnicodeString& separator, int32_t groupingSize)
{
    // Digit values from the right.
    char values[24];
    int32_t count = 0;
    // Runs at least once, so that 0 gets a digit. A 64-bit magnitude has at most 20 digits, which
    // fits the buffer.
    do {
        values[count++] = char(magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    // A width above the digit count pads with zeros on the left; a smaller one never cuts digits.
    int32_t total = count > width ? count : width;
    bool group = !separator.isEmpty() && groupingSize > 0;
    UnicodeString out;
    for (int32_t i = total - 1; i >= 0; --i) {
        int32_t v = i < count ? values[i] : 0;
        out.append(set.table ? UChar32(set.table[v]) : UChar32(set.zero + v));
        // i digits remain to the right, so groups are counted from the right and take in padding
        // zeros. With size 3 and a comma, 1234 at width 6 gives 001,234. The test i > 0 prevents a
        // trailing separator.
        if (group && i > 0 && i % groupingSize == 0)
            out.append(separator);
    }
    return out;
}

// Goes through the symbols once singly, then doubled, and so on. With four symbols, 6 gives (6 -
// 1) / 4 + 1 = 2 copies of symbol (6 - 1) % 4 = 1, the second one. The symbols must not be empty,
// since their count is a divisor.
UnicodeString symbolic(int64_t value, const char16_t* symbols)
{
    uint64_t n = uint64_t(std::char_traits<char16_t>::length(symbols));
    // The limit is checked on the copy count before any text is built, so a huge value cannot
    // produce a huge string.
    if (value < 1 || uint64_t(value - 1) / n >= KwNumberLimits::MAX_SYMBOL_REPEAT)
        return UnicodeString();
    uint64_t copies = uint64_t(value - 1) / n + 1;
    char16_t symbol = symbols[uint64_t(value - 1) % n];
    UnicodeString out;
    for (uint64_t i = 0; i < copies; ++i)
        out.append(symbol);
    return out;
}

UnicodeString sequence(int64_t value, UChar32 start, const UnicodeString& language,
                       bool alphabeticValue, bool traditionalValue)
{
    // A case that breaks out of the switch goes on to the alphabet search at the end; the others
    // return their result, even when it is empty.
    switch (start) {
    case u'a':
    case u'A': {
        bool upper = start == u'A';
        if (isOneOf(language, {u"no", u"nb", u"nn", u"da"}))
            return alphabetic(value, upper ? NORWEGIAN_UPPER : NORWEGIAN_LOWER);
        if (isOneOf(language, {u"sv", u"fi"}))
            return alphabetic(value, upper ? SWEDISH_UPPER : SWEDISH_LOWER);
        return alphabetic(value, upper ? LATIN_UPPER : LATIN_LOWER);
    }
    case u'i':
    case u'I':
        // Read as a letter, i is found inside the Latin alphabet below and numbering runs i, j, k.
        if (alphabeticValue)
            break;
        return roman(value, start == u'I', false);
    case 0xFF49: // fullwidth i
    case 0xFF29:
        if (alphabeticValue)
            break;
        return roman(value, start == 0xFF29, true);
    // å only selects the alphabet; numbering still begins with its first letter, so 1 gives a and
    // 29 gives å.
    case 0x00E5: // å
        return alphabetic(value, NORWEGIAN_LOWER);
    case 0x00C5:
        return alphabetic(value, NORWEGIAN_UPPER);
    case 0x03B1: // α
    case 0x0391:
        // Greek is the reverse of the neighbouring scripts: letters are the default and numerals
        // have to be asked for, whereas Armenian, Georgian and Hebrew give numerals unless
        // alphabeticValue is set.
        if (!traditionalValue)
            break;
        return greek(value, start == 0x0391);
    case 0x0531: // Ա
    case 0x0561:
        if (alphabeticValue)
            break;
        return armenian(value, start == 0x0561);
    case 0x10D0: // ა
        if (alphabeticValue)
            break;
        return additive(value, GEORGIAN_NUMERALS, std::size(GEORGIAN_NUMERALS), 19999);
    case 0x05D0: // א
        if (alphabeticValue)
            break;
        return additive(value, HEBREW_NUMERALS, std::size(HEBREW_NUMERALS), 10999);
    case 0x1369: // Ethiopic one
        return ethiopic(value);
    // The circled numbers lie in three separate runs. Negative values and those above 50 fail the
    // range check in enclosed and come out empty.
    case 0x2460: // ① ... ⑳, ㉑ ... ㉟, ㊱ ... ㊿; ⓪
        if (value == 0)
            return UnicodeString(char16_t(0x24EA));
        if (value <= 20)
            return enclosed(value, 0x2460, 1, 20);
        if (value <= 35)
            return enclosed(value, 0x3251, 21, 35);
        return enclosed(value, 0x32B1, 36, 50);
    case 0x24F5: // ⓵ ... ⓾
        return enclosed(value, 0x24F5, 1, 10);
    // Both starts give the same numbering, since 1 to 10 and 11 to 20 are stored in different
    // runs.
    case 0x2776: // ❶ ... ❿, ⓫ ... ⓴; ⓿
    case 0x24EB:
        if (value == 0)
            return UnicodeString(char16_t(0x24FF));
        if (value <= 10)
            return enclosed(value, 0x2776, 1, 10);
        return enclosed(value, 0x24EB, 11, 20);
    // Values outside the run, 0 and negative ones included, are spelled out in ASCII instead of
    // coming out empty.
    case 0x2474: // ⑴ ... ⒇, then (21) ...
        if (value >= 1 && value <= 20)
            return enclosed(value, 0x2474, 1, 20);
        return u"(" + asciiDecimal(value) + u")";
    case 0x2488: // ⒈ ... ⒛, then 21. ...
        if (value >= 1 && value <= 20)
            return enclosed(value, 0x2488, 1, 20);
        return asciiDecimal(value) + u".";
    case 0x249C: // ⒜ ... ⒵, then (aa) ...
        if (value >= 1 && value <= 26)
            return enclosed(value, 0x249C, 1, 26);
        // Goes on with doubled letters: 27 gives (aa).
        if (value > 26)
            return u"(" + alphabetic(value, LATIN_LOWER) + u")";
        return UnicodeString();
    default:
        break;
    }
    // A letter of an alphabet: the alphabet it starts, else the alphabet
    // that holds it, numbered from that letter on.
    for (const Alphabet* a : ALPHABETS) {
        if (a->at(0) == start)
            return alphabetic(value, *a);
    }
    // Index 0 was settled by the first pass and -1 means absent, so only later letters count. A
    // start of c gives c, d, e and reaches aa at 25. う is met in the iroha first, so ゐ follows it
    // and not え.
    for (const Alphabet* a : ALPHABETS) {
        int32_t i = a->indexOf(start);
        if (i > 0)
            return alphabetic(value, *a, i);
    }
    return UnicodeString();
}

} // namespace KwCommonNS::KwNumberSequences
