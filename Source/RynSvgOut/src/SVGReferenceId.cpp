/*
 * Rewrites link targets and page view ids once it is known which page and file each destination
 * landed in. setRefernceIdInfo supplies the tables and comes before the other calls that depend on
 * them. solveReferenceId and isSolvedReferenceId share one walk, which asks isSolvedId about each
 * link and view; the first rewrites what can be resolved, the second only reports whether anything
 * is still open. The current page is state that solveReferenceId updates at each marked view, so
 * links are judged against the view met last before them.
 */
#include <RynSvgOut/SVGReferenceId.h>

#include "SVGTreeWalk.h"

#include <RynCommon/SVGName.h>

#include <KwCommon/KwElement.h>
#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwParser.h>
#include <KwCommon/KwUtil.h>
#include <KwCommon/KwValue.h>

#include <algorithm>
#include <vector>

namespace RynSvgOutNS {

using KwCommonNS::KwElement;
using KwCommonNS::KwName;
using KwCommonNS::KwValue;

namespace {

constexpr char16_t kMarkPrefix[] = u"Kw-SVG-page-";
// Must stay the length of the prefix above, because the page number is cut from a mark at this
// offset.
constexpr int32_t kMarkPrefixLength = 12;

KwName hrefName()
{
    static const KwName name(u"href");
    return name;
}

UnicodeString linkTarget(const KwElement* a)
{
    return a->getAttributeNS(KwName(KwCommonNS::KN_ns_xlink), hrefName()).toString();
}

void setLinkTarget(KwElement* a, const UnicodeString& target)
{
    static const KwName prefix(u"xlink");
    a->setAttributeNS(KwName(KwCommonNS::KN_ns_xlink), prefix, hrefName(),
                      KwValue(target, KwCommonNS::KW_UNIT_NONE));
}

UnicodeString viewId(const KwElement* view)
{
    return view->getAttribute(KwName(KwCommonNS::KN_id)).toString();
}

// The walk of both operations, in document order without recursion: an
// element whose target cannot be resolved now is not entered; the children
// of an element are visited up to the first child node that is not an
// element. visit answers false to stop the walk.
template <class Visit>
bool walkLinksAndViews(const SVGReferenceId& resolver, KwElement* root, Visit visit)
{
    // The callers have ruled out a null root, so each entry on this stack is an element.
    std::vector<KwElement*> pending{root};
    while (!pending.empty()) {
        KwElement* e = pending.back();
        pending.pop_back();
        const int32_t name = svgNameOf(e);
        if (name == RynCommon::SVG_a || name == RynCommon::SVG_view) {
            const UnicodeString target = name == RynCommon::SVG_a ? linkTarget(e) : viewId(e);
            // Asked at the moment the element is reached, so a page change made by an earlier
            // visit already counts.
            if (!resolver.isSolvedId(target)) {
                if (!visit(e, name, target, false))
                    return false;
                // The subtree is skipped, so links inside an unresolved one are neither rewritten
                // nor reported on this walk.
                continue;
            }
            visit(e, name, target, true);
        }
        const size_t mark = pending.size();
        for (KwElement* c = firstChildElement(e); c; c = nextSiblingElement(c))
            pending.push_back(c);
        // The stack gives back its last entry first; reversing just the new children makes the
        // first child come out next and keeps document order.
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
    }
    return true;
}

} // namespace

SVGReferenceId::~SVGReferenceId() = default;

UnicodeString SVGReferenceId::getPageReferenceMark(int32_t pageNumber)
{
    return UnicodeString(kMarkPrefix).append(KwCommonNS::KwUtil::toString(pageNumber));
}

bool SVGReferenceId::isPageReferenceId(const UnicodeString& text)
{
    return text.startsWith(UnicodeString(kMarkPrefix));
}

bool SVGReferenceId::isInternalDestination(const UnicodeString& text)
{
    return !text.isEmpty() && text.charAt(0) == u'#';
}

UnicodeString SVGReferenceId::getDestinationId(const UnicodeString& text)
{
    // The text #intro gives intro, the form used as key in the destination table; other text is
    // returned as it is.
    return isInternalDestination(text) ? UnicodeString(text, 1) : text;
}

void SVGReferenceId::setRefernceIdInfo(bool singleFile, const std::set<UnicodeString>& unresolvedIds,
                                       const std::map<UnicodeString, int32_t>& destinationPages,
                                       const std::map<int32_t, UnicodeString>& pageFiles)
{
    singleFile_ = singleFile;
    unresolvedIds_ = unresolvedIds;
    destinationPages_ = destinationPages;
    pageFiles_ = pageFiles;
}

int32_t SVGReferenceId::getReferencePageNo(const UnicodeString& mark) const
{
    // Expects a text that isPageReferenceId accepts, since the prefix is cut off without a test:
    // Kw-SVG-page-7 gives 7.
    return KwCommonNS::KwParser::parse(UnicodeString(mark, kMarkPrefixLength)).getIntegerValue();
}

UnicodeString SVGReferenceId::getInternalPageRefernceId(const UnicodeString& mark) const
{
    // Turns the mark Kw-SVG-page-7 into p7. Views get this as their id and links point to it, so
    // both must use this method.
    return UnicodeString(u"p").append(UnicodeString(mark, kMarkPrefixLength));
}

bool SVGReferenceId::isSolvedId(const UnicodeString& target) const
{
    // Only targets starting with # can be open; page marks, outside addresses and plain view ids
    // count as solved. In a single file every destination does too.
    if (!isInternalDestination(target) || singleFile_)
        return true;
    const auto dest = destinationPages_.find(getDestinationId(target));
    if (dest == destinationPages_.end())
        return false;
    // A known destination also needs a reachable place: the current page itself or a page whose
    // file name is recorded.
    return dest->second == currentPage_ || pageFiles_.count(dest->second) != 0;
}

UnicodeString SVGReferenceId::getDestination(const UnicodeString& target) const
{
    if (isPageReferenceId(target)) {
        const int32_t page = getReferencePageNo(target);
        // A mark for the same file becomes a fragment such as #p7; for another page it becomes
        // that page's file name, or stays a mark while no file is recorded.
        if (singleFile_ || page == currentPage_)
            return UnicodeString(u"#").append(getInternalPageRefernceId(target));
        const auto file = pageFiles_.find(page);
        return file != pageFiles_.end() ? file->second : target;
    }
    if (!isInternalDestination(target) || singleFile_)
        return target;
    const auto dest = destinationPages_.find(getDestinationId(target));
    // A destination on the current page keeps its # form, as does one not in the table.
    if (dest == destinationPages_.end() || dest->second == currentPage_)
        return target;
    const auto file = pageFiles_.find(dest->second);
    return file != pageFiles_.end() ? file->second : target;
}

void SVGReferenceId::solveReferenceId(int32_t /*page*/, KwElement* element)
{
    if (!element)
        return;
    walkLinksAndViews(*this, element, [this](KwElement* e, int32_t name, const UnicodeString& target, bool solved) {
        // Answering true goes on past an open link, so the rest of the document is still resolved.
        if (!solved)
            return true;
        if (name == RynCommon::SVG_a) {
            if (isInternalDestination(target) || isPageReferenceId(target))
                setLinkTarget(e, getDestination(target));
        } else if (isPageReferenceId(target)) {
            // Set before the view's children and following elements are visited, since their links
            // are compared with this page.
            currentPage_ = getReferencePageNo(target);
            e->setAttribute(KwName(KwCommonNS::KN_id), KwValue(getInternalPageRefernceId(target), KwCommonNS::KW_UNIT_NONE));
        }
        return true;
    });
}

bool SVGReferenceId::isSolvedReferenceId(int32_t /*page*/, KwElement* element) const
{
    // No element means nothing is open. Otherwise the first unresolved target ends the walk with
    // false, judged with the current page as solveReferenceId last left it.
    if (!element)
        return true;
    return walkLinksAndViews(*this, element,
                             [](KwElement*, int32_t, const UnicodeString&, bool solved) { return solved; });
}

} // namespace RynSvgOutNS
