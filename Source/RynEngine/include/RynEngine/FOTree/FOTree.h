#pragma once

#include <RynEngine/FOTree/FODocument.h>

#include <KwCommon/KwElement.h>
#include <KwCommon/KwError.h>
#include <KwCommon/KwLock.h>

#include <map>
#include <set>

namespace RynEngine {

class Formatter;

inline constexpr uint32_t FOTREE_TYPE_ID = 0x37498B73u;

// The FO tree of one formatter. Its factory makes every element of the
// XSL-FO and extension namespaces an object of its class while the parser
// reads; errors go to the formatter the tree points back to.
class RYNENGINE_API FOTree : public FODocument {
    KW_DECLARE_TYPE(FOTree, FODocument, FOTREE_TYPE_ID)
public:
    explicit FOTree(Formatter* formatter = nullptr)
        : formatter_(formatter)
    {
    }

    Formatter* getFormatter() const { return formatter_; }
    void setFormatter(Formatter* formatter) { formatter_ = formatter; }

    // The element factory: an XSL-FO element of an unknown name is
    // reported and not made (null); an unknown extension element is
    // reported and made a KWRO_nop; other namespaces make plain elements.
    KwPtr<KwElement> createElementNS(KwName ns, KwName qname, KwName localName) override;
    using KwDocument::createElementNS;
    // A TextFO under a formatting object, else a plain text node.
    KwPtr<KwNode> createTextNodeElement(const UnicodeString& text, KwNode* parent) override;
    KwPtr<FObject> createBidiOverride() override;
    // An element of the XSL-FO namespace by local name, when that makes a
    // formatting object.
    KwPtr<FObject> createFOElement(KwName localName);

    // Issues an error on the formatter (no formatter: dropped).
    void issueError(const KwError& error) const;

    // The duplicate-id register: false when another element entered the id
    // first (that element keeps it). Emptied at the start of every run.
    bool registerId(KwName id, const FObject* element);
    void clearIdRegister();

    // Tells the run, once per feature, that the document uses something the
    // engine does not lay out or draw yet, and what happens instead (an
    // information message, with the position while the tree loads, else
    // the position of the element given). A feature text that names where
    // it first occurs gives the key that makes it once per run (empty: the
    // text itself).
    void reportUnbuilt(const UnicodeString& feature, const UnicodeString& outcome,
        const UnicodeString& onceKey = UnicodeString(), const KwNode* where = nullptr);

protected:
    ~FOTree() override = default;

private:
    // The element without a report of what it lacks.
    KwPtr<KwElement> makeElement(KwName ns, KwName qname, KwName localName);

    Formatter* formatter_;
    // Id to the element that carries it. The elements are compared, never
    // followed: a subtree freed after output leaves its ids entered.
    std::map<int32_t, const FObject*> ids_;
    KwLock idsLock_;
    // The features reported so far.
    std::set<UnicodeString> unbuiltReported_;
    KwLock unbuiltLock_;
};

} // namespace RynEngine
