#pragma once

#include <RynEngine/FOTree/FOElementMembers.h>

// The dynamic-content elements. Formatted output is static, so a switch
// shows the first case that starts shown, and the property sets and toggles
// lay out only their content.

namespace RynEngine {

class RYNENGINE_API FOMultiSwitch : public FObject {
    KW_DECLARE_TYPE(FOMultiSwitch, FObject, 0x0810B294u)
    RYN_FO_ELEMENT_MEMBERS(FOMultiSwitch, FObject, KN_multi_switch)
    bool isNeutral() const override { return true; }
    KwNameList getPropertyGroups() const override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
};

// One case of a switch: laid out when it is the switch's first case whose
// starting-state is show, skipped otherwise.
class RYNENGINE_API FOMultiCase : public FObject {
    KW_DECLARE_TYPE(FOMultiCase, FObject, 0x07397134u)
    RYN_FO_ELEMENT_MEMBERS(FOMultiCase, FObject, KN_multi_case)
    KwNameList getPropertyGroups() const override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    bool acceptsText() const override { return true; }
    void format() override;
    void finishFormat() override;
};

class RYNENGINE_API FOMultiToggle : public FObject {
    KW_DECLARE_TYPE(FOMultiToggle, FObject, 0x5B0C39F4u)
    RYN_FO_ELEMENT_MEMBERS(FOMultiToggle, FObject, KN_multi_toggle)
    bool isInline() const override { return true; }
    KwNameList getPropertyGroups() const override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    bool acceptsText() const override { return true; }
};

// Property sets followed by at most one wrapper, which holds the content.
class RYNENGINE_API FOMultiProperties : public FObject {
    KW_DECLARE_TYPE(FOMultiProperties, FObject, 0xA07F456Du)
    RYN_FO_ELEMENT_MEMBERS(FOMultiProperties, FObject, KN_multi_properties)
    bool isNeutral() const override { return true; }
    KwNameList getPropertyGroups() const override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
};

class RYNENGINE_API FOMultiPropertySet : public FObject {
    KW_DECLARE_TYPE(FOMultiPropertySet, FObject, 0x9FA3B7D7u)
    RYN_FO_ELEMENT_MEMBERS(FOMultiPropertySet, FObject, KN_multi_property_set)
    bool isValidChild(KwNode* child, KwNode* previous) const override;
};

} // namespace RynEngine
