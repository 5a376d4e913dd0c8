/*
 * Finds endings and prefixes of a word and decides the breaks at them, with one rule set for
 * English and one for enm. A rule looks the letters next to the affix up in a list, may fall back
 * to a fixed break, and then moves ctx.front or ctx.back past what it has settled. The ed step
 * comes before the suffix rules: its result 1 makes tarnHyphenateWord skip them, and 0 lets them
 * run. A result of -1 means that a look-up or a mark failed.
 */
#include "TarnStages.h"

#include <string_view>

namespace RynHyphen {

namespace {

// Whether the letters ending at a position spell text.
bool tarnEndsWith(const TarnContext& ctx, int end, std::string_view text)
{
    const int start = end - static_cast<int>(text.size()) + 1;
    if (start < ctx.wordStart || end > ctx.wordEnd)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (ctx.letter(start + static_cast<int>(i)) != static_cast<unsigned char>(text[i]))
            return false;
    return true;
}

// The gap after p becomes n if nothing was decided there, else the gap
// before p: the letter before an ending stays with the stem's last syllable.
int tarnBoundary(TarnContext& ctx, int p)
{
    // If the gap after p is already decided, for example by a break from the entry, the gap before
    // p is closed instead, so p does not stand alone between two breaks. With p = 3 and a level on
    // gap 3, gap 2 gets the 'n'.
    if (ctx.inWord(p) && ctx.marks[p] == '.')
        return tarnSetMark(ctx, p, 'n');
    return ctx.inWord(p - 1) ? tarnSetMark(ctx, p - 1, 'n') : 0;
}

// An ending looked up backward from start: marks with level 6, the
// boundary rule on the letter before it, back set to that letter.
enum class TarnEnding { None, Short, Done, Failed };

TarnEnding tarnTakeEnding(TarnContext& ctx, const TarnMatch& m, int start)
{
    if (!m.ok)
        return TarnEnding::Failed;
    if (m.count == 0)
        return TarnEnding::None;
    const int p = start + m.count; // m.count is negative: a backward match
    // Traced with start = 6 and a count of -3: letters 6, 5 and 4 matched, so p is 3. At least two
    // letters must be left up to and including p; otherwise nothing is written and the caller
    // decides what Short means.
    if (p < ctx.wordStart + 1)
        return TarnEnding::Short;
    if (tarnApplyEntryMarks(ctx, start, false, m.entry, '6') < 0 || tarnBoundary(ctx, p) < 0)
        return TarnEnding::Failed;
    ctx.back = p;
    tarnTrimBack(ctx);
    return TarnEnding::Done;
}

// The ending rule E(table, k) on the letters ending at back.
TarnEnding tarnEnding(TarnContext& ctx, TarnListKind kind, int k, bool oneLetterEnding)
{
    // With back = 7 and k = 2, both bucket and match start at letter 5. For a one-letter ending
    // the bucket starts at letter 6 while the match still starts at 5, so letter 6 is used only to
    // choose the bucket.
    const int first = oneLetterEnding ? ctx.back - 1 : ctx.back - k;
    if (first <= ctx.wordStart)
        return TarnEnding::None;
    const int start = ctx.back - k;
    return tarnTakeEnding(ctx, tarnLookUp(ctx, kind, first, first - 1, start, false), start);
}

// The default break of an ending of k letters: level on the gap before it,
// n on the gap before that, back moved before it.
int tarnDefaultEnding(TarnContext& ctx, int k, char level)
{
    // "ing" at letters 5 to 7 has back = 7 and k = 3: the level goes on gap 4, 'n' on gap 3, and
    // back becomes 4.
    const int gap = ctx.back - k;
    if (tarnSetMark(ctx, gap, level) < 0 || (ctx.inWord(gap - 1) && tarnSetMark(ctx, gap - 1, 'n') < 0))
        return -1;
    ctx.back -= k;
    tarnTrimBack(ctx);
    return 0;
}

struct TarnEnglishPrefix {
    std::string_view letters;
    TarnListKind kind;
    char defaultMark; // 0: no default break
};

// No row begins another, so at most one fits a word and their order does not matter. Adding a
// longer form of a listed prefix would make it matter.
constexpr TarnEnglishPrefix kTarnEnglishPrefixes[] = {
    { "re", TarnListKind::PrefixRe, '5' },
    { "pr", TarnListKind::PrefixPr, 0 },
    { "in", TarnListKind::PrefixIn, '6' },
    { "de", TarnListKind::PrefixDe, 0 },
    { "co", TarnListKind::PrefixCo, 0 },
    { "di", TarnListKind::PrefixDi, 0 },
    { "ca", TarnListKind::PrefixCa, 0 },
    { "un", TarnListKind::PrefixUn, '6' },
    { "s", TarnListKind::PrefixS, 0 },
    { "a", TarnListKind::PrefixA, 0 },
};

} // namespace

int tarnEnEdEnding(TarnContext& ctx)
{
    const TarnMatch boundary = tarnLookUp(ctx, TarnListKind::EnBoundary, 0, 0, ctx.wordEnd, false);
    if (!boundary.ok)
        return -1;
    // The 'n' goes before the matched letters: wordEnd 7 and a count of -2 close gap 5. Set first,
    // it also holds against the level 2 below, as tarnSetMark lets no digit replace an 'n'.
    if (boundary.count != 0 && ctx.inWord(ctx.wordEnd + boundary.count)
        && tarnSetMark(ctx, ctx.wordEnd + boundary.count, 'n') < 0)
        return -1;
    if (!tarnEndsWith(ctx, ctx.wordEnd, "ed"))
        return 0;
    const int start = ctx.wordEnd - 2;
    const TarnEnding stem = tarnTakeEnding(
        ctx, tarnLookUp(ctx, TarnListKind::EdStem, start, start - 1, start, false), start);
    if (stem == TarnEnding::Failed)
        return -1;
    if (stem == TarnEnding::Done)
        return 1;
    // A stem without an entry: "ed" is a syllable of its own.
    if (tarnSetMark(ctx, start, '2') < 0)
        return -1;
    ctx.back -= 2;
    tarnTrimBack(ctx);
    return 1;
}

int tarnEnPrefixRules(TarnContext& ctx)
{
    const int f = ctx.front;
    for (const auto& prefix : kTarnEnglishPrefixes) {
        if (!tarnEndsWith(ctx, f + static_cast<int>(prefix.letters.size()) - 1, prefix.letters))
            continue;
        // One-letter prefixes choose the bucket by the letter itself.
        const int first = prefix.letters.size() == 2 ? f + 2 : f + 1;
        const TarnMatch m = tarnLookUp(ctx, prefix.kind, first, first + 1, f + 2, true);
        if (!m.ok)
            return -1;
        if (m.count > 0) {
            if (tarnApplyEntryMarks(ctx, f + 2, true, m.entry, '9') < 0)
                return -1;
            // front moves past the prefix and the matched letters: f = 0 and a count of 3 give 5.
            ctx.front = f + 2 + m.count;
            return 1;
        }
        if (prefix.defaultMark != 0 && ctx.back >= ctx.wordStart + 1) {
            // Without an entry, "un" gets level 6 on gap 1 and front moves to 2, so "unable" may
            // break as "un-able".
            if (tarnSetMark(ctx, ctx.wordStart + 1, prefix.defaultMark) < 0)
                return -1;
            ctx.front = f + 2;
            return 1;
        }
    }
    return 0;
}

int tarnEnSuffixRules(TarnContext& ctx)
{
    const auto ended = [](TarnEnding e) {
        return e == TarnEnding::Done || e == TarnEnding::Short;
    };
    const auto finish = [&ctx]() {
        tarnTrimBack(ctx);
        return 0;
    };
    // The rules run in a fixed order, and each reads back as the earlier ones left it. A final s
    // is dropped first, so "makers" goes on to the er rule as "maker" unless a list entry settles
    // it.
    TarnEnding e = TarnEnding::None;
    // 1. A final s, not of "ss".
    if (ctx.inWord(ctx.back - 1) && ctx.letter(ctx.back) == 's' && ctx.letter(ctx.back - 1) != 's') {
        if (ctx.letter(ctx.back - 1) == 'e') {
            if ((e = tarnEnding(ctx, TarnListKind::SuffixEs, 2, false)) == TarnEnding::Failed)
                return -1;
            if (ended(e))
                return finish();
        }
        const int start = ctx.back - 2;
        const TarnMatch m = tarnLookUp(ctx, TarnListKind::SuffixS, ctx.back - 1, ctx.back - 1, start, false);
        if ((e = tarnTakeEnding(ctx, m, start)) == TarnEnding::Failed)
            return -1;
        if (ended(e))
            return finish();
        // Closes the gap before the letter that precedes the s, so these two letters are not split
        // off together.
        if (ctx.inWord(ctx.back - 2) && tarnSetMark(ctx, ctx.back - 2, 'n') < 0)
            return -1;
        --ctx.back;
    }
    // 2. er
    if (tarnEndsWith(ctx, ctx.back, "er")) {
        if ((e = tarnEnding(ctx, TarnListKind::SuffixEr, 2, false)) == TarnEnding::Failed)
            return -1;
        if (ended(e))
            return finish();
        // "maker" has back = 4, so 1 >= 1 holds and it breaks as "mak-er"; "user" has back = 3 and
        // gets no default.
        if (ctx.back - 3 >= ctx.wordStart + 1 && ctx.front < ctx.back - 1)
            return tarnDefaultEnding(ctx, 2, '1');
    }
    // 3. e
    if (ctx.inWord(ctx.back) && ctx.letter(ctx.back) == 'e') {
        if ((e = tarnEnding(ctx, TarnListKind::SuffixE, 2, true)) == TarnEnding::Failed)
            return -1;
        if (e == TarnEnding::Done)
            return finish();
        // Unlike in the rules above, Short still drops the e before the work ends.
        if (e == TarnEnding::Short) {
            --ctx.back;
            return finish();
        }
    }
    // 4. ly
    if (tarnEndsWith(ctx, ctx.back, "ly")) {
        if ((e = tarnEnding(ctx, TarnListKind::SuffixLy, 2, false)) == TarnEnding::Failed)
            return -1;
        if (ended(e))
            return finish();
        if (ctx.back - 3 >= ctx.wordStart + 1 && ctx.front < ctx.back)
            return tarnDefaultEnding(ctx, 2, '2');
    }
    // 5. y
    if (ctx.inWord(ctx.back) && ctx.letter(ctx.back) == 'y') {
        if ((e = tarnEnding(ctx, TarnListKind::SuffixY, 2, true)) == TarnEnding::Failed)
            return -1;
        if (ended(e))
            return finish();
        // k is 2 although the ending is one letter, so the break goes before the consonant:
        // "candy" becomes "can-dy".
        if (ctx.inWord(ctx.back - 1) && std::string_view("cdgkmnrstvz").find(static_cast<char>(ctx.letter(ctx.back - 1))) != std::string_view::npos
            && ctx.back - 2 >= ctx.wordStart + 1 && ctx.front < ctx.back)
            return tarnDefaultEnding(ctx, 2, '1');
    }
    // 6. ing
    if (tarnEndsWith(ctx, ctx.back, "ing")) {
        if ((e = tarnEnding(ctx, TarnListKind::SuffixIng, 3, false)) == TarnEnding::Failed)
            return -1;
        if (ended(e))
            return finish();
        // "going" has back = 4, so 0 >= 0 holds and it breaks as "go-ing"; "king" has back = 3 and
        // fails.
        if (ctx.back - 4 >= ctx.front - 2 && ctx.back - 4 >= ctx.wordStart && ctx.front < ctx.back)
            return tarnDefaultEnding(ctx, 3, '6');
    }
    // 7. ness
    if (tarnEndsWith(ctx, ctx.back, "ness")) {
        if ((e = tarnEnding(ctx, TarnListKind::SuffixNess, 4, false)) == TarnEnding::Failed)
            return -1;
        if (ended(e))
            return finish();
        if (ctx.back - 5 >= ctx.front - 2 && ctx.back - 5 >= ctx.wordStart && ctx.front < ctx.back)
            return tarnDefaultEnding(ctx, 4, '9');
    }
    // 8. Any other ending.
    if (ctx.inWord(ctx.back - 1)) {
        const int start = ctx.back - 1;
        // The last letter is used only to choose the bucket; the match starts at the letter before
        // it.
        const TarnMatch m = tarnLookUp(ctx, TarnListKind::Ending, ctx.back, ctx.back - 1, start, false);
        if ((e = tarnTakeEnding(ctx, m, start)) == TarnEnding::Failed)
            return -1;
        if (e == TarnEnding::Done)
            return 0;
    }
    if (ctx.inWord(ctx.back) && ctx.letter(ctx.back) == 'e')
        --ctx.back;
    return finish();
}

int tarnEnmEdEnding(TarnContext& ctx)
{
    // The first gap is decided before any ending, unlike in tarnEnEdEnding.
    if (tarnFirstGapRule(ctx) < 0)
        return -1;
    const TarnMatch boundary = tarnLookUp(ctx, TarnListKind::EnmBoundary, 0, 0, ctx.wordEnd, false);
    if (!boundary.ok)
        return -1;
    // Without a boundary entry the ed test is not reached, and the suffix rules get the word.
    if (boundary.count == 0)
        return 0;
    if (ctx.inWord(ctx.wordEnd + boundary.count) && tarnSetMark(ctx, ctx.wordEnd + boundary.count, 'n') < 0)
        return -1;
    if (!tarnEndsWith(ctx, ctx.wordEnd, "ed"))
        return 0;
    const int start = ctx.wordEnd - 2;
    const TarnMatch m = tarnLookUp(ctx, TarnListKind::EnmEd, 0, 0, start, false);
    if (!m.ok)
        return -1;
    // Without an entry, back only moves before the ed; no break is set, where tarnEnEdEnding sets
    // level 2.
    if (m.count != 0) {
        const TarnEnding e = tarnTakeEnding(ctx, m, start);
        if (e == TarnEnding::Failed)
            return -1;
        if (e == TarnEnding::Short)
            return 0;
    } else
        ctx.back -= 2;
    tarnTrimBack(ctx);
    return 1;
}

int tarnEnmSuffixRules(TarnContext& ctx)
{
    // Set when the s list matched but the stem was too short: the s then stays and the general
    // list is not asked.
    bool skipGeneral = false;
    TarnEnding e = TarnEnding::None;
    if (ctx.inWord(ctx.back - 1) && ctx.letter(ctx.back) == 's' && ctx.letter(ctx.back - 1) != 's') {
        const int start = ctx.back - 1;
        const TarnMatch m = tarnLookUp(ctx, TarnListKind::EnmS, 0, 0, start, false);
        if ((e = tarnTakeEnding(ctx, m, start)) == TarnEnding::Failed)
            return -1;
        if (e == TarnEnding::Done)
            return 0;
        if (e == TarnEnding::Short)
            skipGeneral = true;
        else {
            if (ctx.inWord(ctx.back - 2) && tarnSetMark(ctx, ctx.back - 2, 'n') < 0)
                return -1;
            --ctx.back;
        }
    }
    if (!skipGeneral && ctx.inWord(ctx.back - 1)) {
        const int start = ctx.back - 1;
        const TarnMatch m = tarnLookUp(ctx, TarnListKind::EnmEnding, ctx.back, ctx.back - 1, start, false);
        if ((e = tarnTakeEnding(ctx, m, start)) == TarnEnding::Failed)
            return -1;
        if (e == TarnEnding::Done)
            return 0;
        if (e == TarnEnding::Short) {
            if (ctx.letter(ctx.back) == 'e')
                --ctx.back;
            tarnTrimBack(ctx);
            return 0;
        }
    }
    if (ctx.inWord(ctx.back) && ctx.letter(ctx.back) == 'e')
        --ctx.back;
    tarnTrimBack(ctx);
    return 0;
}

} // namespace RynHyphen
