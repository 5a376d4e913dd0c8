#include "Settings/RyHyphenation.h"

#include <RynHyphen/RyHyphenatorBase.h>

#include <unicode/locid.h>

namespace RynEngine {

namespace {

// The language tag that names a language's hyphenation engine. Making it
// from the locale costs some thousand instructions, and the line breaker
// asks at every line, nearly always for the language of the line before:
// the last answer is kept, per thread.
const UnicodeString& engineKey(const KwLang& lang)
{
    struct Last {
        icu::Locale locale;
        UnicodeString tag;
        bool valid = false;
    };
    thread_local Last last;
    if (!last.valid || !(last.locale == lang.getLocale())) {
        last.valid = false;
        last.tag = lang.toString();
        last.locale = lang.getLocale();
        last.valid = true;
    }
    return last.tag;
}

} // namespace

RyHyphenation::RyHyphenation(bool builtIn, const UnicodeString& folder)
{
    if (builtIn)
        hyphenator_ = std::make_unique<RynHyphen::RyHyphenatorCH>(folder);
    else
        hyphenator_ = std::make_unique<RynHyphen::RyHyphenator>(folder);
}

RyHyphenation::~RyHyphenation() = default;

bool RyHyphenation::isHyphenatableLang(const KwLang& lang) const
{
    return hyphenator_->isHyphenatableLang(engineKey(lang));
}

bool RyHyphenation::breakWordByHyphenation(const UnicodeString& word, const KwLang& lang, int limit,
    int minimumAfter, int minimumBefore, UnicodeString& before, UnicodeString& after,
    const RynHyphen::RyHyphenationDic* dictionary, void* errorData)
{
    const UnicodeString& key = engineKey(lang);
    std::lock_guard guard(lock_);
    RynHyphen::HyphenationEngine* engine = hyphenator_->getEngine(key, errorCallback_, errorData);
    return hyphenator_->breakWordByHyphenation(
        engine, word, limit, minimumAfter, minimumBefore, before, after, dictionary);
}

RynHyphen::HyphenationEngine* RyHyphenation::getEngine(const KwLang& lang, void* errorData)
{
    const UnicodeString& key = engineKey(lang);
    std::lock_guard guard(lock_);
    return hyphenator_->getEngine(key, errorCallback_, errorData);
}

bool RyHyphenation::checkNonEolWord(
    const UnicodeString& word, const KwLang& lang, Formatter* formatter)
{
    const UnicodeString& key = engineKey(lang);
    std::lock_guard guard(lock_);
    RynHyphen::HyphenationEngine* engine = hyphenator_->getEngine(key, errorCallback_, formatter);
    return hyphenator_->checkNonEolWord(engine, word);
}

} // namespace RynEngine
