// The footnote reference area of a region or column: made by the page
// sequence the first time a note is placed there, with the footnote
// separator's content at its top.
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Footnotes/FOFootnote.h"
#include <RynEngine/Formatter/FContext.h>
#include "FOTree/FOPageSequence.h"
#include "FOTree/FORegionElements.h"
#include "Formatter/FContextSaver.h"
#include <RynEngine/AreaTree/PageAreas.h>

#include "Footnotes/FootnoteColumns.h"
#include "Footnotes/FootnoteRegionBox.h"
#include "Formatter/ContentFormatting.h"

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

Area* FOPageSequence::makeFootnoteReferenceArea(Area* anchor, KwName placement)
{
    FContext* context = getFContext();
    if (!context || !anchor)
        return nullptr;
    Area* holder = nullptr;
    if (FOFootnote::isColumnPlacement(placement)) {
        holder = anchor->getParentArea();
    } else {
        for (Area* a = anchor->getParentArea(); a && !holder; a = a->getParentArea())
            if (kw_cast<RegionReferenceArea>(a))
                holder = a;
    }
    if (!holder)
        return nullptr;
    KwPtr<Area> notes = createArea(KwName(KN_FootnoteReferenceArea), holder);
    if (!notes)
        return nullptr;
    notes->setPosition(RySide(KN_before), KwLength::getAuto());
    notes->setPosition(RySide(KN_after), KwLength(0));
    notes->setPosition(RySide(KN_start), KwLength(0));
    notes->setPosition(RySide(KN_end), KwLength(0));
    notes->setIPDim(holder->getIPDim());
    notes->setTrait(FPName(KN_display_align), KwValue(KwName(KN_after)));
    // A kwr:footnote-region frames the region's notes: they stand inside
    // its margins, border and padding.
    FootnoteRegionBox::apply(*notes);
    context->pushArea(notes.get());

    if (FlowFO* separator = findFlowByName(KwName(KN_xsl_footnote_separator))) {
        KwPtr<Area> area = createArea(KwName(KN_FootnoteArea), notes.get());
        if (area) {
            // The separator is laid out in a pass of its own: the loop and
            // the open areas come back to the footnote body afterwards.
            FContextSaver separatorPass(context, true);
            // A footnote in the separator would put a note into the notes
            // it heads: it is passed over.
            footnotesSkipped_ = true;
            context->pushArea(area.get());
            ContentFormatting::formatContentOf(context, separator);
            context->setCurrentArea(area.get());
            context->popArea();
            footnotesSkipped_ = false;
            separatorPass.restore();
        }
    }
    // A footnote region with columns of its own: the notes go into them,
    // those of the page or, where notes go by column, each text column's
    // in note columns under it.
    if (const FObject* columns = FootnoteColumns::columnsOfRegion(context->getCurrentFlowRegion()))
        if (Area* first = FootnoteColumns::build(notes.get(), *columns, *this))
            return first;
    return notes.get();
}

} // namespace RynEngine
