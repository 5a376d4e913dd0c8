#pragma once

#include <RynEngine/FOTree/FOElementMembers.h>

// The document's frame: fo:root, the declarations with fo:color-profile,
// and the page masters that pagination consults. None of them lays content
// out; each names its element, the properties that apply to it and the
// children it admits.

namespace RynEngine {

// The members every class of the frame declares: its constructor, its
// element name and its specific properties. Classes with groups of
// properties or with children say so themselves; the others keep the
// defaults (no group, no child).
#define RYN_FO_FRAME_MEMBERS(cls, nameId) RYN_FO_ELEMENT_MEMBERS(cls, FObject, nameId)

// The document's root.
class RYNENGINE_API FORoot : public FObject {
    KW_DECLARE_TYPE(FORoot, FObject, 0x48D67EF3u)
    RYN_FO_FRAME_MEMBERS(FORoot, KN_root)
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    void finishFormat() override;
};

// Declarations: colour profiles, fonts, formatter settings and spacing rules.
class RYNENGINE_API FODeclarations : public FObject {
    KW_DECLARE_TYPE(FODeclarations, FObject, 0xC1EA373Eu)
    RYN_FO_FRAME_MEMBERS(FODeclarations, KN_declarations)
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    // Private XML (elements of other namespaces) may stand in the
    // declarations.
    bool checkChild(KwNode* child) override;
};

// A colour profile (empty): registered with the area root under its name,
// so that rgb-icc colours and images can refer to it.
class RYNENGINE_API FOColorProfile : public FObject {
    KW_DECLARE_TYPE(FOColorProfile, FObject, 0x89AA83A3u)
    RYN_FO_FRAME_MEMBERS(FOColorProfile, KN_color_profile)
    void format() override;
    // The reserved profile names, upper case; the first is the one an empty
    // color-profile-name registers under.
    static const char16_t* const kReservedNames[3];

private:
    // The parameters this element registered: finding them registered
    // under its name when it is formatted again is not a second
    // declaration.
    KwValue registered_;
};

// A page master of regions.
class RYNENGINE_API FOSimplePageMaster : public FObject {
    KW_DECLARE_TYPE(FOSimplePageMaster, FObject, 0xD2F9B3ACu)
    RYN_FO_FRAME_MEMBERS(FOSimplePageMaster, KN_simple_page_master)
    KwNameList getPropertyGroups() const override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    bool isReferenceAreaGenerator() const override { return true; }
};

// A sequence of page masters.
class RYNENGINE_API FOPageSequenceMaster : public FObject {
    KW_DECLARE_TYPE(FOPageSequenceMaster, FObject, 0xF8C4593Fu)
    RYN_FO_FRAME_MEMBERS(FOPageSequenceMaster, KN_page_sequence_master)
    bool isValidChild(KwNode* child, KwNode* previous) const override;
};

// Sub-sequence of one page (empty).
class RYNENGINE_API FOSinglePageMasterReference : public FObject {
    KW_DECLARE_TYPE(FOSinglePageMasterReference, FObject, 0xE83A3B9Fu)
    RYN_FO_FRAME_MEMBERS(FOSinglePageMasterReference, KN_single_page_master_reference)
};

// Sub-sequence repeating one master (empty).
class RYNENGINE_API FORepeatablePageMasterReference : public FObject {
    KW_DECLARE_TYPE(FORepeatablePageMasterReference, FObject, 0x9ECFBFD6u)
    RYN_FO_FRAME_MEMBERS(FORepeatablePageMasterReference, KN_repeatable_page_master_reference)
};

// Sub-sequence choosing among conditional references.
class RYNENGINE_API FORepeatablePageMasterAlternatives : public FObject {
    KW_DECLARE_TYPE(FORepeatablePageMasterAlternatives, FObject, 0x4961410Du)
    RYN_FO_FRAME_MEMBERS(FORepeatablePageMasterAlternatives, KN_repeatable_page_master_alternatives)
    bool isValidChild(KwNode* child, KwNode* previous) const override;
};

// A master chosen by page position, parity and blankness (empty).
class RYNENGINE_API FOConditionalPageMasterReference : public FObject {
    KW_DECLARE_TYPE(FOConditionalPageMasterReference, FObject, 0x5D92A421u)
    RYN_FO_FRAME_MEMBERS(FOConditionalPageMasterReference, KN_conditional_page_master_reference)
};

#undef RYN_FO_FRAME_MEMBERS

} // namespace RynEngine
