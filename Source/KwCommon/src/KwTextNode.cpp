/*
 * Keeps the characters of a text node in the document store, while the node itself holds just a
 * pointer and a length word. Reading, replacing and freeing all pass both to that store. Clones
 * are made by the owner document, so a node without one clones to null.
 */
#include <KwCommon/KwTextNode.h>

#include "KwDocumentStore.h"

#include <KwCommon/KwDocument.h>

namespace KwCommonNS {

static_assert(sizeof(void*) != 8 || sizeof(KwTextNode) == 72, "text node layout");

KwTextNode::KwTextNode(KwDocument* owner, const UnicodeString& text) : KwNode(owner)
{
    setText(text);
}

UnicodeString KwTextNode::getText() const
{
    return KwDocumentStore::loadText(text_, length_);
}

int32_t KwTextNode::getTextLength() const
{
    // The word may carry more than the count, so it is masked here, whereas the store is given it
    // whole.
    return static_cast<int32_t>(length_ & KwDocumentStore::LENGTH_MASK);
}

KwTextNode::~KwTextNode()
{
    getStore()->freeText(text_, length_);
}

void KwTextNode::setText(const UnicodeString& text)
{
    uint32_t length = 0;
    KwDocumentStore* store = getStore();
    const void* old = text_;
    const uint32_t oldLength = length_;
    // Stored before the old text is freed, so if storeText throws, the node still holds its old
    // text.
    text_ = store->storeText(text, length);
    length_ = length;
    store->freeText(old, oldLength);
}

void KwTextNode::appendText(const UnicodeString& text)
{
    UnicodeString all = getText();
    all.append(text);
    setText(all);
}

KwPtr<KwNode> KwTextNode::cloneNode(bool) const
{
    KwDocument* doc = getOwnerDocument();
    return doc ? doc->createTextNode(getText()) : nullptr;
}

KwPtr<KwNode> KwComment::cloneNode(bool) const
{
    KwDocument* doc = getOwnerDocument();
    return doc ? doc->createComment(text_) : nullptr;
}

KwPtr<KwNode> KwProcessingInstruction::cloneNode(bool) const
{
    KwDocument* doc = getOwnerDocument();
    return doc ? doc->createProcessingInstruction(target_, data_) : nullptr;
}

} // namespace KwCommonNS
