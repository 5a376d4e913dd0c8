/*
 * Writes a node and its descendants through the serializer's own event methods. writeNode walks
 * the tree in document order and has writeEntry emit what opens or makes up a node; the walk
 * itself calls endElement once an element's children are done. The XML declaration is not written
 * here, so a caller who wants one calls startDocument first.
 */
#include <KwCommon/KwXmlSerializer.h>

#include <KwCommon/KwElement.h>
#include <KwCommon/KwNode.h>
#include <KwCommon/KwTextNode.h>

namespace KwCommonNS {

namespace {

// For an element this only starts the tag and adds its attributes; the matching endElement is left
// to writeNode. Node types without a case write nothing.
void writeEntry(KwXmlSerializer& s, KwNode* n)
{
    switch (n->getNodeType()) {
    case KwNode::ELEMENT_NODE: {
        KwElement* e = static_cast<KwElement*>(n);
        e->finishAttributes();
        s.startElement(e->getNamespaceUri(), e->getPrefix(), e->getLocalName());
        for (int32_t i = 0; i < e->getAttributeCount(); ++i) {
            const KwAttribute& a = e->getAttributeAt(i);
            // Attributes in the internal namespace are kept out of the output.
            if (a.ns == KwElement::internalNamespace())
                continue;
            s.attribute(a.ns, a.prefix, a.localName, a.getText());
        }
        break;
    }
    case KwNode::TEXT_NODE:
        s.characters(n->getNodeValue());
        break;
    case KwNode::COMMENT_NODE:
        s.comment(n->getNodeValue());
        break;
    case KwNode::PROCESSING_INSTRUCTION_NODE:
        s.processingInstruction(n->getNodeName(), n->getNodeValue());
        break;
    default:
        break;
    }
}

} // namespace

void KwXmlSerializer::writeNode(KwNode* node)
{
    if (!node)
        return;
    // Iterative walk, so that deep trees do not exhaust the stack. A
    // document contributes its children only, one per line.
    bool document = node->getNodeType() == KwNode::DOCUMENT_NODE;
    KwNode* n = document ? node->getFirstChild() : node;
    // Ends the climb for a document, whose children have it as their parent. For any other start
    // node the test against node itself ends it sooner.
    KwNode* stop = document ? node : node->getParentNodeFast();
    while (n) {
        writeEntry(*this, n);
        if (n->isElementNode()) {
            if (KwNode* c = n->getFirstChild()) {
                n = c;
                continue;
            }
            // Nothing followed the start tag, so this produces the short form.
            endElement();
        }
        // Climb until a node with a next sibling, closing elements.
        for (;;) {
            // Tested before the siblings are looked at, so that those of the start node are not
            // written. For <a><b/>t</a> started at a, the walk writes b, moves to t, climbs to a,
            // closes it and stops here.
            if (n == node) {
                n = nullptr;
                break;
            }
            KwNode* next = n->getNextSibling();
            KwNode* parent = n->getParentNodeFast();
            // The line break goes between two children of the document, not after the last one.
            if (document && parent == node && next)
                characters(u"\n");
            if (next) {
                n = next;
                break;
            }
            if (!parent || parent == stop) {
                n = nullptr;
                break;
            }
            n = parent;
            // All children of n are done at this point, so its end tag is due before its own
            // siblings are considered.
            endElement();
        }
    }
}

} // namespace KwCommonNS
