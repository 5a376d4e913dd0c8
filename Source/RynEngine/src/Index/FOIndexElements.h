#pragma once

#include <RynEngine/FOTree/FOElementMembers.h>

#include <KwCommon/KwNameEnum.h>

// The index elements: range marks, key references and the page-citation
// list with its separators, prefix and suffix. The separators, prefix and
// suffix hold text for the generated citations, not for where they stand.

namespace RynEngine {

// Marks where an index range starts; has an anchor area for its id.
class RYNENGINE_API FOIndexRangeBegin : public FObject {
    KW_DECLARE_TYPE(FOIndexRangeBegin, FObject, 0x8CF11787u)
    RYN_FO_ELEMENT_MEMBERS(FOIndexRangeBegin, FObject, KN_index_range_begin)
    bool isNeutral() const override { return true; }
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    void format() override;
};

class RYNENGINE_API FOIndexRangeEnd : public FObject {
    KW_DECLARE_TYPE(FOIndexRangeEnd, FObject, 0xCAC4BC6Fu)
    RYN_FO_ELEMENT_MEMBERS(FOIndexRangeEnd, FObject, KN_index_range_end)
    bool isNeutral() const override { return true; }
    bool isValidChild(KwNode* child, KwNode* previous) const override;
};

class RYNENGINE_API FOIndexKeyReference : public FObject {
    KW_DECLARE_TYPE(FOIndexKeyReference, FObject, 0x5621D2D1u)
    RYN_FO_ELEMENT_MEMBERS(FOIndexKeyReference, FObject, KN_index_key_reference)
    bool isValidChild(KwNode* child, KwNode* previous) const override;
};

// Its citations are generated from the index keys it refers to; its own
// content is not laid out where it stands.
class RYNENGINE_API FOIndexPageCitationList : public FObject {
    KW_DECLARE_TYPE(FOIndexPageCitationList, FObject, 0x58BDA9DBu)
    RYN_FO_ELEMENT_MEMBERS(FOIndexPageCitationList, FObject, KN_index_page_citation_list)
    bool isInline() const override { return true; }
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    void format() override;
};

// The text holders of the citation list: inline content, kept for use by
// the generated citations.
class RYNENGINE_API FOIndexTextHolder : public FObject {
    KW_DECLARE_TYPE(FOIndexTextHolder, FObject, 0x2D6E51A9u)
public:
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    bool acceptsText() const override { return true; }

protected:
    FOIndexTextHolder(KwDocument* owner, KwName localName)
        : FObject(owner, localName)
    {
    }
    ~FOIndexTextHolder() override;
};

#define RYN_INDEX_TEXT_HOLDER(cls, nameId, typeId)                                                 \
    class RYNENGINE_API cls : public FOIndexTextHolder {                                           \
        KW_DECLARE_TYPE(cls, FOIndexTextHolder, typeId)                                            \
        RYN_FO_ELEMENT_MEMBERS(cls, FOIndexTextHolder, nameId)                                     \
    };
RYN_INDEX_TEXT_HOLDER(FOIndexPageCitationListSeparator, KN_index_page_citation_list_separator, 0x1952A4E6u)
RYN_INDEX_TEXT_HOLDER(FOIndexPageCitationRangeSeparator, KN_index_page_citation_range_separator, 0x5E713B6Fu)
RYN_INDEX_TEXT_HOLDER(FOIndexPageNumberPrefix, KN_index_page_number_prefix, 0xC9ECFA07u)
RYN_INDEX_TEXT_HOLDER(FOIndexPageNumberSuffix, KN_index_page_number_suffix, 0x65067706u)
#undef RYN_INDEX_TEXT_HOLDER

} // namespace RynEngine
