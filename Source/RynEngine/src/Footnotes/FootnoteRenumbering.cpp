#include "Footnotes/FootnoteRenumbering.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/LineLayout/TextArea.h>
#include <RynEngine/Markers/PageNumberElements.h>

#include "Pagination/FootnoteDuplicates.h"

#include <KwCommon/KwNameEnum.h>

#include <vector>

namespace RynEngine::FootnoteRenumbering {

namespace {

bool renumberRestartsOn(KwName rule, int32_t page)
{
    if (rule == KwName(KN_page))
        return true;
    if (rule == KwName(KN_even_page))
        return page % 2 != 0;
    if (rule == KwName(KN_odd_page))
        return page % 2 == 0;
    return false;
}

} // namespace

void renumberPage(Area* page)
{
    auto* pageArea = kw_cast<PageViewportArea>(page);
    FContext* context = pageArea ? pageArea->getFContext() : nullptr;
    if (!context || context->isTrialPass() || context->isFootnoteNumbersFrozen())
        return;
    // Numbers that do not restart here keep running on: nothing to walk.
    const bool restarts = renumberRestartsOn(context->getFootnoteNumberReset(), pageArea->getPageNumber());
    if (!restarts)
        return;
    std::vector<TextArea*> numbers;
    std::vector<TextArea*> shown;
    bool hiddenRepeat = false;
    for (KwNode* n = page->getFirstChild(); n; n = n->getNextInSubtree(page)) {
        auto* area = kw_cast<Area>(n);
        if (!area)
            continue;
        hiddenRepeat = hiddenRepeat || FootnoteDuplicates::isHiddenDuplicate(area);
        auto* text = kw_cast<TextArea>(area);
        const FObject* by = text ? text->getGeneratedBy() : nullptr;
        if (kw_cast<KWROFootnoteNumber>(by))
            numbers.push_back(text);
        else if (kw_cast<KWROFootnoteNumberCitation>(by))
            shown.push_back(text);
    }
    if (numbers.empty())
        return;
    // A hidden repeat's citation keeps the number of the note it repeats.
    bool renumber = !hiddenRepeat;
    if (renumber) {
        // Nothing to do when the page's numbers run in order already.
        int32_t expected = context->getNextFootnoteNumber();
        renumber = false;
        for (TextArea* t : numbers) {
            auto* number = kw_cast<KWROFootnoteNumber>(t->getGeneratedBy());
            renumber = renumber || number->getFootnoteNumber() != expected;
            ++expected;
        }
    }
    if (renumber) {
        context->setFootnoteNumberPosition(0, 0);
        for (TextArea* t : numbers) {
            auto* number = kw_cast<KWROFootnoteNumber>(t->getGeneratedBy());
            const int32_t old = number->getFootnoteNumber();
            // Numbered afresh from the page's first citation on.
            number->setFootnoteNumber(0);
            if (t->resolveLateText() == 0)
                number->setFootnoteNumber(old);
        }
    }
    for (TextArea* t : shown)
        t->resolveLateText();
}

} // namespace RynEngine::FootnoteRenumbering
