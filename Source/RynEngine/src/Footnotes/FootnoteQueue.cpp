#include "Footnotes/FootnoteQueue.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>

#include "Footnotes/FootnoteColumnSplit.h"
#include "Footnotes/FootnoteColumns.h"
#include "Footnotes/FootnoteRegionBox.h"
#include "Pagination/CarryOverFits.h"

namespace RynEngine::FootnoteQueue {

Area* citationOfNoteNotStandingNext(const Area* waiting, const Area* flow, int holders)
{
    // Only a piece still standing beside the piece before it waits for the
    // next page; notes in columns of their own are shared out there.
    const Area* before = waiting ? waiting->getPreviousContinued() : nullptr;
    const Area* holder = before ? before->getParentArea() : nullptr;
    if (!holder || holder != waiting->getParentArea() || !flow || holders < 1
        || FootnoteColumns::isColumned(waiting) || holder->getBPDim().isAuto())
        return nullptr;
    const float page = holder->getBPDim().getValue()
        - CarryOverFits::known(FootnoteRegionBox::blockOutset(waiting)).getValue();
    float ahead = 0;
    for (Area* a : FootnoteColumns::notesOf(const_cast<Area*>(waiting))) {
        auto* note = kw_cast<FootnoteArea>(a);
        const float extent = CarryOverFits::known(CarryOverFits::extentOf(a)).getValue();
        Area* citation = note && note->getCitation() ? note->getCitation()->getLastContinued() : nullptr;
        if (citation && citation->isDescendantOf(flow)) {
            const Area* line = citation->getContainingLineArea();
            const float text = CarryOverFits::known((line ? line : citation)->getBPDim()).getValue();
            const FootnoteColumnSplit::NoteShape shape = FootnoteColumnSplit::shapeOf(a);
            // A carried note, leading or behind others, is cut where its
            // room ends on the next page: its first block must begin there.
            const float first = shape.cuts.empty() ? extent : shape.cuts.front().offset;
            if (ahead + first > float(holders) * (page - text) + CarryOverFits::kTolerance)
                return citation;
        }
        ahead += extent;
    }
    return nullptr;
}

} // namespace RynEngine::FootnoteQueue
