#pragma once

#include "Css/CSSToken.h"

namespace RynEngine {

// Base of the CSS object model and of the selectors: every such object
// keeps the tokens it was read from in three lists (the keyword, the body
// and the closing tokens of the construct), each made on its first token.
class CSSPrimitive : public KwRCObject {
    KW_DECLARE_TYPE(CSSPrimitive, KwRCObject, 0xBC4CE99Cu)
public:
    CSSPrimitive() = default;

    void appendKeywordToken(CSSToken* token) { append(keywordTokens_, token); }
    void appendBodyToken(CSSToken* token) { append(bodyTokens_, token); }
    void appendClosingToken(CSSToken* token) { append(closingTokens_, token); }
    // Null until a token was appended to the list.
    CSSTokenList* getKeywordTokens() const { return keywordTokens_.get(); }
    CSSTokenList* getBodyTokens() const { return bodyTokens_.get(); }
    CSSTokenList* getClosingTokens() const { return closingTokens_.get(); }

protected:
    ~CSSPrimitive() override;

private:
    static void append(KwPtr<CSSTokenList>& list, CSSToken* token);

    KwPtr<CSSTokenList> keywordTokens_;
    KwPtr<CSSTokenList> bodyTokens_;
    KwPtr<CSSTokenList> closingTokens_;
};

} // namespace RynEngine
