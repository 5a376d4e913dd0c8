#pragma once

#include <KwCommon/KwName.h>

namespace RynEngine {

class Area;
class FObject;
class FOPageSequence;
class SideNoteReferenceArea;

namespace SideNotes {

// The start or end region of a page for a side-note placement (start, end,
// inside, outside, resolved by the page's parity and writing mode): the
// region's reference area. The page reference area itself when the page
// has no such region; null for an area that is not a page.
Area* findRegion(Area* page, KwCommonNS::KwName side);

// The region's side-note reference area, made (laid over the region's own
// content, as large as the region) when it has none yet.
SideNoteReferenceArea* openReferenceArea(Area* region);

// Places the notes of a side-note reference area: from the top, at the
// bottom, or each level with its anchor's line and below the note before
// it, giving up the gaps nearest the bottom when they do not fit.
void position(SideNoteReferenceArea& notes);

// On a page being completed: the waiting side notes whose anchors this
// page now holds are set in its side region, ahead of its own notes.
void placePending(Area* page);

// Before the content from the break area on moves to the next page: the
// side notes of the page anchored in it wait for that page.
void holdMovingNotes(Area* page, Area* breakArea);

// A page taken back to be made again (with another master, or after a
// blank page): its side notes wait for the page that takes their anchors.
void holdAll(Area* page);

// Once a new page has its regions: waiting notes whose page lacks the side
// region they ask for go back to the page they were taken off (shown there
// rather than not at all).
void returnUnplaceable(Area* newPage);

// Reports an overflow when the notes still pass the foot of their region:
// a note taller than the region alone on its page, or notes that no later
// page with the region could take.
void reportPastFoot(SideNoteReferenceArea& notes);

// Whether notes carried past the foot of a completed page still wait for
// a page to stand on.
bool hasCarriedPastPage(const FOPageSequence& sequence);

// Forgets the waiting notes of a footnote body that is laid out again
// (its new layout makes its note anew).
void dropPending(const FObject& body);

} // namespace SideNotes
} // namespace RynEngine
