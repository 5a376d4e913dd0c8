#include "Utf16Units.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/TextFO.h>
#include "LineLayout/LineTextBreak.h"
#include <RynEngine/LineLayout/TextArea.h>
#include "LineLayout/TextMeasure.h"

#include <RynFont/RyFont.h>
#include <RynFont/RyStringWithGlyphInfo.h>

#include <KwCommon/KwChar.h>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cmath>

namespace RynEngine {

using KwCommonNS::KwChar;

namespace {

// Hyphenated tails at least this long (UTF-16 units) take their width from
// the whole's, as plain tails do: measuring them costs the rest of the
// paragraph at every such break.
constexpr int32_t kSubtractTailFrom = 1024;

bool isSkippedInSource(UChar32 c)
{
    return KwChar::isWhitespace(c) || c == 0x002D || c == 0x00AD || c == 0x2010;
}

// The offset in the node's text where the tail starts: the head text is
// walked against the node's text from the head's own offset, skipping
// white space and hyphens either side (and, before the first match, runs
// of letters either side) so that inserted hyphens and dropped soft hyphens
// do not shift the result.
int32_t tailSourceOffset(const UnicodeString& source, int32_t start, const UnicodeString& head,
                         const UnicodeString& hyphenation, int32_t fallback)
{
    int32_t i = start;
    int32_t j = 0;
    bool matched = false;
    const int32_t n = source.length();
    const int32_t m = head.length();
    // The walk reads both buffers directly: it runs over every line's text.
    while (i < n && j < m) {
        const UChar32 a = codePointAt(source, i);
        const UChar32 b = codePointAt(head, j);
        if (a == b) {
            matched = true;
            i = nextIndex(source, i);
            j = nextIndex(head, j);
        } else if (isSkippedInSource(a)) {
            i = nextIndex(source, i);
        } else if (isSkippedInSource(b)) {
            j = nextIndex(head, j);
        } else if (!matched && u_isalpha(a) && u_isalpha(b)) {
            i = nextIndex(source, i);
        } else {
            // What remains of the head is the inserted hyphen: the tail
            // starts here.
            if (!hyphenation.isEmpty() && head.tempSubString(j) == hyphenation)
                return i;
            i = nextIndex(source, i);
            j = nextIndex(head, j);
        }
    }
    if (j >= m) {
        while (i < n && KwChar::isWhitespace(codePointAt(source, i)))
            i = nextIndex(source, i);
        return i;
    }
    if (!hyphenation.isEmpty() && head.tempSubString(j) == hyphenation)
        return i;
    return fallback;
}

// Where the tail starts when the head is the source's text from its offset
// as it stands (the usual case, which the walk above would match character
// by character): after the head and the white space that follows it. -1
// otherwise, and where the match would cut a surrogate pair (the walk reads
// whole code points).
int32_t plainTailOffset(const UnicodeString& source, int32_t start, const UnicodeString& head)
{
    const int32_t n = source.length();
    const int32_t m = head.length();
    if (m == 0 || start < 0 || m > n - start || U16_IS_TRAIL(source.charAt(start))
        || (start + m < n && U16_IS_TRAIL(source.charAt(start + m)))
        || source.compare(start, m, head) != 0)
        return -1;
    int32_t i = start + m;
    while (i < n && KwChar::isWhitespace(source.char32At(i)))
        i = source.moveIndex32(i, 1);
    return i;
}

// The control flags the area's text is set with (those of its own text
// flags, and the joiners kept by the scripts that shape with them).
int splitControlFlags(const TextArea& area)
{
    int flags = 0;
    for (uint32_t bit = 0; bit < 3; ++bit)
        flags |= area.hasTextFlag(1u << bit) ? (1 << bit) : 0;
    for (uint32_t bit = 3; bit < 7; ++bit)
        flags |= area.hasTextFlag(1u << bit) ? (1 << (bit + 1)) : 0;
    if (RynFont::RyStringWithGlyphInfo::includeZWNJZWJinReplacedText(RynCommon::RyScript(area.getScript())))
        flags |= RynFont::RyStringWithGlyphInfo::CTRL_KEEP_ZWNJ_ZWJ;
    return flags;
}

// What taking part from a range rounds its remainder by, at most, in
// points: the whole's own rounding, carried on, plus a few units in the last
// place of the larger of the two ranges (the whole was measured, or taken
// from a longer text, in single precision; the part was measured alike).
float subtractionRounding(const TextArea& whole, const RyLengthRange& wholeRange, const RyLengthRange& part)
{
    const auto largest = [](const RyLengthRange& r) {
        float m = 0.0f;
        for (const KwLength& l : {r.getMinimum(), r.getOptimum(), r.getMaximum(), r.getLength()})
            if (!l.isAuto())
                m = std::max(m, std::fabs(l.getValue()));
        return m;
    };
    // Four units in the last place of each side (2^-24 each): the
    // conversions of a measurement from design units, and the subtraction.
    constexpr float kUnits = 4.0f / 16777216.0f;
    return whole.getWidthRounding() + (largest(wholeRange) + largest(part)) * kUnits;
}

// Gives next, for a hyphenated break, the rest of the word with soft hyphens
// at its other points (wordRest) followed by the area's text from `from`
// plus the word's letters on, reading the area's replaced text,
// measurements and kerning in place (the rest of a long paragraph is not
// laid out again at every such break). False, with next left as it was,
// when it cannot.
bool splitSpliceWordRest(const TextArea& area, TextArea& next, const UnicodeString& head,
    const UnicodeString& wordRest, int32_t from)
{
    const RynFont::RyStringWithGlyphInfo* source = area.getTextWithGlyphInfo();
    RynFont::RyStringWithGlyphInfo* target = next.getTextWithGlyphInfo();
    const UnicodeString hyphen = Area::getHyphenationCharacter(&area);
    if (!source || !target || source == target || source->isFinished() || hyphen.isEmpty() || from <= 0
        || !head.endsWith(hyphen) || head.length() - hyphen.length() != from)
        return false;
    return target->spliceSoftHyphens(*source, wordRest, from, splitControlFlags(next));
}

// The same for a tail that holds the whole next line's text: the word's
// rest with soft hyphens, then the area's text as it stands. Answers where
// the tail starts in the area's text; -1, with next left as it was, when it
// cannot.
int32_t splitSpliceHyphenatedTail(
    const TextArea& area, TextArea& next, const UnicodeString& head, const UnicodeString& tail)
{
    const UnicodeString& whole = area.getTextRef();
    const UnicodeString hyphen = Area::getHyphenationCharacter(&area);
    const int32_t from = head.length() - hyphen.length();
    const int32_t total = whole.length();
    const int32_t tailLength = tail.length();
    if (from <= 0 || from > total)
        return -1;
    // The word's rest: up to the first unit that is neither a soft hyphen
    // nor the text's own at that place; the rest of the tail must then be
    // the text's rest.
    int32_t i = from;
    int32_t j = 0;
    while (i < total && j < tailLength) {
        const char16_t u = tail.charAt(j);
        if (u != 0x00AD && u != whole.charAt(i))
            break;
        i += u != 0x00AD ? 1 : 0;
        ++j;
    }
    if (j == 0 || tail.compare(j, tailLength - j, whole, i, total - i) != 0)
        return -1;
    return splitSpliceWordRest(area, next, head, tail.tempSubString(0, j), from) ? from : -1;
}

// For a break that hands on only the word's rest (wordRest, soft hyphens
// included): the next line's text is it joined to the area's text after the
// word, whose letters stand from where the head's hyphen stands. Gives next
// that text, and the text before it when the area's text ends with it (as
// the tail of the whole would be compared), reading only the word: the
// joined text's end is the area's by construction. Answers where the tail
// starts in the area's text, or -1 when it was set anew.
int32_t splitJoinWordRest(const TextArea& area, TextArea& next, const UnicodeString& head,
    const UnicodeString& wordRest, UnicodeString& unhyphenated, bool& haveUnhyphenated)
{
    const UnicodeString& whole = area.getTextRef();
    const int32_t total = whole.length();
    const int32_t hyphenLength = Area::getHyphenationCharacter(&area).length();
    const int32_t from = std::clamp(head.length() - hyphenLength, 0, total);
    const int32_t restLength = wordRest.length();
    int32_t letters = 0;
    int32_t skip = -1;
    for (int32_t k = 0; k < restLength; ++k) {
        const bool soft = wordRest.charAt(k) == 0x00AD;
        letters += soft ? 0 : 1;
        if (!soft && skip < 0)
            skip = k;
    }
    const int32_t restStart = std::min(total, from + letters);
    // The joined text starts at `at` when set against the area's text's end.
    const int32_t at = restStart - restLength;
    if (skip < 0) {
        // Soft hyphens only: set whole as the joined text.
        UnicodeString joined(wordRest);
        joined.append(whole, restStart, total - restStart);
        int32_t lead = 0;
        while (lead < joined.length() && joined.charAt(lead) == 0x00AD)
            ++lead;
        const UnicodeString ending = joined.tempSubString(lead);
        if (!ending.isEmpty() && whole.endsWith(ending)) {
            unhyphenated = UnicodeString(whole, 0, total - ending.length());
            haveUnhyphenated = true;
        }
        next.setText(joined);
        return -1;
    }
    if (restLength > 0 && at > 0 && whole.compare(at, restLength, wordRest) == 0) {
        // The text already holds the soft hyphens: the tail is its end.
        next.truncateText(at, total - at, &area);
        unhyphenated = UnicodeString(whole, 0, at);
        haveUnhyphenated = true;
        return at;
    }
    if (at + skip >= 0 && whole.compare(at + skip, restLength - skip, wordRest, skip, restLength - skip) == 0) {
        unhyphenated = UnicodeString(whole, 0, at + skip);
        haveUnhyphenated = true;
    }
    if (splitSpliceWordRest(area, next, head, wordRest, from))
        return from;
    UnicodeString joined(wordRest);
    joined.append(whole, restStart, total - restStart);
    next.setText(joined);
    return -1;
}

// The kerning measuring the area's text gives the pair across a cut before
// unit at (zero without pair kerning).
RyLengthRange splitKerningAcrossCut(TextArea& area, int32_t at)
{
    // The pair that neither piece measures alone.
    RynFont::RyStringWithGlyphInfo* string = area.getTextRun().getStringWithGlyphInfo();
    RynFont::RyFont* font = area.getTextRun().getFont();
    const KwLength size = area.getTextRun().getFontSize();
    if (!string || !font || !area.isPairKerning() || area.isGlyphTurned() || string->hasGlyphIDInfo() || size.isAuto())
        return RyLengthRange(KwLength(0));
    const RynFont::RyCharCorrespondence& correspond = string->getCorrespondence();
    const int32_t replaced
        = correspond.empty() ? at : (static_cast<size_t>(at) < correspond.size() ? correspond[static_cast<size_t>(at)] : -1);
    if (replaced < 1)
        return RyLengthRange(KwLength(0));
    const KwLength kern = font->getPairKerningValues(size, *string, replaced - 1, 2, nullptr);
    return RyLengthRange(kern.isAuto() ? KwLength(0) : kern);
}

// False when the area's actual text cannot be candidate (read only as far
// as that shows); true when it may be.
bool splitActualTextMayBe(const TextArea& area, const UnicodeString& candidate)
{
    if (area.hasTextFlag(TextAreaFlag::HAS_ACTUAL_TEXT))
        return true;
    // The actual text is the text without its soft hyphens (unless they
    // are kept), less a trailing hyphen or plus a space: it is longer than
    // candidate once the text holds more units other than soft hyphens
    // than candidate and that hyphen. Counted only that far, so that the
    // rest of a long paragraph is not read at every hyphenated break.
    const RynFont::RyStringWithGlyphInfo* string = area.getTextWithGlyphInfo();
    if (!string)
        return true;
    const UnicodeString& text = string->getNormalizedText();
    const bool keepSoftHyphens = area.hasTextFlag(TextAreaFlag::KEEP_SOFT_HYPHEN);
    const int32_t trimmed
        = area.hasTextFlag(TextAreaFlag::HYPHENATED) ? std::max<int32_t>(area.getHyphenationText().length(), 1) : 0;
    const int64_t limit = static_cast<int64_t>(candidate.length()) + trimmed;
    const char16_t* units = text.getBuffer();
    int64_t counted = 0;
    for (int32_t i = 0; i < text.length(); ++i) {
        if (keepSoftHyphens || units[i] != 0x00AD) {
            if (++counted > limit)
                return false;
        }
    }
    return true;
}

} // namespace

KwPtr<TextArea> TextArea::splitForBreak(const UnicodeString& head, const UnicodeString& tail,
                                        int32_t code)
{
    // The pieces read the same traits of the object again: read them once
    // for all of them.
    keepTraits();
    // The following piece of a word cut into pieces: the kerning with it
    // belongs to the whole's last glyph, which the tail keeps.
    auto* following = kw_cast<TextArea>(getNextSiblingArea());
    const bool plainBreak = code == 1 || code == 2;
    const float kern = following && !plainBreak ? kernHeldFor(*this, *following) : 0.0f;
    KwPtr<TextArea> next(kw_cast<TextArea>(splitArea(nullptr).get()));
    if (!next)
        return next;
    // The tail justifies as the head: both come from one object.
    if (next->getGeneratedBy() == getGeneratedBy())
        next->justifyFlags_ = justifyFlags_;
    setTextFlag(TextAreaFlag::NEXT_ZWJ | TextAreaFlag::NEXT_ZWNJ, false);
    next->setTextFlag(TextAreaFlag::PREV_ZWJ | TextAreaFlag::PREV_ZWNJ, false);

    // Read where it stands (the rest of a long paragraph is not copied):
    // nothing reads it once this area has its new text.
    const UnicodeString& whole = getTextRef();
    const int32_t total = whole.length();
    const int32_t tailLength = tail.length();
    // A plain break keeps the glyphs: the tail's width is what the whole
    // had less what goes before the tail, so that breaking a long text
    // line by line does not measure its rest again at every line.
    const bool plain = code == 1 || code == 2;
    const RyLengthRange wholeRange = getIPDimRange();
    bool subtract = plain && !wholeRange.isAuto() && tailLength > 0 && tailLength < total;
    // Whether the whole's glyphs are made: a tail that is not after the cut
    // was cut inside a cluster and is shaped again.
    const RynFont::RyStringWithGlyphInfo* wholeString = getTextWithGlyphInfo();
    const bool wholeShaped = wholeString && wholeString->isTreatedGlyphIDInfo();
    const RyLengthRange beforeTail = subtract ? measureText(0, total - tailLength) : RyLengthRange();
    // Where the tail of a hyphenated break starts in this text when it is
    // this text's end as it stands (soft hyphens put in aside): a long one
    // is measured as plain tails are, what the whole had less what goes
    // before it and the kerning of the pair across the cut.
    int32_t hyphenatedTailFrom = -1;
    RyLengthRange hyphenatedTail;
    if (code == 2) {
        // The last character dropped at the break, read before the text
        // changes.
        const int32_t before = total - tailLength - 1;
        const UChar32 dropped = before >= 0 ? whole.char32At(whole.getChar32Start(before)) : -1;
        next->truncateText(total - tailLength, tailLength, this);
        truncateText(0, head.length());
        RynFont::RyFont* font = getFont(false);
        if (font && dropped >= 0 &&
            !font->getAvailableString(UnicodeString(dropped), false, false).isEmpty())
            setTextFlag(TextAreaFlag::SUPPRESSED_AT_LINE_BREAK, true);
    } else if (code >= 3 && code <= 6) {
        UnicodeString unhyphenated;
        bool haveUnhyphenated = false;
        // The tail is the end of the text as it stands (often a view of
        // it, which needs no comparing).
        const int32_t at = total - tailLength;
        if (code == TextBreakCode::HYPHENATED_WORD) {
            hyphenatedTailFrom = splitJoinWordRest(*this, *next, head, tail, unhyphenated, haveUnhyphenated);
        } else if (tailLength > 0 && at > 0
            && (tail.getBuffer() == whole.getBuffer() + at || whole.compare(at, tailLength, tail) == 0)) {
            next->truncateText(at, tailLength, this);
            unhyphenated = UnicodeString(whole, 0, at);
            haveUnhyphenated = true;
            hyphenatedTailFrom = at;
        } else {
            // The tail may start with soft hyphens the hyphenation left.
            int32_t skip = 0;
            while (skip < tailLength && tail.charAt(skip) == 0x00AD)
                ++skip;
            const UnicodeString ending = tail.tempSubString(skip);
            if (!ending.isEmpty() && whole.endsWith(ending)) {
                unhyphenated = UnicodeString(whole, 0, total - ending.length());
                haveUnhyphenated = true;
            }
            hyphenatedTailFrom = splitSpliceHyphenatedTail(*this, *next, head, tail);
            if (hyphenatedTailFrom < 0)
                next->setText(tail);
        }
        if (hyphenatedTailFrom >= 0
            && (wholeRange.isAuto() || total - hyphenatedTailFrom < kSubtractTailFrom
                || (code != TextBreakCode::HYPHENATED && code != TextBreakCode::HYPHENATED_WORD)))
            hyphenatedTailFrom = -1;
        if (hyphenatedTailFrom >= 0)
            hyphenatedTail = wholeRange - measureText(0, hyphenatedTailFrom) - splitKerningAcrossCut(*this, hyphenatedTailFrom);
        const bool sameActual = haveUnhyphenated && splitActualTextMayBe(*this, unhyphenated) && unhyphenated == getActualText();
        setText(head);
        setTextFlag(TextAreaFlag::HYPHENATED, true);
        if (haveUnhyphenated && !sameActual) {
            if (!hasTextFlag(TextAreaFlag::KEEP_SOFT_HYPHEN))
                unhyphenated.findAndReplace(UnicodeString(char16_t(0x00AD)), UnicodeString());
            setAttribute(KwName(u"actual-text"), KwValue(unhyphenated, KW_UNIT_TEXT));
            setTextFlag(TextAreaFlag::HAS_ACTUAL_TEXT, true);
        }
    } else {
        next->truncateText(head.length(), total - head.length(), this);
        truncateText(0, head.length());
    }

    // A tail shaped again has glyphs the whole did not: its width is its
    // own, not what the whole had less what goes before it.
    if (const RynFont::RyStringWithGlyphInfo* tailString = next->getTextWithGlyphInfo();
        wholeShaped && tailString && !tailString->isTreatedGlyphIDInfo()) {
        subtract = false;
        hyphenatedTailFrom = -1;
    }
    // The tail taken from the whole carries the rounding of the
    // subtraction on; what is measured carries none.
    const float rounding = subtractionRounding(*this, wholeRange, subtract ? beforeTail : hyphenatedTail);
    setIPDimRange(measureText(0, -1));
    setWidthRounding(0.0f);
    if (subtract) {
        next->setIPDimRange(wholeRange - beforeTail);
        next->setWidthRounding(rounding);
    } else if (hyphenatedTailFrom >= 0) {
        next->setIPDimRange(hyphenatedTail);
        next->setWidthRounding(rounding);
    } else {
        next->setIPDimRange(next->measureText(0, -1) + RyLengthRange(KwLength::fromPoints(kern)));
        next->setWidthRounding(0.0f);
    }
    for (RySideEnum side : kRelativeSides)
        next->setPosition(RySide(side), KwLength(0));

    int32_t offset = getSourceOffset() + head.length();
    if (auto* node = kw_cast<TextFO>(getGeneratedBy())) {
        const int32_t plain = plainTailOffset(node->getTextRef(), getSourceOffset(), head);
        offset = plain >= 0 ? plain
                            : tailSourceOffset(node->getTextRef(), getSourceOffset(), head,
                                               Area::getHyphenationCharacter(this), offset);
    }
    next->setSourceOffset(offset);
    return next;
}

} // namespace RynEngine
