#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwElement.h>
#include <KwCommon/KwError.h>

namespace RynEngine {

using namespace KwCommonNS;

class FObject;
class Formatter;

inline constexpr uint32_t FODOCUMENT_TYPE_ID = 0x390F33ACu;
inline constexpr uint32_t FOTREE_TYPE_ID = 0x37498B73u;

// The document of formatting objects.
class RYNENGINE_API FODocument : public KwDocument {
    KW_DECLARE_TYPE(FODocument, KwDocument, FODOCUMENT_TYPE_ID)
public:
    // A new fo:bidi-override of this document, not attached.
    virtual KwPtr<FObject> createBidiOverride() = 0;

    // Writes the document as XML to the path.
    void save(const UnicodeString& path);
    using KwDocument::save;

    // The document element when it is a formatting object.
    FObject* getRootFO() const;

protected:
    FODocument() = default;
    ~FODocument() override = default;
};

// The FO tree of one formatter. Its factory makes every element of the
// XSL-FO and extension namespaces an object of its class while the parser
// reads; errors go to the formatter the tree points back to.
class RYNENGINE_API FOTree : public FODocument {
    KW_DECLARE_TYPE(FOTree, FODocument, FOTREE_TYPE_ID)
public:
    explicit FOTree(Formatter* formatter = nullptr) : formatter_(formatter) {}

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

protected:
    ~FOTree() override = default;

private:
    Formatter* formatter_;
};

} // namespace RynEngine
