#pragma once

#include <RynEngine/FOTree/FOElementMembers.h>
#include "FOTree/KWRObject.h"

// The inline objects whose text is a number known only from layout: the
// current page number, page-number citations, footnote numbers and the
// scaling value of a cited graphic. Each lays one unbreakable inline area
// out; a number not known yet is laid out with a placeholder of realistic
// width and registered with the formatting context, which resolves it once
// the page or the cited area is known (TextArea::resolveLateText).

namespace RynEngine {

class TextArea;

// Shared answers of the number-showing objects.
#define RYN_NUMBER_ELEMENT_MEMBERS                                                                 \
    bool isInline() const override { return true; }                                                \
    KwNameList getPropertyGroups() const override;                                                 \
    UnicodeString getText() const override;

// fo:page-number: the number of the page the object lands on.
class RYNENGINE_API FOPageNumber : public FObject {
    KW_DECLARE_TYPE(FOPageNumber, FObject, 0xAE5A4C45u)
    RYN_FO_ELEMENT_MEMBERS(FOPageNumber, FObject, KN_page_number)
    RYN_NUMBER_ELEMENT_MEMBERS
    bool isPageNumberElement() const override { return true; }
    void format() override;
};

// fo:page-number-citation: the number of the page of the first area of the
// element named by ref-id.
class RYNENGINE_API FOPageNumberCitation : public FObject {
    KW_DECLARE_TYPE(FOPageNumberCitation, FObject, 0x695BFA34u)
    RYN_FO_ELEMENT_MEMBERS(FOPageNumberCitation, FObject, KN_page_number_citation)
    RYN_NUMBER_ELEMENT_MEMBERS
    bool isPageNumberElement() const override { return true; }
    void format() override;
};

// fo:page-number-citation-last: the number of the page of the last area of
// the element named by ref-id, by page-citation-strategy. Known only once
// that element is laid out completely, so always resolved later.
class RYNENGINE_API FOPageNumberCitationLast : public FObject {
    KW_DECLARE_TYPE(FOPageNumberCitationLast, FObject, 0xF932DC34u)
    RYN_FO_ELEMENT_MEMBERS(FOPageNumberCitationLast, FObject, KN_page_number_citation_last)
    RYN_NUMBER_ELEMENT_MEMBERS
    bool isPageNumberElement() const override { return true; }
    void format() override;
};

// fo:scaling-value-citation: the scaling percentage of a cited graphic.
class RYNENGINE_API FOScalingValueCitation : public FObject {
    KW_DECLARE_TYPE(FOScalingValueCitation, FObject, 0x25C2EC68u)
    RYN_FO_ELEMENT_MEMBERS(FOScalingValueCitation, FObject, KN_scaling_value_citation)
    bool isInline() const override { return true; }
    KwNameList getPropertyGroups() const override;
    void format() override;
};

// kwr:footnote-number: the number of the footnote whose citation holds it.
class RYNENGINE_API KWROFootnoteNumber : public KWRObject {
    KW_DECLARE_TYPE(KWROFootnoteNumber, KWRObject, 0x1B15AB2Cu)
public:
    explicit KWROFootnoteNumber(KwDocument* owner)
        : KWRObject(owner, KwName::fromRaw(KN_kwr_footnote_number))
    {
    }
    KwName getFOName() const override { return KwName::fromRaw(KN_kwr_footnote_number); }
    KwNameList getSpecificProperties() const override;
    RYN_NUMBER_ELEMENT_MEMBERS
    KwNode* findInvalidParent(KwNode* parent) const override;
    void format() override;

    // The number given to this footnote; a negative n only marks it given.
    void setFootnoteNumber(int32_t n);
    int32_t getFootnoteNumber() const { return footnoteNumber_; }
    bool isFootnoteNumberAssigned() const { return footnoteNumberAssigned_; }
    void clearFootnoteNumberAssigned() { footnoteNumberAssigned_ = false; }

protected:
    ~KWROFootnoteNumber() override;

private:
    int32_t footnoteNumber_ = 0;
    bool footnoteNumberAssigned_ = false;
};

// kwr:footnote-number-citation: repeats the number of the footnote named by
// ref-id inside a footnote body.
class RYNENGINE_API KWROFootnoteNumberCitation : public KWRObject {
    KW_DECLARE_TYPE(KWROFootnoteNumberCitation, KWRObject, 0xC205F9E5u)
public:
    explicit KWROFootnoteNumberCitation(KwDocument* owner)
        : KWRObject(owner, KwName::fromRaw(KN_kwr_footnote_number_citation))
    {
    }
    KwName getFOName() const override { return KwName::fromRaw(KN_kwr_footnote_number_citation); }
    KwNameList getSpecificProperties() const override;
    RYN_NUMBER_ELEMENT_MEMBERS
    KwNode* findInvalidParent(KwNode* parent) const override;
    void format() override;

protected:
    ~KWROFootnoteNumberCitation() override;
};

#undef RYN_NUMBER_ELEMENT_MEMBERS

} // namespace RynEngine
