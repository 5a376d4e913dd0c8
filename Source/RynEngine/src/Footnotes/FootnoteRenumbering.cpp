#include "Footnotes/FootnoteRenumbering.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/LineLayout/TextArea.h>
#include "Markers/PageNumberElements.h"
#include <RynEngine/AreaTree/PageAreas.h>

#include "Footnotes/FootnoteDuplicates.h"

#include <KwCommon/KwNameEnum.h>

#include <utility>
#include <vector>

namespace RynEngine::FootnoteRenumbering {

namespace {

bool renumberRestartsOn(KwName rule, int32_t page)
{
    if (rule == KwName(KN_page) || rule == KwName(KN_column))
        return true;
    if (rule == KwName(KN_even_page))
        return page % 2 != 0;
    if (rule == KwName(KN_odd_page))
        return page % 2 == 0;
    return false;
}

// The run of numbers a citation counts in: its column (or the part across
// the columns) where numbers restart by column, else the page.
const Area* renumberRunOf(const Area* text, bool byColumn, const Area* page)
{
    if (!byColumn)
        return page;
    for (const Area* a = text->getParentArea(); a && a != page; a = a->getParentArea())
        if (kw_cast<ColumnReferenceArea>(a) || a->getAreaLocalName() == KwName(KN_SpanReferenceArea))
            return a;
    return page;
}

// Numbers one run afresh when they do not run in order from its first.
void renumberRun(FContext& context, const std::vector<TextArea*>& numbers, bool byColumn)
{
    int32_t expected = context.getNextFootnoteNumber();
    bool renumber = false;
    for (TextArea* t : numbers) {
        auto* number = kw_cast<KWROFootnoteNumber>(t->getGeneratedBy());
        renumber = renumber || number->getFootnoteNumber() != expected;
        ++expected;
    }
    if (!renumber)
        return;
    if (byColumn) {
        // Each column counts from the first number: the numbers are given
        // as they stand, the counting of the page left as it is.
        const bool frozen = context.isFootnoteNumbersFrozen();
        context.setFootnoteNumbersFrozen(true);
        int32_t next = context.getNextFootnoteNumber();
        for (TextArea* t : numbers) {
            kw_cast<KWROFootnoteNumber>(t->getGeneratedBy())->setFootnoteNumber(next++);
            t->resolveLateText();
        }
        context.setFootnoteNumbersFrozen(frozen);
        return;
    }
    context.setFootnoteNumberPosition(0, 0);
    for (TextArea* t : numbers) {
        auto* number = kw_cast<KWROFootnoteNumber>(t->getGeneratedBy());
        const int32_t old = number->getFootnoteNumber();
        // Numbered afresh from the run's first citation on.
        number->setFootnoteNumber(0);
        if (t->resolveLateText() == 0)
            number->setFootnoteNumber(old);
    }
}

} // namespace

void renumberPage(Area* page)
{
    auto* pageArea = kw_cast<PageViewportArea>(page);
    FContext* context = pageArea ? pageArea->getFContext() : nullptr;
    if (!context || context->isTrialPass() || context->isFootnoteNumbersFrozen())
        return;
    // Numbers that do not restart here keep running on: nothing to walk.
    const KwName rule = context->getFootnoteNumberReset();
    if (!renumberRestartsOn(rule, pageArea->getPageNumber()))
        return;
    const bool byColumn = rule == KwName(KN_column);
    // The page's citations in order, one run after another.
    std::vector<std::pair<const Area*, std::vector<TextArea*>>> runs;
    std::vector<TextArea*> shown;
    bool hiddenRepeat = false;
    for (KwNode* n = page->getFirstChild(); n; n = n->getNextInSubtree(page)) {
        auto* area = kw_cast<Area>(n);
        if (!area)
            continue;
        hiddenRepeat = hiddenRepeat || FootnoteDuplicates::isHiddenDuplicate(area);
        auto* text = kw_cast<TextArea>(area);
        const FObject* by = text ? text->getGeneratedBy() : nullptr;
        if (kw_cast<KWROFootnoteNumber>(by)) {
            const Area* run = renumberRunOf(text, byColumn, page);
            if (runs.empty() || runs.back().first != run)
                runs.emplace_back(run, std::vector<TextArea*>());
            runs.back().second.push_back(text);
        } else if (kw_cast<KWROFootnoteNumberCitation>(by)) {
            shown.push_back(text);
        }
    }
    if (runs.empty())
        return;
    // A hidden repeat's citation keeps the number of the note it repeats.
    if (!hiddenRepeat)
        for (const auto& run : runs)
            renumberRun(*context, run.second, byColumn);
    for (TextArea* t : shown)
        t->resolveLateText();
}

} // namespace RynEngine::FootnoteRenumbering
