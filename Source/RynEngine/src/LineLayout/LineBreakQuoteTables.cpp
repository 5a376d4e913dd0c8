/*
 * Decides, per language, whether a quotation mark opens, closes or depends on its neighbours when
 * lines are broken. The constructor fills one table per convention, each with an entry for every
 * mark in kQuotes. conventionOf() turns a language into one of these tables, and quoteIndex()
 * turns a character into the position to read in it. Both kQuotes and kLanguages are
 * binary-searched, so new entries must keep them in ascending order.
 */
#include <RynEngine/LineLayout/LineBreakRules.h>

#include <RynCommon/RyLang.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace RynEngine {

namespace {

// The quotation marks, in table order.
constexpr char16_t kQuotes[LineBreakQuoteTables::kQuoteCount] = {
    0x0022, 0x0027, 0x00AB, 0x00BB, 0x2018, 0x2019, 0x201A, 0x201B, 0x201C, 0x201D,
    0x201E, 0x201F, 0x2039, 0x203A, 0x275B, 0x275C, 0x275D, 0x275E, 0x2E00, 0x2E01,
    0x2E02, 0x2E03, 0x2E04, 0x2E05, 0x2E06, 0x2E07, 0x2E08, 0x2E09, 0x2E0A, 0x2E0B,
    0x2E0C, 0x2E0D, 0x2E1C, 0x2E1D, 0x301D, 0x301E, 0x301F,
};

// The marks whose treatment differs between conventions, and per
// convention A..F their values.
constexpr char16_t kVarying[] = {0x00AB, 0x00BB, 0x2018, 0x2019, 0x201C, 0x201D,
                                 0x2039, 0x203A, 0x301D, 0x301E, 0x301F};
// Rows follow the convention letters and columns follow kVarying, so a mark added there needs a
// value in all six rows. For example, 0x00AB under C is row 2, column 0.
constexpr uint8_t kVaryingValues[6][11] = {
    {2, 3, 0, 0, 0, 0, 2, 3, 0, 0, 0}, // A: Japanese
    {2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 3}, // B: the default
    {3, 2, 3, 1, 3, 1, 3, 2, 2, 3, 3}, // C: German and its neighbours
    {1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 3}, // D: Nordic
    {3, 2, 2, 3, 2, 3, 3, 2, 2, 3, 3}, // E: Hungarian
    {2, 3, 3, 1, 3, 1, 2, 3, 2, 3, 3}, // F: Eastern European
};

struct LanguageConvention {
    const char* language;
    char convention;
};

// Sorted by language code.
constexpr LanguageConvention kLanguages[] = {
    {"afr", 'B'}, {"bel", 'F'}, {"bul", 'F'}, {"ces", 'C'}, {"dan", 'C'}, {"deu", 'C'},
    {"ell", 'B'}, {"eng", 'B'}, {"est", 'B'}, {"fin", 'D'}, {"fra", 'B'}, {"hrv", 'C'},
    {"hun", 'E'}, {"isl", 'F'}, {"ita", 'B'}, {"jpn", 'A'}, {"lit", 'F'}, {"nor", 'D'},
    {"pol", 'B'}, {"por", 'B'}, {"ron", 'F'}, {"rus", 'F'}, {"slk", 'C'}, {"slv", 'C'},
    {"spa", 'B'}, {"sqi", 'B'}, {"srp", 'C'}, {"swe", 'D'}, {"tur", 'B'}, {"ukr", 'F'},
};

// Answers the row of the language's convention, or -1 for an empty or unlisted code. ASCII
// capitals are lowered first because the keys are lower case: "DEU" finds "deu" with 'C' and gives
// 2.
int findLanguage(const UnicodeString& code)
{
    if (code.isEmpty())
        return -1;
    std::string key;
    code.toUTF8String(key);
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    const auto* end = std::end(kLanguages);
    const auto* it = std::lower_bound(std::begin(kLanguages), end, key,
                                      [](const LanguageConvention& e, const std::string& k) {
                                          return std::strcmp(e.language, k.c_str()) < 0;
                                      });
    return it != end && key == it->language ? it->convention - 'A' : -1;
}

} // namespace

LineBreakQuoteTables::LineBreakQuoteTables()
{
    for (size_t k = 0; k < conventions_.size(); ++k) {
        Convention& c = conventions_[k];
        for (int i = 0; i < kQuoteCount; ++i) {
            const char16_t q = kQuotes[i];
            uint8_t v = ByContext;
            if (q == 0x201A || q == 0x201E || q == 0x2E02 || q == 0x2E04 || q == 0x2E09 ||
                q == 0x2E0C || q == 0x2E1C)
                v = Opening;
            else if (q == 0x2E03 || q == 0x2E05 || q == 0x2E0A || q == 0x2E0D || q == 0x2E1D)
                v = Closing;
            // Marks in kVarying take their value from row k; the others keep the same value in
            // every convention.
            for (size_t j = 0; j < std::size(kVarying); ++j) {
                if (kVarying[j] == q)
                    v = kVaryingValues[k][j];
            }
            c[size_t(i)] = v;
        }
    }
}

const LineBreakQuoteTables& LineBreakQuoteTables::instance()
{
    static const LineBreakQuoteTables tables;
    return tables;
}

// Answers the mark's position in kQuotes, which is also its index in a Convention, or -1 for other
// characters: 0x00AB gives 2.
int LineBreakQuoteTables::quoteIndex(UChar32 c)
{
    if (!mayBeQuote(c))
        return -1;
    const auto* end = std::end(kQuotes);
    const auto* it = std::lower_bound(std::begin(kQuotes), end, c,
                                      [](char16_t q, UChar32 v) { return UChar32(q) < v; });
    return it != end && UChar32(*it) == c ? int(it - std::begin(kQuotes)) : -1;
}

// A letter outside capital A to F falls back to index 1, convention B.
const LineBreakQuoteTables::Convention& LineBreakQuoteTables::convention(char letter) const
{
    const int k = letter >= 'A' && letter <= 'F' ? letter - 'A' : 1;
    return conventions_[size_t(k)];
}

const LineBreakQuoteTables::Convention&
LineBreakQuoteTables::conventionOf(const RynCommon::RyLang& lang) const
{
    // The answer depends on the language code alone, and making the
    // three-letter code is costly: each line asks, mostly for the language
    // the line before had. The last answer is kept per thread.
    struct Last {
        std::string language;
        int k = -1;
        // Tells an unfilled cache from one filled for an empty language code, since both hold an
        // empty string.
        bool set = false;
    };
    thread_local Last last;
    const char* language = lang.getLocale().getLanguage();
    if (!last.set || last.language != language) {
        int k = findLanguage(lang.getISO3Language());
        // Second try with the language's own code, for when the three-letter form finds nothing.
        if (k < 0)
            k = findLanguage(lang.getLanguage());
        last.language = language;
        // A failed search is kept as -1 too, so an unlisted language isn't searched again on each
        // line; the fallback to B happens on return.
        last.k = k;
        last.set = true;
    }
    const int k = last.k;
    return conventions_[size_t(k < 0 ? 1 : k)];
}

} // namespace RynEngine
