// The space where two text areas meet: letter and word spacing put on the
// edges of each new area, the quarter em between ideographs and Latin
// letters or digits, per-language spaces around European punctuation,
// punctuation hanging into the start margin and full-width brackets
// trimmed to half width. Everything goes through the two edge spaces of
// the text areas, so justification and line breaking see it as range.
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>
#include "LineLayout/LineArea.h"
#include <RynEngine/LineLayout/TextArea.h>
#include "LineLayout/TextMeasure.h"
#include <RynEngine/Properties/FPName.h>
#include <RynEngine/Settings/RySettings.h>

#include <RynCommon/RyChar.h>
#include <RynCommon/RyLang.h>
#include <RynCommon/RyScript.h>
#include <RynFont/RyFont.h>

#include <KwCommon/KwChar.h>

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cmath>

namespace RynEngine {

namespace {

constexpr UChar32 kJunctionNone = 0xFFFF;
// Full-width glyphs are recognised within 0.001 mm.
constexpr float kJunctionTolerance = 0.001f * 72.0f / 25.4f;
// Default widths when neither property nor settings give one: a quarter
// em between scripts, half the base for punctuation spacing.
constexpr float kJunctionAutospaceRatio = 0.25f;
constexpr float kJunctionPunctuationRatio = 0.5f;

// text-autospace classes
constexpr int32_t kAutoNumeric = 0x01;
constexpr int32_t kAutoAlpha = 0x02;
constexpr int32_t kAutoParenthesis = 0x04;
constexpr int32_t kAutoPunctuation = 0x08;

// punctuation-trim flags as the object reports them
constexpr int32_t kTrimStart = 0x01;
constexpr int32_t kTrimStartExceptFirst = 0x02;
constexpr int32_t kTrimEnd = 0x04;
constexpr int32_t kTrimEndAuto = 0x08;
constexpr int32_t kTrimEndExceptFullStop = 0x10;
constexpr int32_t kTrimAdjacent = 0x20;
constexpr int32_t kTrimAll = 0x40;

// hanging-punctuation flags
constexpr int32_t kHangFirst = 0x01;
constexpr int32_t kHangStart = 0x04;

bool junctionIsReal(UChar32 c)
{
    return c != kJunctionNone && !RynCommon::RyChar::isHardBreakOrInvalid(c);
}

bool junctionIsPunct(UChar32 c)
{
    const int8_t t = u_charType(c);
    return t == U_DASH_PUNCTUATION || t == U_START_PUNCTUATION || t == U_END_PUNCTUATION
        || t == U_CONNECTOR_PUNCTUATION || t == U_OTHER_PUNCTUATION
        || t == U_INITIAL_PUNCTUATION || t == U_FINAL_PUNCTUATION;
}

bool junctionIsPunctOrSymbol(UChar32 c)
{
    const int8_t t = u_charType(c);
    return junctionIsPunct(c) || t == U_MATH_SYMBOL || t == U_CURRENCY_SYMBOL
        || t == U_MODIFIER_SYMBOL || t == U_OTHER_SYMBOL;
}

bool junctionIsIdeograph(UChar32 c)
{
    return junctionIsReal(c) && KwChar::isZenkaku(c) && !junctionIsPunct(c)
        && !KwChar::isWhitespace(c);
}

bool junctionIsHalfWidth(UChar32 c)
{
    const int32_t w = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
    return w == U_EA_HALFWIDTH || w == U_EA_NARROW;
}

// The autospace class of c, a character next to an ideograph;
// ideographAfter tells whether the ideograph follows c.
int32_t junctionAutospaceClass(UChar32 c, bool ideographAfter)
{
    if (KwChar::isZenkaku(c))
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(c, &status);
    switch (script) {
    case USCRIPT_COMMON:
    case USCRIPT_ARABIC:
    case USCRIPT_BENGALI:
    case USCRIPT_CYRILLIC:
    case USCRIPT_DEVANAGARI:
    case USCRIPT_GREEK:
    case USCRIPT_HEBREW:
    case USCRIPT_LATIN:
        break;
    default:
        return 0;
    }
    const int8_t t = u_charType(c);
    if (t == U_UPPERCASE_LETTER || t == U_LOWERCASE_LETTER || t == U_TITLECASE_LETTER
        || t == U_MODIFIER_LETTER || t == U_OTHER_LETTER)
        return kAutoAlpha;
    if (t == U_DECIMAL_DIGIT_NUMBER)
        return kAutoNumeric;
    if (t != U_START_PUNCTUATION && t != U_END_PUNCTUATION && t != U_OTHER_PUNCTUATION
        && t != U_INITIAL_PUNCTUATION && t != U_FINAL_PUNCTUATION)
        return 0;
    const int32_t lb = u_getIntPropertyValue(c, UCHAR_LINE_BREAK);
    if ((lb == U_LB_CLOSE_PUNCTUATION || lb == U_LB_CLOSE_PARENTHESIS) && ideographAfter)
        return kAutoParenthesis;
    if (lb == U_LB_OPEN_PUNCTUATION && !ideographAfter)
        return kAutoParenthesis;
    if (lb == U_LB_EXCLAMATION || lb == U_LB_POSTFIX_NUMERIC || lb == U_LB_PREFIX_NUMERIC
        || lb == U_LB_BREAK_SYMBOLS)
        return kAutoPunctuation;
    if (lb == U_LB_INFIX_NUMERIC && ideographAfter)
        return kAutoPunctuation;
    return 0;
}

float junctionBase(const TextArea& area)
{
    const KwLength size = area.getFontSize();
    if (size.isAuto())
        return 0;
    const RynFont::RyFont* font = area.getTextRun().getFont();
    return size.getValue() * (font ? font->getStretch() : 1.0f);
}

float junctionXHeightRatio(const TextArea& area)
{
    const RynFont::RyFont* font = area.getTextRun().getFont();
    const float x = font ? font->getXHeight() : 0.0f;
    return x > 0 ? x : 0.5f;
}

// A length property relative to the area's base: a percentage or em value
// of the base, an ex value of the font's x-height, an absolute length as
// given; empty or auto gives the ratio times the base.
float junctionRelativeLength(const FObject* object, FPName name, const TextArea& area,
                             float ratio)
{
    const float base = junctionBase(area);
    if (!object)
        return base * ratio;
    const KwValue v = object->getComputedProperty(name);
    if (v.isNull() || v.isEmpty() || v.isName() || v.isString())
        return base * ratio;
    switch (v.getUnitType()) {
    case KW_UNIT_PERCENT:
        return base * v.getRealValue(KW_UNIT_PERCENT) / 100.0f;
    case KW_UNIT_EM:
        return base * v.getRealValue(KW_UNIT_EM);
    case KW_UNIT_EX:
        return base * v.getRealValue(KW_UNIT_EX) * junctionXHeightRatio(area);
    case KW_UNIT_NONE:
        return base * v.getRealValue(KW_UNIT_NONE);
    default:
        break;
    }
    return v.getLengthValue().getValue();
}

UnicodeString junctionList(const FObject* object, KwNameEnum name)
{
    if (!object)
        return UnicodeString();
    const KwValue v = object->getComputedProperty(FPName(name));
    return v.isNull() ? UnicodeString() : v.getStringValue();
}

bool junctionListHolds(const UnicodeString& list, UChar32 c)
{
    return !list.isEmpty() && list.indexOf(c) >= 0;
}

// The last character of an area, skipping an ideographic variation
// selector; a list marker's placeholder stands for no character.
UChar32 junctionLastChar(const TextArea* a)
{
    if (!a)
        return kJunctionNone;
    if (a->hasTextFlag(TextAreaFlag::OBJECT_PLACEHOLDER)) {
        const FObject* by = a->getGeneratedBy();
        if (by && by->getFOName() == KwName("MarkerPseudoElement"))
            return kJunctionNone;
    }
    const UnicodeString& text = a->getTextRef();
    if (text.isEmpty())
        return kJunctionNone;
    int32_t i = text.moveIndex32(text.length(), -1);
    UChar32 c = text.char32At(i);
    if (KwChar::isIdeographicVariationSelectorCharacter(c) && i > 0)
        c = text.char32At(text.moveIndex32(i, -1));
    return c;
}

UChar32 junctionFirstChar(const TextArea* a)
{
    if (!a)
        return kJunctionNone;
    const UnicodeString& text = a->getTextRef();
    return text.isEmpty() ? kJunctionNone : text.char32At(0);
}

// The number of characters of the area's text, counted only as far as
// needed to tell 0, 1 or more (the text may be the rest of a paragraph).
int32_t junctionCharCount(const TextArea* a)
{
    const UnicodeString& text = a->getTextRef();
    return text.countChar32(0, std::min(text.length(), 4));
}

// Kinds 4 to 7 are recomputed at each junction: they go back to a plain
// zero space with the edge range on top.
void junctionReset(TextArea* area, bool start)
{
    RySpace& space = start ? area->getSpaceBefore() : area->getSpaceAfter();
    const RySpace::SSType type = space.getType();
    if (type < RySpace::SS_PUNCTUATION || type > RySpace::SS_PUNCTUATION3)
        return;
    space = RySpace(KwLength(0), RySpace::SS_PROPERTY);
    space.init(RySpace::SS_PROPERTY);
    area->setEdgeRange(start);
}

// Sets a space of the kind and length, keeping the stretch the edge range
// had put on it.
void junctionSetSpace(RySpace& space, float length, RySpace::SSType type)
{
    const RyLengthRange before = space.getRange();
    float stretch = 0;
    if (!before.getMaximum().isAuto() && !before.getOptimum().isAuto())
        stretch = before.getMaximum().getValue() - before.getOptimum().getValue();
    const KwLength l = KwLength::fromPoints(length);
    RySpace made(l, type);
    made.init(type);
    made.setRange(RyLengthRange(l, l, KwLength::fromPoints(length + stretch), l));
    space = made;
}

bool junctionIsFullWidthGlyph(const TextArea* a)
{
    const RynFont::RyFont* font = a->getTextRun().getFont();
    const float stretch = font ? font->getStretch() : 1.0f;
    const KwLength ipd = a->getIPDimRange().getOptimum();
    const KwLength bpd = a->getFontSize();
    if (ipd.isAuto() || bpd.isAuto())
        return false;
    return std::fabs(ipd.getValue() - bpd.getValue() * stretch) <= kJunctionTolerance;
}

// The area counts as Japanese when its script is a Japanese one, or a CJK
// one in text whose language is Japanese (brackets and ideographs take the
// script of Han, not of kana).
bool junctionIsJapanese(const TextArea* a)
{
    if (!a)
        return false;
    const KwScript script = a->getScript();
    if (script.isJA())
        return true;
    if (!script.isCJK())
        return false;
    return a->getLang().getLanguage() == UnicodeString(u"ja");
}

// Full width in Japanese text: wide and full-width characters, and the
// symbols of the Japanese character set that Japanese fonts draw full
// width though Unicode leaves their width ambiguous.
bool junctionIsFullWidthOfScript(UChar32 c)
{
    return !junctionIsReal(c) || KwChar::isZenkaku(c) || KwChar::isSymbolJIS(c);
}

float junctionPunctuationSpacing(const TextArea* a)
{
    return junctionRelativeLength(a->getGeneratedBy(), FPName(KN_kwr_punctuation_spacing), *a,
                                  kJunctionPunctuationRatio);
}

struct JunctionLists {
    UnicodeString opening;
    UnicodeString closing;
    UnicodeString adjacent;
};

JunctionLists junctionListsOf(const FObject* object, bool adjacent)
{
    JunctionLists l;
    l.opening = junctionList(object, KN_kwr_opening_punctuation);
    l.closing = junctionList(object, KN_kwr_closing_punctuation);
    if (adjacent)
        l.adjacent = junctionList(object, KN_kwr_adjacent_trim_punctuation);
    return l;
}

bool junctionIsOpening(UChar32 c, const JunctionLists& l)
{
    return junctionIsReal(c) && (KwChar::isOpenParenEtc(c) || junctionListHolds(l.opening, c));
}

bool junctionIsClosing(UChar32 c, const JunctionLists& l)
{
    return junctionIsReal(c) && (KwChar::isCloseParenEtc(c) || junctionListHolds(l.closing, c));
}

// The trim of the bracket side: other is the character across the
// junction, own the bracket's area; lineEdge whether the bracket meets the
// line's edge rather than another character.
float junctionTrim(const TextArea* own, UChar32 bracket, UChar32 other, int32_t flags,
                   const UnicodeString& trimList, const JunctionLists& lists, bool lineEdge,
                   bool edgeAllowed, bool otherIsSameKind)
{
    const float base = junctionBase(*own);
    if (flags & kTrimAll) {
        if (trimList.isEmpty() || junctionListHolds(trimList, bracket))
            return isCJKMiddleDot(bracket) ? -base / 4 : -base / 2;
        return 0;
    }
    float t = 0;
    if (lineEdge && edgeAllowed)
        t = -base / 2;
    if (junctionIsReal(other) && (flags & kTrimAdjacent)) {
        const float amount = junctionPunctuationSpacing(own);
        if (otherIsSameKind || isCJKMiddleDot(other)
            || junctionListHolds(lists.adjacent, other))
            t = -base / 2;
        else if ((junctionIsOpening(other, lists) || junctionIsClosing(other, lists))
                 && !junctionIsHalfWidth(other))
            t = (amount - base) / 2;
        else if (!junctionIsPunct(other))
            t = amount - base / 2;
    }
    return t;
}

} // namespace

void TextArea::setJunctionSpaces(const RySpace* letterShare, const RySpace* wordShare)
{
    if (letterShare) {
        const FObject* object = getGeneratedBy();
        const KwName side = object
            ? object->getComputedProperty(FPName(KN_kwr_letter_spacing_side)).getNameValue()
            : KwName(KN_both);
        RySpace whole = *letterShare;
        whole.setRange(letterShare->getRange() * 2.0f);
        RySpace zero(KwLength(0), RySpace::SS_PROPERTY);
        zero.init(RySpace::SS_PROPERTY);
        if (side == KwName(KN_end)) {
            whole.init(RySpace::SS_PROPERTY);
            getSpaceBefore() = zero;
            getSpaceAfter() = whole;
        } else if (side == KwName(KN_start)) {
            whole.init(RySpace::SS_PROPERTY);
            getSpaceBefore() = whole;
            getSpaceAfter() = zero;
        } else {
            RySpace share = *letterShare;
            share.init(RySpace::SS_TEXT2);
            getSpaceBefore() = share;
            getSpaceAfter() = share;
        }
    }
    if (wordShare) {
        const UnicodeString& text = getTextRef();
        const UChar32 first = text.isEmpty() ? kJunctionNone : text.char32At(0);
        if (first == 0x20 || first == 0xA0 || first == 0x3000) {
            RySpace share = *wordShare;
            const bool explicitMaximum = !wordShare->isMaximumUnspecified();
            share.init(RySpace::SS_TEXT);
            getSpaceBefore() = share;
            getSpaceAfter() = share;
            if (explicitMaximum) {
                // The space stretches only by its word-spacing range.
                const RyLengthRange ipd = getIPDimRange();
                setIPDimRange(RyLengthRange(ipd.getMinimum(), ipd.getOptimum(), ipd.getOptimum(),
                                            ipd.getLength()));
            }
        }
    }
}

namespace {

// The range a space adds to a line's content amount.
RyLengthRange junctionBookedRange(const RySpace& space)
{
    if (space.isSuppressed())
        return RyLengthRange(KwLength(0));
    return RyLengthRange(space.getMinimum(), space.getOptimum(), space.getMaximum(),
                         space.getLength());
}

void junctionAdjust(TextArea* following, TextArea* preceding, bool atBreak);

} // namespace

void TextArea::adjustJunctionSpacing(TextArea* following, TextArea* preceding, bool atBreak)
{
    // A closed preceding area has its end space booked in its line's
    // content already: the line's content follows the change, so that line
    // breaking measures what the line will hold.
    LineArea* booked = preceding && preceding->isFinished()
        ? kw_cast<LineArea>(preceding->getContainingLineArea())
        : nullptr;
    if (booked && booked->isFinished())
        booked = nullptr;
    const RyLengthRange was = booked ? junctionBookedRange(preceding->getSpaceAfter()) : RyLengthRange();
    junctionAdjust(following, preceding, atBreak);
    if (booked) {
        RyLengthRange content = booked->getContentAmount();
        content -= was;
        content += junctionBookedRange(preceding->getSpaceAfter());
        booked->setContentAmount(content);
    }
}

namespace {

void junctionAdjust(TextArea* following, TextArea* preceding, bool atBreak)
{
    TextArea* a = preceding;
    TextArea* b = following;
    if (!a && !b)
        return;
    const UChar32 d = junctionLastChar(a);
    const UChar32 f = junctionFirstChar(b);
    if (a)
        junctionReset(a, false);
    if (b)
        junctionReset(b, true);
    // A word space whose width word-spacing sets takes the place of the
    // letter spacing beside it: the letters' halves facing it go.
    if (a && b) {
        RySpace& end = a->getSpaceAfter();
        RySpace& start = b->getSpaceBefore();
        if (end.getType() == RySpace::SS_TEXT2 && start.getType() == RySpace::SS_TEXT)
            end.setRange(RyLengthRange(KwLength(0)));
        else if (start.getType() == RySpace::SS_TEXT2 && end.getType() == RySpace::SS_TEXT)
            start.setRange(RyLengthRange(KwLength(0)));
    }
    const FObject* object = b && b->getGeneratedBy() ? b->getGeneratedBy()
        : a                                          ? a->getGeneratedBy()
                                                     : nullptr;
    if (!object)
        return;

    bool autospaced = false;
    if (junctionIsReal(d) && junctionIsReal(f)) {
        const bool ideoD = junctionIsIdeograph(d);
        const bool ideoF = junctionIsIdeograph(f);
        if (ideoD != ideoF) {
            const int32_t cls = ideoF ? junctionAutospaceClass(d, true) : junctionAutospaceClass(f, false);
            if (cls & object->getTextAutospace()) {
                TextArea* ideographArea = ideoF ? b : a;
                const RySettings* settings = ideographArea->getSettings();
                const float ratio = settings && settings->getJAutospaceRatio() > 0
                    ? settings->getJAutospaceRatio()
                    : kJunctionAutospaceRatio;
                const float width = junctionRelativeLength(
                    object, FPName(KN_kwr_text_autospace_width), *ideographArea, ratio);
                RySpace& space = ideoF ? b->getSpaceBefore() : a->getSpaceAfter();
                if (space.getType() == RySpace::SS_PROPERTY)
                    junctionSetSpace(space, width, RySpace::SS_PUNCTUATION);
                autospaced = true;
            }
        }
    }

    if (!autospaced && junctionIsReal(d) && junctionIsReal(f) && b
        && (junctionIsPunctOrSymbol(d) || junctionIsPunctOrSymbol(f))) {
        const AreaRoot* root = kw_cast<AreaRoot>(b->getAreaRoot());
        // Rules are kept per language; an area whose country is given
        // (or is "none") takes its language's rules when the pair has none.
        RynCommon::RyLang lang(b->getLang());
        if (root && !root->findEUSpaceInfo(lang))
            lang = RynCommon::RyLang(lang.getLanguage());
        if (root && root->findEUSpaceInfo(lang)) {
            if (junctionIsPunctOrSymbol(f) && f <= 0xFFFF) {
                KwLength s = root->getSpaceBeforePunctuation(lang, char16_t(f), b);
                if (s.isZero() && KwChar::isAsciiDigit(d))
                    s = root->getSpaceBetweenDigitAndPunctuation(lang, char16_t(f), b);
                if (!s.isZero() && b->getSpaceBefore().getType() == RySpace::SS_PROPERTY)
                    junctionSetSpace(a->getSpaceAfter(), s.getValue(), RySpace::SS_PUNCTUATION2);
            }
            if (junctionIsPunctOrSymbol(d) && d <= 0xFFFF) {
                KwLength s = root->getSpaceAfterPunctuation(lang, char16_t(d), b);
                if (s.isZero() && KwChar::isAsciiDigit(f))
                    s = root->getSpaceBetweenPunctuationAndDigit(lang, char16_t(d), b);
                if (!s.isZero() && a->getSpaceAfter().getType() == RySpace::SS_PROPERTY)
                    junctionSetSpace(b->getSpaceBefore(), s.getValue(), RySpace::SS_PUNCTUATION2);
            }
        }
    }

    // Hanging start: the character hangs into the start margin by its width.
    const bool lineStart = !a || RynCommon::RyChar::isHardBreak(d);
    if (lineStart && b && junctionIsReal(f)) {
        Area* line = b->getParentArea();
        while (line && !line->isLineArea() && line->isInline())
            line = line->getParentArea();
        if (line && line->isLineArea()) {
            const RynCommon::RyLang lang(b->getLang());
            const int32_t hanging = object->getHangingPunctuation();
            const bool hangs = (hanging & kHangStart)
                || ((hanging & kHangFirst) && LineArea::isFirstLineOfBlock(line));
            if (hangs && lang.isHangingStartChar(f, RynCommon::RyScript(b->getScript()))) {
                const float width = b->measureText(0, U16_LENGTH(f)).getOptimum().getValue();
                if (width > 0)
                    junctionSetSpace(b->getSpaceBefore(), -width, RySpace::SS_PUNCTUATION3);
            }
        }
    }

    // An area that hangs keeps its other edge and the next area's start
    // at zero.
    if (a) {
        const RySpace& start = a->getSpaceBefore();
        if (start.getType() == RySpace::SS_PUNCTUATION3 && !start.getStoredRange().isZero()
            && !start.isSuppressed()) {
            junctionSetSpace(a->getSpaceAfter(), 0, RySpace::SS_PUNCTUATION3);
            a->getSpaceAfter().setRange(RyLengthRange(KwLength(0)));
            if (b) {
                junctionSetSpace(b->getSpaceBefore(), 0, RySpace::SS_PUNCTUATION3);
                b->getSpaceBefore().setRange(RyLengthRange(KwLength(0)));
            }
        }
    }

    // Punctuation trim: only punctuation and symbols (the bracket lists
    // name such characters) are trimmed, so other junctions read nothing.
    if (!(junctionIsReal(d) && junctionIsPunctOrSymbol(d))
        && !(junctionIsReal(f) && junctionIsPunctOrSymbol(f)))
        return;
    UnicodeString trimList;
    const FObject* objectA = a ? a->getGeneratedBy() : nullptr;
    const FObject* objectB = b ? b->getGeneratedBy() : nullptr;
    int32_t flagsB = objectB ? objectB->getPunctuationTrim(&trimList) : 0;
    UnicodeString trimListA;
    // Both areas nearly always come from one text: its flags are read once.
    const bool oneObject = !objectA || !objectB || objectA == objectB;
    int32_t flagsA = !oneObject ? objectA->getPunctuationTrim(&trimListA) : 0;
    if (!objectB)
        flagsB = objectA->getPunctuationTrim(&trimList);
    if (oneObject)
        flagsA = flagsB, trimListA = trimList;
    if ((flagsA | flagsB) == 0)
        return;
    if (!((flagsA | flagsB) & kTrimAll)) {
        const bool hardD = !junctionIsReal(d);
        const bool hardF = !junctionIsReal(f);
        if (!junctionIsJapanese(a) && !junctionIsJapanese(b) && !(hardD && hardF))
            return;
        if (!(junctionIsReal(d) && junctionIsFullWidthOfScript(d))
            && !(junctionIsReal(f) && junctionIsFullWidthOfScript(f))
            && !(hardD && junctionIsFullWidthOfScript(f) && junctionIsReal(f))
            && !(hardF && junctionIsFullWidthOfScript(d) && junctionIsReal(d)))
            return;
    }
    const JunctionLists listsB = junctionListsOf(objectB ? objectB : objectA, (flagsB & kTrimAdjacent) != 0);
    const JunctionLists listsA = oneObject
        ? listsB
        : junctionListsOf(objectA, (flagsA & kTrimAdjacent) != 0);
    bool closeA = a && junctionIsClosing(d, listsA) && junctionIsFullWidthGlyph(a);
    bool openB = b && junctionIsOpening(f, listsB) && junctionIsFullWidthGlyph(b);
    if (flagsB & kTrimAll) {
        closeA = closeA || (a && isCJKMiddleDot(d) && junctionIsFullWidthGlyph(a));
        openB = openB || (b && isCJKMiddleDot(f) && junctionIsFullWidthGlyph(b));
    }
    if (atBreak && (flagsB & kTrimEndAuto))
        flagsB |= kTrimEnd;
    if (atBreak && (flagsA & kTrimEndAuto))
        flagsA |= kTrimEnd;

    if (openB && junctionCharCount(b) == 1) {
        bool edgeAllowed = false;
        if (lineStart && (flagsB & kTrimStart))
            edgeAllowed = true;
        if (!a && (flagsB & kTrimStartExceptFirst)) {
            // The first line of a paragraph keeps its opening bracket;
            // later lines (not after a forced break) trim it.
            Area* line = b->getParentArea();
            while (line && !line->isLineArea() && line->isInline())
                line = line->getParentArea();
            edgeAllowed = line && line->isLineArea() && !LineArea::isFirstLineOfBlock(line);
        }
        const bool sameKind = junctionIsOpening(d, listsB);
        const float t = junctionTrim(b, f, d, flagsB, trimList, listsB, lineStart, edgeAllowed,
                                     sameKind);
        if (t != 0)
            b->getSpaceBefore().setTrimmingSpace(KwLength::fromPoints(t), RySpace::SS_TYPE5);
    }
    if (closeA && junctionCharCount(a) == 1) {
        int32_t flags = flagsA;
        if ((flags & kTrimEndExceptFullStop) && !isCJKFullStop(d))
            flags |= kTrimEnd;
        const bool lineEnd = !b || RynCommon::RyChar::isHardBreak(f);
        const bool sameKind = junctionIsClosing(f, listsA);
        const float t = junctionTrim(a, d, f, flags, trimListA, listsA, lineEnd,
                                     (flags & kTrimEnd) != 0, sameKind);
        if (t != 0)
            a->getSpaceAfter().setTrimmingSpace(KwLength::fromPoints(t), RySpace::SS_TYPE5);
    }
}

} // namespace

} // namespace RynEngine
