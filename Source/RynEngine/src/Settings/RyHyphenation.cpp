#include <RynEngine/Settings/RyHyphenation.h>

#include <RynHyphen/RyHyphenatorBase.h>

namespace RynEngine {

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
    return hyphenator_->isHyphenatableLang(lang.toString());
}

bool RyHyphenation::breakWordByHyphenation(const UnicodeString& word, const KwLang& lang,
    int remainChars, int pushChars, int minimumWord, UnicodeString& before, UnicodeString& after,
    const RynHyphen::RyHyphenationDic* dictionary, void* errorData)
{
    RynHyphen::RyHyphenEngine* engine
        = hyphenator_->getEngine(lang.toString(), errorCallback_, errorData);
    return hyphenator_->breakWordByHyphenation(
        engine, word, remainChars, pushChars, minimumWord, before, after, dictionary);
}

bool RyHyphenation::checkNonEolWord(
    const UnicodeString& word, const KwLang& lang, Formatter* formatter)
{
    RynHyphen::RyHyphenEngine* engine
        = hyphenator_->getEngine(lang.toString(), errorCallback_, formatter);
    return hyphenator_->checkNonEolWord(engine, word);
}

} // namespace RynEngine
