// The list item's indents that body-start() and label-end() give: read from
// the list item above an element and the list-item area being laid out.
#include <RynEngine/FOTree/FObject.h>

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/Formatter/FContext.h>
#include "Lists/ListAreas.h"

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

namespace {

// What body-start() and label-end() read: the nearest list item above the
// element, its first formatting-object child and its parent, the list
// block. Null members when the element is not inside a list item.
struct ListItemParts {
    FObject* first = nullptr;
    const FObject* block = nullptr;
};

ListItemParts listItemPartsAbove(const FObject* element)
{
    for (KwNode* p = element->getParentNode(); p && p->isFO(); p = p->getParentNode()) {
        if (p->getFOName() != KN_list_item)
            continue;
        ListItemParts parts;
        for (KwNode* c = p->getFirstChild(); c; c = c->getNextSibling()) {
            if (c->isFO()) {
                parts.first = static_cast<FObject*>(c);
                break;
            }
        }
        KwNode* block = p->getParentNode();
        if (!parts.first || !block || !block->isFO())
            return ListItemParts();
        parts.block = static_cast<const FObject*>(block);
        return parts;
    }
    return ListItemParts();
}

// The list-item area being laid out: the context's current area when it is
// one, else its nearest list-item ancestor; null outside a list item.
const ListItemArea* currentListItemArea(const FObject* element)
{
    const FContext* ctx = element->getFContext();
    for (const Area* a = ctx ? ctx->getCurrentArea() : nullptr; a; a = a->getParentArea())
        if (const auto* item = kw_cast<ListItemArea>(const_cast<Area*>(a)))
            return item;
    return nullptr;
}

} // namespace

// Where the body starts: the item's start plus the distance between the
// starts, shifted by side floats beside the item unless the whole item is
// displaced by them (intrusion-displace="block").
KwValue FObject::getBodyStart() const
{
    const ListItemParts parts = listItemPartsAbove(this);
    if (!parts.first)
        return KwValue();
    KwValue start = parts.first->getComputedProperty(FPName(KN_start_indent))
        + parts.block->getComputedProperty(FPName(KN_provisional_distance_between_starts));
    if (const ListItemArea* item = currentListItemArea(this)) {
        const KwValue displace = item->getTrait(FPName(KN_intrusion_displace));
        if (!(displace.isName() && KwName(displace.getNameValue()) == KwName(KN_block)))
            start = start + KwValue(item->getIntrusionOffset());
    }
    return start;
}

// Where the label ends, as an end indent: the reference area's width less
// the body's start and the label separation.
KwValue FObject::getLabelEnd() const
{
    const ListItemParts parts = listItemPartsAbove(this);
    if (!parts.first)
        return KwValue();
    const FContext* ctx = getFContext();
    const Area* reference = ctx ? ctx->getCurrentReferenceArea() : nullptr;
    if (!reference)
        return KwValue();
    const FPName startIndent(KN_start_indent);
    if (parts.first->hasExplicitProperty(startIndent) && !parts.first->hasPropertyValue(startIndent))
        parts.first->setCheckedPropertyValue(startIndent);
    const KwValue labelStart = parts.first->getComputedProperty(startIndent)
        + parts.block->getComputedProperty(FPName(KN_provisional_distance_between_starts))
        - parts.block->getComputedProperty(FPName(KN_provisional_label_separation));
    KwValue end = KwValue(reference->getIPDim()) - labelStart;
    if (const ListItemArea* item = currentListItemArea(this))
        end = end - KwValue(item->getIntrusionOffset());
    return end;
}

} // namespace RynEngine
