#include "Footnotes/FootnoteAlignment.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/Footnotes/FOFootnote.h>

#include "Footnotes/FootnoteColumns.h"
#include "Footnotes/FootnoteRegionBox.h"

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
    if (notes && alignedNotesAskBefore(*notes))
        alignedMoveUp(*main, main->getContentAmount().getLength(), *notes);
    for (Area* column = main->getFirstChildArea(); column; column = column->getNextSiblingArea()) {
        Area* columnNotes = alignedNotesOf(column);
        if (!columnNotes || !alignedNotesAskBefore(*columnNotes))
            continue;
        for (Area* flow = column->getFirstChildArea(); flow; flow = flow->getNextSiblingArea())
            if (kw_cast<NormalFlowReferenceArea>(flow)) {
                alignedMoveUp(*flow, flow->getContentAmount().getLength(), *columnNotes);
                break;
            }
    }
}

} // namespace RynEngine::FootnoteAlignment
