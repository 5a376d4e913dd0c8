// fo:multi-switch, fo:multi-case, fo:multi-toggle, fo:multi-properties and
// fo:multi-property-set.
#include "FOTree/FOMultiElements.h"
#include "FONodeTests.h"

#include <RynEngine/Formatter/FContext.h>

namespace RynEngine {

namespace {

// The group id is cast to a name so that property groups and single properties can travel in the
// same list type.
constexpr KwNameEnum accessibility[] = { KwNameEnum(FP_GROUP_ACCESSIBILITY) };

constexpr KwNameEnum switchProps[] = { KN_auto_restore, KN_id };
constexpr KwNameEnum caseProps[] = { KN_id, KN_starting_state, KN_case_name, KN_case_title };
constexpr KwNameEnum idProps[] = { KN_id };
constexpr KwNameEnum propertySetProps[] = { KN_id, KN_active_state };

// Shared by cases and toggles. A null child is not handled here, since the first test already
// dereferences it.
bool isMixedContent(const KwNode* child)
{
    return child->isInline() || child->isBlock() || child->isNeutral() || isUnbuiltElement(child);
}

// Anything that is not a name counts as shown, so only a name other than show hides a case: hide
// gives false, a null value gives true.
bool startsShown(const FObject* multiCase)
{
    const KwValue state = multiCase->getComputedProperty(FPName(KN_starting_state));
    return !state.isName() || KwName(state.getNameValue()) == KN_show;
}

} // namespace

// --- fo:multi-switch ---------------------------------------------------------------

FOMultiSwitch::~FOMultiSwitch() = default;

KwNameList FOMultiSwitch::getPropertyGroups() const
{
    return KwNameList(accessibility);
}

KwNameList FOMultiSwitch::getSpecificProperties() const
{
    return KwNameList(switchProps);
}

bool FOMultiSwitch::isValidChild(KwNode* child, KwNode* previous) const
{
    (void)previous;
    return isFONamed(child, KN_multi_case);
}

// --- fo:multi-case -----------------------------------------------------------------

FOMultiCase::~FOMultiCase() = default;

KwNameList FOMultiCase::getPropertyGroups() const
{
    return KwNameList(accessibility);
}

KwNameList FOMultiCase::getSpecificProperties() const
{
    return KwNameList(caseProps);
}

bool FOMultiCase::isValidChild(KwNode* child, KwNode* previous) const
{
    (void)previous;
    return isMixedContent(child);
}

// A hidden case sends the loop on from itself before its content is reached. With cases hide,
// show, show, the first is skipped here, the second is laid out, and its finishing step leaves the
// switch before the third.
void FOMultiCase::format()
{
    FContext* ctx = getFContext();
    if (ctx && !startsShown(this))
        ctx->previousNodeFrom(this, true);
}

// The state is tested again so that a hidden case can never end the switch and suppress a later
// shown one. The parent must really be a switch, or the loop would be moved out of some unrelated
// element.
void FOMultiCase::finishFormat()
{
    FContext* ctx = getFContext();
    KwNode* multiSwitch = getParentNode();
    // The first shown case ends the switch: later cases are not laid out.
    if (ctx && startsShown(this) && isFONamed(multiSwitch, KN_multi_switch))
        ctx->previousNodeFrom(multiSwitch, true);
}

// --- fo:multi-toggle ---------------------------------------------------------------

FOMultiToggle::~FOMultiToggle() = default;

KwNameList FOMultiToggle::getPropertyGroups() const
{
    return KwNameList(accessibility);
}

// The list is empty because a toggle adds nothing of its own to the accessibility group.
KwNameList FOMultiToggle::getSpecificProperties() const
{
    return KwNameList();
}

bool FOMultiToggle::isValidChild(KwNode* child, KwNode* previous) const
{
    (void)previous;
    return isMixedContent(child);
}

// --- fo:multi-properties -----------------------------------------------------------

FOMultiProperties::~FOMultiProperties() = default;

KwNameList FOMultiProperties::getPropertyGroups() const
{
    return KwNameList(accessibility);
}

KwNameList FOMultiProperties::getSpecificProperties() const
{
    return KwNameList(idProps);
}

// Only the preceding sibling is needed to keep the order: set, set, wrapper passes, while anything
// after a wrapper is refused because the wrapper is then the previous node. A wrapper alone is
// accepted too.
bool FOMultiProperties::isValidChild(KwNode* child, KwNode* previous) const
{
    if (previous && !isFONamed(previous, KN_multi_property_set))
        return false;
    return isFONamed(child, KN_multi_property_set) || isFONamed(child, KN_wrapper);
}

// --- fo:multi-property-set ---------------------------------------------------------

FOMultiPropertySet::~FOMultiPropertySet() = default;

KwNameList FOMultiPropertySet::getSpecificProperties() const
{
    return KwNameList(propertySetProps);
}

// A property set is a leaf that carries only properties, so every child is refused whatever
// precedes it.
bool FOMultiPropertySet::isValidChild(KwNode* child, KwNode* previous) const
{
    (void)child;
    (void)previous;
    return false;
}

} // namespace RynEngine
