#pragma once

#include <RynEngine/Properties/FPName.h>
#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwElement.h>
#include <KwCommon/KwWritingMode.h>

#include <cstdint>

namespace RynEngine {

using namespace KwCommonNS;

class Area;
class TextArea;
class AreaTree;
class BidiOverrideImpl;
class FContext;
class FODocument;
class FObject;
class Formatter;

// Type ids of the element bases (the element classes' ids are listed in
// FOElementTable.def).
inline constexpr uint32_t FOELEMENT_TYPE_ID = 0x200414B1u;
inline constexpr uint32_t FOBJECT_TYPE_ID = 0x568F5384u;

// The thin element base of the formatting objects: properties are plain
// attributes of the element, named by the property's local name.
class RYNENGINE_API FOElement : public KwElement {
    KW_DECLARE_TYPE(FOElement, KwElement, FOELEMENT_TYPE_ID)
public:
    // Property access by name. The defaults read and write attributes
    // without a namespace; FObject uses the property's namespace.
    virtual bool hasExplicitProperty(FPName name) const;
    virtual void setExplicitProperty(FPName name, const KwValue& value);
    // The explicit value, or the null value.
    virtual KwValue getExplicitProperty(FPName name) const;
    // The value layout uses; here the attribute itself (the area is ignored).
    virtual KwValue getComputedProperty(FPName name, const Area* area = nullptr) const;
    virtual BidiOverrideImpl* getBidiOverrideImpl() const { return nullptr; }
    virtual KwWritingMode getWritingMode() const;
    virtual bool isBidiBlock() const { return false; }
    virtual bool isBidiBlockEtc() const { return false; }
    virtual bool isBidiWall() const { return false; }
    virtual void setBidiLevel(int32_t level) { (void)level; }
    virtual void setAutoIns() { }

    bool isInline() const override { return true; }

    // Tree navigation (borrowed pointers).
    FODocument* getFODocument() const;
    // The document's root element when it is a formatting object.
    FObject* getRootFO() const;
    // The root's fo:layout-master-set child, or null.
    KwNode* getLayoutMasterSet() const;
    // The nearest fo:page-sequence at or above the element, else the first
    // page sequence of the root; null for CSS elements.
    KwNode* getPageSequence() const;
    // True when the parent is the owner document.
    bool isRoot() const;
    FOElement* getParentFO() const;
    KwNode* getFirstChildFO() const;
    KwNode* getNextSiblingFO() const;
    KwNode* getLastChildFO() const;
    KwNode* getPreviousSiblingFO() const;
    // The nearest ancestor formatting object with the element name; the
    // walk ends at the first parent that is not a formatting object.
    FObject* getAncestorFO(KwName elementName) const;

    // For content laid out away from where it stands (marker-like
    // elements): the formatting object whose context governs it at the
    // area, that is, where it is laid out. Without an area (or with one
    // not yet placed), the context's current area; for an fo:marker then
    // only while the loop stands in static content or in the marker's own
    // parent, else null. Defined with the markers (Markers/).
    FObject* findCurrentArea(const Area* area) const;

    // The value layout specified for the property (see FObject); no lock.
    KwValue getSpecifiedValue(FPName name) const;
    bool hasSpecifiedValue(FPName name) const;

    // The owner document's formatter, its formatting context and area tree;
    // null when there is none.
    Formatter* getFormatter() const;
    FContext* getFContext() const;
    AreaTree* getAreaTree() const;

    // Characters of the subtree's text that start a grapheme cluster or are
    // hard line breaks; with a limit above 0 the count stops there.
    int32_t countCharacters(int32_t limit) const;

protected:
    FOElement(KwDocument* owner, KwName ns, KwName prefix, KwName localName);
    ~FOElement() override = default;
};

// True when the set text is empty or holds the character.
RYNENGINE_API bool isCharInSetOrEmpty(UChar32 c, const UnicodeString& set);

} // namespace RynEngine
