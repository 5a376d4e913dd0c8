// The engines' word level, exception breaking and the pattern engine.
#include "HyphenationEngine.h"
#include "HyphenLimits.h"

#include <RynHyphen/RyHyphenationDic.h>

#include <unicode/uchar.h>

#include <algorithm>

namespace RynHyphen {

// Cuts a word into runs of letters and other characters and looks for the rightmost permitted
// break in the letter runs. The word-level hyphenate rules out words listed without a break, then
// walks the runs and hands each letter run to the engine's hyphenateRun. The pattern engine's
// version asks the exception words first and the Liang values only for a run not listed there. A
// broken run comes back with the hyphen character inserted, and the word level drops that
// character when it fills before and after.
int HyphenTokenizer::classify(char16_t unit) const
{
    if (!classes_)
        return 2;
    // Decimal digits count as letters, so a digit does not end a letter run.
    return classes_->representative.count(unit) || u_charType(unit) == U_DECIMAL_DIGIT_NUMBER ? 0 : 1;
}

int HyphenTokenizer::nextRun(UnicodeString& run)
{
    run.remove();
    if (!text_ || position_ >= text_->length())
        return 2;
    // The first character fixes the class, and the run grows until the class changes or the text
    // ends.
    const int32_t start = position_;
    const int k = classify(text_->charAt(position_++));
    while (position_ < text_->length() && classify(text_->charAt(position_)) == k)
        ++position_;
    run.setTo(*text_, start, position_ - start);
    return k;
}

HyphenationEngine::~HyphenationEngine() = default;

// With false, after is either empty (the word was refused early) or holds the whole word; callers
// must go by the answer, not by the outputs.
bool HyphenationEngine::hyphenate(const UnicodeString& word, int minimumAfter, int minimumBefore,
    int limit, UnicodeString& before, UnicodeString& after, const HyphenationDic* user)
{
    limit = std::max(limit, 1);
    before.remove();
    after.remove();
    if (!tokenizer_ || word.length() > HyphenLimits::kMaxHyphenWord)
        return false;
    int userAnswer = 0;
    // A word the user dictionary lists with a break skips the own dictionary's check, so the
    // user's entry wins over an own entry that forbids breaking.
    if (user && (userAnswer = user->checkWord(word)) == 2)
        return false;
    if (userAnswer == 0 && dic_.checkWord(word) == 2)
        return false;

    bool broken = false;
    bool done = false;
    tokenizer_->reset(word);
    UnicodeString run;
    // Without character classes the first run already has class 2, so the loop ends at once and
    // nothing is broken.
    for (int k; (k = tokenizer_->nextRun(run)) != 2;) {
        if (k == 0 && !done) {
            const int g = before.length() + after.length();
            if (g >= limit) {
                done = true;
            } else {
                const int o = hyphenateRun(run, minimumAfter, minimumBefore, limit - g, user);
                if (o > 0) {
                    // Text kept since the last break moves to before, so a later break replaces an
                    // earlier one. For "foo-barbaz" with limit 8, "foo-" makes g 4; a break after
                    // "bar" (o = 3) gives "foo-bar" and "baz". The o + 1 also removes the inserted
                    // hyphen.
                    before.append(after).append(run, 0, o);
                    run.remove(0, o + 1);
                    after.remove();
                    broken = true;
                    if (g + o >= limit)
                        done = true;
                }
            }
        }
        after.append(run);
    }
    tokenizer_->reset(UnicodeString());
    return broken;
}

int HyphenationEngine::breakException(
    const HyphenationDic& d, UnicodeString& run, int minimumAfter, int minimumBefore, int limit) const
{
    auto it = d.exceptions.find(d.normalize(run));
    if (it == d.exceptions.end())
        return -1;
    const std::vector<ExceptionItem>& items = it->second;
    const ExceptionItem* chosen = nullptr;
    int p = 0;
    // Picks the last break whose front part fits the limit, counting the extra letter written
    // before the hyphen. p counts letters of the unbroken word, so a letter written only there
    // advances it after the test.
    for (const ExceptionItem& item : items) {
        if (!item.isBreak) {
            p += item.text.length();
            continue;
        }
        if (p + (item.pre != u'0' ? 1 : 0) <= limit)
            chosen = &item;
        if (item.no != u'0')
            ++p;
    }
    if (!chosen)
        return 0;

    UnicodeString out;
    p = 0;
    int result = 0;
    const int32_t n = run.length();
    // The case of the letter before a break decides the case of the letters added there. The own
    // dictionary's classes judge it, even for a word from the user dictionary.
    bool upper = n > 0 && dic_.isUpper(run.charAt(0));
    for (const ExceptionItem& item : items) {
        if (!item.isBreak) {
            // Text is copied from the run, not from the entry, which keeps the case as written;
            // the clamp stops the copy at the run's end.
            const int32_t len = std::min<int32_t>(item.text.length(), std::max<int32_t>(0, n - p));
            out.append(run, p, len);
            p += item.text.length();
            if (p - 1 < n && p >= 1)
                upper = dic_.isUpper(run.charAt(p - 1));
            continue;
        }
        if (item.no != u'0')
            ++p;
        // Take "Zucker" listed as "zu", a break with pre k and no c, then "ker". At the break p is
        // 3, so 3 - 1 + 1 = 3 letters stand before it and 6 - 3 = 3 after it. The run becomes
        // "Zuk-ker" and the answer is 3. Only the chosen break is tested against the minimums; no
        // earlier one takes its place.
        const bool breaks = &item == chosen
            && p - (item.no != u'0' ? 1 : 0) + (item.pre != u'0' ? 1 : 0) >= minimumBefore
            && n - p + (item.post != u'0' ? 1 : 0) >= minimumAfter;
        if (breaks) {
            if (item.pre != u'0')
                out.append(upper ? dic_.toUpper(item.pre) : item.pre);
            if (result == 0)
                result = out.length();
            out.append(effectiveHyphenChar());
            if (item.post != u'0')
                out.append(upper ? dic_.toUpper(item.post) : item.post);
        } else if (item.no != u'0') {
            out.append(item.no);
        }
    }
    run = out;
    return result;
}

int HyphenationEngine::breakExceptions(
    const HyphenationDic* user, UnicodeString& run, int minimumAfter, int minimumBefore, int limit) const
{
    if (user) {
        // An answer of 0 also ends the search: a run the user dictionary lists is not looked up in
        // the own one.
        const int r = breakException(*user, run, minimumAfter, minimumBefore, limit);
        if (r != -1)
            return r;
    }
    return breakException(dic_, run, minimumAfter, minimumBefore, limit);
}

// --- Pattern engine -------------------------------------------------------------

VorIderAruziv::VorIderAruziv()
{
    dictionary().patterns = std::make_unique<PatternTable>();
    dictionary().classes = std::make_unique<CharClasses>();
    // The tokenizer keeps a plain pointer to these classes, so they may be filled later but the
    // object must not be replaced.
    setTokenizer(std::make_unique<HyphenTokenizer>(dictionary().classes.get()));
}

void VorIderAruziv::loadDictionary(const KwCommonNS::KwUri& uri)
{
    RyHyphenationDicReader reader(uri, &dictionary());
    reader.readHyphenChar();
    reader.readHyphenMin();
    reader.readCharclassDic();
    reader.readExceptionDic();
    reader.readPatternDic();
    // Stored values were computed from the patterns as they were before this load.
    known_.clear();
}

bool VorIderAruziv::hyphenate(const UnicodeString& word, int minimumAfter, int minimumBefore, int limit,
    UnicodeString& before, UnicodeString& after, const HyphenationDic* user)
{
    // Zero or a negative minimum selects the dictionary's own value.
    if (minimumAfter <= 0)
        minimumAfter = dictionary().minimumAfter;
    if (minimumBefore <= 0)
        minimumBefore = dictionary().minimumBefore;
    return HyphenationEngine::hyphenate(word, minimumAfter, minimumBefore, limit, before, after, user);
}

const std::vector<uint8_t>& VorIderAruziv::runValues(const UnicodeString& normalized)
{
    const std::u16string_view letters(
        reinterpret_cast<const char16_t*>(normalized.getBuffer()), static_cast<size_t>(normalized.length()));
    if (auto it = known_.find(letters); it != known_.end())
        return it->second;
    const PatternTable& table = *dictionary().patterns;
    dotted_.assign(1, u'.');
    dotted_.append(reinterpret_cast<const char16_t*>(normalized.getBuffer()), normalized.length());
    dotted_.push_back(u'.');
    const int w = static_cast<int>(dotted_.size());
    // Entry j is the gap before dotted_[j], so the leading dot shifts the gap after i letters to i
    // + 1. Pattern "hyph" with values 0 0 3 0 0 matches ".hyphen." at 1 and puts 3 into entry 3,
    // the gap after "hy".
    work_.assign(w + 3, 0);
    const std::u16string_view view(dotted_);
    for (int i = 0; i < w; ++i) {
        // A lone dot is never looked up. An empty table has a huge shortest length, so the inner
        // loop does not run.
        const int shortest = std::max(dotted_[i] == u'.' ? 2 : 1, table.shortest());
        const int longest = std::min(w - i, table.longest());
        for (int l = shortest; l <= longest; ++l) {
            if (const uint8_t* v = table.find(view.substr(i, l))) {
                for (int k = 0; k <= l; ++k)
                    work_[i + k] = std::max(work_[i + k], v[k]);
            }
        }
    }
    // Clearing destroys the vectors answered earlier, which is why a caller must not keep the
    // reference across calls.
    if (known_.size() >= kKnownRuns)
        known_.clear();
    return known_.emplace(std::u16string(letters), work_).first->second;
}

int VorIderAruziv::hyphenateRun(
    UnicodeString& run, int minimumAfter, int minimumBefore, int limit, const HyphenationDic* user)
{
    const int ex = breakExceptions(user, run, minimumAfter, minimumBefore, limit);
    if (ex != -1)
        return ex;
    const int n = run.length();
    const std::vector<uint8_t>& values = runValues(dictionary().normalize(run));
    int best = 0;
    for (int i = 1; i < n; ++i) {
        // An odd value permits a break and an even one forbids it. With 6 letters and both
        // minimums 2, i may be 2 to 4, and the last match wins.
        if ((values[i + 1] & 1) && i >= minimumBefore && i <= n - minimumAfter && i <= limit)
            best = i;
    }
    if (best == 0)
        return 0;
    run.insert(best, effectiveHyphenChar());
    return best;
}

} // namespace RynHyphen
