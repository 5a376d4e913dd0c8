/*
 * Keeps a piece of text as a node, normalizes it when it is set, can cut it in two and hands it to
 * the formatting context. Only setText() normalizes; the constructor, cloneNode() and splitAt()
 * store the characters they are given.
 */
#include <RynEngine/FOTree/TextFO.h>

#include "FOFormatterLink.h"

#include <RynEngine/Formatter/FContext.h>

#include <unicode/normalizer2.h>

namespace RynEngine {

TextFO::TextFO(KwDocument* owner, const UnicodeString& text)
    : FObject(owner, KwName::fromRaw(KN__text))
    , text_(text)
{
}

TextFO::TextFO(KwDocument* owner, KwName localName)
    : FObject(owner, localName)
{
}

KwPtr<KwNode> TextFO::cloneNode(bool deep) const
{
    (void)deep;
    KwDocument* doc = getOwnerDocument();
    if (!doc)
        return nullptr;
    return KwPtr<KwNode>(new (doc) TextFO(doc, text_));
}

void TextFO::setText(const UnicodeString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* form = nullptr;
    // The formatter's setting picks the form; a value outside 2 to 5 leaves form null and the text
    // unchanged.
    switch (FOFormatterLink::normalization(getFormatter())) {
    case 2:
        form = icu::Normalizer2::getNFDInstance(status);
        break;
    case 3:
        form = icu::Normalizer2::getNFKDInstance(status);
        break;
    case 4:
        form = icu::Normalizer2::getNFCInstance(status);
        break;
    case 5:
        form = icu::Normalizer2::getNFKCInstance(status);
        break;
    default:
        break;
    }
    // A failure in getting the form or in applying it falls through to storing the text as given.
    if (form && U_SUCCESS(status)) {
        UnicodeString normalized = form->normalize(text, status);
        if (U_SUCCESS(status)) {
            text_ = normalized;
            return;
        }
    }
    text_ = text;
}

KwPtr<TextFO> TextFO::splitAt(int32_t offset)
{
    KwNode* parent = getParentNode();
    KwDocument* doc = getOwnerDocument();
    // Both parts must be non-empty: "abcd" can be cut at 1 to 3, and 1 leaves "a" here and "bcd"
    // in the new node.
    if (!parent || !doc || offset <= 0 || offset >= text_.length())
        return KwPtr<TextFO>();
    // The text is already in its normalization form: it is cut as it is.
    KwPtr<TextFO> rest(new (doc) TextFO(doc, UnicodeString(text_, offset)));
    rest->level_ = level_;
    // Shortened only after the tail was copied into the new node.
    text_.truncate(offset);
    parent->insertBefore(rest.get(), getNextSibling());
    return rest;
}

// The text is laid out by the formatting context of a run; outside one
// there is nothing to lay it into.
void TextFO::format()
{
    if (text_.isEmpty())
        return;
    if (FContext* ctx = getFContext())
        ctx->formatText(text_, this);
}

} // namespace RynEngine
