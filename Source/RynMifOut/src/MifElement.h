#pragma once

// The elements of the MIF document tree. An element stands for one MIF
// statement that holds others (its name), or writes nothing of its own
// (name 0, and the containers, which only group children). Elements are
// made by the element factory (createMifElement) only.

#include "MifStatement.h"

#include <KwCommon/KwElement.h>

namespace RynMifOut {

class MifDocument;
class MifWriter;

class MifElement : public KwCommonNS::KwElement {
    KW_DECLARE_TYPE(MifElement, KwElement, 0x183F8222u)

public:
    MifElement(MifDocument* owner, MifNameId name);

    MifNameId getName() const { return name_; }
    MifStatementSet& getStatements() { return statements_; }
    const MifStatementSet& getStatements() const { return statements_; }
    int32_t getOrderKey() const { return orderKey_; }
    void setOrderKey(int32_t key) { orderKey_ = key; }
    // The document the element was made for; null once it is gone.
    MifDocument* getMifDocument() const;

    // The element's statement. The base writes no statement of its own:
    // its children one level deeper.
    virtual void write(MifWriter& writer) const;

protected:
    // Every MIF element child in order, at the writer's depth.
    void writeChildren(MifWriter& writer) const;
    // The pattern of an element that stands for a statement: the opening
    // line, the listed statements the set holds, then what writeContent
    // adds, and the closing line with its comment.
    void writeStatementOpen(MifWriter& writer, const MifNameId* names, int32_t count) const;
    void writeStatementClose(MifWriter& writer) const;
    // The whole pattern with every child as the content.
    void writeStatementWithChildren(MifWriter& writer, const MifNameId* names, int32_t count) const;

    MifNameId name_;
    MifStatementSet statements_;
    int32_t orderKey_ = 0;
};

// Groups children and writes only them, at the same depth.
class MifElementContainer : public MifElement {
    KW_DECLARE_TYPE(MifElementContainer, MifElement, 0x69D1C703u)

public:
    using MifElement::MifElement;
    void write(MifWriter& writer) const override;
};

// Navigation that sees only MIF elements; every other node is skipped.
MifElement* firstChildElement(const KwCommonNS::KwNode* node);
MifElement* lastChildElement(const KwCommonNS::KwNode* node);
MifElement* nextSiblingElement(const MifElement* element);
// The first following MIF element sibling with the name.
MifElement* findSiblingElement(const MifElement* element, MifNameId name);
// The first MIF element child with the name.
MifElement* findChildElement(const KwCommonNS::KwNode* node, MifNameId name);

} // namespace RynMifOut
