#pragma once

#include <RynEngine/FOTree/FOElementMembers.h>

// fo:change-bar-begin and fo:change-bar-end: they keep the formatting
// context's list of active change bars, most recent first.

namespace RynEngine {

class RYNENGINE_API FOChangeBarBegin : public FObject {
    KW_DECLARE_TYPE(FOChangeBarBegin, FObject, 0xB20784D9u)
    RYN_FO_ELEMENT_MEMBERS(FOChangeBarBegin, FObject, KN_change_bar_begin)
    bool isChangeBar() const override { return true; }
    KwNameList getPropertyGroups() const override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    void format() override;
};

// Ends the most recent active bar of its class; 11009 when there is none.
class RYNENGINE_API FOChangeBarEnd : public FObject {
    KW_DECLARE_TYPE(FOChangeBarEnd, FObject, 0xB473DFB9u)
    RYN_FO_ELEMENT_MEMBERS(FOChangeBarEnd, FObject, KN_change_bar_end)
    bool isChangeBar() const override { return true; }
    KwNameList getPropertyGroups() const override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    void format() override;
};

} // namespace RynEngine
