/*
 * Puts break marks on the word in a TarnContext, stage by stage: whole-word, prefix and suffix
 * entries from the lists, fixed rules for single gaps, and a final cleanup. A mark at position i
 * belongs to the gap after letter i, and 'n' refuses a break there. The prefix and whole-word
 * stages move ctx.front forward and the suffix stage moves ctx.back down, so the span between them
 * is what the lists have not settled. The cleanup judges breaks already set, so it has to follow
 * the stages that set them. A failed look-up or mark comes back as -1.
 */
#include "TarnStages.h"

#include "TarnLetters.h"

namespace RynHyphen {

namespace {

// A vowel for the final cleanup: r and l count in some languages, the
// apostrophe in Italian.
bool tarnCleanupVowel(const TarnContext& ctx, int at)
{
    const unsigned char c = ctx.letter(at);
    switch (ctx.language->cleanup) {
    case TarnCleanup::SyllabicRL:
        if (c == 'r' || c == 'l')
            return true;
        break;
    case TarnCleanup::MirroredApostrophe:
        if (c == TarnLetter::kApostrophe)
            return true;
        break;
    default:
        break;
    }
    // The cases above leave the switch instead of answering false, so the language's own vowels
    // still count.
    return ctx.isVowelAt(at);
}

// Joins a part without a vowel to the part after it: with breaks a-b-ca the gap after b is
// refused, giving a-bca.
int tarnPlainCleanup(TarnContext& ctx)
{
    // A final consonant run never stands alone after a break.
    for (int i = ctx.wordEnd; i > ctx.wordStart; --i) {
        // The vowel test comes first because the gap examined lies before letter i, so a vowel at
        // i already belongs to the tail.
        if (tarnCleanupVowel(ctx, i))
            break;
        if (ctx.isBreakAt(i - 1)) {
            if (tarnSetMark(ctx, i - 1, 'n') < 0)
                return -1;
            break;
        }
    }
    // Every part between two breaks keeps a vowel.
    bool vowel = false;
    for (int i = ctx.wordStart; i <= ctx.wordEnd; ++i) {
        if (tarnCleanupVowel(ctx, i))
            vowel = true;
        if (ctx.isBreakAt(i)) {
            if (!vowel && tarnSetMark(ctx, i, 'n') < 0)
                return -1;
            // Starts afresh even when the break was refused, so the next break needs a vowel among
            // the letters after this gap.
            vowel = false;
        }
    }
    return 0;
}

// Works from the end and joins a part without a vowel to the part before it: a-b-ca becomes ab-ca,
// where the plain cleanup gives a-bca.
int tarnMirroredCleanup(TarnContext& ctx)
{
    // An initial consonant run never stands alone before a break.
    for (int i = ctx.wordStart; i <= ctx.wordEnd; ++i) {
        // Tested before the vowel, or a break directly in front of the first vowel, as in str-a,
        // would be missed.
        if (i > ctx.wordStart && ctx.isBreakAt(i - 1)) {
            if (tarnSetMark(ctx, i - 1, 'n') < 0)
                return -1;
            break;
        }
        if (tarnCleanupVowel(ctx, i))
            break;
    }
    bool vowel = false;
    for (int i = ctx.wordEnd; i > ctx.wordStart; --i) {
        if (tarnCleanupVowel(ctx, i))
            vowel = true;
        if (ctx.isBreakAt(i - 1)) {
            if (!vowel && tarnSetMark(ctx, i - 1, 'n') < 0)
                return -1;
            vowel = false;
        }
    }
    return 0;
}

} // namespace

// Leaves back on the last vowel at or after front, or at front - 1 when that span has none.
void tarnTrimBack(TarnContext& ctx)
{
    while (ctx.back >= ctx.front && ctx.inWord(ctx.back) && !ctx.isVowelAt(ctx.back))
        --ctx.back;
}

int tarnRomanNumerals(TarnContext& ctx)
{
    const int length = ctx.wordEnd - ctx.wordStart + 1;
    const unsigned char* w = ctx.letters + ctx.wordStart;
    const bool enclitic = length >= 3 && w[length - 3] == 'q' && (w[length - 2] == 'u' || w[length - 2] == 'v')
        && w[length - 1] == 'e';
    // The enclitic is cut off first because q, u and e are not numeral letters. In "xivque" the
    // stem is 3 and the mark falls after the v.
    const int stem = enclitic ? length - 3 : length;
    // An empty word, or "que" alone, is no numeral.
    if (stem == 0)
        return 0;
    for (int i = 0; i < stem; ++i)
        if (std::string_view("ivxlcdm").find(static_cast<char>(w[i])) == std::string_view::npos)
            return 0;
    // A numeral: only the enclitic may be split off.
    if (enclitic && tarnSetMark(ctx, ctx.wordStart + stem - 1, '3') < 0)
        return -1;
    return 1;
}

int tarnWholeWord(TarnContext& ctx)
{
    const TarnMatch m = tarnLookUp(ctx, TarnListKind::Word, ctx.front, ctx.front + 1, ctx.front, true);
    if (!m.ok)
        return -1;
    // A match counts only if it reaches the last letter: from front 1, five matched letters need
    // wordEnd 5.
    if (m.count <= 0 || ctx.front + m.count - 1 != ctx.wordEnd)
        return 0;
    if (tarnApplyEntryMarks(ctx, ctx.front, true, m.entry, '9') < 0)
        return -1;
    ctx.front += m.count;
    return 1;
}

int tarnFirstGapRule(TarnContext& ctx)
{
    if (ctx.isBreakAt(ctx.wordStart))
        return 0;
    return tarnSetMark(ctx, ctx.wordStart, 'n');
}

int tarnPrefixStage(TarnContext& ctx)
{
    const TarnLanguage& lang = *ctx.language;
    if (lang.has(kTarnEnRules)) {
        const int settled = tarnEnPrefixRules(ctx);
        // A positive answer means the English rules settled the prefix, so the general list is
        // skipped; 0 falls through to it.
        if (settled != 0)
            return settled < 0 ? -1 : 0;
    }
    const int start = ctx.front + lang.prefixOffset;
    const TarnMatch m = tarnLookUp(ctx, TarnListKind::Prefix, ctx.front, ctx.front + 1, start, true);
    if (!m.ok)
        return -1;
    if (m.count <= 0)
        return 0;
    if (tarnApplyEntryMarks(ctx, start, true, m.entry, '9') < 0)
        return -1;
    // Front becomes the first letter after the prefix: front 1, offset 1 and count 2 give 4, with
    // the prefix's closing gap at 3.
    ctx.front = start + m.count;
    // A prefix split off keeps the letter after it with the rest.
    if (lang.has(kTarnAfterPrefix) && ctx.isBreakAt(ctx.front - 1) && ctx.inWord(ctx.front))
        return tarnSetMark(ctx, ctx.front, 'n');
    return 0;
}

int tarnSuffixStage(TarnContext& ctx)
{
    const TarnLanguage& lang = *ctx.language;
    const int start = ctx.back + lang.suffixOffset;
    const TarnMatch m = tarnLookUp(ctx, TarnListKind::Suffix, ctx.back, ctx.back - 1, start, false);
    if (!m.ok)
        return -1;
    if (m.count >= 0)
        return 0;
    // Backward matches have a negative count: back 9, offset -1 and count -3 give start 8 and
    // before 5.
    const int before = start + m.count; // the letter before the suffix
    if (before < ctx.wordStart) {
        // The suffix is the whole word: only German keeps an entry that
        // ends in a level-9 mark.
        const char* end = m.entry;
        while (*end != ';' && *end != 0)
            ++end;
        // The test for an empty entry keeps end[-1] from reading in front of it.
        if (!lang.has(kTarnWholeWordSuffix) || end == m.entry || end[-1] != '9')
            return 0;
    }
    if (tarnApplyEntryMarks(ctx, start, false, m.entry, '6') < 0)
        return -1;
    ctx.back = before;
    // With a break between stem and suffix, the gap one letter earlier is refused, so the stem's
    // last letter is not cut off alone.
    if (lang.has(kTarnAfterSuffix) && ctx.isBreakAt(ctx.back) && ctx.inWord(ctx.back - 1)
        && tarnSetMark(ctx, ctx.back - 1, 'n') < 0)
        return -1;
    if (lang.has(kTarnSpanishSuffix) && ctx.inWord(ctx.back) && !ctx.isBreakAt(ctx.back)
        && tarnSetMark(ctx, ctx.back, 'n') < 0)
        return -1;
    return 0;
}

int tarnApostropheRule(TarnContext& ctx)
{
    for (int i = ctx.wordStart; i <= ctx.wordEnd; ++i) {
        if (ctx.letter(i) != TarnLetter::kApostrophe)
            continue;
        // Covers the gaps from two before the apostrophe to one after it. In "d'eau" that refuses
        // the gaps after d, the apostrophe and e; gaps outside the word are skipped.
        for (int gap = i - 2; gap <= i + 1; ++gap)
            if (ctx.inWord(gap) && tarnSetMark(ctx, gap, 'n') < 0)
                return -1;
    }
    return 0;
}

int tarnFinalCleanup(TarnContext& ctx)
{
    switch (ctx.language->cleanup) {
    case TarnCleanup::Plain:
    case TarnCleanup::SyllabicRL:
        return tarnPlainCleanup(ctx);
    case TarnCleanup::Mirrored:
    case TarnCleanup::MirroredApostrophe:
        return tarnMirroredCleanup(ctx);
    case TarnCleanup::None:
        break;
    }
    return 0;
}

} // namespace RynHyphen
