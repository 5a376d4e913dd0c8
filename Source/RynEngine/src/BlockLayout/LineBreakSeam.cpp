/*
 * Answers line-break questions by handing them to the line layout rules and to ICU's line
 * iterators. The pair rule and the two text preparations only adapt arguments and keep no state,
 * while the boundary test holds iterators per thread, so threads do not share them.
 */
#include "LineBreakSeam.h"

#include <RynEngine/LineLayout/LineBreakRules.h>

#include <RynCommon/RyLang.h>

#include <unicode/brkiter.h>
#include <unicode/locid.h>

#include <memory>

namespace RynEngine::linebreak_seam {

int32_t classifyPair(UChar32 before, UChar32 after, const LineBreakCharacterSets* rules)
{
    // Null rules stand for a default-constructed set.
    return classifyLineBreakPair(before, after, rules ? *rules : LineBreakCharacterSets());
}

icu::UnicodeString prepareCJK(const icu::UnicodeString& text, bool lineBreakNormal,
                              bool externalCodes)
{
    return normalizeCjkForBreaking(text, lineBreakNormal, externalCodes);
}

icu::UnicodeString prepareOther(const icu::UnicodeString& text, const KwCommonNS::KwLang& lang)
{
    return substituteQuotesForBreaking(text, RynCommon::RyLang(lang));
}

bool isBoundary(const icu::UnicodeString& text, int32_t offset, KwCommonNS::KwScript script,
                const KwCommonNS::KwLang& lang)
{
    (void)lang;
    // Thai has its own dictionary; every other script the English rules.
    // One iterator per thread and locale, made on first use.
    const bool thai = script.getCode() == USCRIPT_THAI;
    thread_local std::unique_ptr<icu::BreakIterator> iterators[2];
    std::unique_ptr<icu::BreakIterator>& it = iterators[thai ? 1 : 0];
    if (!it) {
        UErrorCode status = U_ZERO_ERROR;
        it.reset(icu::BreakIterator::createLineInstance(icu::Locale(thai ? "th" : "en"), status));
        if (U_FAILURE(status))
            it.reset();
        // Without an iterator any offset counts as a boundary. The slot stays empty, so the next
        // call on this thread tries to create it again.
        if (!it)
            return true;
    }
    it->setText(text);
    return it->isBoundary(offset) != 0;
}

} // namespace RynEngine::linebreak_seam
