#pragma once

#include <RynEngine/FOTree/FOElementMembers.h>

// fo:list-block, fo:list-item, fo:list-item-label and fo:list-item-body:
// each opens its list area when the loop enters it and closes it when the
// loop leaves it. The list item lays its label and body out side by side
// (ListItemArea, declared with the other area classes).

namespace RynEngine {

// A list: a block of list items.
class RYNENGINE_API FOListBlock : public FObject {
    KW_DECLARE_TYPE(FOListBlock, FObject, 0x8C2D6068u)
    RYN_FO_ELEMENT_MEMBERS(FOListBlock, FObject, KN_list_block)
    bool isBlock() const override { return true; }
    // A paragraph separator: bidi and line breaking see the list as a
    // paragraph of its own.
    UnicodeString getText() const override;
    KwNameList getPropertyGroups() const override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    void format() override;
    void finishFormat() override;
};

// One item: a label and a body beside it.
class RYNENGINE_API FOListItem : public FObject {
    KW_DECLARE_TYPE(FOListItem, FObject, 0x971DD390u)
    RYN_FO_ELEMENT_MEMBERS(FOListItem, FObject, KN_list_item)
    KwNameList getPropertyGroups() const override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    void format() override;
    void finishFormat() override;
};

// The label of an item, set at the list's start edge.
class RYNENGINE_API FOListItemLabel : public FObject {
    KW_DECLARE_TYPE(FOListItemLabel, FObject, 0xD957A74Eu)
    RYN_FO_ELEMENT_MEMBERS(FOListItemLabel, FObject, KN_list_item_label)
    KwNameList getPropertyGroups() const override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    void format() override;
    void finishFormat() override;
};

// The body of an item, beside its label.
class RYNENGINE_API FOListItemBody : public FObject {
    KW_DECLARE_TYPE(FOListItemBody, FObject, 0xF986EFDCu)
    RYN_FO_ELEMENT_MEMBERS(FOListItemBody, FObject, KN_list_item_body)
    KwNameList getPropertyGroups() const override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    void format() override;
    void finishFormat() override;
};

} // namespace RynEngine
