/*
 * Turns attribute text into values. parse accepts a text that is exactly one token and otherwise
 * hands the text back unparsed; parseNonNumeric does the same and also turns numeric results back
 * into text. parseColor tries keywords, then colour names, then a colour token, and last a
 * function call, whose arguments readArguments gathers into a flat list for colorFunction and
 * rgbIcc. The tokenizer keeps its position between these calls, so they must run in reading order.
 * On the colour path a failure is a default-constructed KwValue, not the text.
 */
#include <KwCommon/KwParser.h>

#include "KwColorNames.h"

#include <KwCommon/KwColor.h>
#include <KwCommon/KwTokenizer.h>
#include <KwCommon/KwUtil.h>

#include <cmath>
#include <vector>

namespace KwCommonNS {

namespace {

// Colour functions take a handful of arguments; a text with more is no
// colour and is not read further.
constexpr size_t kMaxColorArguments = 16;

// The fallback of parse and parseNonNumeric: the caller's text as it was given, untrimmed and
// without a unit.
KwValue unparsed(const UnicodeString& text)
{
    return KwValue(text, KW_UNIT_NONE);
}

// trim() changes the string in place, so it works on a copy.
UnicodeString trimmed(const UnicodeString& text)
{
    UnicodeString t(text);
    return t.trim();
}

// rgb() components: integers 0-255 (a real is rounded) or percentages
// (p * 256 / 100, truncated, as the expression evaluator computes it),
// clamped later. False when a value is neither.
bool rgbComponents(const std::vector<KwValue>& args, int out[3])
{
    // More than three values are fine here: rgbIcc passes its whole list, in which the profile
    // follows the components.
    if (args.size() < 3)
        return false;
    for (size_t i = 0; i < 3; ++i) {
        const KwValue& v = args[i];
        // 50% gives 50 * 256 / 100 = 128, and 100% gives 256, one above the largest component,
        // which is why the later clamping matters.
        if (v.isPercentage())
            out[i] = KwUtil::saturatingCast<int>(v.getRealValue(KW_UNIT_NONE) * 256.0f / 100.0f);
        else if (v.isNumber())
            out[i] = v.getIntegerValue();
        else
            return false;
    }
    return true;
}

// A colour-function number: a plain number, or a percentage taken as a
// fraction; NaN when the value is neither.
float unitNumber(const KwValue& v)
{
    if (v.isPercentage())
        return v.getRealValue(KW_UNIT_NONE) / 100.0f;
    if (v.isNumber())
        return v.getRealValue(KW_UNIT_NONE);
    return NAN;
}

// Reads count numbers starting at index from. When it returns false, out may be partly filled, so
// callers use it only after true.
bool numbers(const std::vector<KwValue>& args, size_t from, size_t count, float* out)
{
    // Tested before any access, so from may also lie at the end of the list.
    if (args.size() < from + count)
        return false;
    for (size_t i = 0; i < count; ++i) {
        out[i] = unitNumber(args[from + i]);
        if (std::isnan(out[i]))
            return false;
    }
    return true;
}

bool equalsIgnoreCase(const UnicodeString& a, const char16_t* b)
{
    return a.caseCompare(UnicodeString(b), 0) == 0;
}

// The arguments of a colour function up to its ")", commas skipped. A "#"
// directly followed by a name is one text argument ("#CMYK"). False for
// any other delimiter, a missing ")" or too many arguments.
bool readArguments(KwTokenizer& t, std::vector<KwValue>& args)
{
    for (;;) {
        KwValue v = t.nextTokenValueSigned();
        int32_t type = t.getTokenType();
        if (type == KwTokenizer::TOKEN_END)
            return false;
        // The ")" must also end the text; anything after it refuses the whole colour.
        if (type == u')')
            return t.nextToken() == KwTokenizer::TOKEN_END;
        if (type == u',')
            continue;
        if (type == u'#') {
            if (t.nextToken() != KwTokenizer::TOKEN_NAME)
                return false;
            v = KwValue(UnicodeString(u"#") + t.getTokenValue().getStringValue(), KW_UNIT_TEXT);
        } else if (v.isDelimiter() || v.isUnknownString()) {
            return false;
        }
        // Sixteen arguments pass; the seventeenth ends the reading.
        if (args.size() >= kMaxColorArguments)
            return false;
        args.push_back(v);
    }
}

// The list is an optional r, g, b fallback, then the profile, then what that profile needs. In
// rgb-icc(255, 0, 0, #CMYK, 0, 1, 1, 0) the profile is at index 3 and its numbers start at index
// 4.
KwValue rgbIcc(const std::vector<KwValue>& all)
{
    KwColor fallback;
    size_t at = 0;
    // isNumeric only chooses this reading; rgbComponents still refuses a value that is neither a
    // number nor a percentage.
    bool hasFallback
        = all.size() >= 3 && all[0].isNumeric() && all[1].isNumeric() && all[2].isNumeric();
    if (hasFallback) {
        int c[3];
        if (!rgbComponents(all, c))
            return KwValue();
        fallback = KwColor(c[0], c[1], c[2]);
        at = 3;
    }
    // Three components without a profile are simply the fallback colour; an empty list is none.
    if (at >= all.size())
        return hasFallback ? KwValue(fallback) : KwValue();
    const KwValue& profileValue = all[at];
    if (!profileValue.isString() && !profileValue.isName())
        return KwValue();
    UnicodeString profile = profileValue.getStringValue();
    size_t v = at + 1;
    float f[5];
    if (equalsIgnoreCase(profile, u"#CMYK")) {
        if (!numbers(all, v, 4, f))
            return KwValue();
        if (hasFallback)
            return KwValue(KwColor(f[0], f[1], f[2], f[3], fallback.getRGB()));
        return KwValue(KwColor(f[0], f[1], f[2], f[3]));
    }
    if (equalsIgnoreCase(profile, u"#Grayscale")) {
        if (!numbers(all, v, 1, f))
            return KwValue();
        return KwValue(KwColor(f[0]));
    }
    if (equalsIgnoreCase(profile, u"#Fallback"))
        return hasFallback ? KwValue(fallback) : KwValue();
    bool registration = equalsIgnoreCase(profile, u"#Registration");
    if (registration || equalsIgnoreCase(profile, u"#Separation")
        || equalsIgnoreCase(profile, u"#SpotColor")) {
        // #Registration has the fixed name "All", so its numbers follow at once. The other two
        // take the name from the list, and v moves past it.
        UnicodeString name(u"All");
        if (!registration) {
            if (v >= all.size() || (!all[v].isString() && !all[v].isName()))
                return KwValue();
            name = all[v].getStringValue();
            ++v;
        }
        // Five must be tried before one, because a list of five numbers would also satisfy the
        // shorter read. The size test then demands that nothing is left over: two numbers give
        // count 1 and are refused, while no numbers at all give count 0 and are accepted.
        int count = 0;
        if (numbers(all, v, 5, f))
            count = 5;
        else if (numbers(all, v, 1, f))
            count = 1;
        if (all.size() != v + static_cast<size_t>(count))
            return KwValue();
        KwColor sep(fallback, name, count, f);
        return KwValue(sep);
    }
    // The "#" names known here are handled above, so another one is refused; any other text is
    // taken as the name of a profile.
    if (profile.isEmpty() || profile.startsWith(u"#"))
        return KwValue();
    // Reads at most four components; n tells the constructor how many entries of comps were
    // filled.
    float comps[4] = { 0, 0, 0, 0 };
    int n = 0;
    for (size_t i = v; i < all.size() && n < 4; ++i, ++n) {
        comps[n] = all[i].getRealValue(KW_UNIT_NONE);
        if (std::isnan(comps[n]))
            return KwValue();
    }
    return KwValue(KwColor(profile, comps, n, fallback));
}

// Chooses the colour by function name, ignoring case. rgba is known only for CSS; an unknown name
// or unsuitable arguments give an empty value.
KwValue colorFunction(const UnicodeString& fn, const std::vector<KwValue>& args, bool css)
{
    if (equalsIgnoreCase(fn, u"rgb") || (css && equalsIgnoreCase(fn, u"rgba"))) {
        size_t want = equalsIgnoreCase(fn, u"rgb") ? 3 : 4;
        if (args.size() != want)
            return KwValue();
        int c[3];
        if (!rgbComponents(args, c))
            return KwValue();
        // Alpha only separates transparent from visible: 0 or less gives the transparent colour,
        // while 0.5 gives the same colour as 1.
        if (want == 4) {
            float a = unitNumber(args[3]);
            if (std::isnan(a))
                return KwValue();
            if (a <= 0)
                return KwValue(KwColor::getTransparent());
        }
        return KwValue(KwColor(c[0], c[1], c[2]));
    }
    if (equalsIgnoreCase(fn, u"cmyk") || equalsIgnoreCase(fn, u"device-cmyk")) {
        float f[4];
        if (args.size() < 4 || !numbers(args, 0, 4, f))
            return KwValue();
        return KwValue(KwColor(f[0], f[1], f[2], f[3]));
    }
    if (equalsIgnoreCase(fn, u"rgb-icc"))
        return rgbIcc(args);
    return KwValue();
}

} // namespace

KwValue KwParser::parse(const UnicodeString& text, int32_t type)
{
    KwTokenizer t(text, type);
    KwValue v = t.nextTokenValueSigned();
    if (t.getTokenType() == KwTokenizer::TOKEN_END || v.isDelimiter())
        return unparsed(text);
    // A second token means that the text is more than one value, so all of it is kept as text.
    if (t.nextToken() != KwTokenizer::TOKEN_END)
        return unparsed(text);
    return v;
}

// "12" comes back as the text "12", not as a number.
KwValue KwParser::parseNonNumeric(const UnicodeString& text, int32_t type)
{
    KwValue v = parse(text, type);
    if (v.isNumeric())
        return unparsed(text);
    return v;
}

KwValue KwParser::parseColor(const UnicodeString& text, bool css)
{
    UnicodeString t = trimmed(text);
    if (t.isEmpty())
        return KwValue();
    if (t.caseCompare(u"transparent", 0) == 0)
        return KwValue(KwColor::getTransparent());
    if (t.caseCompare(u"currentcolor", 0) == 0)
        return KwValue(KwColor::getCurrentColor());
    uint32_t rgb = 0;
    // Names are looked up before tokenizing, so a bare word that is no colour name fails below for
    // want of a "(".
    if (findNamedColor(t, rgb))
        return KwValue(KwColor(rgb));

    KwTokenizer tok(t, css ? KwTokenizer::TYPE_CSS : KwTokenizer::TYPE_XSLFO);
    KwValue first = tok.nextTokenValue();
    int32_t type = tok.getTokenType();
    if (type == KwTokenizer::TOKEN_COLOR)
        return tok.nextToken() == KwTokenizer::TOKEN_END ? first : KwValue();
    // The "(" is consumed here, which leaves the tokenizer at the first argument, where
    // readArguments starts. first still holds the function name.
    if (type != KwTokenizer::TOKEN_NAME || tok.nextToken() != u'(')
        return KwValue();
    std::vector<KwValue> args;
    if (!readArguments(tok, args))
        return KwValue();
    return colorFunction(first.getStringValue(), args, css);
}

} // namespace KwCommonNS
