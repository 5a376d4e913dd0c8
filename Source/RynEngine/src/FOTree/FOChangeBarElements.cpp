// fo:change-bar-begin and fo:change-bar-end. An entry of the active list is
// a compound with the bar's class, colour, offset, placement, style and
// width, the beginning element (item id) and the next entry (item next).
#include "FOTree/FOChangeBarElements.h"
#include "FONodeTests.h"

#include <RynEngine/Formatter/FContext.h>

#include <vector>

namespace RynEngine {

namespace {

constexpr KwNameEnum changeBarGroups[] = {
    KwNameEnum(FP_GROUP_ACCESSIBILITY), KwNameEnum(FP_GROUP_AURAL),
};
constexpr KwNameEnum beginProps[] = {
    KN_change_bar_class, KN_change_bar_color, KN_change_bar_offset, KN_change_bar_placement,
    KN_change_bar_style, KN_change_bar_width, KN_z_index,
};
constexpr KwNameEnum endProps[] = { KN_change_bar_class };

// The bar's drawing properties, copied into its entry.
constexpr KwNameEnum entryItems[] = {
    KN_change_bar_color, KN_change_bar_offset, KN_change_bar_placement,
    KN_change_bar_style, KN_change_bar_width,
};

const KwName& nextItem()
{
    static const KwName next("next");
    return next;
}

// The change-bar-class of the element; null when it is missing (reported
// once by the required-property read; an empty attribute counts as
// missing, as the attribute reader keeps no empty value).
KwValue changeBarClass(const FObject* fo)
{
    return fo->getRequiredProperty(FPName(KN_change_bar_class));
}

} // namespace

// --- fo:change-bar-begin -----------------------------------------------------------

FOChangeBarBegin::~FOChangeBarBegin() = default;

KwNameList FOChangeBarBegin::getPropertyGroups() const
{
    return KwNameList(changeBarGroups);
}

KwNameList FOChangeBarBegin::getSpecificProperties() const
{
    return KwNameList(beginProps);
}

bool FOChangeBarBegin::isValidChild(KwNode* child, KwNode* previous) const
{
    (void)previous;
    return isFONamed(child, KN_float);
}

void FOChangeBarBegin::format()
{
    FContext* ctx = getFContext();
    if (!ctx)
        return;
    if (!ctx->isTrialPass()) {
        const KwValue barClass = changeBarClass(this);
        if (!valueText(barClass).isEmpty()) {
            KwValue entry;
            entry.setNamedItem(KwName(KN_change_bar_class), barClass);
            for (KwNameEnum item : entryItems)
                entry.setNamedItem(KwName(item), getComputedProperty(FPName(item)));
            entry.setNamedItem(KwName(KN_id), KwValue(static_cast<KwRCObject*>(this)));
            if (!ctx->getOpenChangeBars().isNull())
                entry.setNamedItem(nextItem(), ctx->getOpenChangeBars());
            ctx->setOpenChangeBars(entry);
        }
    }
    // Its floats are not laid out here.
    ctx->previousNodeFrom(this, true);
}

// --- fo:change-bar-end -------------------------------------------------------------

FOChangeBarEnd::~FOChangeBarEnd() = default;

KwNameList FOChangeBarEnd::getPropertyGroups() const
{
    return KwNameList(changeBarGroups);
}

KwNameList FOChangeBarEnd::getSpecificProperties() const
{
    return KwNameList(endProps);
}

bool FOChangeBarEnd::isValidChild(KwNode*, KwNode*) const
{
    return false;
}

void FOChangeBarEnd::format()
{
    FContext* ctx = getFContext();
    if (!ctx || ctx->isTrialPass())
        return;
    const UnicodeString barClass = valueText(changeBarClass(this));
    if (barClass.isEmpty())
        return;
    // Entries before the matching one are kept in order; the list after it
    // stays as it is.
    std::vector<KwValue> before;
    KwValue rest = ctx->getOpenChangeBars();
    while (!rest.isNull()
        && valueText(rest.getNamedItem(KwName(KN_change_bar_class))) != barClass) {
        before.push_back(rest);
        rest = rest.getNamedItem(nextItem());
    }
    if (rest.isNull()) {
        reportError(0x2B01, barClass);
        return;
    }
    KwValue list = rest.getNamedItem(nextItem());
    for (auto it = before.rbegin(); it != before.rend(); ++it) {
        // A fresh entry: the old ones may be shared with a saved context.
        KwValue entry;
        for (KwNameEnum item : entryItems)
            entry.setNamedItem(KwName(item), it->getNamedItem(KwName(item)));
        entry.setNamedItem(KwName(KN_change_bar_class), it->getNamedItem(KwName(KN_change_bar_class)));
        entry.setNamedItem(KwName(KN_id), it->getNamedItem(KwName(KN_id)));
        if (!list.isNull())
            entry.setNamedItem(nextItem(), list);
        list = entry;
    }
    ctx->setOpenChangeBars(list);
}

} // namespace RynEngine
