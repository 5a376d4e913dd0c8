#pragma once

#include <RynEngine/FOTree/FOElementMembers.h>

// fo:inline and fo:inline-container: inline objects that bring their
// content onto lines.

namespace RynEngine {

// Inline content with borders, padding, spaces and a baseline of its own;
// the anchor of a footnote citation when it starts an fo:footnote.
class RYNENGINE_API FOInline : public FObject {
    KW_DECLARE_TYPE(FOInline, FObject, 0xC917AA46u)
    RYN_FO_ELEMENT_MEMBERS(FOInline, FObject, KN_inline)
    bool isInline() const override { return true; }
    KwNameList getPropertyGroups() const override;
    void format() override;
    void finishFormat() override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    bool acceptsText() const override { return true; }
};

// An unbreakable inline viewport whose block-level content is stacked in a
// reference area of its own.
class RYNENGINE_API FOInlineContainer : public FObject {
    KW_DECLARE_TYPE(FOInlineContainer, FObject, 0x73673D85u)
    RYN_FO_ELEMENT_MEMBERS(FOInlineContainer, FObject, KN_inline_container)
    bool isInline() const override { return true; }
    bool isInlineBlock() const override { return true; }
    UnicodeString getText() const override;
    bool isReferenceAreaGenerator() const override { return true; }
    KwNameList getPropertyGroups() const override;
    void format() override;
    void finishFormat() override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;

    // The content extent for which condensing was last tried (0: never).
    KwLength getLastCondenseExtent() const { return lastCondenseExtent_; }

private:
    void handleOverflow(Area* flow);

    KwLength lastCondenseExtent_{0};
};

} // namespace RynEngine
