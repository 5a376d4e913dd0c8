/*
 * Turns text into break marks: tarnMarkBreaks cuts it at separators into segments, and
 * tarnHyphenateWord takes each segment through a fixed sequence of rule stages over one
 * TarnContext. The stages look letters up in list tables, write marks on the gaps and narrow the
 * window from front to back, so later stages work on what earlier ones left open. Gap i lies after
 * letter i. A negative result from a stage or a segment ends the whole call.
 */
#include "TarnCore.h"

#include "HyphenLimits.h"
#include "TarnLetters.h"
#include "TarnStages.h"

#include <cstring>

namespace RynHyphen {

namespace {

bool tarnIsEntryMark(char c)
{
    // Must accept every mark that tarnApplyEntryMarks handles; a mark missing here would be
    // compared as a letter and the entry would not match.
    return c == '-' || c == '=' || c == '_' || (c >= '0' && c <= '9');
}

// Separators that end a segment, with the code written to the letters.
char tarnSeparatorCode(const TarnLanguage& language, char16_t unit)
{
    switch (unit) {
    case u'-':
    case 0x2010:
    case 0x2212:
    case 0x2213:
    case 0x2214:
        return '/';
    case u'/':
    case 0x2044:
    case 0x2215:
        return language.has(kTarnSlashSeparates) ? '-' : 0;
    case u'\'':
    case 0x02B9:
    case 0x02C8:
    case 0x02CA:
    case 0x2032:
        return language.has(kTarnApostropheSeparates) ? '\'' : 0;
    default:
        return 0;
    }
}

// The marks of a word when it is handed back: the gap after the first
// letter keeps a level of 1 or 2 or no break, and every 'n' becomes '.'.
int tarnFinishWord(TarnContext& ctx)
{
    char& first = ctx.marks[ctx.wordStart];
    if (first >= '0' && first <= '9') {
        if (first != '2')
            first = '1';
    } else if (first != 0)
        first = 'n';
    for (int i = ctx.wordStart; i <= ctx.wordEnd; ++i)
        if (ctx.marks[i] == 'n')
            ctx.marks[i] = '.';
    return ctx.count;
}

// The word pipeline for one segment; marks and letters hold its length + 1.
int tarnHyphenateWord(TarnContext& ctx, std::u16string_view segment, char* marks, unsigned char* letters)
{
    const int length = static_cast<int>(segment.size());
    // Clears one mark more than the segment has, which is the separator's place, so the caller
    // must write its 'h' after this call.
    std::memset(marks, 0, segment.size() + 1);
    const TarnLanguage& lang = *ctx.language;
    if (tarnConvertWord(lang, segment, std::span<unsigned char>(letters, segment.size())) < 0)
        return kTarnNotInAlphabet;

    ctx.letters = letters;
    ctx.marks = marks;
    ctx.wordStart = ctx.front = 0;
    ctx.wordEnd = ctx.back = length - 1;
    ctx.count = 0;
    for (int i = 0; i + 1 < length; ++i)
        marks[i] = '.';
    // The last two gaps start out forbidden, so that at least two letters follow a break: five
    // letters start as "...nn". tarnSetMark lets no level replace an 'n', so later levels cannot
    // reopen them.
    marks[length - 1] = 'n';
    if (length >= 3)
        marks[length - 2] = 'n';
    marks[length] = 0;
    if (length <= 2)
        return tarnFinishWord(ctx);

    int r = 0;
    if (lang.has(kTarnRoman) && (r = tarnRomanNumerals(ctx)) != 0)
        return r < 0 ? kTarnFailed : tarnFinishWord(ctx);
    if ((r = tarnWholeWord(ctx)) != 0)
        return r < 0 ? kTarnFailed : tarnFinishWord(ctx);
    // Measures the window, not the word: with front 0, back 3 and a minStem of 4, the difference 3
    // is too small and only the first gap rule runs.
    if (ctx.back - ctx.front < lang.minStem)
        return tarnFirstGapRule(ctx) < 0 ? kTarnFailed : tarnFinishWord(ctx);
    if (lang.has(kTarnEarlySuffix) && tarnSuffixStage(ctx) < 0)
        return kTarnFailed;
    // These remember whether the ending was already settled. Nonzero skips the matching suffix
    // rules further down, which would otherwise take another ending off the shortened window.
    int enmSettled = 0;
    int enSettled = 0;
    if (lang.has(kTarnEnmRules) && (enmSettled = tarnEnmEdEnding(ctx)) < 0)
        return kTarnFailed;
    if (lang.has(kTarnEnRules) && (enSettled = tarnEnEdEnding(ctx)) < 0)
        return kTarnFailed;
    if (lang.has(kTarnApostropheRule) && tarnApostropheRule(ctx) < 0)
        return kTarnFailed;
    if (tarnPrefixStage(ctx) < 0)
        return kTarnFailed;
    if (lang.has(kTarnFirstGap) && tarnFirstGapRule(ctx) < 0)
        return kTarnFailed;
    if (lang.has(kTarnSuffixStage) && tarnSuffixStage(ctx) < 0)
        return kTarnFailed;
    if (lang.has(kTarnEnmRules) && !enmSettled && tarnEnmSuffixRules(ctx) < 0)
        return kTarnFailed;
    if (lang.has(kTarnEnRules) && !enSettled && tarnEnSuffixRules(ctx) < 0)
        return kTarnFailed;
    if (lang.has(kTarnGreekTrim))
        tarnTrimBack(ctx);
    if (tarnSyllableLoop(ctx) < 0 || tarnFinalCleanup(ctx) < 0)
        return kTarnFailed;
    if (lang.has(kTarnCzechThird) && ctx.isBreakAt(ctx.wordEnd - 2))
        marks[ctx.wordEnd - 2] = '2';
    return tarnFinishWord(ctx);
}

} // namespace

bool TarnContext::isVowelAt(int at) const
{
    return inWord(at) && tarnIsVowel(*language, letters[at]) == 1;
}

bool TarnContext::isBreakAt(int gap) const
{
    return inWord(gap) && tarnIsBreakMark(marks[gap]);
}

int tarnSetMark(TarnContext& ctx, int gap, char mark)
{
    if (gap == ctx.wordEnd + 1 && mark == 0) {
        ctx.marks[gap] = 0;
        return 0;
    }
    if (!ctx.inWord(gap))
        return -1;
    char& old = ctx.marks[gap];
    if (mark == 'n' || mark == '.') {
        if (tarnIsBreakMark(old))
            --ctx.count;
        old = mark;
        return 0;
    }
    // Only an undecided gap adds to count. An old 'n', 'c' or 'd' fails the digit test below and
    // stays as it is, with 0 returned all the same.
    if (old == '.') {
        old = mark;
        ++ctx.count;
        return 0;
    }
    const bool oldDigit = old >= '0' && old <= '9';
    const bool newDigit = mark >= '0' && mark <= '9';
    // Traced: 6 on 4 gives 6, 9 on 2 leaves 2, 2 on 9 gives 2, and 1 on 2 gives 1.
    if (oldDigit && newDigit) {
        // 1 and 2 overrule any level and give way only to each other;
        // among the other levels the higher wins.
        if (mark == '1' || mark == '2')
            old = mark;
        else if (old != '1' && old != '2' && mark > old)
            old = mark;
    }
    return 0;
}

int tarnFindEntry(const TarnContext& ctx, int position, bool forward, const TarnListTable& table,
    int bucket, const char*& entry, bool& hasMarks)
{
    entry = nullptr;
    hasMarks = false;
    if (bucket < 0 || bucket >= table.bucketCount)
        return 0;
    const int step = forward ? 1 : -1;
    const auto b = static_cast<std::size_t>(bucket) * 2;
    // A bucket owns two neighbouring numbers, its first string and one past its last: bucket 3
    // reads ranges 6 and 7. Equal numbers mean an empty bucket.
    for (std::uint32_t s = table.bucketRanges[b]; s < table.bucketRanges[b + 1]; ++s) {
        const char* p = table.pool + table.stringStarts[s];
        while (*p != 0) {
            // A ':' at the start of an entry ends the search of the whole bucket, not just of this
            // string.
            if (*p == ':')
                return 0;
            const char* q = p;
            int at = position;
            int matched = 0;
            bool marks = false;
            bool found = false;
            for (;;) {
                const char c = *q;
                if (c == 0 || c == ':')
                    break;
                if (at < ctx.front || at > ctx.back) {
                    // Out of the window: what is left may be one mark and the end.
                    if (tarnIsEntryMark(c)) {
                        marks = true;
                        ++q;
                    }
                    // With the window ending at b, "ab-;" still matches here, while "ab-c;" does
                    // not because a letter remains.
                    found = *q == ';';
                    break;
                }
                if (c == ';') {
                    found = true;
                    break;
                }
                if (tarnIsEntryMark(c)) {
                    marks = true;
                } else if (static_cast<unsigned char>(c) == ctx.letters[at]) {
                    at += step;
                    ++matched;
                } else
                    break;
                ++q;
            }
            if (found) {
                // The first match wins, so the order of entries within a bucket decides between a
                // long and a short one.
                entry = p;
                hasMarks = marks;
                return forward ? matched : -matched;
            }
            // On to the next entry of the string.
            while (*p != 0 && *p != ';')
                ++p;
            if (*p == ';')
                ++p;
        }
    }
    return 0;
}

int tarnApplyEntryMarks(TarnContext& ctx, int position, bool forward, const char* entry, char defaultMark)
{
    const TarnLanguage& lang = *ctx.language;
    const int step = forward ? 1 : -1;
    int at = position;
    for (const char* q = entry; *q != 0 && *q != ';'; ++q) {
        const char c = *q;
        // The gap before the current letter in matching order.
        const int gap = forward ? at - 1 : at;
        // Forward from position 3, the '-' in "a-b" is met with at = 4 and marks gap 3; backward
        // from 8 it is met with at = 7 and marks gap 7. A digit also becomes the level for later
        // '-' marks of the same entry.
        if (c == '-' || (c >= '0' && c <= '9')) {
            if (c != '-')
                defaultMark = c;
            if (ctx.inWord(gap) && tarnSetMark(ctx, gap, defaultMark) < 0)
                return -1;
        } else if (c == '=' || c == '_') {
            if (!lang.has(kTarnSpellingHook))
                continue;
            if (!ctx.inWord(gap))
                return -1;
            // A spelling change takes only an undecided gap, so it does not replace a level or an
            // 'n'.
            if (ctx.marks[gap] == '.') {
                ctx.marks[gap] = c == '=' ? 'c' : 'd';
                ++ctx.count;
            }
            // The letter after the change stays with it.
            if (lang.has(c == '=' ? kTarnHookNAfterC : kTarnHookNAfterD) && tarnSetMark(ctx, gap + 1, 'n') < 0)
                return -1;
        } else
            at += step;
    }
    return 0;
}

int tarnBucketIndex(const TarnContext& ctx, int factor, int first, int second)
{
    if (!ctx.inWord(first) || !ctx.inWord(second))
        return -1;
    const int a = tarnLetterIndex(*ctx.language, ctx.letters[first]);
    const int b = tarnLetterIndex(*ctx.language, ctx.letters[second]);
    if (a < 0 || b < 0)
        return -1;
    // With 26 letters and factor 26, indexes 2 and 3 give 52 + 3 = 55. A smaller factor folds
    // second letters together: factor 4 with indexes 2 and 13 gives 8 + 52 / 26 = 10, and factor 1
    // leaves the choice to the first letter alone.
    return factor * a + (factor * b) / ctx.language->alphabetSize();
}

TarnMatch tarnLookUp(const TarnContext& ctx, TarnListKind kind, int first, int second, int position, bool forward)
{
    TarnMatch match;
    const TarnListTable* table = ctx.lists != nullptr ? (*ctx.lists)[kind] : nullptr;
    const int factor = ctx.language->factor(kind);
    if (table == nullptr || factor < 0) {
        match.ok = false;
        return match;
    }
    int bucket = 0;
    if (factor > 0) {
        if (!ctx.inWord(first) || !ctx.inWord(second))
            return match;
        bucket = tarnBucketIndex(ctx, factor, first, second);
    }
    // Failure leaves count at 0, the same as no match, so callers have to test ok before count.
    if (bucket < 0 || bucket >= table->bucketCount) {
        match.ok = false;
        return match;
    }
    match.count = tarnFindEntry(ctx, position, forward, *table, bucket, match.entry, match.hasMarks);
    return match;
}

int tarnMarkBreaks(int languageId, std::u16string_view text, std::span<char> marks,
    std::span<unsigned char> letters, const TarnListSet* lists)
{
    const TarnLanguage* lang = tarnLanguage(languageId);
    if (lang == nullptr || text.size() > HyphenLimits::kMaxRun || marks.size() <= text.size()
        || letters.size() <= text.size())
        return kTarnFailed;
    const TarnListSet& set = lists != nullptr ? *lists : tarnShippedLists();
    TarnContext ctx;
    ctx.language = lang;
    ctx.lists = set.languages[static_cast<std::size_t>(languageId)];

    const std::size_t n = text.size();
    int total = 0;
    std::size_t at = 0;
    while (at < n) {
        const std::size_t start = at;
        char separator = 0;
        // The length is tested before the unit is examined, so a cut at the limit leaves separator
        // at 0. The unit after the cut then gets the code '+' and is not given to any word.
        while (at < n && at - start < static_cast<std::size_t>(HyphenLimits::kMaxSegment)
            && (separator = tarnSeparatorCode(*lang, text[at])) == 0)
            ++at;
        if (at > start) {
            const int r = tarnHyphenateWord(ctx, text.substr(start, at - start), &marks[start], &letters[start]);
            if (r < 0)
                return r;
            total += r;
        }
        if (at < n) {
            // A separator, or the unit after a cut at the segment limit.
            marks[at] = 'h';
            letters[at] = static_cast<unsigned char>(separator != 0 ? separator : '+');
            ++total;
            ++at;
        }
    }
    marks[n] = 0;
    letters[n] = 0;
    return total;
}

} // namespace RynHyphen
