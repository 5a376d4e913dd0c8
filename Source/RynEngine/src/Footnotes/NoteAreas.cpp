// The fields the footnote and side-note areas carry into their copies.
#include "Footnotes/NoteAreas.h"

#include "AreaTree/AreaClassSupport.h"

namespace RynEngine {

void FootnoteArea::copyFieldsTo(Area* copy) const
{
    BlockArea::copyFieldsTo(copy);
    if (FootnoteArea* c = copyAs<FootnoteArea>(copy)) {
        c->link_ = link_;
        c->length_ = length_;
        c->citation_ = citation_;
    }
}

void SideNoteArea::copyFieldsTo(Area* copy) const
{
    FootnoteArea::copyFieldsTo(copy);
    if (SideNoteArea* c = copyAs<SideNoteArea>(copy)) {
        c->names_[0] = names_[0];
        c->names_[1] = names_[1];
    }
}

} // namespace RynEngine
