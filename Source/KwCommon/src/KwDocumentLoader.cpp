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

KwName KwDocumentLoader::qualifiedName(KwName prefix, KwName local)
{
    if (prefix.isEmpty())
        return local;
    uint64_t key = (uint64_t(uint32_t(prefix.getID())) << 32) | uint32_t(local.getID());
    auto it = qnames_.find(key);
    if (it != qnames_.end())
        return it->second;
    KwName q = KwXmlUtil::makeQName(prefix, local);
    qnames_.emplace(key, q);
    return q;
}

void KwDocumentLoader::readStartTag(KwNode* parent)
{
    KwName local = parser_->getLocalName();
    KwPtr<KwElement> element = document_->createElementNS(
        parser_->getNamespaceUri(), qualifiedName(parser_->getPrefix(), local), local);
    if (!element) {
        skip_ = 1;
        return;
    }
    mark(element, true);
    // Attribute records of the exact number once the first is stored, none
    // when the element's class keeps them elsewhere.
    int32_t namespaces = parser_->getNamespaceCount();
    int32_t attributes = parser_->getAttributeCount();
    KwElement::expectAttributes(namespaces + attributes);
    struct Expected {
        ~Expected() { KwElement::expectAttributes(0); }
    } expected;
    static const KwName xmlnsNs = KwXmlSerializer::getXmlnsNamespace();
    static const KwName xmlns(u"xmlns");
    for (int32_t i = 0; i < namespaces; ++i) {
        KwName declared = parser_->getNamespaceDeclPrefix(i);
        const UnicodeString& uri = parser_->getNamespaceDeclUri(i).toString();
        if (declared.isEmpty())
            element->setAttributeEx(xmlnsNs, KwName(), xmlns, uri);
        else
            element->setAttributeEx(xmlnsNs, xmlns, declared, uri);
    }
    for (int32_t i = 0; i < attributes; ++i)
        element->setAttributeEx(parser_->getAttributeNamespace(i), parser_->getAttributePrefix(i),
                                parser_->getAttributeLocalName(i), parser_->getAttributeValue(i));
    parent->appendChildEx(element);
    open_.push_back(element);
}

bool KwDocumentLoader::step()
{
    if (done_)
        return false;
    BusyScope busy(busy_);
    try {
        return read();
    } catch (...) {
        // A malformed input has no more to read; after a factory hook threw,
        // the chain of open elements is out of step with the input. Either
        // way loading ends here with the tree read so far.
        finish();
        throw;
    }
}

void KwDocumentLoader::readEpilogue()
{
    while (!done_)
        read();
}

bool KwDocumentLoader::read()
{
    int32_t type = parser_->next();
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
    case KwXmlParser::START_ELEMENT:
        readStartTag(top);
        break;
    case KwXmlParser::END_ELEMENT:
        if (!open_.empty()) {
            open_.back()->setLoadDone();
            open_.pop_back();
        }
        // The document element is complete: what follows it is read at
        // once, so that a second root or text there is the error it is even
        // for a reader that asks for nothing past the root.
        if (open_.empty() && target_ == document_)
            readEpilogue();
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
