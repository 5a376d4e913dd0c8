#pragma once

#include <RynSvgOut/SvgExport.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <map>
#include <set>

namespace KwCommonNS {
class KwElement;
}

namespace RynSvgOutNS {

using icu::UnicodeString;

// Resolves the links of finished documents across pages. Links are written
// as fragments ("#id") or page reference marks; when the target lies in the
// file of another page, the link is rewritten to that file, and a page's
// view gets its internal id ("p" and the number). A link whose target is
// not known yet makes its document wait.
class RYNSVGOUT_API SVGReferenceId {
public:
    SVGReferenceId() = default;
    SVGReferenceId(const SVGReferenceId&) = default;
    SVGReferenceId& operator=(const SVGReferenceId&) = default;
    virtual ~SVGReferenceId();

    // "Kw-SVG-page-" and the page number.
    static UnicodeString getPageReferenceMark(int32_t pageNumber);
    static bool isPageReferenceId(const UnicodeString& text);
    static bool isInternalDestination(const UnicodeString& text);
    // The text without its leading "#".
    static UnicodeString getDestinationId(const UnicodeString& text);

    void setRefernceIdInfo(bool singleFile, const std::set<UnicodeString>& unresolvedIds,
                           const std::map<UnicodeString, int32_t>& destinationPages,
                           const std::map<int32_t, UnicodeString>& pageFiles);

    int32_t getReferencePageNo(const UnicodeString& mark) const;
    // "p" and the page number of a mark.
    UnicodeString getInternalPageRefernceId(const UnicodeString& mark) const;

    // Whether the link target can be resolved now.
    bool isSolvedId(const UnicodeString& target) const;
    // The target a link ends with.
    UnicodeString getDestination(const UnicodeString& target) const;

    // Rewrites the links and page views of the tree from the element on.
    // The page argument is not used: the page in hand is taken from the
    // page views met on the way.
    void solveReferenceId(int32_t page, KwCommonNS::KwElement* element);
    // Whether every link and view of the tree can be resolved now.
    bool isSolvedReferenceId(int32_t page, KwCommonNS::KwElement* element) const;

    int32_t getCurrentPage() const { return currentPage_; }

private:
    bool singleFile_ = false;
    std::set<UnicodeString> unresolvedIds_;
    std::map<UnicodeString, int32_t> destinationPages_;
    std::map<int32_t, UnicodeString> pageFiles_;
    int32_t currentPage_ = 0;
};

} // namespace RynSvgOutNS
