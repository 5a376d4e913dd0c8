#include <RynHyphen/EngineLangCode.h>

#include <map>

namespace RynHyphen {

namespace {

struct TarnCodeRow {
    const char16_t* code;
    int number;
};

// Codes of the built-in engines: ISO 639-1 and both ISO 639-2 codes of
// each language; only American English has country-qualified codes.
constexpr TarnCodeRow kTarnCodeRows[] = {
    { u"af", 1 }, { u"afr", 1 }, { u"cs", 2 }, { u"ces", 2 }, { u"cze", 2 }, { u"da", 3 }, { u"dan", 3 },
    { u"nl", 4 }, { u"nld", 4 }, { u"dut", 4 }, { u"enm", 5 }, { u"fi", 6 }, { u"fin", 6 }, { u"fr", 7 },
    { u"fra", 7 }, { u"fre", 7 }, { u"gmh", 8 }, { u"grc", 9 }, { u"hu", 10 }, { u"hun", 10 },
    { u"it", 11 }, { u"ita", 11 }, { u"no", 12 }, { u"nor", 12 }, { u"pl", 13 }, { u"pol", 13 },
    { u"pt", 14 }, { u"por", 14 }, { u"ru", 15 }, { u"rus", 15 }, { u"es", 17 }, { u"spa", 17 },
    { u"sv", 18 }, { u"swe", 18 }, { u"cy", 19 }, { u"cym", 19 }, { u"wel", 19 }, { u"la", 20 },
    { u"lat", 20 }, { u"ang", 21 }, { u"bg", 22 }, { u"bul", 22 }, { u"ms", 23 }, { u"msa", 23 },
    { u"may", 23 }, { u"is", 24 }, { u"isl", 24 }, { u"ice", 24 }, { u"tr", 25 }, { u"tur", 25 },
    { u"eo", 26 }, { u"epo", 26 }, { u"ro", 28 }, { u"ron", 28 }, { u"rom", 28 }, { u"sk", 30 },
    { u"slk", 30 }, { u"slo", 30 }, { u"sl", 31 }, { u"slv", 31 }, { u"el", 32 }, { u"ell", 32 },
    { u"gre", 32 }, { u"id", 34 }, { u"ind", 34 }, { u"eu", 35 }, { u"eus", 35 }, { u"baq", 35 },
    { u"ca", 36 }, { u"cat", 36 }, { u"ga", 37 }, { u"gle", 37 }, { u"lv", 38 }, { u"lav", 38 },
    { u"lt", 39 }, { u"lit", 39 }, { u"mt", 40 }, { u"mlt", 40 }, { u"et", 41 }, { u"est", 41 },
    { u"en", 42 }, { u"eng", 42 }, { u"uk", 43 }, { u"ukr", 43 }, { u"sw", 44 }, { u"swa", 44 },
    { u"en-US", 45 }, { u"eng-US", 45 }, { u"en-USA", 45 }, { u"eng-USA", 45 }, { u"sr", 46 },
    { u"srp", 46 }, { u"scc", 46 }, { u"hr", 47 }, { u"hrv", 47 }, { u"scr", 47 }, { u"de", 50 },
    { u"deu", 50 }, { u"ger", 50 },
};

using TarnCodeTable = std::map<icu::UnicodeString, int>;

// Built on first use. The initialisation of a function-local static runs
// exactly once even when two documents are formatted at once on two
// threads (the compiler guards it with a once-flag); an unguarded flag
// would let both threads build the map into the same storage.
const TarnCodeTable& tarnCodeTable()
{
    static const TarnCodeTable table = [] {
        TarnCodeTable t;
        for (const auto& row : kTarnCodeRows)
            t.emplace(icu::UnicodeString(row.code), row.number);
        return t;
    }();
    return table;
}

} // namespace

EngineLangCode::EngineLangCode(const icu::UnicodeString& text)
{
    int32_t separator = text.indexOf(u'-');
    if (separator < 0)
        separator = text.indexOf(u'_');
    if (separator < 0) {
        language_ = text;
        language_.toLower();
        full_ = language_;
        return;
    }
    if (separator < 2)
        return;
    language_ = text.tempSubString(0, separator);
    language_.toLower();
    country_ = text.tempSubString(separator + 1);
    country_.toUpper();
    full_ = language_;
    full_.append(u'-').append(country_);
    if (!country_.isEmpty()) {
        alternative_ = language_;
        alternative_.append(u'_').append(country_);
    }
}

int findLanguageNumber(const EngineLangCode& code)
{
    const TarnCodeTable& table = tarnCodeTable();
    auto it = table.find(code.fullForm());
    if (it == table.end())
        it = table.find(code.languagePart());
    return it == table.end() ? 0 : it->second;
}

} // namespace RynHyphen
