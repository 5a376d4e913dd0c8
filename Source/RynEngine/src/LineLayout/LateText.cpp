// Texts known only after layout went on: page numbers, page-number
// citations, footnote numbers and scaling values, made again once their
// page or cited area is known and laid out in place in their line.
#include <RynEngine/LineLayout/TextArea.h>

#include "Graphics/GraphicArea.h"
#include "Markers/PageNumberText.h"

#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/Formatter/FContext.h>
#include "Formatter/RyIdAreaMap.h"
#include "LineLayout/LineArea.h"
#include "Markers/PageNumberElements.h"
#include <RynEngine/AreaTree/PageAreas.h>

#include <KwCommon/KwLock.h>
#include <KwCommon/KwNameEnum.h>

#include <cmath>

namespace RynEngine {

using namespace PageNumberText;

namespace {

// The width an unresolved citation was laid out with is that of its
// placeholder, not of the text it shows.
bool showsPlaceholderWidth(TextArea* text)
{
    const FObject* by = text->getGeneratedBy();
    KwLength own = text->measureText(0, -1).getOptimum();
    const int32_t characters = text->getText().countChar32();
    // Spacing falls between characters, so three characters add two gaps; without a generating
    // object none is added.
    if (text->getFlag2(AreaFlag2::LETTER_SPACED) && by && characters > 1)
        own += letterSpacingOf(by) * float(characters - 1);
    return std::fabs((own - text->getIPDimRange().getOptimum()).getValue()) > 0.01f;
}

// The text of the last text area at or below an area.
UnicodeString lastTextOf(const Area* area)
{
    // Follows last children only: if that chain ends without a text area the result is empty, even
    // where an earlier sibling holds text.
    for (const Area* a = area; a; a = a->getLastChildArea())
        if (kw_cast<TextArea>(a))
            return a->getText();
    return UnicodeString();
}

// The page a citation-last names by its strategy: the page of the id's
// last area, or the nearest earlier page that is not blank (non-blank) or
// that holds flow content (normal).
const Area* strategyPage(const FObject* by, const Area* page)
{
    const KwValue strategy = by->getComputedProperty(FPName(KN_page_citation_strategy));
    // The strategy may arrive as a name or as a string; any other value counts as "all".
    const KwName name = strategy.isName() ? strategy.getNameValue()
        : strategy.isString()             ? KwName(strategy.getStringValue())
                                          : KwName(KN_all);
    if (name == KN_all)
        return page;
    static const KwName nonBlank(u"non-blank");
    // Steps back while the page is to be skipped and a page stands before it: with pages 8 and 9
    // blank, non-blank turns 9 into 7. The first page of the run is returned even when it should
    // be skipped, so the citation still gets a page.
    for (;;) {
        auto* viewport = kw_cast<PageViewportArea>(page);
        const bool skip = viewport
            && (name == nonBlank ? viewport->isBlankPage() : !viewport->hasContent());
        const Area* previous = page->getPreviousSiblingArea();
        if (!skip || !kw_cast<PageViewportArea>(previous))
            return page;
        page = previous;
    }
}

void setWaiting(KwName* waitingFor, bool* last, KwName id, bool isLast)
{
    if (waitingFor)
        *waitingFor = id;
    if (last)
        *last = isLast;
}

// Whether the text or the width shown differ from the final text.
bool differs(TextArea* area, const UnicodeString& text)
{
    // Equal text is not enough: a placeholder that happens to read like the final number must
    // still be laid out again if its width differs.
    return text != area->getText() || showsPlaceholderWidth(area);
}

} // namespace

// Returns 1 after handing a new text to relayoutCitation, 0 when there is nothing to change, and
// -1 when the text cannot be made. With -1, waitingFor names the id still needed, or stays empty
// when the area has no context or is of another kind.
int32_t TextArea::resolveLateText(KwName* waitingFor, bool* last)
{
    // Cleared first, so that an id left from an earlier call is not taken for this one's.
    setWaiting(waitingFor, last, KwName(), false);
    FObject* by = getGeneratedBy();
    FContext* context = by ? by->getFContext() : nullptr;
    if (!context)
        return -1;
    switch (static_cast<int32_t>(by->getFOName().getID())) {
    case KN_kwr_footnote_number: {
        int32_t n = 0;
        UnicodeString text = getFormattedPageNumber(nullptr, &n, PNT_FOOTNOTE, 0);
        by->transformText(text);
        // Compared after transformText, so an unchanged number ends here and the footnote number
        // is not stored again.
        if (text == getText())
            return 0;
        if (auto* number = kw_cast<KWROFootnoteNumber>(by))
            number->setFootnoteNumber(n);
        relayoutCitation(text, UnicodeString());
        return 1;
    }
    case KN_kwr_footnote_number_citation: {
        const Area* found = context->getAreaById(idOf(by, KN_ref_id));
        // A missing target and one without text both give an empty string, which returns 0 and
        // reports no id to wait for.
        const UnicodeString text = found ? lastTextOf(found) : UnicodeString();
        if (text.isEmpty() || text == getText())
            return 0;
        relayoutCitation(text, UnicodeString());
        return 1;
    }
    case KN_page_number: {
        int32_t origin = 0;
        const bool absolute = isTrue(by, KN_kwr_absolute_page_number);
        if (!originOf(by, context, absolute, &origin)) {
            // Without an origin the number cannot be counted, so the wait is for the origin's id,
            // not for a cited one.
            setWaiting(waitingFor, last, idOf(by, KN_kwr_origin_id), false);
            return -1;
        }
        UnicodeString prefix;
        const UnicodeString text = numberOf(by, this, partsOf(by, this), origin, &prefix);
        if (!differs(this, text))
            return 0;
        relayoutCitation(text, prefix);
        return 1;
    }
    case KN_page_number_citation:
    case KN_page_number_citation_last: {
        const bool isLast = by->getFOName() == KwName(KN_page_number_citation_last);
        const KwName id = idOf(by, KN_ref_id);
        const Area* cited = nullptr;
        if (!isLast) {
            cited = citedArea(context, id);
        } else if (RyIdAreaMap* latest = context->getPassIdAreaMap()) {
            // The last page comes from the pass's own map. A root stands for its last child;
            // another area counts only once its id has finished, since until then a later page
            // could still carry the id. Otherwise cited stays null and the citation waits.
            const Area* found = latest->get(id);
            if (kw_cast<AreaRoot>(found)) {
                cited = found->getLastChildArea();
            } else if (found && hasIdFinished(found, id)) {
                cited = found->getContainingPage();
            }
            if (cited)
                cited = strategyPage(by, cited->getContainingPage());
        }
        // An area that is not yet on a page is treated like one not found.
        if (!cited || !cited->getContainingPage()) {
            setWaiting(waitingFor, last, id, isLast);
            return -1;
        }
        int32_t origin = 0;
        if (!originOf(by, context, isTrue(by, KN_kwr_absolute_page_number), &origin)) {
            setWaiting(waitingFor, last, idOf(by, KN_kwr_origin_id), false);
            return -1;
        }
        UnicodeString prefix;
        const UnicodeString text = numberOf(by, cited, partsOf(by, cited), origin, &prefix);
        if (!differs(this, text))
            return 0;
        relayoutCitation(text, prefix);
        return 1;
    }
    case KN_scaling_value_citation: {
        const KwName id = idOf(by, KN_ref_id);
        const Area* found = context->getAreaById(id);
        if (!found) {
            setWaiting(waitingFor, last, id, false);
            return -1;
        }
        if (kw_cast<GraphicViewportArea>(found)) {
            const UnicodeString text = scalingValueOf(by, found);
            if (text.isEmpty() || text == getText())
                return 0;
            relayoutCitation(text, UnicodeString());
            return 1;
        }
        // A target that is no graphic has no scaling value and shows a single space; the test
        // keeps that space from being laid out again on every call.
        if (getText() == u" ")
            return 0;
        relayoutCitation(UnicodeString(u' '), UnicodeString());
        return 1;
    }
    default:
        return -1;
    }
}

void TextArea::relayoutCitation(const UnicodeString& text, const UnicodeString& prefix)
{
    Area* page = getContainingPage();
    KwLock* lock = page ? page->getPagePendingAreaLock() : nullptr;
    // Without a page lock nothing is changed.
    if (!lock)
        return;
    {
        // A renderer may be drawing this page on another thread.
        KwMutex hold(*lock);
        FObject* by = getGeneratedBy();
        auto* before = kw_cast<TextArea>(getPreviousSiblingArea());
        // A text area just before this one, from the same object and in the same parent, holds the
        // prefix. It is set even when the prefix is empty, which clears an old one.
        if (before && before->getGeneratedBy() == by && before->getParentArea() == getParentArea()) {
            before->setText(prefix);
            before->measure(nullptr);
            before->makeGlyphAreas();
        }
        replaceText(text);
        const int32_t characters = text.countChar32();
        // The same sum as in showsPlaceholderWidth, so that the two widths can agree: four
        // characters at 0.5pt add 1.5pt.
        if (by && getFlag2(AreaFlag2::LETTER_SPACED) && characters > 1) {
            RyLengthRange ipd = getIPDimRange();
            ipd += RyLengthRange(letterSpacingOf(by) * float(characters - 1));
            setIPDimRange(ipd);
        }
        // The new widths move whatever follows in the line, so it is stacked again before the lock
        // is released.
        if (auto* line = kw_cast<LineArea>(getContainingLineArea()))
            line->restackInPlace();
    }
    // Called after the block has released the page's lock, because it takes that lock itself. It
    // may remove this text's citation from the line.
    suppressDuplicateCitation();
}

// Removes the citation if the nearest earlier one in the same holder shows the same text, and
// returns true only then. It compares the text shown, so it has to run after the new text is set.
bool TextArea::suppressDuplicateCitation()
{
    // The citation's inline area and the inline area holding it.
    Area* citation = getParentArea();
    const FObject* by = citation ? citation->getGeneratedBy() : nullptr;
    if (!by || by->getFOName() != KwName(KN_page_number_citation)
        || !isTrue(by, KN_kwr_suppress_duplicate_citation))
        return false;
    Area* holder = citation->getParentArea();
    if (!holder)
        return false;
    const UnicodeString shown = citation->getActualText();
    // The nearest earlier citation among the holder's areas.
    Area* previous = nullptr;
    for (Area* a = citation->getPreviousSiblingArea(); a; a = a->getPreviousSiblingArea()) {
        const FObject* o = a->getGeneratedBy();
        // Text areas are passed over because a citation's own text can carry the same object; the
        // inline area around it is wanted. The search ends at the nearest citation whatever it
        // shows, so 5, 7, 5 keeps all three.
        if (o && o->getFOName() == KwName(KN_page_number_citation) && !kw_cast<TextArea>(a)) {
            previous = a;
            break;
        }
    }
    if (!previous || previous->getActualText() != shown)
        return false;
    Area* page = getContainingPage();
    KwLock* lock = page ? page->getPagePendingAreaLock() : nullptr;
    if (!lock)
        return false;
    // Looked up before the removal, while this area still hangs in the line.
    auto* line = kw_cast<LineArea>(getContainingLineArea());
    {
        KwMutex hold(*lock);
        // The separators after the earlier citation go with this one.
        for (Area* a = previous->getNextSiblingArea(); a;) {
            // Read before the removal unlinks the area. At the citation it is null, so the loop
            // ends after removing it and what follows stays: "5, 5" becomes "5".
            Area* next = a == citation ? nullptr : a->getNextSiblingArea();
            holder->removeChild(a);
            a = next;
        }
        if (line)
            line->restackInPlace();
    }
    return true;
}

} // namespace RynEngine
