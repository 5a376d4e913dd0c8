#include "LineBreakSeam.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>

#include <memory>
#include <string>

namespace RynEngine::linebreak_seam {

int32_t classifyPair(UChar32 before, UChar32 after, const LineBreakCharacterSets* rules)
{
    (void)before;
    (void)after;
    (void)rules;
    return 2;
}

icu::UnicodeString prepareCJK(const icu::UnicodeString& text, bool lineBreakNormal,
                              bool externalCodes)
{
    (void)lineBreakNormal;
    (void)externalCodes;
    return text;
}

icu::UnicodeString prepareOther(const icu::UnicodeString& text, const KwCommonNS::KwLang& lang)
{
    (void)lang;
    return text;
}

bool isBoundary(const icu::UnicodeString& text, int32_t offset, KwCommonNS::KwScript script,
                const KwCommonNS::KwLang& lang)
{
    (void)script;
    std::string tag;
    lang.getLanguage().toUTF8String(tag);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createLineInstance(icu::Locale(tag.c_str()), status));
    if (U_FAILURE(status) || !it)
        return true;
    it->setText(text);
    return it->isBoundary(offset) != 0;
}

} // namespace RynEngine::linebreak_seam
