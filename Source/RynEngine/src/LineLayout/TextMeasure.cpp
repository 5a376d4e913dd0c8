// Text measurement: the width of a run of text in its font, the stretch and
// shrink justification may use, the widths of fixed-width spaces and the
// ranges that belong to a text area's edges.
#include "LineLayout/TextMeasure.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/LineLayout/TextArea.h>
#include <RynEngine/Settings/RySettings.h>

#include <RynCommon/RyChar.h>
#include <RynCommon/RyScript.h>
#include <RynFont/RyFont.h>
#include <RynFont/RyStringWithGlyphInfo.h>
#include <RynText/RyText.h>

#include <KwCommon/KwChar.h>
#include <KwCommon/KwError.h>

#include <unicode/uchar.h>

#include <cmath>

namespace RynEngine {

namespace {

// These factors are multiplied by the font size, and negative ones shrink. At 10 pt a gap between
// two CJK characters may grow by 1 pt and shrink by 0.5 pt.
constexpr float kStretchUnit = 0.1f;
constexpr float kShrinkUnit = -0.05f;
constexpr float kHalfTrim = -0.5f;
constexpr float kWideShrinkUnit = -0.1f;
constexpr float kSpaceStretch = 0.25f;
constexpr float kSpaceShrink = -0.1f;
// 0.001 mm, the layout tolerance.
constexpr float kTolerance = 0.001f * 72.0f / 25.4f;
// First substituted position of a glyph string that nothing changed.
constexpr int32_t kNoSubstitution = 2147483647;

int32_t justifyFlags(const TextArea& area)
{
    return area.getJustifyFlags();
}

// The script data has a separate code for characters shared by both kana, so it is tested as well.
bool isKana(int32_t c, bool zerizev)
{
    const int32_t code = RynCommon::RyScript::getScript(c, zerizev).getCode();
    return code == USCRIPT_HIRAGANA || code == USCRIPT_KATAKANA
        || code == USCRIPT_KATAKANA_OR_HIRAGANA;
}

// Full-width punctuation whose glyph has a blank half that can be trimmed.
bool isHalfPunct(int32_t c)
{
    // Being listed is not enough for trimming: setEdgeRange also checks that the glyph really is
    // as wide as the font size.
    return (c >= 0x3001 && c <= 0x3003) || (c >= 0x3008 && c <= 0x3011)
        || (c >= 0x3014 && c <= 0x301F) || c == 0x30FB || c == 0xFF01 || c == 0xFF08
        || c == 0xFF09 || c == 0xFF0C || c == 0xFF0E || c == 0xFF1A || c == 0xFF1B
        || c == 0xFF1F || c == 0xFF3B || c == 0xFF3D || c == 0xFF5B || c == 0xFF5D
        || c == 0xFF5F || c == 0xFF60 || c == 0xFF62 || c == 0xFF63;
}

// Decides whether text is justified between its characters or at its spaces, and whether its edges
// get a range at all.
bool isCJKJustifyScript(const KwScript& script)
{
    return script.isCJKJustify(false);
}

} // namespace

bool isCJKFullStop(int32_t c)
{
    return c == 0x3002 || c == 0xFF0E || c == 0xFF61;
}

bool isCJKMiddleDot(int32_t c)
{
    return c == 0x30FB || c == 0xFF65 || c == 0x00B7;
}

// Yields the natural width as optimum, with minimum and maximum moved away from it by what
// justification may use. Start and length count in the string's normalized text and are clamped to
// it; a negative length means up to the end. An empty range measures zero.
RyLengthRange measureGlyphString(RynText::RyText& run, TextArea& area,
                                 RynFont::RyStringWithGlyphInfo& string, int32_t start,
                                 int32_t length, bool glyphTurned, int32_t* missing)
{
    if (missing)
        *missing = -1;
    const UnicodeString& text = string.getNormalizedText();
    if (start < 0)
        start = 0;
    if (start > text.length())
        start = text.length();
    // Comparing with the remaining length avoids the sum of start and length, which could
    // overflow.
    if (length < 0 || length > text.length() - start)
        length = text.length() - start;
    const RyLengthRange zero{KwLength(0)};
    if (length <= 0)
        return zero;
    // A lone line feed has no width. Marking the string as treated keeps glyph substitution away
    // from it later.
    if (length == 1 && text.charAt(start) == u'\n') {
        string.setTreatedGlyphIDInfo();
        return zero;
    }
    RynFont::RyFont* font = run.getFont();
    const KwLength size = run.getFontSize();
    const int kerning = area.isPairKerning() ? 2 : 0;

    // Glyphs are prepared once for the whole string, whatever range is asked for, so later
    // measurements of other ranges reuse them.
    if (!string.isTreatedGlyphIDInfo()) {
        const KwScript script = KwScript::getScriptFromText(text);
        RySettings* settings = area.getSettings();
        if (!font || (settings && settings->isWindowsFontAPI(script))) {
            string.setTreatedGlyphIDInfo();
        } else {
            KwError error;
            run.glyphSubstitution(&string, &error, &area.getFontVariants());
            // The error is reported, but measuring goes on with the glyphs at hand.
            if (error.getErrorCode() != 0) {
                if (Formatter* formatter = area.getFormatter())
                    formatter->issueError(error);
            }
            // A glyph chosen by number reports no kind of substitution,
            // only its first changed position.
            if (string.getSubstitutedType() == 0 && string.getFirstSubstituted() == kNoSubstitution)
                string.clearGlyphIDInfo();
            // Kerning can be written into the glyph information only if some is left after the
            // step above; the width call below receives the kerning mode in either case.
            if (kerning == 2 && string.hasGlyphIDInfo())
                string.setPairKerningIntoGlyphInfo(font, area.isVerticalText());
            string.setTreatedGlyphIDInfo();
        }
    }

    float w = 0;
    // Turned glyphs advance by the font size each, whatever their own widths: three characters at
    // 10 pt and stretch 1 give 30 pt. No missing glyph is looked for here.
    if (glyphTurned) {
        const float stretch = font ? font->getStretch() : 1.0f;
        w = size.getValue() * static_cast<float>(string.countChar32(start, length)) * stretch;
    } else if (font) {
        int missingAt = -1;
        const KwLength width
            = font->getTextWidthWithGlyphInfo(size, string, start, length, &missingAt, kerning);
        if (missing)
            *missing = missingAt;
        // With a missing glyph the width is zero, just as for empty text, so a caller has to look
        // at missing to tell the two apart.
        if (missingAt >= 0)
            return zero;
        w = width.isAuto() ? 0.0f : width.getValue();
    }
    float minimum = w;
    float maximum = w;
    const float fs = size.isAuto() ? 0.0f : size.getValue();
    const int32_t flags = justifyFlags(area);
    // Between n characters lie n - 1 gaps. Five characters at 10 pt add 4 pt to the maximum and,
    // where the flags allow shrinking, take 2 pt off the minimum.
    if (isCJKJustifyScript(run.getScript())) {
        const int32_t n = string.countChar32(start, length);
        const int32_t first = text.char32At(0);
        // U16_LENGTH steps over a surrogate pair; -1 stands for no second character.
        const int32_t second = text.length() > U16_LENGTH(first) ? text.char32At(U16_LENGTH(first)) : -1;
        if (n > 1 && !RynCommon::RyChar::isNonSeparateChars(first, second)) {
            maximum += fs * static_cast<float>(n - 1) * kStretchUnit;
            if ((flags & TextJustifyFlag::IDEOGRAPH)
                || ((flags & TextJustifyFlag::KANA) && isKana(first, string.hasZerizevCode())))
                minimum += fs * static_cast<float>(n - 1) * kShrinkUnit;
        }
    } else {
        // No-break spaces count as spaces only when the string is set to turn them into spaces.
        const bool nbsp = (string.getCtrlFlag() & RynFont::RyStringWithGlyphInfo::CTRL_NBSP_TO_SPACE) != 0;
        // Counted on from the last range measured (the break search
        // measures from the text's start to each opportunity in turn).
        const RynFont::RyStringWithGlyphInfo::SpaceCounts counts = string.countSpaces(start, start + length);
        const int32_t spaces = counts.spaces + (nbsp ? counts.nbsp : 0);
        const int32_t zeroWidth = counts.zeroWidth;
        // Zero-width spaces can stretch but have nothing to give up. At 10 pt, four spaces and one
        // zero-width space add 12.5 pt to the maximum, while inter-word shrinking takes 4 pt, for
        // the four spaces only.
        maximum += fs * static_cast<float>(spaces + zeroWidth) * kSpaceStretch;
        if (flags & TextJustifyFlag::INTER_WORD)
            minimum += fs * static_cast<float>(spaces) * kSpaceShrink;
    }
    return RyLengthRange(KwLength::fromPoints(minimum), KwLength::fromPoints(w),
                         KwLength::fromPoints(maximum), KwLength::fromPoints(w));
}

// The property is looked up on the first call and cached; a negative member means not read yet. An
// area without a generating object gets the kana and ideograph flags.
int32_t TextArea::getJustifyFlags() const
{
    if (justifyFlags_ < 0) {
        const FObject* by = getGeneratedBy();
        justifyFlags_ = by ? by->getTextJustify()
                           : (TextJustifyFlag::KANA | TextJustifyFlag::IDEOGRAPH);
    }
    return justifyFlags_;
}

// Measures part of the area's own string without changing the area's stored width; that is left to
// measure(). An area without a glyph string measures zero.
RyLengthRange TextArea::measureText(int32_t start, int32_t length, int32_t* missing)
{
    RynFont::RyStringWithGlyphInfo* string = textRun_.getStringWithGlyphInfo();
    if (!string) {
        if (missing)
            *missing = -1;
        return RyLengthRange(KwLength(0));
    }
    return measureGlyphString(textRun_, *this, *string, start, length, isGlyphTurned(), missing);
}

// Measures another text as if it stood in this area. The work happens on a temporary string, so
// the area's own glyphs stay untouched, and glyphs are never treated as turned.
RyLengthRange TextArea::measureString(const UnicodeString& text)
{
    RynFont::RyStringWithGlyphInfo* own = textRun_.getStringWithGlyphInfo();
    RynFont::RyStringWithGlyphInfo temporary
        = own ? RynFont::RyStringWithGlyphInfo(*own, text, textRun_.getFont())
              : RynFont::RyStringWithGlyphInfo(text, controlFlags(), textRun_.getFont());
    return measureGlyphString(textRun_, *this, temporary, 0, -1, false, nullptr);
}

// Ends in one of two ways: a single fixed-width space gets a computed width and becomes an
// ordinary space, while other text is measured by its glyphs and then gets its edge ranges.
void TextArea::measure(int32_t* missing)
{
    if (missing)
        *missing = -1;
    // After the replacement the text is a plain space, and measuring it again would lose the
    // computed width.
    if (hasTextFlag(TextAreaFlag::FIXED_SPACE_MEASURED))
        return;
    const UnicodeString text = getText();
    const int32_t c = text.isEmpty() ? -1 : text.char32At(0);
    // Only a text made of that one character qualifies; a fixed-width space among other characters
    // is measured with them.
    if (c >= 0 && text.length() == U16_LENGTH(c) && RynCommon::RyChar::isFixedWidthSpaceChar(c)) {
        RySettings* settings = getSettings();
        const int treatment = settings ? settings->getFixedWidthSpaceTreatment() : 1;
        RynFont::RyFont* font = textRun_.getFont();
        // Mode 2 always computes the width, mode 1 only when the font has no glyph for the
        // character. Without settings, mode 1 applies.
        const bool use = treatment == 2
            || (treatment == 1 && font && font->getGlyphIDCash(c) == 0xFFFF);
        if (use) {
            const KwLength em = getFontSize();
            KwLength width = em;
            switch (c) {
            case 0x2000:
            case 0x2002:
                width = em * 0.5f;
                break;
            case 0x2001:
            case 0x2003:
                break;
            case 0x2004:
                width = em / 3.0f;
                break;
            case 0x2005:
                width = em / 4.0f;
                break;
            case 0x2006:
                width = em / 6.0f;
                break;
            // This space is as wide as a digit, so it is measured from the font instead of being a
            // fraction of the size.
            case 0x2007:
                width = measureString(UnicodeString(u"0")).getOptimum();
                break;
            // Likewise taken from the font, as the width of a full stop.
            case 0x2008:
                width = measureString(UnicodeString(u".")).getOptimum();
                break;
            case 0x2009:
                width = em * (settings ? settings->getThinSpaceWidth() : 0.2f);
                break;
            case 0x200A:
                width = em * (settings ? settings->getHairSpaceWidth() : 0.1f);
                break;
            default: // U+205F
                // Four eighteenths of the font size: 4 pt at 18 pt.
                width = em * 0.2222222f;
                break;
            }
            setIPDim(width);
            setText(UnicodeString(u' '));
            setTextFlag(TextAreaFlag::FIXED_SPACE_MEASURED, true);
            return;
        }
    }
    // The width has to be stored before the edges are set, because setEdgeRange(true) reads it to
    // recognise an area of almost no width.
    setIPDimRange(measureText(0, -1, missing));
    setEdgeRange(true);
    setEdgeRange(false);
}

// Finds the kerning lost where a word is split into two text areas, by measuring the meeting
// characters together and apart. If the pair measures 11.2 pt together and 12 pt apart, the result
// is -0.8. The checks first make sure that both areas share font, size, generating object and
// horizontal, unturned setting; otherwise the result is 0.
float pieceKern(TextArea& before, TextArea& next)
{
    RynFont::RyFont* font = before.getTextRun().getFont();
    if (!font || font != next.getTextRun().getFont() || before.getGeneratedBy() != next.getGeneratedBy()
        || !before.isPairKerning() || !next.isPairKerning() || before.isVerticalText()
        || next.isVerticalText() || before.isGlyphTurned() || next.isGlyphTurned())
        return 0;
    const KwLength size = before.getFontSize();
    if (size.isAuto() || size != next.getFontSize())
        return 0;
    // Read in place: either may be the rest of a long paragraph, which a
    // copy would cost at every line.
    const UnicodeString& own = before.getTextRef();
    const UnicodeString& following = next.getTextRef();
    if (own.isEmpty() || following.isEmpty())
        return 0;
    // char32At gives the whole code point even when the last unit is the second half of a
    // surrogate pair.
    const UChar32 last = own.char32At(own.length() - 1);
    const UChar32 first = following.char32At(0);
    // Letters and digits that meet inside a word: no plain line break
    // falls between them, so the pair ends up on one line.
    const auto inWord = [](UChar32 c) {
        // ICU's line break class keeps out spaces, punctuation and ideographs, next to which a
        // line could end between the two areas.
        const int32_t cls = u_getIntPropertyValue(c, UCHAR_LINE_BREAK);
        return cls == U_LB_ALPHABETIC || cls == U_LB_NUMERIC;
    };
    if (!inWord(last) || !inWord(first))
        return 0;
    UnicodeString pair(last);
    pair.append(first);
    // All three measurements use the first area, which is valid because font and size were found
    // equal above.
    const float together = before.measureString(pair).getOptimum().getValue();
    const float apart = before.measureString(UnicodeString(last)).getOptimum().getValue()
        + before.measureString(UnicodeString(first)).getOptimum().getValue();
    const float kern = together - apart;
    // Below a thousandth of a point the difference is rounding.
    if (kern > -0.001f && kern < 0.001f)
        return 0;
    return kern;
}

// Adds the kern to the stored width of the first area, so that area must have been measured
// already. Each call adds it again, and a new measure() of ordinary text drops it.
float kernAcrossPieces(TextArea& before, TextArea& next)
{
    const float kern = pieceKern(before, next);
    if (kern != 0)
        before.setIPDimRange(before.getIPDimRange() + RyLengthRange(KwLength::fromPoints(kern)));
    return kern;
}

// Tells whether kernAcrossPieces has already been applied to this pair. With glyphs of 50 pt and a
// kern of -0.8, a stored width of 49.2 returns -0.8, and a stored width of 50 returns 0.
float kernHeldFor(TextArea& before, TextArea& next)
{
    const float kern = pieceKern(before, next);
    if (kern == 0)
        return 0;
    // The width holds the kern when it exceeds the glyphs' own by it.
    const float held = before.getIPDimRange().getOptimum().getValue()
        - before.measureText(0, -1).getOptimum().getValue();
    // Sums of floats rarely match exactly, hence the small tolerance.
    return std::fabs(held - kern) < 0.001f ? kern : 0;
}

// Gives one edge its half of a gap between characters, so that two neighbouring areas together
// make up one full gap. At 10 pt and stretch 1 the maximum becomes the optimum plus 0.5 pt; how
// far the minimum drops depends on the character at that edge.
void TextArea::setEdgeRange(bool start)
{
    RynFont::RyFont* font = textRun_.getFont();
    const float stretch = font ? font->getStretch() : 1.0f;
    const KwLength size = getFontSize();
    const float fs = size.isAuto() ? 0.0f : size.getValue();
    const bool cjk = isCJKJustifyScript(textRun_.getScript());
    // Text in other scripts gets 0 and leaves below with its space unchanged.
    float q = cjk ? fs * kStretchUnit * stretch : 0.0f;
    // An area of almost no width gets no stretch at its start, though its end may still receive
    // one.
    if (start && getIPDimRange().getOptimum().isAlmostZero(kTolerance))
        q = 0;
    if (q == 0)
        return;
    RySpace& space = start ? getSpaceBefore() : getSpaceAfter();
    // A space of this type keeps the range and precedence it already has.
    if (space.getType() == RySpace::SS_PUNCTUATION3)
        return;
    const int32_t flags = justifyFlags(*this);
    space.setPrecedence(RySpace::SEMI_FORCE);
    RyLengthRange range = space.getRange();
    const float optimum = range.getOptimum().isAuto() ? 0.0f : range.getOptimum().getValue();
    // Stays as it was unless a case below allows this edge to shrink.
    KwLength minimum = range.getMinimum();
    const KwLength maximum = KwLength::fromPoints(optimum + q / 2);

    const UnicodeString text = getText();
    if (!text.isEmpty()) {
        const int32_t c = start ? text.char32At(0) : text.char32At(text.length() - 1);
        RynFont::RyStringWithGlyphInfo* string = textRun_.getStringWithGlyphInfo();
        const bool nbsp = string
            && (string->getCtrlFlag() & RynFont::RyStringWithGlyphInfo::CTRL_NBSP_TO_SPACE);
        const float shrink = fs * kShrinkUnit * stretch;
        // Spaces are caught here even without the inter-word flag, so they never reach the
        // ideograph case. At 10 pt and stretch 1 the edge gives up 0.25 pt, or 0.5 pt from justify
        // mode 5 on.
        if (c == 0x20 || (nbsp && c == 0xA0)) {
            if (flags & TextJustifyFlag::INTER_WORD) {
                RySettings* settings = getSettings();
                const float u = settings && settings->getTextJustifyMode() >= 5
                    ? fs * kWideShrinkUnit
                    : fs * kShrinkUnit;
                minimum = KwLength::fromPoints(optimum + (u / 2) * stretch);
            }
        } else if ((flags & TextJustifyFlag::PUNCTUATION) && isHalfPunct(c)
                   && !((flags & TextJustifyFlag::EXCEPT_FULLSTOP) && isCJKFullStop(c))
                   && !((flags & TextJustifyFlag::EXCEPT_MIDDLEDOT) && isCJKMiddleDot(c))) {
            // Only a glyph as wide as the font size has a blank half to trim. A narrower one stays
            // untrimmed and, being in this branch, gets no kana or ideograph shrink either.
            const KwLength own = measureString(UnicodeString(c)).getOptimum();
            if (own.isAlmostEqual(KwLength::fromPoints(fs * stretch), kTolerance)) {
                const float t = fs * kHalfTrim * stretch;
                // A closing mark has its blank behind it and an opening mark in front, so each is
                // trimmed on that side only, by 5 pt at 10 pt. Other marks, with blank on both
                // sides, give 2.5 pt at either edge.
                if (KwChar::isCloseParenEtc(c)) {
                    if (!start)
                        minimum = KwLength::fromPoints(optimum + t);
                } else if (KwChar::isOpenParenEtc(c)) {
                    if (start)
                        minimum = KwLength::fromPoints(optimum + t);
                } else {
                    minimum = KwLength::fromPoints(optimum + t / 2);
                }
            }
        } else if ((flags & TextJustifyFlag::KANA) && isKana(c, string && string->hasZerizevCode())) {
            minimum = KwLength::fromPoints(optimum + shrink / 2);
        } else if (flags & TextJustifyFlag::IDEOGRAPH) {
            minimum = KwLength::fromPoints(optimum + shrink / 2);
        }
    }
    // An unset minimum becomes the optimum, which means no shrinking at this edge.
    if (minimum.isAuto())
        minimum = KwLength::fromPoints(optimum);
    // The fourth value is the length in use; one that is already set is kept.
    space.setRange(RyLengthRange(minimum, KwLength::fromPoints(optimum), maximum,
                                 range.getLength().isAuto() ? KwLength::fromPoints(optimum)
                                                            : range.getLength()));
}

// Drops only the running advance sums; the glyph information and the stored width remain.
void TextArea::releaseMeasureCaches()
{
    if (RynFont::RyStringWithGlyphInfo* string = textRun_.getStringWithGlyphInfo())
        string->getAdvanceSums().clear();
}

} // namespace RynEngine
