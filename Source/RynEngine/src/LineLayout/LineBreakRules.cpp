#include <RynEngine/LineLayout/LineBreakRules.h>

#include <RynEngine/Formatter/FContext.h>

#include <RynCommon/RyChar.h>
#include <RynCommon/RyScript.h>

#include <KwCommon/KwChar.h>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <array>

namespace RynEngine {

using KwCommonNS::KwChar;
using RynCommon::RyChar;
using RynCommon::RyScript;

namespace {

bool contains(const std::set<UChar32>* set, UChar32 c)
{
    return set && !set->empty() && set->count(c) != 0;
}

bool isAlphabeticOrNumeric(int32_t lineBreak)
{
    return lineBreak == U_LB_ALPHABETIC || lineBreak == U_LB_NUMERIC;
}

// Writes c over the code point that starts at i (one or two units) without
// changing the length: a BMP substitute of a supplementary character fills
// both units, which leaves every code-point boundary as it was.
void putAt(UnicodeString& text, int32_t i, int32_t units, UChar32 c)
{
    if (units == 1 && c <= 0xFFFF) {
        text.setCharAt(i, char16_t(c));
    } else if (units == 2 && c > 0xFFFF) {
        text.setCharAt(i, U16_LEAD(c));
        text.setCharAt(i + 1, U16_TRAIL(c));
    } else if (units == 2) {
        text.setCharAt(i, char16_t(c));
        text.setCharAt(i + 1, char16_t(c));
    } else {
        // A supplementary substitute for a single unit: an ideograph of
        // the same class.
        text.setCharAt(i, char16_t(0x6F22));
    }
}

} // namespace

LineBreakCharacterSets LineBreakCharacterSets::of(const FContext& context)
{
    LineBreakCharacterSets sets;
    sets.nonStarter = &context.getNonStarterCharacters();
    sets.nonEndOfLine = &context.getNonEndOfLineCharacters();
    sets.allowedStart = &context.getNonStarterExceptions();
    sets.allowedEnd = &context.getNonEndOfLineExceptions();
    return sets;
}

namespace {

// What the pair rules ask of one character.
struct PairTraits {
    int32_t lineBreak = 0;
    bool joining = false; // word joiner, zero-width joiner or a joining character
    bool full = false;
    bool half = false;
    bool open = false;
    bool close = false;
    bool ambiguous = false;
};

PairTraits traitsOf(UChar32 c)
{
    PairTraits t;
    t.lineBreak = KwChar::getLineBreak(c);
    t.joining = t.lineBreak == U_LB_WORD_JOINER || c == 0x200D || RyChar::isJoiningChar(c);
    t.full = KwChar::isZenkaku(c);
    t.half = KwChar::isHalf(c);
    t.open = KwChar::isOpenParenEtc(c);
    t.close = KwChar::isCloseParenEtc(c);
    t.ambiguous = KwChar::isAmbiguousWidth(c);
    return t;
}

// The traits of the first 256 code points, made once: most text asks
// about them at every position the line breaker tries.
constexpr size_t kTabled = 0x100;

const std::array<PairTraits, kTabled>& tabledTraits()
{
    static const std::array<PairTraits, kTabled> table = [] {
        std::array<PairTraits, kTabled> t;
        for (size_t c = 0; c < kTabled; ++c)
            t[c] = traitsOf(static_cast<UChar32>(c));
        return t;
    }();
    return table;
}

inline PairTraits lookUpTraits(const std::array<PairTraits, kTabled>& table, UChar32 c)
{
    if (c >= 0 && static_cast<size_t>(c) < kTabled)
        return table[static_cast<size_t>(c)];
    return traitsOf(c);
}

int classifyByTraits(const PairTraits& tB, const PairTraits& tA);

// The answers of the pair rules (without the character sets) for pairs of
// the first 256 code points, made once from their traits: 64 KB, asked at
// every position the line breaker tries in most text.
const std::array<int8_t, kTabled * kTabled>& tabledAnswers()
{
    static const std::array<int8_t, kTabled * kTabled> answers = [] {
        const std::array<PairTraits, kTabled>& traits = tabledTraits();
        std::array<int8_t, kTabled * kTabled> t;
        for (size_t b = 0; b < kTabled; ++b)
            for (size_t a = 0; a < kTabled; ++a)
                t[b * kTabled + a] = static_cast<int8_t>(classifyByTraits(traits[b], traits[a]));
        return t;
    }();
    return answers;
}

} // namespace

int classifyLineBreakPair(UChar32 b, UChar32 a, const LineBreakCharacterSets& sets)
{
    if (contains(sets.nonStarter, a) || contains(sets.nonEndOfLine, b))
        return 0;
    if (contains(sets.allowedStart, a) || contains(sets.allowedEnd, b))
        return 1;
    if (b >= 0 && static_cast<size_t>(b) < kTabled && a >= 0 && static_cast<size_t>(a) < kTabled)
        return tabledAnswers()[static_cast<size_t>(b) * kTabled + static_cast<size_t>(a)];
    const std::array<PairTraits, kTabled>& table = tabledTraits();
    return classifyByTraits(lookUpTraits(table, b), lookUpTraits(table, a));
}

namespace {

int classifyByTraits(const PairTraits& tB, const PairTraits& tA)
{
    const int32_t lbB = tB.lineBreak;
    const int32_t lbA = tA.lineBreak;
    if (tB.joining || tA.joining)
        return 0;

    const bool fullB = tB.full;
    const bool fullA = tA.full;
    if (!fullB) {
        // "abc（": a full-width bracket may open after half-width text.
        if (fullA && tA.open && tB.half && isAlphabeticOrNumeric(lbB))
            return 1;
        if (tB.close && isAlphabeticOrNumeric(lbA))
            return 0;
    } else if (tB.close && tA.half && isAlphabeticOrNumeric(lbA)) {
        // "）123": half-width text may follow a full-width bracket on the
        // next line.
        return 1;
    }
    if (!fullA && tA.open && isAlphabeticOrNumeric(lbB))
        return 0;
    if (lbA == U_LB_INSEPARABLE && tA.ambiguous && fullB && lbB == U_LB_IDEOGRAPHIC)
        return 1;
    return 2;
}

} // namespace

UChar32 substituteCjkBreakCharacter(UChar32 c, bool externalCodes)
{
    if (externalCodes) {
        // A Zerizev code of a kana or ideograph range stands for a letter
        // of its script; one the table maps, or that lies outside those
        // ranges, breaks as the character it stands for.
        int mapped = c;
        const UScriptCode script = RyScript::getZerizevScript(mapped);
        if (script == USCRIPT_INVALID_CODE || mapped != c)
            c = mapped > 0xFFFF ? 0x6F22 : mapped;
        else
            return script == USCRIPT_HIRAGANA ? 0x3042 : 0x5B57;
    }
    // Half-width katakana and punctuation as their full-width forms, which
    // the rows below may map further.
    c = KwChar::toZenkakuKana(c);
    switch (c) {
    case 0x2015:
        return 0x2014;
    case 0x2018:
    case 0x201C:
    case 0x301D:
        return 0xFF08;
    case 0x2019:
    case 0x201D:
    case 0x301F:
        return 0xFF09;
    case 0x3001:
    case 0x3002:
    case 0xFF0C:
    case 0xFF0E:
        return 0x309B;
    default:
        break;
    }
    if (KwChar::getLineBreak(c) == U_LB_AMBIGUOUS)
        return 0x3042;
    return c;
}

void normalizeCjkRange(UnicodeString& text, int32_t start, int32_t end, bool lineBreakNormal,
                       bool externalCodes)
{
    const int32_t length = text.length();
    if (end < 0 || end > length)
        end = length;
    for (int32_t i = start < 0 ? 0 : start; i < end;) {
        const UChar32 c = text.char32At(i);
        const int32_t units = U16_LENGTH(c) == 2 && i + 1 < length ? 2 : 1;
        UChar32 s;
        if (lineBreakNormal && KwChar::isNonStarterJIS(c))
            s = 0x3042;
        else
            s = substituteCjkBreakCharacter(c, externalCodes);
        if (s != c)
            putAt(text, i, units, s);
        i += units;
    }
}

UnicodeString normalizeCjkForBreaking(const UnicodeString& text, bool lineBreakNormal,
                                      bool externalCodes)
{
    UnicodeString result(text);
    normalizeCjkRange(result, 0, result.length(), lineBreakNormal, externalCodes);
    return result;
}

void substituteQuotesRange(UnicodeString& target, const UnicodeString& original,
                           const LineBreakQuoteTables::Convention& convention, int32_t start,
                           int32_t end)
{
    const int32_t length = original.length();
    if (length <= 1)
        return;
    if (end < 0 || end > length)
        end = length;
    const char16_t* units = original.getBuffer();
    for (int32_t i = start < 0 ? 0 : start; i < end; ++i) {
        if (!LineBreakQuoteTables::mayBeQuote(units[i]))
            continue;
        const int index = LineBreakQuoteTables::quoteIndex(units[i]);
        if (index < 0)
            continue;
        char16_t result = 0;
        switch (convention[index]) {
        case LineBreakQuoteTables::Opening:
            result = u'(';
            break;
        case LineBreakQuoteTables::Closing:
            result = u')';
            break;
        case LineBreakQuoteTables::ByContext: {
            const bool spaceBefore = i > 0 && KwChar::isWhitespace(original.charAt(i - 1));
            const bool spaceAfter = i + 1 < length && KwChar::isWhitespace(original.charAt(i + 1));
            if (i == 0)
                result = spaceAfter ? 0 : u'(';
            else if (i == length - 1)
                result = spaceBefore ? 0 : u')';
            else if (spaceBefore && !spaceAfter)
                result = u'(';
            else if (!spaceBefore && spaceAfter)
                result = u')';
            break;
        }
        default:
            break;
        }
        if (result)
            target.setCharAt(i, result);
    }
}

UnicodeString substituteQuotesForBreaking(const UnicodeString& text, const RynCommon::RyLang& lang,
                                          int32_t start, int32_t end)
{
    UnicodeString result(text);
    substituteQuotesRange(result, text, LineBreakQuoteTables::instance().conventionOf(lang), start,
                          end);
    return result;
}

} // namespace RynEngine
