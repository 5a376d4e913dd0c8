// Hyphenation of the word that crosses a line's end, and the look-ahead
// that tells the line breaker whether an earlier, weaker break exists.
#include <RynEngine/AreaTree/AreaClasses.h>
#include "BlockLayout/NormalAreaWalker.h"
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/LineLayout/BreakOpportunities.h>
#include "LineLayout/LineArea.h"
#include "LineLayout/LineQueries.h"
#include "LineLayout/LineTextBreak.h"
#include <RynEngine/LineLayout/TextArea.h>
#include "Settings/RyHyphenation.h"
#include <RynEngine/Settings/RySettings.h>

#include <KwCommon/KwNameEnum.h>

#include <unicode/uchar.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <vector>

namespace RynEngine {

WordHyphenator::~WordHyphenator() = default;

namespace {

// A next line's text at least this long is handed out as a view of the
// text; a shorter one is copied. Far above what a string holds in its own
// buffer, so that a view always reads a buffer the text shares.
constexpr int32_t kViewRestAtLeast = 1024;

bool isWordPart(UChar32 c)
{
    return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

// The settings' hyphenation module as a source of points.
class SettingsHyphenator final : public WordHyphenator {
public:
    explicit SettingsHyphenator(RyHyphenation* h) : h_(h) {}
    // The document whose text is being broken: its own exception words
    // (the area root's dictionary of the language) come first.
    void setRoot(const AreaRoot* root) { root_ = root; }
    bool supports(const KwLang& lang) const override { return h_->isHyphenatableLang(lang); }
    bool hyphenate(const UnicodeString& word, const KwLang& lang, int32_t highest, int32_t push,
                   int32_t remain, UnicodeString& before, UnicodeString& after) const override
    {
        // One call per try: the highest position is the module's limit,
        // push its least letters after the break and remain its least
        // before. The line breaker lowers the highest position between
        // tries; the engines keep the word's values, so a try costs little.
        const RynHyphen::RyHyphenationDic* own = root_ ? root_->findHyphenationDic(RynCommon::RyLang(lang)) : nullptr;
        return h_->breakWordByHyphenation(word, lang, highest, push, remain, before, after, own,
                                          nullptr);
    }

private:
    RyHyphenation* h_;
    const AreaRoot* root_ = nullptr;
};

std::atomic<const WordHyphenator*> testHyphenator{nullptr};

} // namespace

void setLineHyphenatorForTesting(const WordHyphenator* hyphenator)
{
    testHyphenator.store(hyphenator);
}

const WordHyphenator* getLineHyphenator(const TextArea& text)
{
    if (const WordHyphenator* h = testHyphenator.load())
        return h;
    // The settings own the module; one adapter per module is kept for the
    // run (the module lives as long as the settings).
    RySettings* settings = text.getSettings();
    RyHyphenation* h = settings ? settings->getHyphenator() : nullptr;
    if (!h)
        return nullptr;
    thread_local RyHyphenation* cachedFor = nullptr;
    thread_local std::unique_ptr<SettingsHyphenator> cached;
    if (cachedFor != h) {
        cached = std::make_unique<SettingsHyphenator>(h);
        cachedFor = h;
    }
    cached->setRoot(dynamic_cast<const AreaRoot*>(text.getAreaRoot()));
    return cached.get();
}

bool chooseHyphenation(const HyphenationRequest& r, const WordHyphenator& hyphenator,
                       const StayingMeasure& measure, UnicodeString& before, UnicodeString& after,
                       RyLengthRange& range, int32_t* wordRest)
{
    if (wordRest)
        *wordRest = -1;
    if (!hyphenator.supports(r.lang))
        return false;
    // Worth: a plain break that needs at most half of its stretch is good
    // enough.
    const KwLength target = r.accepted.getLengthByDeviation(0.5f);
    if (!r.forced && !(r.available > target))
        return false;

    const UnicodeString& text = r.text;
    const int32_t n = text.length();
    int32_t start = std::max(0, r.wordStart);
    while (start < n && LineQueries::isSpaceOrZeroWidthSpace(text.char32At(start)))
        start = text.moveIndex32(start, 1);
    int32_t begin = start;
    while (begin < n && !isWordPart(text.char32At(begin)))
        begin = text.moveIndex32(begin, 1);
    int32_t end = begin;
    while (end < n && isWordPart(text.char32At(end)))
        end = text.moveIndex32(end, 1);
    const UnicodeString word(text, begin, end - begin);
    const UnicodeString lead(text, 0, begin);
    const int32_t length = word.countChar32();
    if (length < 2 || length < r.counts.minimumWord)
        return false;

    const int32_t push = std::max(1, r.counts.push);
    int32_t remain = std::max(1, r.counts.remain);
    if (r.afterSlash)
        remain = std::max(remain, r.abbreviation + 1);

    struct Try {
        UnicodeString head;
        UnicodeString tail;
        RyLengthRange range;
        int32_t position = -1;
    };
    Try chosen;
    Try shrink;
    std::vector<int32_t> unused;
    int32_t highest = length - push;
    while (highest >= remain) {
        UnicodeString head;
        UnicodeString tail;
        if (!hyphenator.hyphenate(word, r.lang, highest, push, remain, head, tail))
            break;
        const int32_t position = head.length();
        if (position < remain || position > highest)
            break;
        UnicodeString staying(lead);
        staying.append(head).append(r.hyphenChar);
        const RyLengthRange measured = measure(staying);
        if (!(r.available < measured.getOptimum())) {
            // Fits as it is; a longer part that fits by shrinking wins when
            // it shrinks less than this one stretches.
            if (shrink.position >= 0
                && std::fabs(shrink.range.getDeviation(r.available))
                       < std::fabs(measured.getDeviation(r.available)))
                chosen = shrink;
            else
                chosen = Try{head, tail, measured, position};
            break;
        }
        if (!(r.available < measured.getMinimum()) || r.forced) {
            if (shrink.position < 0)
                shrink = Try{head, tail, measured, position};
        } else {
            unused.push_back(position);
        }
        highest = position - 1;
    }
    if (chosen.position < 0 && shrink.position >= 0) {
        const float plain = std::fabs(r.accepted.getDeviation(r.available));
        if (r.forced || std::fabs(shrink.range.getDeviation(r.available)) < plain)
            chosen = shrink;
    }
    if (chosen.position < 0)
        return false;

    before = lead;
    before.append(chosen.head).append(r.hyphenChar);
    // Points that were too long to fit come back as soft hyphens, so the
    // next line can break there without asking again.
    const int32_t tailStart = end - chosen.tail.length();
    const bool pointsLeft = !r.keepSoftHyphen
        && std::any_of(unused.begin(), unused.end(), [&](int32_t point) {
               return point > chosen.position && point - chosen.position < chosen.tail.length();
           });
    if (!pointsLeft && tailStart >= begin && text.compare(tailStart, chosen.tail.length(), chosen.tail) == 0) {
        // The next line's text is the rest of the text as it stands: a
        // long rest is a view of it, not a copy of the rest of the
        // paragraph. A short one is copied: a short text sits inside the
        // request's own string, whose buffer is gone (or reused) by the
        // time the caller reads the next line's text.
        if (n - tailStart >= kViewRestAtLeast)
            after.setTo(false, text.getBuffer() + tailStart, n - tailStart);
        else
            after.setTo(text, tailStart);
        range = chosen.range;
        return true;
    }
    after = chosen.tail;
    // The word as the hyphenation cut it stands in the text: the caller
    // joins the word's rest to the text after it (only the word is
    // handled here, not the rest of the paragraph).
    const int32_t headLength = chosen.head.length();
    const bool standsInText = wordRest && pointsLeft && tailStart == begin + headLength
        && text.compare(begin, headLength, chosen.head) == 0
        && text.compare(tailStart, chosen.tail.length(), chosen.tail) == 0;
    if (!r.keepSoftHyphen) {
        // Longest first, so that each insertion leaves the shorter
        // positions in place.
        for (const int32_t point : unused) {
            const int32_t at = point - chosen.position;
            if (point > chosen.position && at < after.length())
                after.insert(at, char16_t(0x00AD));
        }
    }
    if (standsInText)
        *wordRest = end;
    else
        after.append(text.tempSubString(end));
    range = chosen.range;
    return true;
}

bool hyphenateLineEndWord(LineArea& line, TextArea* text, KwLength available,
                          const RyLengthRange& accepted, int32_t wordStart, UnicodeString& before,
                          UnicodeString& after, RyLengthRange& range,
                          const HyphenationCounts& counts, int32_t* wordRest)
{
    if (wordRest)
        *wordRest = -1;
    if (!text)
        return false;
    const WordHyphenator* hyphenator = getLineHyphenator(*text);
    if (!hyphenator)
        return false;
    if (counts.ladder > 0 && LineArea::checkHyphenationLadder(&line, counts.ladder) == -1)
        return false;
    HyphenationRequest r;
    r.lang = text->getLang();
    if (r.lang.isNullLang())
        r.lang = KwLang("en");
    // Read in place (the text may be the rest of a paragraph); the area's
    // text does not change while the word is hyphenated.
    r.text.fastCopyFrom(text->getTextRef());
    r.wordStart = wordStart;
    r.available = available;
    r.accepted = accepted;
    r.hyphenChar = Area::getHyphenationCharacter(text);
    r.counts = counts;
    const KwValue abbreviation = text->getFOTrait(FPName(KN_abbreviation_character_count));
    if (abbreviation.isNumeric())
        r.abbreviation = std::max(0, abbreviation.getIntegerValue());
    else if (RySettings* settings = text->getSettings())
        r.abbreviation = std::max(0, settings->getAbbreviationCharacterCount());
    r.keepSoftHyphen = text->hasTextFlag(TextAreaFlag::KEEP_SOFT_HYPHEN);
    FContext* context = text->getFContext();
    r.forced = context && context->isTrialPass() && available < KwLength(1);
    r.afterSlash = wordStart > 0 && wordStart <= r.text.length()
        && r.text.charAt(wordStart - 1) == u'/';
    const RyLengthRange base = text->getStackPosition();
    const StayingMeasure measure = [&](const UnicodeString& s) {
        return base + text->measureString(s);
    };
    return chooseHyphenation(r, *hyphenator, measure, before, after, range, wordRest);
}

bool noWeakerBreakAhead(int32_t strength, const NormalAreaWalker& position)
{
    if (strength == INT_MIN)
        return true;
    if (strength >= INT_MAX - 1)
        return false;
    Area* line = position.getContainer();
    FContext* context = line ? line->getFContext() : nullptr;
    NormalAreaWalker w = position;
    for (w.previous(); !w.atEnd(); w.previous()) {
        if (w.stop == NormalAreaWalker::StopAfter)
            continue;
        if (w.hasPrecedingStop() && evaluateKeepsBetween(w) < strength)
            return false;
        auto* text = w.stop == NormalAreaWalker::StopText ? kw_cast<TextArea>(w.area) : nullptr;
        if (!text || text->isUnbreakable())
            continue;
        const UnicodeString t = text->getText();
        if (t.length() < 2)
            continue;
        // Any break opportunity inside the text is weaker.
        BreakOpportunitySettings s;
        s.lang = RynCommon::RyLang(text->getLang());
        s.script = RynCommon::RyScript(text->getScript());
        s.cjk = s.script.isCJK();
        if (context)
            s.sets = LineBreakCharacterSets::of(*context);
        RySettings* settings = text->getSettings();
        s.lineIterator = settings ? settings->getBreakIterator(s.script) : nullptr;
        if (!s.lineIterator)
            return false;
        BreakOpportunityTest test(UnicodeString(), t, UnicodeString(), s);
        for (int32_t f = t.moveIndex32(0, 1); f < t.length(); f = t.moveIndex32(f, 1)) {
            if (!test.isOpportunity(f))
                continue;
            if (t.charAt(f - 1) != 0x00AD)
                return false;
            if (auto* l = kw_cast<LineArea>(line); l && !l->isHyphenationBlocked())
                return false;
        }
    }
    return true;
}

} // namespace RynEngine
