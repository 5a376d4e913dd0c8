#pragma once

#include <RynEngine/FOTree/FObject.h>

// The document's frame: fo:root, the declarations with fo:color-profile,
// and the page masters that pagination consults. None of them lays content
// out; each names its element, the properties that apply to it and the
// children it admits.

namespace RynEngine {

#define RYN_FO_FRAME_CLASS(cls, typeId, nameId)                               \
    class RYNENGINE_API cls : public FObject {                                \
        KW_DECLARE_TYPE(cls, FObject, typeId)                                 \
    public:                                                                   \
        explicit cls(KwDocument* owner) : FObject(owner, KwName::fromRaw(nameId)) {} \
        KwName getFOName() const override { return KwName::fromRaw(nameId); }  \
        KwNameList getPropertyGroups() const override;                        \
        KwNameList getSpecificProperties() const override;                    \
        bool isValidChild(KwNode* child, KwNode* previous) const override;    \
                                                                              \
    protected:                                                                \
        ~cls() override;                                                      \
                                                                              \
    public:

RYN_FO_FRAME_CLASS(FORoot, 0x48D67EF3u, KN_root)
    void finishFormat() override;
};

RYN_FO_FRAME_CLASS(FODeclarations, 0xC1EA373Eu, KN_declarations)
    // Private XML (elements of other namespaces) may stand in the
    // declarations.
    bool checkChild(KwNode* child) override;
};

RYN_FO_FRAME_CLASS(FOColorProfile, 0x89AA83A3u, KN_color_profile)
};

RYN_FO_FRAME_CLASS(FOSimplePageMaster, 0xD2F9B3ACu, KN_simple_page_master)
    bool isReferenceAreaGenerator() const override { return true; }
};

RYN_FO_FRAME_CLASS(FOPageSequenceMaster, 0xF8C4593Fu, KN_page_sequence_master)
};

RYN_FO_FRAME_CLASS(FOSinglePageMasterReference, 0xE83A3B9Fu, KN_single_page_master_reference)
};

RYN_FO_FRAME_CLASS(FORepeatablePageMasterReference, 0x9ECFBFD6u,
                   KN_repeatable_page_master_reference)
};

RYN_FO_FRAME_CLASS(FORepeatablePageMasterAlternatives, 0x4961410Du,
                   KN_repeatable_page_master_alternatives)
};

RYN_FO_FRAME_CLASS(FOConditionalPageMasterReference, 0x5D92A421u,
                   KN_conditional_page_master_reference)
};

#undef RYN_FO_FRAME_CLASS

} // namespace RynEngine
