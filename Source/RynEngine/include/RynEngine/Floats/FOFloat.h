#pragma once

#include <RynEngine/FOTree/FOElementMembers.h>

namespace RynEngine {

// fo:float. Its content is blocks (and neutral elements); a float is refused
// inside the citation part of a footnote. Until floats are placed in float
// areas, the content is laid out in place by the formatting loop, which is
// also the right layout of a float that does not float (float="none").
class RYNENGINE_API FOFloat : public FObject {
    KW_DECLARE_TYPE(FOFloat, FObject, 0x4A57859Bu)
    RYN_FO_ELEMENT_MEMBERS(FOFloat, FObject, KN_float)
    bool isNeutral() const override { return true; }
    bool isOutOfLine() const override { return true; }
    UnicodeString getText() const override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    // The float's own properties, and every property its content inherits
    // from it or that a float area will read (borders, widths, float
    // extension properties): none of them is dropped.
    bool isApplicableProperty(FPName name) const override;
    KwNode* findInvalidParent(KwNode* parent) const override;
};

} // namespace RynEngine
