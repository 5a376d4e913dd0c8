#pragma once

// The built-in hyphenation languages: their numbers and codes, internal
// alphabets, list kinds with bucket factors, and every rule switch and
// constant, in one constant table keyed by language number. Shared by the
// core and by the generator that compiles the list files, so that both
// agree on alphabets and bucket layouts. Plain constant data, no
// dependency beyond the standard library.

#include <array>
#include <cstdint>
#include <string_view>

namespace RynHyphen {

// Internal letters: a to z stand for themselves; the extra letters of the
// languages have these byte codes (never a to z, a digit, '-', '=', '_',
// ';', ':' or NUL). The list files spell them with the Unicode letter
// given beside each code; the generator turns the spelling into the code.
namespace TarnLetter {
inline constexpr unsigned char kApostrophe = '\'';
inline constexpr unsigned char kEDiaeresis = 0x80; // ë (af, nl)
inline constexpr unsigned char kIDiaeresis = 0x81; // ï (af, nl)
inline constexpr unsigned char kIJ = 0x82; // ĳ (af, nl)
inline constexpr unsigned char kODiaeresis = 0x83; // ö (af, nl, is)
inline constexpr unsigned char kUDiaeresis = 0x84; // ü (af, nl, et)
inline constexpr unsigned char kARing = 0x85; // å (da, no, is)
inline constexpr unsigned char kAE = 0x86; // æ (da, no, ang)
inline constexpr unsigned char kOSlash = 0x87; // ø (da, no)
inline constexpr unsigned char kSharpS = 0x88; // ß (gmh, de)
inline constexpr unsigned char kOE = 0x89; // œ (ang)
inline constexpr unsigned char kThorn = 0x8A; // þ (ang, is)
inline constexpr unsigned char kEth = 0x8B; // ð (ang, is)
inline constexpr unsigned char kMalaySpare = 0x8C; // a place of the Malay order no character gives
inline constexpr unsigned char kMalayTwo = 0x8D; // the digit 2 of Malay reduplication, outside the order
inline constexpr unsigned char kMiddleDot = 0x8E; // the Catalan middle dot, written · in the lists
inline constexpr unsigned char kSCaron = 0x8F; // š (lv, et)
inline constexpr unsigned char kEstonianSpare1 = 0x90; // places of the Estonian order no character gives
inline constexpr unsigned char kEstonianSpare2 = 0x91;
inline constexpr unsigned char kZCaron = 0x92; // ž (et)
inline constexpr unsigned char kDZ = 0x93; // ǆ, џ (sr, hr)
inline constexpr unsigned char kLJ = 0x94; // ǉ, љ (sr, hr)
inline constexpr unsigned char kNJ = 0x95; // ǌ, њ (sr, hr)
inline constexpr unsigned char kChe = 0xA0; // ч (ru, bg, uk)
inline constexpr unsigned char kCyrillicSpare = 0xA1;
inline constexpr unsigned char kShcha = 0xA2; // щ
inline constexpr unsigned char kKha = 0xA3; // х
inline constexpr unsigned char kSha = 0xA4; // ш
inline constexpr unsigned char kTse = 0xA5; // ц
inline constexpr unsigned char kZhe = 0xA6; // ж
inline constexpr unsigned char kSoftSign = 0xA7; // ь
inline constexpr unsigned char kChi = 0xB0; // χ (grc, el)
inline constexpr unsigned char kPhi = 0xB1; // φ
inline constexpr unsigned char kPsi = 0xB2; // ψ
inline constexpr unsigned char kTheta = 0xB3; // θ

// In the Cyrillic and Greek alphabets the base letters stand for letter
// classes: а a, б b, д d, е e, ф f, г g, и i, ю/я j, к k, л l, м m, н n,
// о o, п p, р r, с s, т t, у u, в v, ъ w, ы y, з z; α a, β b, δ d, ε/η e,
// γ g, ι i, κ k, λ l, μ m, ν n, ο/ω o, π p, ρ r, σ s, τ t, υ u, ξ x, ζ z.
inline constexpr unsigned char kHardSign = 'w';

// A spelling of an extra letter in the list files (UTF-8) and its code.
struct Spelling {
    std::string_view utf8;
    unsigned char code;
};
inline constexpr Spelling kSpellings[] = {
    { "'", kApostrophe }, { "ë", kEDiaeresis }, { "ï", kIDiaeresis }, { "ĳ", kIJ },
    { "ö", kODiaeresis }, { "ü", kUDiaeresis }, { "å", kARing }, { "æ", kAE }, { "ø", kOSlash },
    { "ß", kSharpS }, { "œ", kOE }, { "þ", kThorn }, { "ð", kEth }, { "·", kMiddleDot },
    { "š", kSCaron }, { "ž", kZCaron }, { "ǆ", kDZ }, { "ǉ", kLJ }, { "ǌ", kNJ }, { "ч", kChe },
    { "щ", kShcha }, { "х", kKha }, { "ш", kSha }, { "ц", kTse }, { "ж", kZhe }, { "ь", kSoftSign },
    { "χ", kChi }, { "φ", kPhi }, { "ψ", kPsi }, { "θ", kTheta },
};
} // namespace TarnLetter

// Which letter table converts a language's words.
enum class TarnAlphabet : std::uint8_t {
    Plain, // the base Latin table
    Apostrophe, // base plus the apostrophe, Ķ and Ņ folded, Ø refused
    Dutch, // ë ï ĳ ö ü and the apostrophe
    Nordic, // å æ ø and the apostrophe
    German, // ß and the apostrophe
    OldEnglish, // æ œ þ ð
    Icelandic, // å ö þ ð
    Malay, // the apostrophe and the digit 2
    Catalan, // the apostrophe and the middle dot
    Latvian, // š
    Estonian, // š ü ž
    Serbian, // dž lj nj, Cyrillic folded into Latin
    Cyrillic,
    Greek,
};

// Final cleanup: which breaks that leave a part without a vowel are taken out.
enum class TarnCleanup : std::uint8_t {
    Plain,
    SyllabicRL, // r and l count as vowels
    Mirrored,
    MirroredApostrophe, // mirrored, the apostrophe counts as a vowel
    None,
};

// List kinds. The first five are general; the rest serve the English rules.
enum class TarnListKind : std::uint8_t {
    Word,
    Prefix,
    Suffix,
    Part,
    Group,
    EnBoundary, // single list
    EdStem,
    PrefixRe,
    PrefixPr,
    PrefixIn,
    PrefixDe,
    PrefixCo,
    PrefixDi,
    PrefixCa,
    PrefixUn,
    PrefixS,
    PrefixA,
    SuffixEs,
    SuffixEr,
    SuffixE,
    SuffixLy,
    SuffixY,
    SuffixIng,
    SuffixNess,
    SuffixS,
    Ending,
    EnmBoundary, // single list
    EnmEd, // single list
    EnmS, // single list
    EnmEnding,
    Count,
};
inline constexpr int kTarnListKindCount = static_cast<int>(TarnListKind::Count);

// The names of the list kinds in the list files, in the order above.
inline constexpr std::string_view kTarnListKindNames[kTarnListKindCount] = { "word", "prefix",
    "suffix", "part", "group", "en-boundary", "ed-stem", "prefix-re", "prefix-pr", "prefix-in",
    "prefix-de", "prefix-co", "prefix-di", "prefix-ca", "prefix-un", "prefix-s", "prefix-a",
    "suffix-es", "suffix-er", "suffix-e", "suffix-ly", "suffix-y", "suffix-ing", "suffix-ness",
    "suffix-s", "ending", "enm-boundary", "enm-ed", "enm-s", "enm-ending" };

// Rule switches.
enum TarnRule : std::uint32_t {
    kTarnRoman = 1u << 0,
    kTarnEarlySuffix = 1u << 1,
    kTarnEnmRules = 1u << 2, // traditional English ed-ending and suffix rules
    kTarnEnRules = 1u << 3, // English prefix, ed-ending and suffix rules
    kTarnApostropheRule = 1u << 4,
    kTarnFirstGap = 1u << 5,
    kTarnAfterPrefix = 1u << 6,
    kTarnSuffixStage = 1u << 7,
    kTarnAfterSuffix = 1u << 8,
    kTarnSpanishSuffix = 1u << 9,
    kTarnGreekTrim = 1u << 10,
    kTarnFrontSkip = 1u << 11,
    kTarnInitialProtect = 1u << 12,
    kTarnBackTrim = 1u << 13,
    kTarnFinalProtect = 1u << 14,
    kTarnMalayTrim = 1u << 15,
    kTarnPartAtStart = 1u << 16,
    kTarnPartInLoop = 1u << 17, // after a break, before a default break, inside a split cluster
    kTarnPartNRule = 1u << 18,
    kTarnPartProtect = 1u << 19,
    kTarnPartAfterCluster = 1u << 20,
    kTarnGermanCk = 1u << 21,
    kTarnCzechThird = 1u << 22,
    kTarnRXRule = 1u << 23,
    kTarnSpellingHook = 1u << 24, // '=' and '_' put c and d
    kTarnHookNAfterC = 1u << 25, // and then n on the following gap
    kTarnHookNAfterD = 1u << 26,
    kTarnSlashSeparates = 1u << 27, // '/' ends a segment like a hyphen
    kTarnApostropheSeparates = 1u << 28, // the apostrophe ends a segment
    kTarnWholeWordSuffix = 1u << 29, // a suffix entry ending in 9 may cover the whole word
};

struct TarnLanguage {
    int number = 0;
    std::string_view code;
    TarnAlphabet alphabet = TarnAlphabet::Plain;
    std::string_view extras; // the extra-letter order (indexes 26, 27, ...)
    std::string_view vowels;
    int minStem = 3;
    int prefixOffset = 1;
    int suffixOffset = -1;
    int singleThreshold = 2;
    bool singleAfter = false; // a single consonant goes with the syllable before it
    std::uint32_t rules = 0;
    TarnCleanup cleanup = TarnCleanup::Plain;
    // Bucket factor of each list kind: -1 the language has no such list,
    // 0 a single list without buckets.
    std::array<std::int8_t, kTarnListKindCount> factors {};

