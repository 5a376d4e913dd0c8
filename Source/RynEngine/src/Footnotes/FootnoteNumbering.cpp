// Footnote numbering of a page sequence: where its numbers start, and
// which numbers registered as deferred texts have become final.
#include <RynEngine/Formatter/FContext.h>

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>
#include "Formatter/EngineState.h"
#include <RynEngine/LineLayout/TextArea.h>
#include "Markers/PageNumberElements.h"

#include <KwCommon/KwLock.h>
#include <KwCommon/KwNameEnum.h>

#include <set>

namespace RynEngine {

void FContext::startFootnoteNumbering(const KwValue& initial, KwName reset)
{
    footnotes_.reset = reset;
    const bool isInt = initial.isNumeric();
    const int32_t n = isInt ? initial.getIntegerValue() : 0;
    if (isInt) {
        footnotes_.next = n < 1 ? 1 : n;
        footnotes_.last = footnotes_.next - 1;
    } else if (reset == KwName(KN_auto) || reset == KwName(KN_page)
        || reset == KwName(KN_page_sequence) || reset == KwName(KN_document)) {
        footnotes_.next = footnotes_.last + 1;
    }
    // Numbers that restart by column or on even or odd pages start at 1,
    // not at 0, where no sequence gave a first number yet.
    const bool restarts
        = reset == KwName(KN_column) || reset == KwName(KN_even_page) || reset == KwName(KN_odd_page);
    if (restarts && footnotes_.next < 1)
        footnotes_.next = 1;
}

void FContext::renumberFootnotes(bool collect)
{
    KwMutex hold(getAreaResolutionLock());
    std::set<int32_t> numbers;
    for (auto it = deferred_.unresolved.begin(); it != deferred_.unresolved.end();) {
        auto* text = kw_cast<TextArea>(it->get());
        FObject* by = text ? text->getGeneratedBy() : nullptr;
        const KwName kind = by ? by->getFOName() : KwName();
        if (kind != KN_kwr_footnote_number) {
            // A citation on the footnote page would have its text made again
            // here; citations stay registered either way.
            ++it;
            continue;
        }
        const int32_t page = text->getPageNumber();
        const bool later = page != 0
            && (footnotes_.finalPage == 0 || page > footnotes_.finalPage
                || (page == footnotes_.finalPage
                    && text->getColumnNumber() > footnotes_.finalColumn));
        if (later) {
            // A number met twice is to be given again when its footnote is
            // laid out anew; the numbers given so far are gathered (as
            // stored, without numbering again) until footnotes are placed.
            if (collect)
                if (auto* number = kw_cast<KWROFootnoteNumber>(by))
                    numbers.insert(number->getFootnoteNumber());
            ++it;
            continue;
        }
        it = deferred_.unresolved.erase(it);
    }
}

} // namespace RynEngine
