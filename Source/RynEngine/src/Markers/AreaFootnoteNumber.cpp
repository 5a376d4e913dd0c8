// The number a footnote-number area shows: footnote numbering through the
// formatting context, restarted by the document's reset rule.
#include "Markers/PageNumberElements.h"

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/FContext.h>

namespace RynEngine {

// Although const, this changes the context unless numbers are frozen: it stores the position and
// the last number given, so the order in which areas ask affects later numbers.
int32_t Area::getFootnoteNumber() const
{
    auto* fo = kw_cast<KWROFootnoteNumber>(getGeneratedBy());
    FContext* context = fo ? fo->getFContext() : nullptr;
    if (!context)
        return 0;
    if (context->isFootnoteNumbersFrozen())
        return fo->getFootnoteNumber();
    const int32_t page = getPageNumber();
    const int32_t column = getColumnNumber();
    // With a row text set, the object's own number is passed over: base 0 makes the count go on
    // from the last number, and under the column rule only a page change restarts it.
    const int32_t base = context->getFootnoteRowText().isEmpty() ? fo->getFootnoteNumber() : 0;
    const int32_t lastPage = context->getFootnoteNumberPage();
    const int32_t lastColumn = context->getFootnoteNumberColumn();
    const KwName rule = context->getFootnoteNumberReset();
    bool restart = false;
    if (rule == KN_column)
        restart = page != lastPage || (base != 0 && column != lastColumn);
    else if (rule == KN_even_page)
        restart = page != lastPage && (page % 2) != 0;
    else if (rule == KN_odd_page)
        restart = page != lastPage && (page % 2) == 0;
    else if (rule == KN_page)
        restart = page != lastPage;
    // Stored only after the old position is read; earlier, the tests above would find no change.
    context->setFootnoteNumberPosition(page, column);

    int32_t current = context->getLastFootnoteNumber();
    if (restart) {
        fo->clearFootnoteNumberAssigned();
        current = context->getNextFootnoteNumber();
    } else if (base == 0) {
        fo->clearFootnoteNumberAssigned();
        ++current;
    } else if (current < base) {
        // A number given by renumbering stands as given; a fresh one
        // counts on from the last.
        current = fo->isFootnoteNumberAssigned() ? base : current + 1;
    } else {
        // With last 5 and base 3 the area shows 3 either way; an assigned number keeps 5 as the
        // last, a fresh one sets it back to 3.
        if (!fo->isFootnoteNumberAssigned())
            current = base;
        context->setLastFootnoteNumber(current);
        return base;
    }
    context->setLastFootnoteNumber(current);
    return current;
}

} // namespace RynEngine
