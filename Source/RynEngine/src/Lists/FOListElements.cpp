// The list elements: their content models, their properties and the format
// hooks that open and close the list areas.
#include "Lists/FOListElements.h"

#include "FOTree/FONodeTests.h"

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/Formatter/FContext.h>

namespace RynEngine {

namespace {

// Shared by the list block and the list item, so a group added here reaches both; the label and
// the body use partGroups instead.
constexpr KwNameEnum blockLevelGroups[] = {
    KwNameEnum(FP_GROUP_ACCESSIBILITY), KwNameEnum(FP_GROUP_AURAL),
    KwNameEnum(FP_GROUP_BORDER_PADDING_BACKGROUND), KwNameEnum(FP_GROUP_MARGIN_BLOCK),
    KwNameEnum(FP_GROUP_RELATIVE_POSITION),
};

constexpr KwNameEnum partGroups[] = { KwNameEnum(FP_GROUP_ACCESSIBILITY) };

constexpr KwNameEnum listBlockProps[] = {
    KN_break_after, KN_break_before, KN_id, KN_intrusion_displace, KN_keep_together,
    KN_keep_with_next, KN_keep_with_previous, KN_provisional_distance_between_starts,
    KN_provisional_label_separation, KN_clear, KN_span,
};

constexpr KwNameEnum listItemProps[] = {
    KN_break_after, KN_break_before, KN_id, KN_intrusion_displace, KN_keep_together,
    KN_keep_with_next, KN_keep_with_previous, KN_relative_align, KN_clear,
};

constexpr KwNameEnum partProps[] = { KN_id, KN_keep_together };

// Markers lead the content of every list element.
bool isLeadingMarker(const KwNode* child, const KwNode* previous)
{
    // A marker is accepted only first or straight after another marker, so once any other child
    // has come, a later marker is refused.
    return isFONamed(child, KN_marker) && (!previous || isFONamed(previous, KN_marker));
}

// Opens the area of the element in the current area and makes it current.
void openArea(FObject* fo, KwNameEnum areaName)
{
    FContext* ctx = fo->getFContext();
    if (!ctx)
        return;
    // When createArea gives no area, nothing is pushed and the enclosing area stays current;
    // closeArea has to allow for that.
    if (KwPtr<Area> area = fo->createArea(KwName(areaName), ctx->getCurrentArea()))
        ctx->pushArea(area.get());
}

// Closes the current area when this element opened it.
void closeArea(FObject* fo)
{
    FContext* ctx = fo->getFContext();
    if (!ctx)
        return;
    // The open line is closed before the current area is read, so the test below sees what is
    // current once the line is done.
    if (ctx->getCurrentLineArea())
        ctx->closeLine();
    Area* current = ctx->getCurrentArea();
    // The generator check keeps push and pop paired: if openArea pushed nothing, the current area
    // belongs to another element and must not be popped here.
    if (current && current->getGeneratedBy() == fo)
        ctx->popArea();
}

} // namespace

// --- fo:list-block ---------------------------------------------------------

FOListBlock::~FOListBlock() = default;

UnicodeString FOListBlock::getText() const
{
    return UnicodeString(char16_t(0x2029));
}

KwNameList FOListBlock::getPropertyGroups() const
{
    return KwNameList(blockLevelGroups);
}

KwNameList FOListBlock::getSpecificProperties() const
{
    return KwNameList(listBlockProps);
}

bool FOListBlock::isValidChild(KwNode* child, KwNode* previous) const
{
    // Marker, marker, item, item passes; item, marker fails, because the marker no longer leads.
    if (isFONamed(child, KN_list_item))
        return !previous || isFONamed(previous, KN_list_item) || isFONamed(previous, KN_marker);
    return isLeadingMarker(child, previous);
}

void FOListBlock::format()
{
    openArea(this, KN_ListBlockArea);
    // Runs after openArea, so an area that was created is already current when the break is
    // handled.
    if (FContext* ctx = getFContext())
        ctx->breakPage(false, 0);
}

void FOListBlock::finishFormat()
{
    closeArea(this);
}

// --- fo:list-item ----------------------------------------------------------

FOListItem::~FOListItem() = default;

KwNameList FOListItem::getPropertyGroups() const
{
    return KwNameList(blockLevelGroups);
}

KwNameList FOListItem::getSpecificProperties() const
{
    return KwNameList(listItemProps);
}

bool FOListItem::isValidChild(KwNode* child, KwNode* previous) const
{
    // A second label is refused, since its previous sibling is neither absent nor a marker.
    if (isFONamed(child, KN_list_item_label))
        return !previous || isFONamed(previous, KN_marker);
    // The body must directly follow the label. After it no label, body or marker qualifies, so
    // marker, label, body is a complete item.
    if (isFONamed(child, KN_list_item_body))
        return isFONamed(previous, KN_list_item_label);
    return isLeadingMarker(child, previous);
}

void FOListItem::format()
{
    openArea(this, KN_ListItemArea);
    if (FContext* ctx = getFContext())
        ctx->breakPage(false, 0);
}

void FOListItem::finishFormat()
{
    closeArea(this);
}

// --- fo:list-item-label and fo:list-item-body ------------------------------

FOListItemPart::~FOListItemPart() = default;
FOListItemLabel::~FOListItemLabel() = default;
FOListItemBody::~FOListItemBody() = default;

KwNameList FOListItemPart::getPropertyGroups() const
{
    return KwNameList(partGroups);
}

KwNameList FOListItemPart::getSpecificProperties() const
{
    return KwNameList(partProps);
}

bool FOListItemPart::isValidChild(KwNode* child, KwNode* previous) const
{
    // Returns at once for a marker, so a late one is refused here and never reaches the more
    // general test below.
    if (isFONamed(child, KN_marker))
        return !previous || isFONamed(previous, KN_marker);
    return child->isBlock() || child->isNeutral() || isUnbuiltElement(child);
}

void FOListItemPart::format()
{
    // The constructor of the label or body supplied areaName_, which lets both share this hook.
    // Unlike the list and the item, a part requests no page break.
    openArea(this, areaName_);
}

void FOListItemPart::finishFormat()
{
    // Popping the label's area here lets the body's area open beside it in the item rather than
    // inside it.
    closeArea(this);
}

} // namespace RynEngine
