#include "Css/CSSPrimitive.h"

namespace RynEngine {

void CSSToken::reset()
{
    kind = CSS_NONE;
    number = 0;
    value.remove();
    numberText.remove();
    sourceText.remove();
}

CSSPrimitive::~CSSPrimitive()
{
    // The lists go in the reverse order of their declaration.
    closingTokens_ = nullptr;
    bodyTokens_ = nullptr;
    keywordTokens_ = nullptr;
}

void CSSPrimitive::append(KwPtr<CSSTokenList>& list, CSSToken* token)
{
    if (!list)
        list = makeKw<CSSTokenList>();
    list->append(token);
}

} // namespace RynEngine
