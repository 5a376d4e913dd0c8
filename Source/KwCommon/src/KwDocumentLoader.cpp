#include "KwDocumentLoader.h"

#include <KwCommon/KwElement.h>
#include <KwCommon/KwXmlParser.h>
#include <KwCommon/KwXmlSerializer.h>
#include <KwCommon/KwXmlUtil.h>

namespace KwCommonNS {

namespace {

// Clears the busy mark however a step ends.
struct BusyScope {
    bool& flag;
    explicit BusyScope(bool& f) : flag(f) { flag = true; }
    ~BusyScope() { flag = false; }
};

} // namespace

KwDocumentLoader::KwDocumentLoader(KwDocument* document, KwXmlParser* parser, KwNode* parent)
    : document_(document), parser_(parser), target_(parent ? parent : document)
{
    document_->state_ |= KwNode::STATE_LOADED | KwNode::STATE_LOADING;
    target_->state_ |= KwNode::STATE_LOADING;
}

KwDocumentLoader::~KwDocumentLoader()
{
    finish();
}

void KwDocumentLoader::mark(KwNode* node, bool open)
{
    node->state_ |= KwNode::STATE_LOADED;
    if (open)
        node->state_ |= KwNode::STATE_LOADING;
    node->line_ = parser_->getLineNumber();
    node->column_ = parser_->getColumnNumber();
}

void KwDocumentLoader::finish()
{
    if (done_)
        return;
    done_ = true;
    for (KwPtr<KwNode>& n : open_)
        n->setLoadDone();
    open_.clear();
    target_->setLoadDone();
    document_->setLoadDone();
}

bool KwDocumentLoader::step()
{
    if (done_)
        return false;
    BusyScope busy(busy_);
    int32_t type;
    try {
        type = parser_->next();
    } catch (...) {
        finish();
        throw;
    }
    if (skip_ > 0) {
        if (type == KwXmlParser::START_ELEMENT)
            ++skip_;
        else if (type == KwXmlParser::END_ELEMENT)
            --skip_;
        else if (type == KwXmlParser::END_DOCUMENT)
            finish();
        return !done_;
    }
    KwNode* top = open_.empty() ? target_ : open_.back().get();
    switch (type) {
    case KwXmlParser::START_ELEMENT: {
        KwName local = parser_->getLocalName();
        KwName prefix = parser_->getPrefix();
        KwPtr<KwElement> element = document_->createElementNS(
            parser_->getNamespaceUri(), KwXmlUtil::makeQName(prefix, local), local);
        if (!element) {
            skip_ = 1;
            break;
        }
        mark(element, true);
        const KwName xmlns = KwXmlSerializer::getXmlnsNamespace();
        for (int32_t i = 0; i < parser_->getNamespaceCount(); ++i) {
            KwName declared = parser_->getNamespaceDeclPrefix(i);
            if (declared.isEmpty())
                element->setAttributeEx(xmlns, KwName(), KwName("xmlns"),
                                        parser_->getNamespaceDeclUri(i).toString());
            else
                element->setAttributeEx(xmlns, KwName("xmlns"), declared,
                                        parser_->getNamespaceDeclUri(i).toString());
        }
        for (int32_t i = 0; i < parser_->getAttributeCount(); ++i)
            element->setAttributeEx(parser_->getAttributeNamespace(i),
                                    parser_->getAttributePrefix(i),
                                    parser_->getAttributeLocalName(i),
                                    parser_->getAttributeValue(i));
        top->appendChildEx(element);
        open_.push_back(element);
        break;
    }
    case KwXmlParser::END_ELEMENT:
        if (!open_.empty()) {
            open_.back()->setLoadDone();
            open_.pop_back();
        }
        break;
    case KwXmlParser::TEXT:
        if (KwNode* text = top->appendChildText(parser_->getText()))
            mark(text, false);
        break;
    case KwXmlParser::COMMENT:
    case KwXmlParser::PROCESSING_INSTRUCTION: {
        KwPtr<KwNode> node = type == KwXmlParser::COMMENT
                               ? document_->createComment(parser_->getText())
                               : document_->createProcessingInstruction(parser_->getPITarget(),
                                                                        parser_->getPIData());
        if (node) {
            mark(node, false);
            top->appendChildEx(node);
        }
        break;
    }
    case KwXmlParser::END_DOCUMENT:
        finish();
        break;
    default:
        break;
    }
    return !done_;
}

} // namespace KwCommonNS
