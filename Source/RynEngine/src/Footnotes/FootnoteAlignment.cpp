#include "Footnotes/FootnoteAlignment.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Footnotes/FOFootnote.h"
#include "Footnotes/FOFootnoteBody.h"
#include <RynEngine/AreaTree/PageAreas.h>
#include "Columns/ColumnReferenceAreas.h"

#include "Footnotes/FootnoteColumns.h"
#include "Footnotes/FootnoteRegionBox.h"
#include "Footnotes/CarryOverFits.h"
#include "Footnotes/NoteAreas.h"

#include <KwCommon/KwNameEnum.h>

namespace RynEngine::FootnoteAlignment {

namespace {

Area* alignedNotesOf(Area* holder)
{
    for (Area* c = holder ? holder->getFirstChildArea() : nullptr; c; c = c->getNextSiblingArea())
        if (kw_cast<FootnoteReferenceArea>(c))
            return c;
    return nullptr;
}

// The side the first real note (the separator's area is passed over) asks
// for decides for the whole footnote reference area.
bool alignedNotesAskBefore(const Area& notes)
{
    for (const Area* n : FootnoteColumns::notesOf(&notes))
        if (const FOFootnote* footnote = FOFootnote::ofNote(n))
            return footnote->getFootnoteSide() == KwName(KN_before);
    return false;
}

KwLength alignedPosition(const Area& a, RySide side)
{
    const KwLength p = a.getPosition(side);
    return p.isAuto() ? KwLength(0) : p;
}

// Shrinks the text area to its content and sets the notes directly under it.
void alignedMoveUp(Area& text, KwLength content, Area& notes)
{
    const KwLength extent = text.getBPDim();
    if (extent.isAuto() || content.isAuto())
        return;
    const KwLength d = extent - content;
    if (!(d > KwLength(0)))
        return;
    const RySide before(RY_SIDE_BEFORE);
    const RySide after(RY_SIDE_AFTER);
    text.setPosition(after, alignedPosition(text, after) + d);
    text.setBPDim(content);
    notes.setPosition(before, alignedPosition(text, before) + content + FootnoteRegionBox::beforeOutset(&notes));
    notes.setPosition(after, KwLength::getAuto());
}

// Notes taller than the room their region (or column) has (a note that
// cannot be cut, alone on its page) stand from the top of the note room
// down, below the text the page holds, running past the foot as a block too
// tall for any page does, instead of rising from the foot above the page's
// top. The last note, which reaches past the foot, is reported.
void placeOverfullNotes(Area& holder, Area& text, Area& notes)
{
    const KwLength extent = holder.getBPDim();
    const KwLength content = text.getContentAmount().getLength();
    if (extent.isAuto() || content.isAuto() || notes.getBPDim().isAuto())
        return;
    const RySide before(RY_SIDE_BEFORE);
    const RySide after(RY_SIDE_AFTER);
    const KwLength top = alignedPosition(text, before);
    const KwLength room = extent - top;
    if (!(FootnoteRegionBox::outerExtent(&notes) > room + KwLength::fromPoints(CarryOverFits::kTolerance)))
        return;
    const KwLength kept = content < KwLength(0) ? KwLength(0) : content < room ? content : room;
    text.setPosition(after, room - kept);
    text.setBPDim(kept);
    notes.setPosition(before, top + kept + FootnoteRegionBox::beforeOutset(&notes));
    notes.setPosition(after, KwLength::getAuto());
    if (Area* last = FootnoteColumns::lastNoteOf(&notes))
        if (auto* body = kw_cast<FOFootnoteBody>(last->getGeneratedBy()))
            body->reportPastFoot(*last);
}

} // namespace

void alignToContent(Area* regionReference)
{
    if (!kw_cast<RegionReferenceArea>(regionReference))
        return;
    Area* main = nullptr;
    for (Area* c = regionReference->getFirstChildArea(); c && !main; c = c->getNextSiblingArea())
        if (kw_cast<MainReferenceArea>(c))
            main = c;
    if (!main)
        return;
    Area* notes = alignedNotesOf(regionReference);
    if (notes)
        placeOverfullNotes(*regionReference, *main, *notes);
    if (notes && alignedNotesAskBefore(*notes))
        alignedMoveUp(*main, main->getContentAmount().getLength(), *notes);
    for (Area* column = main->getFirstChildArea(); column; column = column->getNextSiblingArea()) {
        Area* columnNotes = alignedNotesOf(column);
        if (!columnNotes)
            continue;
        for (Area* flow = column->getFirstChildArea(); flow; flow = flow->getNextSiblingArea())
            if (kw_cast<NormalFlowReferenceArea>(flow)) {
                placeOverfullNotes(*column, *flow, *columnNotes);
                if (alignedNotesAskBefore(*columnNotes))
                    alignedMoveUp(*flow, flow->getContentAmount().getLength(), *columnNotes);
                break;
            }
    }
}

} // namespace RynEngine::FootnoteAlignment
