/*
 * Judges whether a line may break at an inline position from the text on both sides of it. Two
 * walker copies move outwards, past area edges, to the nearest unit before and after; where no
 * unit follows, the object of the last area begun there supplies the text. Edge characters settle
 * the plain cases first. What remains is prepared, joined and judged at the seam, by the character
 * pair and, if that is undecided, by a boundary test on the whole joined string.
 */
#include "InlineBreakOpportunity.h"

#include "LineBreakSeam.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/LineLayout/TextArea.h>

#include <RynCommon/RyChar.h>
#include <RynFont/RyStringWithGlyphInfo.h>

#include <unicode/uchar.h>

namespace RynEngine {

namespace {

UnicodeString textOfUnit(const Area* area)
{
    if (const auto* text = kw_cast<TextArea>(area))
        return text->getReplacedText();
    return area->getText();
}

bool isIgnoredBeforeLinefeed(const FObject* fo)
{
    const KwName t = fo->getComputedProperty(FPName(KN_white_space_treatment)).getNameValue();
    return t == KN_ignore_if_surrounding_linefeed || t == KN_ignore_if_before_linefeed;
}

int32_t lineBreakClass(UChar32 c)
{
    return u_getIntPropertyValue(c, UCHAR_LINE_BREAK);
}

} // namespace

int32_t inlineBreakOpportunity(const NormalAreaWalker& w, const NormalAreaWalker& before,
                               int32_t max, const LineBreakRules* rules)
{
    // The unit before the position.
    NormalAreaWalker prevUnit = before;
    while (prevUnit.area && prevUnit.stop < NormalAreaWalker::StopLine)
        prevUnit.previous();
    if (!prevUnit.area)
        return INT_MAX;
    // The unit after it, or the object of the last area begun there.
    NormalAreaWalker nextUnit = w;
    Area* lastBegun = nullptr;
    // Each begun area overwrites the one before, so the area begun last, nearest to the coming
    // content, supplies the object.
    while (nextUnit.area && nextUnit.stop < NormalAreaWalker::StopLine) {
        if (nextUnit.stop == NormalAreaWalker::StopBefore)
            lastBegun = nextUnit.area;
        nextUnit.next();
    }
    FObject* nextObject = nullptr;
    if (nextUnit.area) {
        nextObject = nextUnit.area->getGeneratedBy();
    } else {
        // Nothing follows and nothing has begun, so there is no text to test and the position is
        // closed to breaks.
        if (!lastBegun)
            return INT_MAX;
        nextObject = lastBegun->getGeneratedBy();
    }
    if (!nextObject)
        return max;

    UnicodeString prevText = textOfUnit(prevUnit.area);
    const KwScript prevScript = prevUnit.area->getScript();
    const RynFont::RyStringWithGlyphInfo* glyphs = prevUnit.area->getTextWithGlyphInfo();
    const bool zerizev = glyphs && glyphs->hasZerizevCode();
    UnicodeString nextText;
    if (nextUnit.area) {
        nextText = textOfUnit(nextUnit.area);
    } else {
        nextText = nextObject->getText();
    }

    // A zero width space at the seam settles the matter before the tests that could return the
    // strong keep.
    if (nextText.startsWith(u"\u200B") || prevText.endsWith(u"\u200B"))
        return max;
    // Page numbers are not final yet: take them as a letter.
    if (nextObject->isPageNumberElement())
        nextText = u"A";
    // Spaces on both sides count as one run: "a " before "  b" leaves "b", so the pair tested is
    // space and b. A text of spaces alone becomes empty and returns max below.
    if (nextText.startsWith(u" ") && prevText.endsWith(u" ")
        && nextObject->isSuppressedAtLineBreak(u' ') && isIgnoredBeforeLinefeed(nextObject)) {
        int32_t i = 0;
        while (i < nextText.length() && nextText.charAt(i) == u' ')
            ++i;
        nextText.remove(0, i);
    }
    if (prevText.isEmpty() || nextText.isEmpty())
        return max;

    // Steps back one code point, not one code unit, so a surrogate pair is read whole; the check
    // above guarantees a character on each side.
    const UChar32 c1 = prevText.char32At(prevText.moveIndex32(prevText.length(), -1));
    const UChar32 c2 = nextText.char32At(0);
    const int32_t class2 = lineBreakClass(c2);
    // U+FFFC stands for an embedded object: punctuation of these classes must not be parted from
    // it.
    if (c1 == 0xFFFC
        && (class2 == U_LB_CLOSE_PUNCTUATION || class2 == U_LB_EXCLAMATION
            || class2 == U_LB_HYPHEN || class2 == U_LB_NONSTARTER || class2 == U_LB_QUOTATION))
        return RyKeep::STRONG;
    if (class2 == U_LB_WORD_JOINER && lineBreakClass(c1) != U_LB_ZWSPACE)
        return RyKeep::STRONG;
    if (RynCommon::RyChar::isJoiningChar(c1) || RynCommon::RyChar::isJoiningChar(c2))
        return RyKeep::STRONG;

    // Both texts prepared as line building prepares them, joined.
    const bool lineBreakNormal =
        w.area->getTrait(FPName(KN_line_break)).getNameValue() == KN_normal;
    const KwLang lang = w.area->getLang();
    // The script of the unit before selects the preparation for both texts.
    auto prepare = [&](const UnicodeString& text) {
        return prevScript.isCJK() ? linebreak_seam::prepareCJK(text, lineBreakNormal, zerizev)
                                  : linebreak_seam::prepareOther(text, lang);
    };
    const UnicodeString first = prepare(prevText);
    UnicodeString joined = first;
    joined += prepare(nextText);
    // The seam is measured on the prepared text: with n = 4, a ends at index 3 and b starts at
    // index 4.
    const int32_t n = first.length();
    const UChar32 a = joined.char32At(joined.moveIndex32(n, -1));
    const UChar32 b = joined.char32At(n);
    if (RynCommon::RyChar::isNonSeparateChars(a, b))
        return RyKeep::STRONG;
    switch (linebreak_seam::classifyPair(a, b, rules)) {
    case 0:
        return RyKeep::STRONG;
    case 1:
        return max;
    default:
        // The pair alone does not decide, so the joined text is tested for a boundary at n.
        return linebreak_seam::isBoundary(joined, n, prevScript, lang) ? max : RyKeep::STRONG;
    }
}

} // namespace RynEngine
