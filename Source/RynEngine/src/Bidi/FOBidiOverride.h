#pragma once

#include "Bidi/Bidi.h"
#include <RynEngine/FOTree/FOElementMembers.h>

namespace RynEngine {

// fo:bidi-override: inline content that runs in one direction, given by the
// document or inserted by bidi resolution around a run of a higher
// embedding level. It lays its content out in a bidi-override area, which
// line finishing mirrors when its direction runs against the line's.
class RYNENGINE_API FOBidiOverride : public FObject {
    KW_DECLARE_TYPE(FOBidiOverride, FObject, 0x3E2E9B99u)
    RYN_FO_ELEMENT_MEMBERS(FOBidiOverride, FObject, KN_bidi_override)
    bool isInline() const override { return true; }
    bool acceptsText() const override { return true; }
    BidiOverrideImpl* getBidiOverrideImpl() const override { return &impl_; }
    BidiOverrideImpl* getBidiOverrideImplFO() const override { return &impl_; }
    void setBidiLevel(int32_t level) override { impl_.level = level; }
    void setAutoIns() override { impl_.autoIns = true; }
    KwNameList getPropertyGroups() const override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    void format() override;
    void finishFormat() override;
    // A copy keeps what resolution knows of the element: inserted or not,
    // and its level.
    KwPtr<KwNode> cloneNode(bool deep) const override;
    // A saved tree shows the level the override was laid out at.
    void finishAttributes() override;

private:
    mutable BidiOverrideImpl impl_;
};

} // namespace RynEngine
