#pragma once

// A stand-in for the elements of CSS documents: answers the element
// questions from its attributes and flags, and makes ::before and ::after
// children when a selector asks for them.

#include "Css/CssElement.h"

#include <KwCommon/KwDocument.h>

#include <gtest/gtest.h>

#include <string>

namespace RynEngine {

class TestCssElement : public CssElement {
public:
    TestCssElement(KwDocument* doc, KwName ns, KwName prefix, KwName local, bool html)
        : CssElement(doc, ns, prefix, local)
        , html_(html)
    {
    }

    bool isHTML() const override { return html_; }
    bool isHTMLSyntax() const override { return html_; }
    UnicodeString getClassString() const override { return getAttribute(KN_class).getStringValue(); }
    KwName getIdName() const override
    {
        return hasAttribute(KN_id) ? KwName(getAttribute(KN_id).getStringValue()) : KwName();
    }
    bool isPseudoElement() const override { return pseudo; }
    bool isMarkerPseudoElement() const override { return pseudo && getLocalName() == KN_marker; }
    bool isFootnoteCallPseudoElement() const override { return footnoteCall; }
    KwName getDisplay() const override { return display; }
    bool mayHoldFootnoteCalls() const override { return footnoteCalls; }
    bool isFO() const override { return fo; }

    void ensurePseudoElement(KwName name) override
    {
        ++pseudoRequests;
        KwNode* existing = name == KN_before ? getFirstChild() : getLastChild();
        if (existing && existing->getLocalName() == name && CssElementOps::isPseudoElement(existing))
            return;
        auto* child = new (getOwnerDocument()) TestCssElement(getOwnerDocument(), KN_ns_css, KwName(), name, html_);
        child->pseudo = true;
        if (name == KN_before)
            insertBefore(child, getFirstChild());
        else
            appendChild(child);
    }

    bool pseudo = false;
    bool footnoteCall = false;
    bool footnoteCalls = false;
    bool fo = false;
    KwName display = KN_none;
    int pseudoRequests = 0;

private:
    bool html_;
};

// Makes TestCssElements; with html, of a document of HTML syntax.
class TestCssDocument : public KwDocument {
public:
    explicit TestCssDocument(bool html = false) : html_(html) {}

    KwPtr<KwElement> createElementNS(KwName ns, KwName qname, KwName localName) override
    {
        (void)qname;
        return KwPtr<KwElement>(new (this) TestCssElement(this, ns, KwName(), localName, html_));
    }

private:
    bool html_;
};

// The first element (document order) with the attribute t="tag".
inline KwElement* findTagged(KwNode* root, const char* tag)
{
    for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
        auto* e = kw_cast<KwElement>(n);
        if (e && e->getAttribute(KwName("t")).getStringValue() == UnicodeString::fromUTF8(tag))
            return e;
    }
    return nullptr;
}

// A document read from XML; the elements to test carry t="name".
struct Tree {
    explicit Tree(const char* xml, bool html = false) : doc(new TestCssDocument(html)) { doc->loadXml(xml); }
    KwElement* operator[](const char* tag) const
    {
        KwElement* e = findTagged(doc.get(), tag);
        EXPECT_NE(e, nullptr) << tag;
        return e;
    }
    KwPtr<KwDocument> doc;
};

} // namespace RynEngine
