#pragma once

#include <RynEngine/FOTree/FOElementMembers.h>

// fo:list-block, fo:list-item, fo:list-item-label and fo:list-item-body:
// each opens its list area when the loop enters it and closes it when the
// loop leaves it. The list item lays its label and body out side by side
// (ListItemArea, declared in Lists/ListAreas.h).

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

// The base of the label and the body: blocks beside each other, each
// opening its sub-area of the list item.
class RYNENGINE_API FOListItemPart : public FObject {
    KW_DECLARE_TYPE(FOListItemPart, FObject, 0x5E2B7C31u)
public:
    KwNameList getPropertyGroups() const override;
    KwNameList getSpecificProperties() const override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    void format() override;
    void finishFormat() override;

protected:
    FOListItemPart(KwDocument* owner, KwName localName, KwNameEnum areaName)
        : FObject(owner, localName)
        , areaName_(areaName)
    {
    }
    ~FOListItemPart() override;

private:
    KwNameEnum areaName_;
};

// The label of an item, set at the list's start edge.
class RYNENGINE_API FOListItemLabel : public FOListItemPart {
    KW_DECLARE_TYPE(FOListItemLabel, FOListItemPart, 0xD957A74Eu)
public:
    explicit FOListItemLabel(KwDocument* owner)
        : FOListItemPart(owner, KwName::fromRaw(KN_list_item_label), KN_ListItemLabelArea)
    {
    }
    KwName getFOName() const override { return KwName::fromRaw(KN_list_item_label); }

protected:
    ~FOListItemLabel() override;
};

// The body of an item, beside its label.
class RYNENGINE_API FOListItemBody : public FOListItemPart {
    KW_DECLARE_TYPE(FOListItemBody, FOListItemPart, 0xF986EFDCu)
public:
    explicit FOListItemBody(KwDocument* owner)
        : FOListItemPart(owner, KwName::fromRaw(KN_list_item_body), KN_ListItemBodyArea)
    {
    }
    KwName getFOName() const override { return KwName::fromRaw(KN_list_item_body); }

protected:
    ~FOListItemBody() override;
};

} // namespace RynEngine
