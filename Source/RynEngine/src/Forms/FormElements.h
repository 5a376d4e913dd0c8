#pragma once

#include <RynEngine/FOTree/FOElementMembers.h>
#include "FOTree/KWRObject.h"

// The interactive-form elements: a form that collects its fields' names,
// the fields with their type, value and options, and the options of list
// and combo boxes. Their areas carry what the PDF writer needs to make
// interactive fields; until it does, a field is drawn as its content.

namespace RynEngine {

class RYNENGINE_API KWROForm : public KWRObject {
    KW_DECLARE_TYPE(KWROForm, KWRObject, 0xC4D752D7u)
    RYN_FO_ELEMENT_MEMBERS(KWROForm, KWRObject, KN_form)
    bool isBlock() const override { return true; }
    KwNameList getPropertyGroups() const override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    void format() override;
    void finishFormat() override;
};

class RYNENGINE_API KWROFormField : public KWRObject {
    KW_DECLARE_TYPE(KWROFormField, KWRObject, 0xD46B4B29u)
    RYN_FO_ELEMENT_MEMBERS(KWROFormField, KWRObject, KN_kwr_form_field)
    bool isInline() const override { return true; }
    bool acceptsText() const override { return true; }
    KwNameList getPropertyGroups() const override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    void format() override;
    void finishFormat() override;
};

class RYNENGINE_API KWROFormFieldOption : public KWRObject {
    KW_DECLARE_TYPE(KWROFormFieldOption, KWRObject, 0xF7906C78u)
    RYN_FO_ELEMENT_MEMBERS(KWROFormFieldOption, KWRObject, KN_kwr_form_field_option)
    bool isInline() const override { return true; }
    bool acceptsText() const override { return true; }
    KwNameList getPropertyGroups() const override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    void format() override;
};

} // namespace RynEngine
