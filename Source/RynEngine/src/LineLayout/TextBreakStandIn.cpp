// Stand-in for the search of a break inside one text area, to be replaced
// by the full search (hanging punctuation, CJK single-character rules,
// Thai, the slash rule, following context). Its definition is weak so that
// the full search replaces it without further change. It covers the plain
// cases line breaking needs: the last opportunity that fits, shrinking
// into the next one, dropped spaces, hyphenation of the crossing word, a
// word longer than the line, and breaking between any two characters.
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/LineLayout/BreakOpportunities.h>
#include <RynEngine/LineLayout/LineTextBreak.h>
#include <RynEngine/Settings/RySettings.h>

#include <KwCommon/KwNameEnum.h>

#include <vector>

namespace RynEngine {

namespace {

bool isSpaceOrZws(UChar32 c)
{
    return c == 0x0020 || c == 0x200B;
}

// Context characters taken from a neighbouring text.
constexpr int32_t kContext = 8;

bool nameIs(const KwValue& v, KwNameEnum n)
{
    return v.isName() && v.getNameValue() == n;
}

} // namespace

__attribute__((weak)) int32_t LineArea::findTextBreak(TextArea* text, KwLength available,
                                                      UnicodeString& before, UnicodeString& after,
                                                      int32_t flags)
{
    using namespace TextBreakCode;
    before.remove();
    after.remove();
    if (!text)
        return NONE;
    const UnicodeString t = text->getText();
    const int32_t n = t.length();
    if (n == 0)
        return AT_START;
    const bool spaces = (flags & TextBreakFlag::SPACES_SUPPRESSED) != 0;
    const bool minimum = (flags & TextBreakFlag::MINIMUM_MODE) != 0;
    FContext* context = getFContext();
    const bool measuring = context && context->isTrialPass();

    // The context on both sides, from neighbouring texts of the line.
    UnicodeString preceding;
    Area* prev = text->getPreviousSiblingArea();
    const bool firstContent = !prev && text->getParentArea() == this;
    if (prev && prev->isText()) {
        const UnicodeString p = prev->getText();
        preceding = UnicodeString(p, std::max(0, p.length() - kContext));
    } else if (prev) {
        preceding = UnicodeString(char16_t(0xFFFC));
    }
    UnicodeString following;
    if (Area* next = text->getNextSiblingArea(); next && next->isText())
        following = UnicodeString(next->getText(), 0, kContext);

    BreakOpportunitySettings s;
    s.lang = RynCommon::RyLang(text->getLang());
    s.script = RynCommon::RyScript(text->getScript());
    s.cjk = s.script.isCJK();
    if (context)
        s.sets = LineBreakCharacterSets::of(*context);
    const KwValue wordBreak = text->getFOTrait(FPName(KN_word_break));
    if (nameIs(wordBreak, KN_break_all))
        s.wordBreak = WordBreakMode::BreakAll;
    else if (nameIs(wordBreak, KN_keep_all))
        s.wordBreak = WordBreakMode::KeepAll;
    const bool anywhere = (flags & TextBreakFlag::ANYWHERE) != 0;
    const bool emergency = measuring || nameIs(getFOTrait(FPName(KN_word_wrap)), KN_break_word)
        || hasSideFloatCleared() || (prev && !prev->isText());
    s.characterIterator = anywhere;
    RySettings* settings = getSettings();
    if (!anywhere) {
        s.lineIterator = settings ? settings->getBreakIterator(s.script) : nullptr;
        if (!s.lineIterator)
            return NONE;
    }
    BreakOpportunityTest test(preceding, t, following, s);
    const int32_t p = test.getPrecedingLength();

    const RyLengthRange base = text->getStackPosition();
    auto fitsAt = [&](const RyLengthRange& r) {
        return !(available < (minimum ? r.getMinimum() : r.getOptimum()));
    };

    // The last fitting opportunity (as an offset in the text, before any
    // dropped spaces) and the first one that does not fit.
    int32_t accepted = 0;
    bool acceptedSpacesOnly = false;
    RyLengthRange acceptedRange = base;
    std::vector<int32_t> stack;
    int32_t overflowAt = -1;
    RyLengthRange overflowRange;
    int32_t sinceMeasure = 0;
    const KwLength stopWidth = available * 1.5f;
    for (int32_t f = t.moveIndex32(0, 1); f < n; f = t.moveIndex32(f, 1)) {
        if (++sinceMeasure >= 1000) {
            sinceMeasure = 0;
            if (stopWidth < (base + text->measureText(0, f)).getOptimum())
                break;
        }
        if (!test.isOpportunity(p + f))
            continue;
        int32_t g = f;
        if (spaces)
            while (g > 0 && isSpaceOrZws(t.char32At(g - 1)))
                g = t.moveIndex32(g, -1);
        if (g <= accepted) {
            if (accepted == 0 && g == 0)
                acceptedSpacesOnly = true;
            continue;
        }
        const RyLengthRange range = base + text->measureText(0, g);
        sinceMeasure = 0;
        if (!fitsAt(range)) {
            overflowAt = g;
            overflowRange = range;
            break;
        }
        stack.push_back(accepted);
        accepted = g;
        acceptedRange = range;
    }
    const bool overflowed = overflowAt >= 0;
    if (!overflowed && accepted == 0 && !acceptedSpacesOnly) {
        // The end of the text is reached; the whole text fits at its
        // optimum unless it runs on without an opportunity.
        const RyLengthRange whole = base + text->measureText(0, n);
        if (fitsAt(whole))
            return FITS_UNACCEPTED;
        overflowAt = n;
        overflowRange = whole;
    }

    if (overflowAt >= 0) {
        const bool inside = overflowAt < n;
        // Shrinking into the next opportunity when it needs no more than the
        // plain break leaves empty.
        if ((inside || (flags & TextBreakFlag::FITS_AT_MINIMUM))
            && !(available < overflowRange.getMinimum())) {
            const KwLength needed = overflowRange.getOptimum() - available;
            const KwLength empty = available
                - (minimum ? acceptedRange.getMinimum() : acceptedRange.getOptimum());
            if (s.wordBreak == WordBreakMode::BreakAll
                || !(needed > empty + KwLength::fromPoints(RyLengthRange::ALMOST_ZERO))) {
                accepted = overflowAt;
                acceptedRange = overflowRange;
                goto result;
            }
        }
        // Hyphenation of the crossing word.
        if (!anywhere && !s.cjk && s.wordBreak != WordBreakMode::KeepAll) {
            const KwValue hyphenate = text->getFOTrait(FPName(KN_hyphenate));
            const bool on = nameIs(hyphenate, KN_true) || nameIs(hyphenate, KN_auto);
            if (on && !isHyphenationBlocked()) {
                RyLengthRange range;
                if (hyphenateAtLineEnd(*this, *text, available, acceptedRange, accepted, before,
                                       after, range))
                    return HYPHENATED;
                before.remove();
                after.remove();
            }
        }
        // A word longer than the line that starts it stays whole and
        // overflows.
        if (!emergency && accepted == 0 && firstContent && !anywhere) {
            accepted = overflowAt;
            acceptedRange = overflowRange;
        }
        // Breaking anywhere always puts at least one character on a line
        // that has nothing before it.
        if (anywhere && accepted == 0 && !prev && firstContent) {
            accepted = t.moveIndex32(0, 1);
            setHangingEnd(true);
        }
    }

result:
    if (accepted >= n)
        return overflowed ? AFTER : NONE;
    if (accepted <= 0) {
        if (acceptedSpacesOnly)
            return NONE;
        return AT_START;
    }
    before = UnicodeString(t, 0, accepted);
    int32_t rest = accepted;
    if (spaces)
        while (rest < n && isSpaceOrZws(t.char32At(rest)))
            rest = t.moveIndex32(rest, 1);
    after = UnicodeString(t, rest);
    if (after.isEmpty())
        return (!emergency && overflowed) ? AFTER : (rest == accepted ? NONE : AFTER);
    return rest == accepted ? INSIDE : INSIDE_DROPPED;
}

} // namespace RynEngine
