#pragma once

#include <RynEngine/FOTree/FOElementMembers.h>
#include "FOTree/KWRObject.h"

// The ruby elements: a reading (ruby text) set in small type over or under
// its base text. A kwr:ruby holds kwr:ruby-container elements, each with
// one kwr:ruby-base and one kwr:ruby-text; a base and text written directly
// under the ruby get their container when the ruby begins formatting.

namespace RynEngine {

class RYNENGINE_API KWRORuby : public KWRObject {
    KW_DECLARE_TYPE(KWRORuby, KWRObject, 0xDE84FF9Du)
    RYN_FO_ELEMENT_MEMBERS(KWRORuby, KWRObject, KN_ruby)
    bool isInline() const override { return true; }
    KwNameList getPropertyGroups() const override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    void beginFormat() override;
    void format() override;
    void finishFormat() override;
};

class RYNENGINE_API KWRORubyContainer : public KWRObject {
    KW_DECLARE_TYPE(KWRORubyContainer, KWRObject, 0xCCFA2A80u)
    RYN_FO_ELEMENT_MEMBERS(KWRORubyContainer, KWRObject, KN_kwr_ruby_container)
    bool isInline() const override { return true; }
    KwNameList getPropertyGroups() const override;
    // Written in documents as well as made by the repair: it holds one base
    // and one text.
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    void beginFormat() override;
    void format() override;
    void finishFormat() override;
};

class RYNENGINE_API KWRORubyBase : public KWRObject {
    KW_DECLARE_TYPE(KWRORubyBase, KWRObject, 0x71DA2A90u)
    RYN_FO_ELEMENT_MEMBERS(KWRORubyBase, KWRObject, KN_ruby_base)
    KwNameList getPropertyGroups() const override;
    bool acceptsText() const override { return !hasNestedRuby_; }
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    KwNode* findInvalidParent(KwNode* parent) const override;
    void format() override;
    void finishFormat() override;
    bool hasNestedRuby() const { return hasNestedRuby_; }

private:
    mutable bool hasNestedRuby_ = false;
};

class RYNENGINE_API KWRORubyText : public KWRObject {
    KW_DECLARE_TYPE(KWRORubyText, KWRObject, 0x6B855526u)
    RYN_FO_ELEMENT_MEMBERS(KWRORubyText, KWRObject, KN_ruby_text)
    KwNameList getPropertyGroups() const override;
    bool acceptsText() const override { return true; }
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    KwNode* findInvalidParent(KwNode* parent) const override;
    void beginFormat() override;
    void format() override;
    void finishFormat() override;
};

} // namespace RynEngine
