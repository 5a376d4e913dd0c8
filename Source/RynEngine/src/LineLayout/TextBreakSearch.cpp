#include "LineLayout/TextBreakSearch.h"
#include "LineLayout/LineTextBreak.h"

#include "Utf16Units.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include "BlockLayout/NormalAreaWalker.h"
#include "BlockLayout/RyKeep.h"
#include <RynEngine/Formatter/FContext.h>
#include "LineLayout/LeaderArea.h"
#include "LineLayout/LineArea.h"
#include <RynEngine/LineLayout/TextArea.h>
#include <RynEngine/Properties/FPName.h>
#include <RynEngine/Settings/RySettings.h>

#include <RynCommon/RyLang.h>
#include "LineLayout/LineQueries.h"
#include <RynFont/RyFont.h>

#include <KwCommon/KwChar.h>

#include <unicode/brkiter.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <climits>
#include <vector>

// The break search of a line: which boundaries of a text area are break
// opportunities, which of them is the last whose staying content fits, and
// what to do with the first one that does not.

namespace RynEngine {

using KwCommonNS::KwChar;

namespace {

// What text.char32At(text.getChar32Start(f - 1)) answers, read from the
// buffer: the code point that ends just before f (the first one when f - 1
// lies outside the text).
UChar32 codePointBeforePair(const UnicodeString& text, int32_t f)
{
    const int32_t n = text.length();
    const char16_t* units = text.getBuffer();
    int32_t i = f - 1;
    if (i < 0 || i >= n)
        i = 0;
    else
        U16_SET_CP_START(units, 0, i);
    if (i >= n)
        return 0xFFFF;
    UChar32 c;
    U16_GET(units, 0, i, n, c);
    return c;
}

// The scan asks at every boundary: a unit that is no surrogate is answered
// at once, inline.
inline UChar32 codePointBefore(const UnicodeString& text, int32_t f)
{
    if (f >= 1 && f <= text.length()) {
        const char16_t u = text.getBuffer()[f - 1];
        if (!U16_IS_SURROGATE(u))
            return u;
    }
    return codePointBeforePair(text, f);
}

// What text.getChar32Start(i) answers, read from the buffer.
int32_t codePointStart(const UnicodeString& text, int32_t i)
{
    const int32_t n = text.length();
    if (i < 0 || i >= n)
        return 0;
    U16_SET_CP_START(text.getBuffer(), 0, i);
    return i;
}

// 0.001 mm in points.
constexpr float kTolerance = 0.001f * 72.0f / 25.4f;
// Boundaries between forced measurements in a stretch without opportunities.
constexpr int32_t kMeasureEvery = 1000;
// A next line's text at least this long is handed out as a view of the
// area's text; a shorter one is copied.
constexpr int32_t kViewAfterAtLeast = 1024;

bool isSpace(UChar32 c)
{
    return c == 0x0020 || c == 0x200B;
}

KwName keywordOf(const KwValue& v)
{
    return v.isName() || v.isString() ? v.getNameValue() : KwName();
}

KwValue propertyOf(const TextArea& text, KwNameEnum name)
{
    const FPName property(name);
    if (property.isUndefined())
        return KwValue();
    return text.getFOTrait(property);
}

// The atomic stops of a line in order: text areas and every area that is
// not an inline area holding other areas.
void collectStops(Area* area, std::vector<Area*>& stops)
{
    for (Area* c = area->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        const bool container = c->isInline() && !c->isText() && c->getFirstChildArea() &&
                               !c->isReferenceArea() && !c->isLeader();
        if (container)
            collectStops(c, stops);
        else if (c->isInline() || c->isText() || c->isReferenceArea() || c->isLeader())
            stops.push_back(c);
    }
}

// The keep with which the text holds on to what follows it on the line:
// the keep evaluation at the first stop after the text's end (none at the
// end of the line).
int32_t keepAfterText(TextArea& text, const LineBreakCharacterSets& sets)
{
    NormalAreaWalker w = NormalAreaWalker::at(&text, NormalAreaWalker::StopAfter, true);
    while (!w.atEnd() && w.stop == NormalAreaWalker::StopAfter)
        w.next();
    if (w.atEnd())
        return INT_MIN;
    return evaluateKeepsBetween(w, &sets);
}

// The text's own keep-together within the line, below which a keep binding
// the end of the text does not count; a keep of at least the strong keep
// always does.
int32_t keepTogetherWithin(const TextArea& text)
{
    const int32_t own = RyKeep(text.getFOTrait(FPName(KN_keep_together))).withinLine;
    return std::min(own, RyKeep::STRONG - 1);
}

// The width of a short text in the text area's font.
KwLength widthIn(const TextArea& text, const UnicodeString& s)
{
    RynFont::RyFont* font = text.getFont(false);
    if (!font || s.isEmpty())
        return KwLength(0);
    return font->getTextWidth1(text.getFontSize(), s, 0, -1, nullptr);
}

RyLengthRange rangeBefore(const TextArea& text)
{
    RyLengthRange r = text.getStackPosition();
    r.setToOptimum();
    return r;
}

// The end of a stop on the line (its stack position plus its width).
KwLength endOf(Area* area)
{
    KwLength end(0);
    if (auto* normal = kw_cast<NormalArea>(area))
        end = normal->getStackPosition().getOptimum();
    return KwLength::fromPoints(end.getValue() + area->getIPDimRange().getOptimum().getValue());
}

// What of a leader must stay on the line with the text before it: the
// width of its pattern text or its minimum length, the larger.
float leaderStaysWith(const LeaderArea& leader)
{
    float width = leader.getNaturalLengthRange().getMinimum().getValue();
    const UnicodeString pattern = leader.getPatternText();
    RynFont::RyFont* font = leader.getFont(false);
    if (font && !pattern.isEmpty())
        width = std::max(width,
                         font->getTextWidth1(leader.getFontSize(), pattern, 0, -1, nullptr).getValue());
    return width;
}

} // namespace

TextBreakProperties TextBreakProperties::of(const TextArea& text)
{
    TextBreakProperties p;
    const KwName hyphenate = keywordOf(propertyOf(text, KN_hyphenate));
    p.hyphenate = hyphenate == KN_true || hyphenate == KN_auto;
    p.softHyphenBreaks = hyphenate != KN_none;
    const KwName wordBreak = keywordOf(propertyOf(text, KN_word_break));
    p.wordBreak = wordBreak == KN_break_all  ? WordBreakMode::BreakAll
                  : wordBreak == KN_keep_all ? WordBreakMode::KeepAll
                                             : WordBreakMode::Normal;
    const KwName lineBreak = keywordOf(propertyOf(text, KN_kwr_line_break_mode));
    p.lineBreakNormal = lineBreak == KN_normal || lineBreak == KN_loose;
    const KwValue hanging = propertyOf(text, KN_hanging_punctuation);
    const UnicodeString h = hanging.getStringValue();
    p.hangEnd = h.indexOf(UnicodeString(true, u"end", 3)) >= 0;
    p.hangLast = h.indexOf(UnicodeString(true, u"last", 4)) >= 0;
    p.wordHyphen = keywordOf(propertyOf(text, KN_kwr_hyphenate_hyphenated_word)) != KN_false;
    auto count = [&](KwNameEnum name, int32_t fallback) {
        const KwValue v = propertyOf(text, name);
        return v.isNumeric() ? v.getIntegerValue() : fallback;
    };
    const KwValue zone = propertyOf(text, KN_kwr_hyphenation_zone);
    if (zone.isAbsoluteLength())
        p.hyphenationZone = std::max(0.0f, zone.getLengthValue().getValue());
    p.counts.remain = count(KN_hyphenation_remain_character_count, 2);
    p.counts.push = count(KN_hyphenation_push_character_count, 2);
    p.counts.minimumWord = count(KN_kwr_hyphenation_minimum_word_length, 1);
    p.counts.ladder = count(KN_hyphenation_ladder_count, 0);
    RySettings* settings = text.getSettings();
    p.abbreviationCount = settings ? settings->getAbbreviationCharacterCount() : 3;
    // Emergency breaking: a measuring pass, word-wrap break-word, or a line
    // already set clear of the side floats.
    const FContext* context = text.getFContext();
    const Area* line = text.getContainingLineArea();
    p.emergency = (context && context->isTrialPass())
        || keywordOf(propertyOf(text, KN_word_wrap)) == KN_break_word
        || (line && line->hasSideFloatCleared());
    p.minimumContent = context && context->isMinimumContentPass();
    return p;
}

int32_t LineArea::findTextBreak(TextArea* text, KwLength available, UnicodeString& before,
                                UnicodeString& after, int32_t flags)
{
    if (!text)
        return -1;
    // The break properties are traits every piece of the text reads again:
    // kept now, not only once the text is split.
    text->keepTraits();
    return findTextBreakWith(*this, text, available, before, after, flags,
                             TextBreakProperties::of(*text));
}

int32_t findTextBreakWith(LineArea& line, TextArea* text, KwLength availableLength,
                          UnicodeString& before, UnicodeString& after, int32_t flags,
                          const TextBreakProperties& props)
{
    using namespace TextBreakFlag;
    before.remove();
    after.remove();
    const float available = availableLength.getValue();
    const bool suppressSpaces = (flags & SUPPRESS_SPACES) != 0;

    // Language, script and hyphenation.
    RynCommon::RyLang lang(text->getLang());
    if (lang.isNullLang()) {
        // Made once: a locale is costly to parse.
        static const RynCommon::RyLang english("en");
        lang = english;
    }
    const RynCommon::RyScript script(text->getScript());
    const bool cjk = script.isCJK();
    bool hyphenation = props.hyphenate && !cjk && props.wordBreak != WordBreakMode::KeepAll;
    // Thai words break with a hyphenation character while the line's
    // hyphenation ladder allows it.
    bool thaiHyphenation = hyphenation && script.getCode() == USCRIPT_THAI &&
                           LineArea::checkHyphenationLadder(&line, props.counts.ladder) != -1;
    const bool softHyphenBreaks = props.softHyphenBreaks && !cjk;

    // The preceding context, collected backwards over the line's stops.
    std::vector<Area*> stops;
    collectStops(&line, stops);
    size_t index = 0;
    while (index < stops.size() && stops[index] != text)
        ++index;
    UnicodeString preceding;
    bool emergency = props.emergency;
    bool neighbourCjk = false;
    for (size_t i = index; i-- > 0;) {
        auto* t = kw_cast<TextArea>(stops[i]);
        if (!t) {
            emergency = true;
            break;
        }
        if (i + 1 == index && t->getScript().isCJK())
            neighbourCjk = true;
        preceding.insert(0, t->getText());
        if (preceding.length() >= 2 && endOf(t).getValue() <= available)
            break;
    }
    const bool singleSpaceBefore = preceding == UnicodeString(u' ');

    // The following context.
    // The next text always counts; texts after it only while a keep binds
    // them to what came before, and one more when a single character would
    // otherwise decide hanging or squeezing.
    UnicodeString following;
    TextArea* nextText = nullptr;
    const bool thai = script.getCode() == USCRIPT_THAI;
    LineBreakCharacterSets sets;
    if (FContext* context = line.getFContext())
        sets = LineBreakCharacterSets::of(*context);
    bool oneMore = props.hangEnd || (flags & (MINIMUM_MODE | SQUEEZE_64 | SQUEEZE_128)) != 0;
    TextArea* lastTaken = nullptr;
    // A leader right after the text stays with the text's last word: at
    // least its pattern or its minimum length (negative without a leader).
    float leaderWidth = -1;
    for (size_t i = index + 1; i < stops.size() && following.length() < 2; ++i) {
        auto* t = kw_cast<TextArea>(stops[i]);
        if (!t) {
            if (following.isEmpty()) {
                following = UnicodeString(lang.getLanguage() == u"ja" ? u"\uFF08" : u"(");
                if (auto* leader = kw_cast<LeaderArea>(stops[i]))
                    leaderWidth = leaderStaysWith(*leader);
            }
            break;
        }
        if (lastTaken) {
            const bool bound = keepAfterText(*lastTaken, sets) >= RyKeep::STRONG;
            if (!bound) {
                if (!oneMore || following.length() != 1)
                    break;
                oneMore = false;
            }
        }
        if (!nextText)
            nextText = t;
        if ((t->getScript().getCode() == USCRIPT_THAI) != thai)
            break;
        if (t->getScript().isCJK())
            neighbourCjk = true;
        following.append(t->getText());
        if (lastTaken && t->getText() != UnicodeString(u' '))
            break;
        lastTaken = t;
    }

    // Read where it stands: nothing below changes the area's text.
    const UnicodeString& textString = text->getTextRef();
    const int32_t n = textString.length();
    int32_t nPrime = n;
    if (suppressSpaces) {
        while (nPrime > 0 && isSpace(textString.charAt(nPrime - 1)))
            --nPrime;
    }

    // The opportunity test.
    const bool breakAnywhere = (flags & BREAK_ANYWHERE) != 0 ||
                               (props.wordBreak == WordBreakMode::BreakAll && !cjk);
    const bool characterIterator = breakAnywhere && emergency && !props.minimumContent;
    BreakOpportunitySettings settings;
    settings.lang = lang;
    settings.script = script;
    settings.cjk = cjk || neighbourCjk;
    settings.lineBreakNormal = props.lineBreakNormal;
    settings.wordBreak = props.wordBreak;
    settings.sets = sets;
    settings.characterIterator = characterIterator;
    RySettings* rs = line.getSettings();
    if (!characterIterator && rs)
        settings.lineIterator = rs->getBreakIterator(script);
    std::unique_ptr<icu::BreakIterator> ownIterator;
    if (!characterIterator && !settings.lineIterator) {
        UErrorCode status = U_ZERO_ERROR;
        ownIterator.reset(icu::BreakIterator::createLineInstance(icu::Locale(thai ? "th" : "en"), status));
        settings.lineIterator = ownIterator.get();
    }
    // The iterator needs the text only as far as 1.5 times the width can
    // reach: estimated from the text's average advance.
    const float textWidth = text->getIPDimRange().getOptimum().getValue();
    int32_t expectedEnd = -1;
    if (n > 0 && textWidth > 0 && available > 0) {
        const float perChar = textWidth / float(n);
        expectedEnd = preceding.length() + int32_t(1.5f * available / perChar) + 16;
    }
    BreakOpportunityTest test(preceding, textString, following, settings, expectedEnd);
    const UnicodeString& combined = test.getCombinedText();
    const int32_t p = test.getPrecedingLength();
    const int32_t examinedEnd = following.isEmpty() || (nextText && (nextText->getScript().getCode() == USCRIPT_THAI) != thai)
                                    ? p + n
                                    : combined.length();

    // The scan.
    const RyLengthRange base = rangeBefore(*text);
    const KwLength hyphenWidth = thaiHyphenation
                                     ? widthIn(*text, Area::getHyphenationCharacter(text))
                                     : KwLength(0);
    auto measure = [&](int32_t f) {
        RyLengthRange r = base;
        const int32_t inText = std::min(f, p + n) - p;
        if (inText > 0)
            r += text->measureText(0, inText);
        if (f > p + n && nextText)
            r += nextText->measureText(0, std::min(f - p - n, nextText->getText().length()));
        else if (f > p + n && leaderWidth >= 0)
            r += RyLengthRange(KwLength::fromPoints(leaderWidth));
        if (thaiHyphenation && f > p && f < p + n)
            r += RyLengthRange(hyphenWidth);
        return r;
    };
    int32_t accepted = p;
    RyLengthRange acceptedRange = base;
    std::vector<int32_t> stack;
    UChar32 remembered = preceding.isEmpty() ? 0 : preceding.char32At(preceding.length() - 1);
    bool finalLineEnd = false;
    int32_t spaceOnlyBreak = -1;
    int32_t slashTaken = -1;
    int32_t candidate = -1;
    RyLengthRange candidateRange;
    bool overflowed = false;
    bool pastText = false;
    bool stoppedLong = false;
    int32_t sinceMeasure = 0;
    for (int32_t f = nextIndex(combined, accepted); f <= examinedEnd && accepted < combined.length();
         f = nextIndex(combined, f)) {
        if (f > p + n)
            pastText = true;
        // A long stretch without opportunities.
        if (++sinceMeasure >= kMeasureEvery) {
            sinceMeasure = 0;
            if (measure(f).getOptimum().getValue() > 1.5f * available) {
                stoppedLong = true;
                break;
            }
        }
        const UChar32 o1 = codePointBefore(combined, f);
        bool open;
        if (f >= combined.length()) {
            // The end of everything the line holds.
            open = true;
        } else {
            const BreakOpportunityTest::Verdict v = test.test(f);
            open = v.open;
            if (v.refusedAfterHyphen && !props.wordHyphen)
                remembered = o1;
        }
        if (!open)
            continue;
        // An abbreviation with slashes stays whole.
        if (o1 == u'/' && remembered == u'/' && !stack.empty() &&
            props.abbreviationCount >= f - accepted - 1) {
            slashTaken = accepted;
            accepted = stack.back();
            stack.pop_back();
            remembered = u' ';
        }
        // Near the end edge, within the hyphenation zone, a word is not
        // hyphenated: it moves whole.
        if (hyphenation && props.hyphenationZone > kTolerance &&
            acceptedRange.getOptimum().getValue() >= available - props.hyphenationZone) {
            hyphenation = false;
            if (thaiHyphenation) {
                thaiHyphenation = false;
                break;
            }
        }
        // A Thai break leaves enough of the word on both lines.
        if (thaiHyphenation && f > p && f < p + n) {
            const int32_t head = LineQueries::countThaiSpacingCharacters(textString, 0, f - p);
            const int32_t tail = LineQueries::countThaiSpacingCharacters(textString, f - p, n);
            if (head + tail < props.counts.minimumWord || head < props.counts.remain ||
                tail < props.counts.push)
                continue;
        }
        // Soft hyphens.
        if (o1 == 0x00AD && (!softHyphenBreaks || line.isHyphenationBlocked()))
            continue;
        // Trailing spaces do not count.
        int32_t g = f;
        if (suppressSpaces && isSpace(o1)) {
            while (g > accepted && isSpace(codePointBefore(combined, g)))
                g = codePointStart(combined, g - 1);
            if ((flags & FINAL_LINE) && f == examinedEnd)
                finalLineEnd = true;
            if (g <= accepted) {
                spaceOnlyBreak = f;
                accepted = f;
                continue;
            }
        }
        // Measure what stays.
        sinceMeasure = 0;
        const RyLengthRange range = measure(g);
        if (available < range.getOptimum().getValue() - kTolerance) {
            candidate = g;
            candidateRange = range;
            overflowed = true;
            break;
        }
        if (g > p + nPrime) {
            // The text and the leader after it fit: the accepted break
            // stands.
            if (leaderWidth >= 0)
                break;
            candidate = g;
            candidateRange = range;
            overflowed = true;
            break;
        }
        // Accept it.
        if (range != base || g > p) {
            stack.push_back(accepted);
            accepted = g;
            acceptedRange = range;
            remembered = codePointBefore(combined, g);
        }
    }

    bool hangingEnd = false;
    if (overflowed && !stoppedLong) {
        const int32_t f = candidate;
        const UChar32 o1 = combined.char32At(combined.getChar32Start(f - 1));
        // Glued end.
        bool glued = false;
        if (f >= p + nPrime && !finalLineEnd) {
            if (f > p + nPrime && props.wordBreak == WordBreakMode::KeepAll)
                glued = true;
            else
                glued = keepAfterText(*text, settings.sets) > keepTogetherWithin(*text);
        }
        bool done = false;
        // End hanging.
        const bool hangApplies = props.hangEnd || (props.hangLast && (flags & FINAL_LINE));
        if (hangApplies && !(glued && f <= p + n && !(flags & SQUEEZE_64))) {
            bool first = true;
            for (int32_t b = combined.moveIndex32(accepted, 1); b < f; b = combined.moveIndex32(b, 1))
                if (test.isOpportunity(b))
                    first = false;
            const bool hanging = props.hangLast && (flags & FINAL_LINE)
                                     ? lang.isHangingLastChar(o1, script)
                                     : lang.isHangingEndChar(o1, script);
            const bool fits = (flags & SQUEEZE_64) ||
                              candidateRange.getMinimum().getValue() <= available + kTolerance;
            if (first && hanging && fits &&
                !LineArea::isNonEndOfLineWord(&line, text, std::max(0, accepted - p),
                                              std::max(0, f - p))) {
                stack.push_back(accepted);
                accepted = f;
                acceptedRange = candidateRange;
                hangingEnd = true;
                done = true;
            }
        }
        // Shrink.
        if (!done && !glued && (f <= p + n || (flags & FITS_AT_MINIMUM)) && !finalLineEnd &&
            candidateRange.getMinimum().getValue() <= available + kTolerance) {
            const float need = candidateRange.getOptimum().getValue() - available;
            const float room = available - ((flags & MINIMUM_MODE) ? acceptedRange.getMinimum()
                                                                   : acceptedRange.getOptimum())
                                               .getValue();
            if (props.wordBreak == WordBreakMode::BreakAll || need <= room + kTolerance) {
                if (!LineArea::isNonEndOfLineWord(&line, text, std::max(0, accepted - p),
                                                  std::max(0, f - p))) {
                    stack.push_back(accepted);
                    accepted = f;
                    acceptedRange = candidateRange;
                    done = true;
                }
            }
        }
        // The text's last word is glued to what follows: try once more to
        // hyphenate that word, in a width that leaves it off the line.
        if (!done && glued && accepted == p + nPrime && f > p + nPrime && !stack.empty()) {
            const float upToEnd = acceptedRange.getOptimum().getValue();
            accepted = stack.back();
            stack.pop_back();
            if (hyphenation && remembered != 0 && accepted > p && accepted <= p + n &&
                !(flags & RETRY)) {
                UnicodeString last;
                last.append(remembered);
                const float narrower = upToEnd - widthIn(*text, last).getValue();
                return findTextBreakWith(line, text, KwLength::fromPoints(narrower), before, after,
                                         flags | RETRY, props);
            }
            done = true;
        }
        if (!done) {
            // Squeezing takes a candidate past the text's end.
            if ((flags & SQUEEZE_64) && f > p + nPrime) {
                accepted = f;
                done = true;
            }
        }
        if (!done) {
            // A word that may not end a line.
            if (accepted > p && !stack.empty() &&
                LineArea::isNonEndOfLineWord(&line, text, std::max(0, stack.back() - p),
                                             accepted - p)) {
                accepted = stack.back();
                stack.pop_back();
            }
            // Hyphenation.
            if (hyphenation && !(!props.wordHyphen && (KwChar::isHyphen(o1) || KwChar::isHyphen(remembered)))) {
                UnicodeString h, t;
                RyLengthRange hyphenated;
                // The accepted break is where the overflowing word starts
                // (spaces after it are skipped by the hyphenation).
                const int32_t wordStart = std::max(accepted, p);
                int32_t wordRest = -1;
                if (hyphenateLineEndWord(line, text, availableLength, acceptedRange, wordStart - p, h, t,
                                         hyphenated, props.counts, &wordRest) &&
                    !LineArea::isHyphenationKept(&line)) {
                    before = h;
                    // A view stays a view: the rest of the paragraph is
                    // not copied. With soft hyphens back, only the word's
                    // rest: the area joins it to its text after the word.
                    after.fastCopyFrom(t);
                    return wordRest >= 0 ? TextBreakCode::HYPHENATED_WORD : TextBreakCode::HYPHENATED;
                }
            }
            // An abbreviation with a slash moves whole.
            int32_t wordStart = accepted;
            while (wordStart > p && !KwChar::isWhitespace(combined.char32At(combined.getChar32Start(wordStart - 1))))
                wordStart = combined.getChar32Start(wordStart - 1);
            if (props.abbreviationCount >= 1 && remembered == u'/' &&
                props.abbreviationCount >= f - wordStart - 1 && !stack.empty()) {
                slashTaken = accepted;
                accepted = stack.back();
                stack.pop_back();
                done = true;
            }
        }
        if (!done) {
            // A word longer than the line that starts it stays on it.
            const bool clearOfFloats = line.hasSideFloatIntrusion();
            if (!glued && !emergency && !clearOfFloats) {
                if (accepted == 0) {
                    if (slashTaken > 0) {
                        accepted = slashTaken;
                    } else {
                        accepted = f;
                        acceptedRange = candidateRange;
                    }
                }
            } else if (leaderWidth >= 0 && glued && accepted >= p + nPrime && !stack.empty()) {
                // The last word does not leave its leader.
                accepted = stack.back();
                stack.pop_back();
            } else if (breakAnywhere && accepted <= p) {
                // Break anywhere.
                if (!characterIterator) {
                    accepted = f;
                } else if (preceding.isEmpty()) {
                    accepted = f;
                    hangingEnd = true;
                } else {
                    accepted = p;
                }
            }
        }
    }

    // A squeezed CJK line leaves no single character alone on the next.
    if (cjk && (flags & SQUEEZE_128) && !stack.empty() && accepted >= p) {
        int32_t left = 0;
        if (accepted < p + nPrime)
            left = textString.countChar32(accepted - p, p + nPrime - accepted);
        left += following.countChar32();
        const bool keptAlways = left == 2 && keepAfterText(*text, sets) == INT_MAX;
        if ((left == 1 || keptAlways) && accepted > 0 &&
            stack.back() == combined.moveIndex32(accepted, -1)) {
            accepted = stack.back();
            stack.pop_back();
        }
    }

    // The result. before is a copy; a long after is a view of the area's
    // text, which splitting the area keeps alive (a copy would cost the
    // rest of the paragraph at every line).
    if (hangingEnd)
        line.setHangingEnd(true);
    int32_t l = accepted - p;
    if (thaiHyphenation && l >= 1 && l < n) {
        before.setTo(textString, 0, l).append(Area::getHyphenationCharacter(text));
        after.setTo(textString, l);
        return 4;
    }
    if (l >= n) {
        if (hangingEnd || (flags & FITS_AT_MINIMUM))
            return -2;
        if (l == n && ((breakAnywhere && !characterIterator) || props.minimumContent))
            return -2;
        l = -1;
    }
    if (l >= 1) {
        before.setTo(textString, 0, l);
        int32_t rest = l;
        if (suppressSpaces) {
            while (rest < n && isSpace(textString.char32At(rest)))
                rest = textString.moveIndex32(rest, 1);
        }
        if (n - rest >= kViewAfterAtLeast)
            after.setTo(false, textString.getBuffer() + rest, n - rest);
        else
            after.setTo(textString, rest);
        if (!after.isEmpty())
            return rest == l ? 1 : 2;
        if (!emergency && overflowed)
            return -2;
        bool onlySpaces = true;
        for (int32_t i = 0; i < n; ++i)
            onlySpaces = onlySpaces && isSpace(textString.charAt(i));
        return rest == l && !onlySpaces ? -1 : -2;
    }
    if (l < 1 && spaceOnlyBreak > p && spaceOnlyBreak - p < n) {
        l = spaceOnlyBreak - p;
        before.setTo(textString, 0, l);
        after.setTo(textString, l);
        return 2;
    }
    if (l == 0) {
        const bool keepAllMoves = props.wordBreak == WordBreakMode::KeepAll && !preceding.isEmpty() &&
                                  overflowed &&
                                  candidateRange.getMinimum().getValue() > available + kTolerance;
        if ((overflowed && props.wordBreak == WordBreakMode::BreakAll) || keepAllMoves)
            return -3;
        return 0;
    }
    if (singleSpaceBefore)
        return 0;
    if (pastText || (!overflowed && !stoppedLong))
        return -4;
    return -1;
}

} // namespace RynEngine
