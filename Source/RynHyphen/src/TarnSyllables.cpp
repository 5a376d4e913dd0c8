#include "TarnStages.h"

namespace RynHyphen {

namespace {

// n on the gap before each consonant that follows a consonant at front, up
// to the first vowel: an initial cluster stays together.
int tarnProtectInitialCluster(TarnContext& ctx)
{
    if (!ctx.inWord(ctx.front) || ctx.isVowelAt(ctx.front))
        return 0;
    for (int j = ctx.front + 1; j <= ctx.back && !ctx.isVowelAt(j); ++j)
        if (tarnSetMark(ctx, j - 1, 'n') < 0)
            return -1;
    return 0;
}

// The word-part match at a letter: 1 when a part matched (front then
// stands after it), 0 when not, -1 on failure.
int tarnWordPart(TarnContext& ctx, int at)
{
    const TarnLanguage& lang = *ctx.language;
    if (at >= ctx.wordEnd || at < ctx.wordStart)
        return 0;
    const TarnMatch m = tarnLookUp(ctx, TarnListKind::Part, at, at + 1, at, true);
    if (!m.ok)
        return -1;
    if (m.count <= 0)
        return 0;
    if (tarnApplyEntryMarks(ctx, at, true, m.entry, '9') < 0)
        return -1;
    ctx.front = at + m.count;
    if (ctx.isBreakAt(ctx.front - 1)) {
        if (lang.has(kTarnPartNRule) && ctx.inWord(ctx.front) && tarnSetMark(ctx, ctx.front, 'n') < 0)
            return -1;
        if (lang.has(kTarnPartProtect) && tarnProtectInitialCluster(ctx) < 0)
            return -1;
    }
    return 1;
}

// Before the loop: skip and protect the consonants at the front, trim and
// protect those at the back, as the language asks.
int tarnBeforeLoop(TarnContext& ctx)
{
    const TarnLanguage& lang = *ctx.language;
    const bool atFront = ctx.front == ctx.wordStart || ctx.isBreakAt(ctx.front - 1);
    if (lang.has(kTarnFrontSkip) && atFront)
        while (ctx.front < ctx.back && !ctx.isVowelAt(ctx.front))
            ++ctx.front;
    if (lang.has(kTarnInitialProtect) && atFront && tarnProtectInitialCluster(ctx) < 0)
        return -1;
    const bool atBack = ctx.back == ctx.wordEnd || ctx.isBreakAt(ctx.back);
    if (lang.has(kTarnBackTrim) && atBack)
        tarnTrimBack(ctx);
    if (lang.has(kTarnFinalProtect) && atBack && ctx.inWord(ctx.back) && !ctx.isVowelAt(ctx.back)) {
        for (int j = ctx.back - 1; j > ctx.wordStart && j >= ctx.front && !ctx.isVowelAt(j); --j)
            if (tarnSetMark(ctx, j - 1, 'n') < 0)
                return -1;
    }
    if (lang.has(kTarnMalayTrim) && !ctx.isBreakAt(ctx.back))
        tarnTrimBack(ctx);
    return 0;
}

// One pass over the next consonant cluster. Answers -1 on failure, else 0.
int tarnSyllablePass(TarnContext& ctx)
{
    const TarnLanguage& lang = *ctx.language;
    const bool parts = lang.has(kTarnPartInLoop);
    if (lang.has(kTarnPartAtStart) && ctx.front == ctx.wordStart) {
        const int r = tarnWordPart(ctx, ctx.front);
        if (r != 0)
            return r < 0 ? -1 : 0;
    }
    if (parts && ctx.front > ctx.wordStart && ctx.isBreakAt(ctx.front - 1)) {
        const int r = tarnWordPart(ctx, ctx.front);
        if (r != 0)
            return r < 0 ? -1 : 0;
    }

    // The consonant cluster [a, b] after the vowels at front.
    int a = ctx.front;
    while (a < ctx.back && ctx.isVowelAt(a))
        ++a;
    int vowelAt = a;
    while (vowelAt < ctx.back && !ctx.isVowelAt(vowelAt))
        ++vowelAt;
    int b;
    if (vowelAt < ctx.back)
        b = vowelAt - 1;
    else
        b = ctx.isVowelAt(ctx.back) && ctx.back - 1 >= a && !ctx.isVowelAt(ctx.back - 1) ? ctx.back - 1 : ctx.back;

    // The vowel group before the cluster.
    const int g = a == ctx.wordStart ? a : a - 1;
    if (g > ctx.wordStart) {
        const TarnMatch m = tarnLookUp(ctx, TarnListKind::Group, g, g - 1, g, false);
        if (!m.ok || (m.count != 0 && tarnApplyEntryMarks(ctx, g, false, m.entry, '5') < 0))
            return -1;
    }

    bool partMatched = false;
    if (a == ctx.wordStart || (a == ctx.back && b == ctx.back && ctx.isVowelAt(ctx.back))) {
        ctx.front = b + 1;
    } else if (lang.has(kTarnRXRule) && a == b && (ctx.letter(a) == 'r' || ctx.letter(a) == 'x')) {
        if (tarnSetMark(ctx, a, '5') < 0)
            return -1;
        ctx.front = a + 1;
    } else if (lang.has(kTarnGermanCk) && b == a + 1 && ctx.letter(a) == 'c' && ctx.letter(b) == 'k'
        && a > ctx.wordStart && b < ctx.wordEnd && ctx.isVowelAt(a - 1) && ctx.isVowelAt(b + 1)) {
        // ck between vowels breaks as k-k.
        if (ctx.marks[a] == '.') {
            ctx.marks[a] = 'c';
            ++ctx.count;
        }
        ctx.front = b + 1;
    } else if (a == b) {
        // A single consonant.
        if (a - ctx.wordStart + 1 > lang.singleThreshold) {
            int r = 0;
            if (parts && ctx.front < ctx.back && (r = tarnWordPart(ctx, a)) < 0)
                return -1;
            partMatched = r > 0;
            if (!partMatched && a > ctx.wordStart
                && tarnSetMark(ctx, lang.singleAfter ? a : a - 1, '4') < 0)
                return -1;
        }
        if (!partMatched)
            ctx.front = a + 1;
    } else {
        // Two or more consonants.
        const TarnMatch m = tarnLookUp(ctx, TarnListKind::Group, b, b - 1, b, false);
        if (!m.ok)
            return -1;
        if (m.count != 0) {
            if (tarnApplyEntryMarks(ctx, b, false, m.entry, '5') < 0)
                return -1;
            if (parts) {
                // A word part may begin at the break the group placed.
                int q = -1;
                for (int l = b; l >= a && q < 0; --l)
                    if (ctx.isBreakAt(l - 1))
                        q = l;
                if (q < 0 && a - 1 > ctx.wordStart && ctx.isBreakAt(a - 2))
                    q = a - 1;
                int r = 0;
                if (q >= 0 && (r = tarnWordPart(ctx, q)) < 0)
                    return -1;
                partMatched = r > 0;
            }
        } else {
            int r = 0;
            if (parts && ctx.front < ctx.back && (r = tarnWordPart(ctx, b)) < 0)
                return -1;
            partMatched = r > 0;
            if (!partMatched && b > ctx.wordStart && tarnSetMark(ctx, b - 1, '3') < 0)
                return -1;
        }
        if (!partMatched)
            ctx.front = b + 1;
    }

    // A word part right after the cluster keeps the cluster unbroken.
    if (lang.has(kTarnPartAfterCluster) && !partMatched && ctx.front < ctx.back) {
        const int r = tarnWordPart(ctx, b + 1);
        if (r < 0)
            return -1;
        if (r > 0 && ctx.isBreakAt(b))
            for (int gap = b - 1; gap >= a - 1 && gap >= ctx.wordStart; --gap)
                if (tarnSetMark(ctx, gap, 'n') < 0)
                    return -1;
    }
    return 0;
}

} // namespace

int tarnSyllableLoop(TarnContext& ctx)
{
    if (tarnBeforeLoop(ctx) < 0)
        return -1;
    while (ctx.back > ctx.front) {
        const int front = ctx.front;
        if (tarnSyllablePass(ctx) < 0)
            return -1;
        // Every pass settles at least one letter; a word part that matched
        // only letters before front must not hold the loop.
        if (ctx.front <= front)
            break;
    }
    return 0;
}

} // namespace RynHyphen
