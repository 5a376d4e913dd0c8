#include <KwCommon/KwTextNode.h>

#include <KwCommon/KwDocument.h>

namespace KwCommonNS {

KwPtr<KwNode> KwTextNode::cloneNode(bool) const
{
    KwDocument* doc = getOwnerDocument();
    return doc ? doc->createTextNode(text_) : nullptr;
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