    constexpr int alphabetSize() const { return 26 + static_cast<int>(extras.size()); }
    constexpr bool has(std::uint32_t rule) const { return (rules & rule) != 0; }
    constexpr int factor(TarnListKind kind) const { return factors[static_cast<int>(kind)]; }
    constexpr int bucketCount(TarnListKind kind) const
    {
        const int f = factor(kind);
        return f < 0 ? 0 : f == 0 ? 1 : f * alphabetSize();
    }
};

namespace TarnTable {

// Whether code is one of the space-separated codes of set.
constexpr bool in(std::string_view code, std::string_view set)
{
    while (!set.empty()) {
        const auto space = set.find(' ');
        const auto word = set.substr(0, space);
        if (word == code)
            return true;
        if (space == std::string_view::npos)
            break;
        set.remove_prefix(space + 1);
    }
    return false;
}

// A number chosen by the first set that holds the code.
struct Choice {
    int value;
    std::string_view codes;
};
template <std::size_t N>
constexpr int choose(std::string_view code, const Choice (&choices)[N], int otherwise)
{
    for (const auto& c : choices)
        if (in(code, c.codes))
            return c.value;
    return otherwise;
}

struct RuleSet {
    std::uint32_t rule;
    bool allExcept; // the codes are the languages without the rule
    std::string_view codes;
};

// Which languages run which rules.
inline constexpr RuleSet kRuleSets[] = {
    { kTarnRoman, false, "la" },
    { kTarnEarlySuffix, false, "de" },
    { kTarnEnmRules, false, "enm" },
    { kTarnEnRules, false, "en en-US" },
    { kTarnRXRule, false, "enm en en-US" },
    { kTarnApostropheRule, false, "af da enm fr no cy ro mt en en-US" },
    { kTarnFirstGap, true, "it pt ms sl id ca sw sr hr de" },
    { kTarnAfterPrefix, true, "enm it bg en en-US" },
    { kTarnSpanishSuffix, false, "es" },
    { kTarnGreekTrim, false, "grc el" },
    { kTarnFrontSkip, true, "af da nl gmh hu no sv is ga de" },
    { kTarnInitialProtect, false, "af da nl gmh hu no ru es sv is ga uk de" },
    { kTarnBackTrim, true, "af da nl enm gmh hu no sv is ga en en-US de" },
    { kTarnFinalProtect, false, "af da nl gmh hu no ru es sv is ga uk" },
    { kTarnMalayTrim, false, "ms id" },
    { kTarnPartAtStart, false, "af da nl fi gmh no ru es sv is uk de" },
    { kTarnPartInLoop, false, "af da nl enm fi gmh hu no ru es sv is uk de" },
    { kTarnPartNRule, false, "af nl enm gmh hu ru es sv is uk" },
    { kTarnPartProtect, false, "af da nl enm fi gmh hu no ru es sv is uk" },
    { kTarnPartAfterCluster, false, "enm es de" },
    { kTarnGermanCk, false, "gmh" },
    { kTarnCzechThird, false, "cs" },
    { kTarnSpellingHook, false, "af nl gmh hu it sv ca de" },
    { kTarnHookNAfterC, false, "gmh hu sv ca de" },
    { kTarnHookNAfterD, false, "gmh hu sv ca de it" },
    { kTarnSlashSeparates, false, "ms id" },
    { kTarnApostropheSeparates, false, "ga" },
    { kTarnWholeWordSuffix, false, "de" },
};

inline constexpr std::string_view kNoSuffixList = "enm grc it ro el en en-US";

constexpr std::uint32_t rulesOf(std::string_view code)
{
    std::uint32_t rules = 0;
    for (const auto& s : kRuleSets)
        if (in(code, s.codes) != s.allExcept)
            rules |= s.rule;
    if (!in(code, kNoSuffixList)) {
        // The suffix stage runs where there is a suffix list (de runs it
        // early), the after-suffix rule wherever the stage runs but pl.
        if (code != "de")
            rules |= kTarnSuffixStage;
        if (code != "de" && code != "pl")
            rules |= kTarnAfterSuffix;
    }
    return rules;
}

constexpr TarnCleanup cleanupOf(std::string_view code)
{
    if (in(code, "cs bg sl lv lt sr hr"))
        return TarnCleanup::SyllabicRL;
    if (in(code, "el de"))
        return TarnCleanup::Mirrored;
    if (code == "it")
        return TarnCleanup::MirroredApostrophe;
    if (in(code, "hu pl sk"))
        return TarnCleanup::None;
    return TarnCleanup::Plain;
}

constexpr std::array<std::int8_t, kTarnListKindCount> factorsOf(std::string_view code)
{
    std::array<std::int8_t, kTarnListKindCount> f {};
    for (auto& x : f)
        x = -1;
    auto set = [&f](TarnListKind k, int v) { f[static_cast<int>(k)] = static_cast<std::int8_t>(v); };
    const bool english = in(code, "en en-US");
    set(TarnListKind::Word, english ? 2 : 1);
    set(TarnListKind::Prefix,
        choose(code,
            { { 2, "af" }, { 3, "da no" }, { 4, "nl enm" }, { 6, "sv" }, { 8, "en en-US" },
                { 12, "gmh de" } },
            1));
    if (!in(code, kNoSuffixList))
        set(TarnListKind::Suffix,
            choose(code, { { 2, "af da no" }, { 3, "sv" }, { 4, "nl" }, { 8, "gmh de" } }, 1));
    if (in(code, "af da nl enm fi gmh hu no ru es sv is uk de"))
        set(TarnListKind::Part,
            choose(code, { { 4, "af da no sv" }, { 6, "nl" }, { 12, "gmh" } }, 1));
    set(TarnListKind::Group, 1);
    if (english) {
        for (int k = static_cast<int>(TarnListKind::EnBoundary); k <= static_cast<int>(TarnListKind::Ending); ++k)
            f[k] = 1;
        set(TarnListKind::EnBoundary, 0);
        set(TarnListKind::Ending, 3);
    }
    if (code == "enm") {
        set(TarnListKind::EnmBoundary, 0);
        set(TarnListKind::EnmEd, 0);
        set(TarnListKind::EnmS, 0);
        set(TarnListKind::EnmEnding, 3);
    }
    return f;
}

constexpr TarnLanguage make(
    int number, std::string_view code, TarnAlphabet alphabet, std::string_view extras, std::string_view vowels)
{
    TarnLanguage l;
    l.number = number;
    l.code = code;
    l.alphabet = alphabet;
    l.extras = extras;
    l.vowels = vowels;
    l.minStem = choose(code, { { 4, "enm sv ang is ga" }, { 2, "de" } }, 3);
    l.prefixOffset = in(code, "cs ru") ? 0 : 1;
    l.suffixOffset = code == "ru" ? 0 : -1;
    l.singleThreshold = choose(code,
        { { 0, "enm fi it pt eo ro sl lv lt et en sw en-US sr hr de" }, { 1, "hu ms id ca mt" } }, 2);
    l.singleAfter = in(code, "cy is ga");
    l.rules = rulesOf(code);
    l.cleanup = cleanupOf(code);
    l.factors = factorsOf(code);
    return l;
}

using A = TarnAlphabet;
inline constexpr std::string_view kAeiouy = "aeiouy";
inline constexpr std::string_view kAeiou = "aeiou";
inline constexpr std::string_view kApos = "'";
inline constexpr std::string_view kDutchExtras = "\x80\x81\x82\x83\x84'";
inline constexpr std::string_view kDutchVowels = "aeiouy\x80\x81\x82\x83\x84";
inline constexpr std::string_view kNordicExtras = "\x85\x86\x87'";
inline constexpr std::string_view kNordicVowels = "aeiouy\x85\x86\x87";
inline constexpr std::string_view kCyrillicExtras = "\xA0\xA1\xA2\xA3\xA4\xA5\xA6\xA7";
inline constexpr std::string_view kGreekExtras = "\xB0\xB1\xB2\xB3";

} // namespace TarnTable

// The 44 built-in languages, by number.
inline constexpr TarnLanguage kTarnLanguages[] = {
    TarnTable::make(1, "af", TarnTable::A::Dutch, TarnTable::kDutchExtras, TarnTable::kDutchVowels),
    TarnTable::make(2, "cs", TarnTable::A::Plain, "", TarnTable::kAeiouy),
    TarnTable::make(3, "da", TarnTable::A::Nordic, TarnTable::kNordicExtras, TarnTable::kNordicVowels),
    TarnTable::make(4, "nl", TarnTable::A::Dutch, TarnTable::kDutchExtras, TarnTable::kDutchVowels),
    TarnTable::make(5, "enm", TarnTable::A::Apostrophe, TarnTable::kApos, "aeiouy'"),
    TarnTable::make(6, "fi", TarnTable::A::Plain, "", TarnTable::kAeiouy),
    TarnTable::make(7, "fr", TarnTable::A::Apostrophe, TarnTable::kApos, TarnTable::kAeiouy),
    TarnTable::make(8, "gmh", TarnTable::A::German, "\x88'", TarnTable::kAeiouy),
    TarnTable::make(9, "grc", TarnTable::A::Greek, TarnTable::kGreekExtras, TarnTable::kAeiou),
    TarnTable::make(10, "hu", TarnTable::A::Plain, "", TarnTable::kAeiou),
    TarnTable::make(11, "it", TarnTable::A::Apostrophe, TarnTable::kApos, TarnTable::kAeiouy),
    TarnTable::make(12, "no", TarnTable::A::Nordic, TarnTable::kNordicExtras, TarnTable::kNordicVowels),
    TarnTable::make(13, "pl", TarnTable::A::Plain, "", TarnTable::kAeiouy),
    TarnTable::make(14, "pt", TarnTable::A::Plain, "", TarnTable::kAeiouy),
    TarnTable::make(15, "ru", TarnTable::A::Cyrillic, TarnTable::kCyrillicExtras, "aeiouyj"),
    TarnTable::make(17, "es", TarnTable::A::Plain, "", TarnTable::kAeiou),
    TarnTable::make(18, "sv", TarnTable::A::Plain, TarnTable::kApos, TarnTable::kAeiouy),
    TarnTable::make(19, "cy", TarnTable::A::Apostrophe, TarnTable::kApos, "aeiouyw"),
    TarnTable::make(20, "la", TarnTable::A::Plain, "", TarnTable::kAeiouy),
    TarnTable::make(21, "ang", TarnTable::A::OldEnglish, "\x86\x89\x8A\x8B", "aeiouy\x86\x89"),
    TarnTable::make(22, "bg", TarnTable::A::Cyrillic, TarnTable::kCyrillicExtras, "aeiouyjw"),
    TarnTable::make(23, "ms", TarnTable::A::Malay, "'\x8C", TarnTable::kAeiou),
    TarnTable::make(24, "is", TarnTable::A::Icelandic, "\x85\x83\x8A\x8B", "aeiouy\x85\x83"),
    TarnTable::make(25, "tr", TarnTable::A::Plain, "", TarnTable::kAeiou),
    TarnTable::make(26, "eo", TarnTable::A::Plain, "", TarnTable::kAeiouy),
    TarnTable::make(28, "ro", TarnTable::A::Apostrophe, TarnTable::kApos, TarnTable::kAeiouy),
    TarnTable::make(30, "sk", TarnTable::A::Apostrophe, TarnTable::kApos, TarnTable::kAeiouy),
    TarnTable::make(31, "sl", TarnTable::A::Plain, "", TarnTable::kAeiouy),
    TarnTable::make(32, "el", TarnTable::A::Greek, TarnTable::kGreekExtras, TarnTable::kAeiou),
    TarnTable::make(34, "id", TarnTable::A::Malay, "'\x8C", TarnTable::kAeiou),
    TarnTable::make(35, "eu", TarnTable::A::Plain, "", TarnTable::kAeiou),
    TarnTable::make(36, "ca", TarnTable::A::Catalan, "'\x8E", TarnTable::kAeiouy),
    TarnTable::make(37, "ga", TarnTable::A::Apostrophe, TarnTable::kApos, "aeiouy'"),
    TarnTable::make(38, "lv", TarnTable::A::Latvian, "\x8F", TarnTable::kAeiouy),
    TarnTable::make(39, "lt", TarnTable::A::Plain, "", TarnTable::kAeiouy),
    TarnTable::make(40, "mt", TarnTable::A::Apostrophe, TarnTable::kApos, TarnTable::kAeiouy),
    TarnTable::make(41, "et", TarnTable::A::Estonian, "\x90\x91\x8F\x84\x92", "aeiouy\x84\x90\x91"),
    TarnTable::make(42, "en", TarnTable::A::Apostrophe, TarnTable::kApos, "aeiouy'"),
    TarnTable::make(43, "uk", TarnTable::A::Cyrillic, TarnTable::kCyrillicExtras, "aeiouyj"),
    TarnTable::make(44, "sw", TarnTable::A::Apostrophe, TarnTable::kApos, TarnTable::kAeiou),
    TarnTable::make(45, "en-US", TarnTable::A::Apostrophe, TarnTable::kApos, "aeiouy'"),
    TarnTable::make(46, "sr", TarnTable::A::Serbian, "\x93\x94\x95", TarnTable::kAeiouy),
    TarnTable::make(47, "hr", TarnTable::A::Serbian, "\x93\x94\x95", TarnTable::kAeiouy),
    TarnTable::make(50, "de", TarnTable::A::German, "\x88'", TarnTable::kAeiouy),
};

// Language numbers run from 1 to 50 with gaps; this is one past the last.
inline constexpr int kTarnLanguageSlots = 51;

// The language of a number, or null for a gap, 0 or a number out of range.
constexpr const TarnLanguage* tarnLanguage(int number)
{
    for (const auto& l : kTarnLanguages)
        if (l.number == number)
            return &l;
    return nullptr;
}

} // namespace RynHyphen
