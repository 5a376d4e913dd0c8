#pragma once

// The built-in hyphenation core: turns a run of word letters into marks, one
// per UTF-16 unit, telling whether a line may break after that unit.
//
// Marks: '.' no break, a digit 0 to 9 a break of that level, 'c' and 'd'
// breaks with a spelling change, 'h' a break after a separator; during the
// work on a word 'n' forbids a break (it ends up as '.').
//
// The core keeps everything about the word being marked in a context object
// on the caller's stack and reads only constant tables, so any number of
// threads may mark words at once. It never allocates: the caller passes the
// buffers.

#include "TarnLists.h"

#include <span>
#include <string_view>

namespace RynHyphen {

// Results besides a count of breaks.
inline constexpr int kTarnFailed = -1; // unknown language, missing list, a rule that failed
inline constexpr int kTarnNotInAlphabet = -2; // a unit outside the language's letter table

// The state of the word being marked.
struct TarnContext {
    const TarnLanguage* language = nullptr;
    const TarnLanguageLists* lists = nullptr;
    unsigned char* letters = nullptr; // the word's letters, one per unit
    char* marks = nullptr; // the word's marks, one per unit and a terminator
    int wordStart = 0; // first letter of the word
    int wordEnd = -1; // last letter of the word
    int front = 0; // first letter still to be analysed; only moves right
    int back = -1; // last letter still to be analysed; only moves left
    int count = 0; // breaks placed minus breaks taken back

    unsigned char letter(int at) const { return letters[at]; }
    bool inWord(int at) const { return at >= wordStart && at <= wordEnd; }
    bool isVowelAt(int at) const;
    bool isBreakAt(int gap) const;
};

// Marks text in a language (its number). marks receives one mark per unit
// and a NUL; letters receives each segment's internal letters and a code of
// the separator that ended it; both need text.size() + 1 bytes. Answers the
// number of breaks plus one per separator, 0 when nothing was marked,
// kTarnFailed or kTarnNotInAlphabet; the marks are complete only for a
// result of 0 or more. Texts longer than HyphenLimits::kMaxRun fail.
// lists replaces the shipped lists (tests).
int tarnMarkBreaks(int languageId, std::u16string_view text, std::span<char> marks,
    std::span<unsigned char> letters, const TarnListSet* lists = nullptr);

// Whether a mark allows a break.
inline bool tarnIsBreakMark(char mark)
{
    return (mark >= '0' && mark <= '9') || mark == 'c' || mark == 'd';
}

// Writes mark on the gap after letter gap by the combination rule; 0, or -1
// for a gap outside the word (one past the last letter takes only NUL).
int tarnSetMark(TarnContext& ctx, int gap, char mark);

// Looks a position up in one bucket of a table, forward or backward, within
// [front, back]. Answers the signed number of letters matched (0: no entry
// matched), the entry and whether it has marks.
int tarnFindEntry(const TarnContext& ctx, int position, bool forward, const TarnListTable& table,
    int bucket, const char*& entry, bool& hasMarks);

// Puts an entry's marks on the word, walking it from position again.
int tarnApplyEntryMarks(TarnContext& ctx, int position, bool forward, const char* entry, char defaultMark);

// The bucket of two word positions under a factor, or -1.
int tarnBucketIndex(const TarnContext& ctx, int factor, int first, int second);

// One look-up of a stage: the bucket of the two letters in the language's
// table of kind (factor 0: the single list), then findEntry. Answers the
// signed count matched, 0 when nothing matched or a bucket position lies
// outside the word, -1 when the table is missing or a letter has no place
// in the alphabet order (ok is then false).
struct TarnMatch {
    bool ok = true;
    int count = 0;
    const char* entry = nullptr;
    bool hasMarks = false;
};
TarnMatch tarnLookUp(const TarnContext& ctx, TarnListKind kind, int first, int second, int position, bool forward);

} // namespace RynHyphen
