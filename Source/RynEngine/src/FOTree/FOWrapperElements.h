#pragma once

#include <RynEngine/FOTree/FOElementMembers.h>

// fo:wrapper and fo:page-sequence-wrapper: elements that only carry
// properties (and an id) for their content.

namespace RynEngine {

// A neutral container: takes the content its parent would take and lays
// out nothing of its own, except an empty anchor area when it carries an
// id or index key and has no content that could carry them.
class RYNENGINE_API FOWrapper : public FObject {
    KW_DECLARE_TYPE(FOWrapper, FObject, 0x31901456u)
    RYN_FO_ELEMENT_MEMBERS(FOWrapper, FObject, KN_wrapper)
    bool isNeutral() const override { return true; }
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    bool acceptsText() const override;
    void format() override;
    void finishFormat() override;
};

// Groups page sequences (and other such wrappers) under common properties.
class RYNENGINE_API FOPageSequenceWrapper : public FObject {
    KW_DECLARE_TYPE(FOPageSequenceWrapper, FObject, 0x94CC4670u)
    RYN_FO_ELEMENT_MEMBERS(FOPageSequenceWrapper, FObject, KN_page_sequence_wrapper)
    bool isValidChild(KwNode* child, KwNode* previous) const override;
};

} // namespace RynEngine
