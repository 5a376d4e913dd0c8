// The 44 built-in language engines, as one engine class over a table of
// languages: number, code, word letters and letter changes at a break.
#include "TarnEngines.h"
#include "TarnCore.h"

#include <RynHyphen/RyHyphenationDic.h>

#include <algorithm>
#include <array>
#include <span>

namespace RynHyphen {

namespace {

struct TarnRange {
    char16_t first;
    char16_t last;
};

bool tarnInRanges(std::span<const TarnRange> ranges, char16_t u)
{
    for (const TarnRange& r : ranges)
        if (u >= r.first && u <= r.last)
            return true;
    return false;
}

// The word letters every Latin-script language starts from.
constexpr TarnRange kTarnDefaultLetters[] = { { 0x27, 0x27 }, { 0x41, 0x5A }, { 0x61, 0x7A },
    { 0xC0, 0xCF }, { 0xD1, 0xD6 }, { 0xD9, 0xDD }, { 0xE0, 0xEF }, { 0xF1, 0xF6 }, { 0xF9, 0xFD },
    { 0xFF, 0x101 }, { 0x104, 0x10F }, { 0x112, 0x113 }, { 0x116, 0x11D }, { 0x120, 0x127 },
    { 0x12A, 0x12B }, { 0x130, 0x131 }, { 0x134, 0x137 }, { 0x139, 0x13E }, { 0x141, 0x148 },
    { 0x150, 0x157 }, { 0x15A, 0x165 }, { 0x16A, 0x16B }, { 0x16E, 0x171 }, { 0x174, 0x17E },
    { 0x1CD, 0x1CE }, { 0x1D1, 0x1D4 }, { 0x1E6, 0x1E9 }, { 0x2BC, 0x2BC }, { 0x1E8E, 0x1E8F } };

// The difference between a language's word letters and kTarnDefaultLetters. TarnTokenizer asks
// added first, so a unit in both added and removed is a letter.
struct TarnLetterSet {
    std::span<const TarnRange> added;
    std::span<const TarnRange> removed;
    bool replacesDefault = false;
};

constexpr TarnRange kPlainAdd[] = { { 0xD8, 0xD8 }, { 0xF8, 0xF8 } };
// Takes out both apostrophe forms as well as Ķ and Ņ, so the tokenizer reports an apostrophe as no
// letter for languages with this set.
constexpr TarnRange kPlainRemove[] = { { 0x27, 0x27 }, { 0x136, 0x137 }, { 0x145, 0x146 }, { 0x2BC, 0x2BC } };
constexpr TarnRange kDutchAdd[] = { { 0xD8, 0xD8 }, { 0xF8, 0xF8 }, { 0x132, 0x133 } };
constexpr TarnRange kGermanAdd[] = { { 0xD8, 0xD8 }, { 0xDF, 0xDF }, { 0xF8, 0xF8 } };
constexpr TarnRange kKNRemove[] = { { 0x136, 0x137 }, { 0x145, 0x146 } };
constexpr TarnRange kOldEnglishAdd[] = { { 0xD0, 0xD0 }, { 0xD8, 0xD8 }, { 0xDE, 0xDE }, { 0xF0, 0xF0 },
    { 0xF8, 0xF8 }, { 0xFE, 0xFE }, { 0x14C, 0x14D }, { 0x1E2, 0x1E3 } };
constexpr TarnRange kIcelandicAdd[]
    = { { 0xD0, 0xD0 }, { 0xD8, 0xD8 }, { 0xDE, 0xDE }, { 0xF0, 0xF0 }, { 0xF8, 0xF8 }, { 0xFE, 0xFE } };
// 0x32 is the digit 2, which counts as a word letter here.
constexpr TarnRange kMalayAdd[] = { { 0x32, 0x32 }, { 0xD8, 0xD8 }, { 0xF8, 0xF8 } };
constexpr TarnRange kApostropheRemove[] = { { 0x27, 0x27 }, { 0x2BC, 0x2BC } };
// The full stop and the middle dot have to be word letters, as insertBreak looks for them at the
// end of the first part when a 'd' break removes one.
constexpr TarnRange kCatalanAdd[] = { { 0x2E, 0x2E }, { 0xB7, 0xB7 }, { 0xD8, 0xD8 }, { 0xF8, 0xF8 } };
constexpr TarnRange kCatalanRemove[] = { { 0x122, 0x123 }, { 0x136, 0x137 }, { 0x13B, 0x13C },
    { 0x145, 0x146 }, { 0x156, 0x157 } };
// Holds Cyrillic letters and the Latin digraphs from 0x1C4 on; the default Latin letters remain,
// apart from those in kSerbianRemove, so both scripts form words.
constexpr TarnRange kSerbianAdd[] = { { 0x110, 0x111 }, { 0x1B5, 0x1B6 }, { 0x1C4, 0x1CC }, { 0x402, 0x402 },
    { 0x408, 0x40B }, { 0x40F, 0x418 }, { 0x41A, 0x426 }, { 0x428, 0x428 }, { 0x430, 0x438 }, { 0x43A, 0x446 },
    { 0x448, 0x448 }, { 0x452, 0x452 }, { 0x458, 0x45B }, { 0x45F, 0x45F } };
constexpr TarnRange kSerbianRemove[] = { { 0x27, 0x27 }, { 0xC5, 0xC6 }, { 0xE5, 0xE6 }, { 0x124, 0x127 },
    { 0x130, 0x131 }, { 0x136, 0x137 }, { 0x141, 0x142 }, { 0x145, 0x146 }, { 0x150, 0x151 }, { 0x15E, 0x15E },
    { 0x162, 0x162 }, { 0x16E, 0x16F }, { 0x17B, 0x17C }, { 0x1E8, 0x1E9 }, { 0x2BC, 0x2BC } };
constexpr TarnRange kGreek[] = { { 0x386, 0x386 }, { 0x388, 0x38A }, { 0x38C, 0x38C }, { 0x38E, 0x3A1 },
    { 0x3A3, 0x3CE }, { 0x1F00, 0x1F15 }, { 0x1F18, 0x1F1D }, { 0x1F20, 0x1F45 }, { 0x1F48, 0x1F4D },
    { 0x1F50, 0x1F57 }, { 0x1F59, 0x1F59 }, { 0x1F5B, 0x1F5B }, { 0x1F5D, 0x1F5D }, { 0x1F5F, 0x1F7D },
    { 0x1F80, 0x1FB4 }, { 0x1FB6, 0x1FBC }, { 0x1FC2, 0x1FC4 }, { 0x1FC6, 0x1FCC }, { 0x1FD0, 0x1FD3 },
    { 0x1FD6, 0x1FDB }, { 0x1FE0, 0x1FEC }, { 0x1FF2, 0x1FF4 }, { 0x1FF6, 0x1FFC } };
constexpr TarnRange kCyrillic[] = { { 0x401, 0x402 }, { 0x404, 0x404 }, { 0x406, 0x407 }, { 0x40E, 0x40E },
    { 0x410, 0x44F }, { 0x451, 0x452 }, { 0x454, 0x454 }, { 0x456, 0x457 }, { 0x45E, 0x45E }, { 0x464, 0x465 },
    { 0x472, 0x473 }, { 0x490, 0x4A7 }, { 0x4AA, 0x4B3 }, { 0x4B5, 0x4B9 }, { 0x4C1, 0x4C4 }, { 0x4C7, 0x4C8 },
    { 0x4D0, 0x4D4 }, { 0x4D6, 0x4D7 }, { 0x4DC, 0x4EB }, { 0x4EE, 0x4F5 }, { 0x4F8, 0x4F9 } };

enum class TarnSet { Default, Plain, Dutch, Nordic, German, OldEnglish, Icelandic, Malay, Latvian, Catalan,
    Serbian, Greek, Cyrillic };

// The spans point into the constant arrays above, so a returned set stays valid for the whole
// program. An enumerator without a case would get the default letters from the last return.
TarnLetterSet tarnLetterSet(TarnSet s)
{
    switch (s) {
    case TarnSet::Default: return {};
    case TarnSet::Plain: return { kPlainAdd, kPlainRemove };
    case TarnSet::Dutch: return { kDutchAdd, {} };
    case TarnSet::Nordic: return { kPlainAdd, {} };
    case TarnSet::German: return { kGermanAdd, kKNRemove };
    case TarnSet::OldEnglish: return { kOldEnglishAdd, kPlainRemove };
    case TarnSet::Icelandic: return { kIcelandicAdd, kPlainRemove };
    case TarnSet::Malay: return { kMalayAdd, kKNRemove };
    case TarnSet::Latvian: return { kPlainAdd, kApostropheRemove };
    case TarnSet::Catalan: return { kCatalanAdd, kCatalanRemove };
    case TarnSet::Serbian: return { kSerbianAdd, kSerbianRemove };
    // Greek and Cyrillic replace the default letters, so Latin letters and both apostrophe forms
    // are no word letters there.
    case TarnSet::Greek: return { kGreek, {}, true };
    case TarnSet::Cyrillic: return { kCyrillic, {}, true };
    }
    return {};
}

} // namespace

// How a language changes letters at a break.
enum class TarnInsert { Plain, Diaeresis, DutchRemoval, MiddleDot, GermanCk, Doubling, LongDigraph };
// Which minimum a 'd' break adjusts.
enum class TarnAdjust { None, Before, After };

// One row of kTarnEngines. An engine keeps a reference to its row, not a copy, so a row must
// outlive the engines made from it.
struct TarnEngineSpec {
    int id;
    const char* code;
    TarnSet letters;
    TarnInsert insert;
    TarnAdjust adjust;
};

namespace {

using TI = TarnInsert;
using TA = TarnAdjust;
using TS = TarnSet;

// The id also goes to tarnMarkBreaks as the language number, so it has to agree with the core's
// numbering. Some numbers, such as 16, have no row and so no engine. insert and adjust belong
// together: a 'd' that drops the letter before the break goes with Before, and one that doubles it
// goes with After.
constexpr TarnEngineSpec kTarnEngines[] = {
    { 1, "af", TS::Dutch, TI::Diaeresis, TA::None },
    { 2, "cs", TS::Plain, TI::Plain, TA::None },
    { 3, "da", TS::Nordic, TI::Plain, TA::None },
    { 4, "nl", TS::Dutch, TI::DutchRemoval, TA::Before },
    { 5, "enm", TS::Default, TI::Plain, TA::None },
    { 6, "fi", TS::Plain, TI::Plain, TA::None },
    { 7, "fr", TS::Default, TI::Plain, TA::None },
    { 8, "gmh", TS::German, TI::GermanCk, TA::After },
    { 9, "grc", TS::Greek, TI::Plain, TA::None },
    { 10, "hu", TS::Plain, TI::LongDigraph, TA::None },
    { 11, "it", TS::Default, TI::Plain, TA::None },
    { 12, "no", TS::Nordic, TI::Plain, TA::None },
    { 13, "pl", TS::Plain, TI::Plain, TA::None },
    { 14, "pt", TS::Plain, TI::Plain, TA::None },
    { 15, "ru", TS::Cyrillic, TI::Plain, TA::None },
    { 17, "es", TS::Plain, TI::Plain, TA::None },
    { 18, "sv", TS::Default, TI::Doubling, TA::After },
    { 19, "cy", TS::Default, TI::Plain, TA::None },
    { 20, "la", TS::Plain, TI::Plain, TA::None },
    { 21, "ang", TS::OldEnglish, TI::Plain, TA::None },
    { 22, "bg", TS::Cyrillic, TI::Plain, TA::None },
    { 23, "ms", TS::Malay, TI::Plain, TA::None },
    { 24, "is", TS::Icelandic, TI::Plain, TA::None },
    { 25, "tr", TS::Plain, TI::Plain, TA::None },
    { 26, "eo", TS::Plain, TI::Plain, TA::None },
    { 28, "ro", TS::Default, TI::Plain, TA::None },
    { 30, "sk", TS::Default, TI::Plain, TA::None },
    { 31, "sl", TS::Default, TI::Plain, TA::None },
    { 32, "el", TS::Greek, TI::Plain, TA::None },
    { 34, "id", TS::Malay, TI::Plain, TA::None },
    { 35, "eu", TS::Plain, TI::Plain, TA::None },
    { 36, "ca", TS::Catalan, TI::MiddleDot, TA::Before },
    { 37, "ga", TS::Default, TI::Plain, TA::None },
    { 38, "lv", TS::Latvian, TI::Plain, TA::None },
    { 39, "lt", TS::Plain, TI::Plain, TA::None },
    { 40, "mt", TS::Default, TI::Plain, TA::None },
    { 41, "et", TS::Plain, TI::Plain, TA::None },
    { 42, "en", TS::Default, TI::Plain, TA::None },
    { 43, "uk", TS::Cyrillic, TI::Plain, TA::None },
    { 44, "sw", TS::Default, TI::Plain, TA::None },
    { 45, "en-US", TS::Default, TI::Plain, TA::None },
    { 46, "sr", TS::Serbian, TI::Plain, TA::None },
    { 47, "hr", TS::Serbian, TI::Plain, TA::None },
    { 50, "de", TS::German, TI::Plain, TA::None },
};

// Word letters of one language: 0 a letter, 1 anything else.
class TarnTokenizer final : public HyphenTokenizer {
public:
    explicit TarnTokenizer(TarnSet set) : set_(tarnLetterSet(set)) {}
    int classify(char16_t u) const override
    {
        // Added wins over removed, and removed wins over the default: for TS::German, 0xDF is a
        // letter at once, 0x136 is turned away although the default holds it, and 'a' gets through
        // to the default ranges.
        if (tarnInRanges(set_.added, u))
            return 0;
        if (set_.replacesDefault || tarnInRanges(set_.removed, u))
            return 1;
        return tarnInRanges(kTarnDefaultLetters, u) ? 0 : 1;
    }

private:
    TarnLetterSet set_;
};

// Strips the diaeresis from a vowel and answers 0 for any other unit, which tells insertBreak to
// leave the letter unchanged.
char16_t tarnPlainVowel(char16_t c)
{
    switch (c) {
    case 0xCB: return u'E';
    case 0xCF: return u'I';
    case 0xD6: return u'O';
    case 0xDC: return u'U';
    case 0xEB: return u'e';
    case 0xEF: return u'i';
    case 0xF6: return u'o';
    case 0xFC: return u'u';
    default: return 0;
    }
}

} // namespace

TarnTypeEngine::TarnTypeEngine(const TarnEngineSpec& spec)
    : spec_(spec)
{
    dictionary().nonEolWords = std::make_unique<std::set<UnicodeString>>();
    setTokenizer(std::make_unique<TarnTokenizer>(spec.letters));
}

int TarnTypeEngine::getLanguageId() const
{
    return spec_.id;
}

const char* TarnTypeEngine::getLanguageCode() const
{
    return spec_.code;
}

void TarnTypeEngine::loadDictionary(const KwCommonNS::KwUri& uri)
{
    RyHyphenationDicReader reader(uri, &dictionary());
    reader.readHyphenChar();
    reader.readHyphenMin();
    reader.readExceptionDic();
    reader.readNonEolWords();
}

int TarnTypeEngine::getBeforeAdjustment(char mark) const
{
    // A 'd' break under Before loses the letter ahead of it, so one letter fewer stands before the
    // hyphen.
    return mark == 'd' && spec_.adjust == TarnAdjust::Before ? 1 : 0;
}

int TarnTypeEngine::getAfterAdjustment(char mark) const
{
    return mark == 'd' && spec_.adjust == TarnAdjust::After ? 1 : 0;
}

int TarnTypeEngine::hyphenateRun(
    UnicodeString& run, int minimumAfter, int minimumBefore, int limit, const HyphenationDic* user)
{
    const int ex = breakExceptions(user, run, minimumAfter, minimumBefore, limit);
    if (ex != -1)
        return ex;
    const std::size_t n = static_cast<std::size_t>(run.length());
    // The three buffers are members kept between calls, so one engine must not hyphenate two runs
    // at once.
    marks_.assign(n + 1, 0);
    letters_.assign(n + 1, 0);
    // The view points into run's own buffer, so run must stay unchanged until the core is done;
    // insertBreak rewrites it only afterwards.
    const std::u16string_view text(reinterpret_cast<const char16_t*>(run.getBuffer()), n);
    if (tarnMarkBreaks(spec_.id, text, marks_, letters_) <= 0)
        return 0;
    const int m = static_cast<int>(std::find(marks_.begin(), marks_.end(), '\0') - marks_.begin());
    positions_.clear();
    for (int i = 0; i < std::min(limit, m); ++i) {
        const char c = marks_[i];
        // 'h' is no break mark, so a separator inside the run does not become a candidate.
        if (!tarnIsBreakMark(c))
            continue;
        // Position i leaves i + 1 letters before and m - i - 1 after. With m = 8, a level at i = 2
        // gives 3 and 5; a 'd' there under Before leaves only 2 before and fails a minimumBefore
        // of 3, while a 'd' at i = 5 under After counts 2 + 1 = 3 after.
        if (i - getBeforeAdjustment(c) + 1 >= minimumBefore && getAfterAdjustment(c) + m - i - 1 >= minimumAfter)
            positions_.push_back(i);
    }
    if (positions_.empty())
        return 0;
    return insertBreak(run, marks_.data(), positions_);
}

int TarnTypeEngine::insertBreak(UnicodeString& run, const char* marks, const std::vector<int>& positions) const
{
    // positions must not be empty. hyphenateRun fills it from left to right, so its last member is
    // the break farthest right within the limit.
    const int i = positions.back();
    UnicodeString first(run, 0, i + 1);
    UnicodeString second(run, i + 1);
    // answer is the index of the hyphen in the new run, so a case that shortens or lengthens first
    // has to move it too.
    int answer = i + 1;
    const char mark = marks[i];
    switch (spec_.insert) {
    case TarnInsert::Plain:
        break;
    case TarnInsert::Diaeresis:
    case TarnInsert::DutchRemoval:
        if (mark == 'c' && !second.isEmpty()) {
            // "reëel" with 'c' at i = 1 becomes "re-eel".
            if (const char16_t plain = tarnPlainVowel(second.charAt(0)))
                second.setCharAt(0, plain);
        } else if (mark == 'd' && spec_.insert == TarnInsert::DutchRemoval) {
            // "omaatje" with 'd' at i = 3 loses its second a and becomes "oma-tje", with answer 3.
            first.truncate(i);
            answer = i;
        }
        break;
    case TarnInsert::MiddleDot:
        // The last unit is dropped only if it is a dot: "col·lega" with 'd' at i = 3 becomes
        // "col-lega".
        if (mark == 'd' && (first.charAt(i) == u'.' || first.charAt(i) == 0xB7)) {
            first.truncate(i);
            answer = i;
        }
        break;
    case TarnInsert::GermanCk:
        if (mark == 'c') {
            // "Zucker" with 'c' at i = 2 becomes "Zuk-ker"; a 'd' falls through to the doubling
            // below.
            first.setCharAt(i, first.charAt(i) == u'C' ? u'K' : u'k');
            break;
        }
        [[fallthrough]];
    case TarnInsert::Doubling:
        // "tuggummi" with 'd' at i = 3 becomes "tugg-gummi"; first keeps its length, so answer
        // stays 4.
        if (mark == 'd')
            second.insert(0, first.charAt(i));
        break;
    case TarnInsert::LongDigraph:
        // "asszony" with 'd' at i = 1 splits into "as" and "szony"; the equal s and the pair "sz"
        // add a z to first, giving "asz-szony" with answer 3. The pairs are lower case, so a run
        // in capitals is split without the added letter.
        if (mark == 'd' && second.length() >= 2 && first.charAt(i) == second.charAt(0)) {
            static constexpr const char16_t* kPairs[] = { u"cs", u"zs", u"dz", u"sz", u"gy", u"ly", u"ny", u"ty" };
            const UnicodeString pair(second, 0, 2);
            for (const char16_t* p : kPairs) {
                if (pair == p) {
                    first.append(second.charAt(1));
                    answer = i + 2;
                    break;
                }
            }
        }
        break;
    }
    run = first;
    run.append(effectiveHyphenChar()).append(second);
    return answer;
}

std::unique_ptr<TarnTypeEngine> makeTarnEngine(int languageId)
{
    for (const TarnEngineSpec& spec : kTarnEngines)
        if (spec.id == languageId)
            return std::make_unique<TarnTypeEngine>(spec);
    return nullptr;
}

} // namespace RynHyphen
